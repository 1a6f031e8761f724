/*
 * Tells the user that a database connection failed, shows the error beside the ini file, and lets
 * the user correct that file or export a report. The constructor builds the window with the memo
 * locked; setup has to follow, as it fills the fields and then starts the change tracking by
 * clearing first. From then on an edit in the memo sets zmiana, which okClick looks at to decide
 * whether to offer a save. Both report buttons take their text from reportLines, so file and
 * clipboard get the same contents.
 */
#include "forms/settings/tzr_dll_d_dberror1.h"

#include "forms/settings/connectionreport.h"
#include "forms/settings/inimemo.h"
#include "forms/settings/settingstext.h"
#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/housemarkup.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {
// The label belongs to parent, which deletes it with its other children.
QLabel *caption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}
} // namespace

TZR_DLL_D_DBERROR1::TZR_DLL_D_DBERROR1(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_DLL_D_DBERROR1"_s);
    useLibraryLook();
    setClientSize(706, 530);
    AbGradient1 = addGradientPanel(*this, 0);

    Label1 = caption(this, u"Label1"_s, u"Brak połączenia z bazą danych "_s, QRect(8, 6, 690, 24));
    QFont heading = Label1->font();
    heading.setPointSize(heading.pointSize() + 4);
    heading.setBold(true);
    Label1->setFont(heading);

    Label2 = caption(this, u"Label2"_s, u"Program próbował połączyć się z bazą danych o nazwie i adresie"_s,
                     QRect(8, 36, 690, 16));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(8, 54, 690, 22);
    Edit1->setReadOnly(true);

    Label3 = caption(this, u"Label3"_s, u"Zwrócono następujący opis błędu"_s, QRect(8, 82, 690, 16));
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setGeometry(8, 100, 690, 90);
    Label6 = new QLabel(ScrollBox1);
    Label6->setObjectName(u"Label6"_s);
    // With the format left to detection, an error text containing something like a tag could be
    // drawn as rich text and lose characters.
    Label6->setTextFormat(Qt::PlainText);
    // The engine's reason and the hint under it are long lines: wrapped at the box's width they
    // read whole, where one line each ran off its right edge.
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label6->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ScrollBox1->setWidget(Label6);
    // The scroll area now sizes the label to its viewport, which gives the word wrap its width and
    // leaves long texts to scroll downwards.
    ScrollBox1->setWidgetResizable(true);

    Label4 = caption(this, u"Label4"_s, u"Plik ini z konfiguracją połączenia"_s, QRect(8, 196, 690, 16));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setGeometry(8, 214, 690, 22);
    Edit2->setReadOnly(true);

    AdvMemo1 = new IniMemo(this);
    AdvMemo1->setObjectName(u"AdvMemo1"_s);
    AdvMemo1->setGeometry(8, 240, 690, 234);
    AdvMemo1->setReadOnly(true);

    CheckBox1 = new QCheckBox(u"Odblokuj edycje"_s, this);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setGeometry(8, 480, 150, 20);
    // Hidden until setup has loaded a file; without one there is nothing to unlock and the memo
    // stays read-only.
    CheckBox1->hide();

    XiButton1 = addButton(this, u"XiButton1"_s, u"Raport do pliku TXT"_s, QRect(250, 488, 150, 34));
    XiButton2 = addButton(this, u"XiButton2"_s, u"Raport do schowka"_s, QRect(408, 488, 150, 34));
    XiButton3 = addButton(this, u"XiButton3"_s, u"OK"_s, QRect(578, 488, 120, 34));

    // textChanged also fires for setPlainText, so changes made while first is still set are not
    // counted as the user's.
    connect(AdvMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!first)
            zmiana = true;
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { AdvMemo1->setReadOnly(!on); });
    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_D_DBERROR1::saveReportToFile);
    connect(XiButton2, &TXiButton::clicked, this, &TZR_DLL_D_DBERROR1::copyReport);
    connect(XiButton3, &TXiButton::clicked, this, &TZR_DLL_D_DBERROR1::okClick);
}

void TZR_DLL_D_DBERROR1::setup(const QString &caption, const QString &database, const QString &error,
                               const QString &iniPath)
{
    SetGradientStyle(*AbGradient1, 1);
    setWindowTitle(caption);
    Edit1->setText(database);
    m_error = error;
    Label6->setText(error);
    m_iniPath = iniPath;

    // There are three outcomes: a file that was read fills the memo and offers the unlock box, an
    // unreadable one puts its error in Edit2, and a missing one puts a "not found" message there.
    const SettingsText loaded = loadSettingsText(iniPath);
    if (loaded.exists && loaded.error.isEmpty()) {
        Edit2->setText(iniPath);
        AdvMemo1->setPlainText(loaded.text);
        // okClick passes this back to the save, so the file keeps or lacks its byte order mark as
        // before.
        m_hadBom = loaded.hadBom;
        CheckBox1->show();
    } else if (loaded.exists) {
        Edit2->setText(loaded.error);
    } else {
        Edit2->setText(u"Nie znaleziono pliku INI [ "_s + iniPath + u" ]"_s);
    }
    // This has to come after the memo is filled. zmiana is cleared as well, because on a repeated
    // setup first is already false and the loading itself would have set it.
    first = false;
    zmiana = false;
    centerWhenShown();
}

QStringList TZR_DLL_D_DBERROR1::reportLines() const
{
    // The ini text is taken from the memo, so edits not yet saved appear in the report. iniPath
    // comes from Edit2 and is therefore the "not found" or read-error message when no file was
    // loaded.
    ConnectionReport r;
    r.date = QDate::currentDate();
    r.application = QCoreApplication::applicationFilePath();
    r.database = Edit1->text();
    r.error = m_error;
    r.iniPath = Edit2->text();
    r.iniText = AdvMemo1->toPlainText();
    return connectionReportLines(r);
}

void TZR_DLL_D_DBERROR1::saveReportToFile()
{
    FileDialog dialog(this);
    dialog.setObjectName(u"SaveDialog1"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(u"Plik tekstowy (*.txt)"_s);
    dialog.setDefaultSuffix(u"txt"_s);
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // The lines are joined with line feeds and the last one is closed too: "a" and "b" become
    // "a\nb\n".
    const QString problem = saveReportText(path, reportLines().join(u'\n') + u'\n');
    // The message quotes a file path, so it is escaped to keep its characters from being taken as
    // markup.
    if (!problem.isEmpty())
        ZDLLInfo(4, HouseMarkup::escapeOperatorText(problem));
}

void TZR_DLL_D_DBERROR1::copyReport()
{
    // Without a clipboard the button does nothing.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(reportLines().join(u'\n') + u'\n');
}

void TZR_DLL_D_DBERROR1::okClick()
{
    // The question comes up only after a change, and answering no closes the dialog with the file
    // left as it was.
    if (zmiana && ZDLLYesNo(u"Zmieniono plik ini. Zapisać zmiany ?"_s)) {
        // The target is m_iniPath and not the text of Edit2, which may hold a message instead of a
        // path.
        const QString problem = saveSettingsText(m_iniPath, AdvMemo1->toPlainText(), m_hadBom);
        if (!problem.isEmpty()) {
            ZDLLInfo(4, HouseMarkup::escapeOperatorText(problem));
            // The dialog stays open with zmiana still set, so the edited text is not lost and OK
            // can be pressed again.
            return;
        }
        zmiana = false;
    }
    closeWithTag(TagOk);
}

} // namespace qbn

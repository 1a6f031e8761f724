/*
 * Copies the program's database files to a chosen folder, or packs them into one archive there.
 * The constructor takes the file entries and the archive name from the tools object, works out the
 * source folder and restores the last folder browsed to. KopiujClick and SpakujClick each build a
 * request from these fields, run it to its end inside the click, and turn the outcome into a
 * status line and, on failure, a message. The setup decides which optional databases join the
 * request.
 */
#include "framework/dialogs/tzr_dbtools_kopiabaz.h"

#include "framework/dbtools/databasecopy.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmytime.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace DatabaseToolWindowsDetail;

namespace {

// The message box shows markup: paths and entry names are shown as text, one per line.
QString escapedLines(const QStringList &lines)
{
    // Each line is escaped before joining, since escaping the joined text would also turn the line
    // breaks into visible text. A name such as a<b stays readable.
    QStringList escaped;
    for (const QString &line : lines)
        escaped.append(line.toHtmlEscaped());
    return escaped.join(QStringLiteral("<br>"));
}

} // namespace

TZR_DBTools_KopiaBaz::TZR_DBTools_KopiaBaz(const DatabaseToolsSetup &setup, const TZR_DBTools &tools,
                                           QWidget *parent)
    : TagDialog(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("ZR_DBTools_KopiaBaz"));
    useToolWindowLook();
    setWindowTitle(QStringLiteral("Kopiowani plików baz danych"));
    // The entries are copied, as is the archive name, so the tools object is not needed once the
    // window exists.
    for (const QString &e : tools.bazy_do_kopiowania)
        m_entries.append(e);
    m_archiveName = tools.bazy_do_kopiowania_aFileName;
    const QString name = databaseNameOf(setup.baseConnection);
    // Keeps everything up to and including the last separator of either kind: "/db/main.fdb" has
    // it at index 3, so left(4) gives "/db/". A name without a separator gives -1 + 1 = 0 and so
    // an empty path.
    database_path = name.left(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);

    m_status = new QLabel(QStringLiteral("--"), this);
    m_status->setObjectName(QStringLiteral("Panel1"));
    m_status->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    auto *caption = new QLabel(QStringLiteral("Katalog do którego zostaną skopiowane bazy"), this);
    // The same section and key that BrowseClick writes; the field starts empty when nothing was
    // stored.
    m_target = new QLineEdit(TIniFile(setup.settingsIni).ReadString(QStringLiteral("kopia_bazy"), QStringLiteral("pth"),
                                                                    QString()),
                             this);
    m_target->setObjectName(QStringLiteral("MultiEdit1"));
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("MultiEdit1Browse"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &TZR_DBTools_KopiaBaz::BrowseClick);
    auto *targetLine = new QHBoxLayout;
    targetLine->addWidget(m_target, 1);
    targetLine->addWidget(browse);

    QWidget *buttons = addPanel(this, QStringLiteral("Panel2"), 110);
    fw::TXiButton *copy = addButton(buttons, QStringLiteral("XiButton1"),
                                    QStringLiteral("Skopiuj plik(i) do wybranej lokalizacji"), QRect(8, 8, 420, 25));
    fw::TXiButton *pack =
        addButton(buttons, QStringLiteral("XiButton2"),
                  QStringLiteral("Spakuj plik(i) i zapisz archiwum w wybranej lokalizacji"), QRect(8, 40, 420, 25));
    fw::TXiButton *ok = addButton(buttons, QStringLiteral("XiButton3"), QStringLiteral("OK"), QRect(8, 72, 90, 25));
    m_withDate = new QCheckBox(QStringLiteral("Nazwę archiwum uzupełnij datą i godziną"), this);
    m_withDate->setObjectName(QStringLiteral("CheckBox1"));
    m_withDate->setChecked(true);
    connect(copy, &fw::TXiButton::clicked, this, &TZR_DBTools_KopiaBaz::KopiujClick);
    connect(pack, &fw::TXiButton::clicked, this, &TZR_DBTools_KopiaBaz::SpakujClick);
    connect(ok, &fw::TXiButton::clicked, this, &TZR_DBTools_KopiaBaz::closeForm);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(caption);
    layout->addLayout(targetLine);
    layout->addWidget(m_withDate);
    layout->addWidget(buttons);
    setClientSize(460, 300);
    centerWhenShown();
}

void TZR_DBTools_KopiaBaz::BrowseClick()
{
    // Folder selection needs the dialog service; without it the button does nothing and a path can
    // still be typed.
    if (!m_setup.dialog)
        return;
    const QString folder = m_setup.dialog->GetFolder(m_target->text(), QString(), QString());
    // An empty result means no folder was chosen, so both the field and the stored path stay as
    // they are.
    if (folder.isEmpty())
        return;
    m_target->setText(folder);
    // Stored only here, so a path typed by hand serves this window but is not remembered for the
    // next one.
    TIniFile(m_setup.settingsIni).WriteString(QStringLiteral("kopia_bazy"), QStringLiteral("pth"), folder);
}

void TZR_DBTools_KopiaBaz::KopiujClick()
{
    // The main database's connection is in every request; the graphics and file databases are
    // added only when the setup uses them.
    DatabaseCopyRequest request{database_path, m_entries, m_target->text(), {m_setup.baseConnection}};
    if (m_setup.useFoto)
        request.attachedConnections.append(m_setup.fotoConnection);
    if (m_setup.useFiles)
        request.attachedConnections.append(m_setup.fileConnection);
    m_status->setText(QStringLiteral("Rozpoczynam kopiowanie plików"));
    // The copy blocks this handler, so the status text is painted now rather than after the work
    // is over.
    repaintNow();
    const DatabaseCopyResult r = DatabaseCopy::copy(request);
    switch (r.outcome) {
    case DatabaseCopyResult::Outcome::TargetNotFound:
        m_status->setText(QStringLiteral("--"));
        tellStop(m_setup, QStringLiteral("Nie znalazłem wskazanego katalogu"));
        break;
    case DatabaseCopyResult::Outcome::Refused:
        m_status->setText(QStringLiteral("--"));
        // The message box reads markup, so the reason is escaped here; the status label is plain
        // text and takes its strings unescaped.
        tellStop(m_setup, r.reason.toHtmlEscaped());
        break;
    case DatabaseCopyResult::Outcome::Failed:
        // The label gets only the number of failures, while the message lists them one per line.
        m_status->setText(QStringLiteral("Nie skopiowano plików: %1").arg(r.failures.size()));
        tellStop(m_setup, QStringLiteral("Nie skopiowano plików:<br>") + escapedLines(r.failures));
        break;
    case DatabaseCopyResult::Outcome::Copied:
        m_status->setText(QStringLiteral("Pliki skopiowane"));
        break;
    }
}

void TZR_DBTools_KopiaBaz::SpakujClick()
{
    // A local copy takes the date, so pressing the button again starts from the bare name and does
    // not pile one date on another.
    QString name = m_archiveName;
    if (m_withDate->isChecked())
        name += Tmytime::DateFileName(TDateTime::now(), false);
    // The values are matched to the request's fields by position, so their order must follow its
    // declaration.
    DatabasePackRequest request{database_path, m_entries, m_target->text(), name, {m_setup.baseConnection}, {}};
    if (m_setup.useFoto)
        request.attachedConnections.append(m_setup.fotoConnection);
    if (m_setup.useFiles)
        request.attachedConnections.append(m_setup.fileConnection);
    // Called while pack is still running, hence the repaint. The maximum is set before the value
    // because QProgressBar ignores a value outside its range. The limit keeps the casts from
    // overflowing: a total of 3000000000 becomes 2147483647.
    request.progress = [this](qint64 pos, qint64 tot) {
        // The bar counts in ints; the component's totals stay below 2 GiB.
        m_progress->setMaximum(int(std::min<qint64>(tot, INT_MAX)));
        m_progress->setValue(int(std::min<qint64>(pos, INT_MAX)));
        repaintNow();
    };
    m_status->setText(QStringLiteral("Kompresuje archiwum"));
    repaintNow();
    const DatabasePackResult r = DatabaseCopy::pack(request);
    switch (r.outcome) {
    case DatabasePackResult::Outcome::TargetNotFound:
        m_status->setText(QStringLiteral("--"));
        // This outcome calls the dialog directly instead of tellStop, so it needs its own check
        // for a missing dialog.
        if (m_setup.dialog)
            m_setup.dialog->OK_Info(QStringLiteral("Nie znalazłem wskazanego katalogu   "));
        break;
    case DatabasePackResult::Outcome::Refused:
        m_status->setText(QStringLiteral("--"));
        tellStop(m_setup, r.reason.toHtmlEscaped());
        break;
    case DatabasePackResult::Outcome::Failed:
        m_status->setText(QStringLiteral("Nie zapisano archiwum"));
        // The sentence is escaped as a whole, because both the archive name and the error text may
        // hold characters that markup would swallow.
        tellStop(m_setup, (QStringLiteral("Nie zapisano archiwum ") + name + QStringLiteral(".cab: ") + r.error).toHtmlEscaped());
        break;
    case DatabasePackResult::Outcome::Packed:
        // The name carries no extension of its own; ".cab" is added here for display, as in the
        // failure message.
        m_status->setText(QStringLiteral("Archiwum zapisane do pliku ") + name + QStringLiteral(".cab"));
        break;
    }
}

/*
 * Edits the error-reporting settings kept in an ini file: where the log goes, whether a mail is
 * sent, and the account that sends it. setup must be called after construction; it loads the
 * values into m_loaded and from there into the fields. okClick starts from a copy of m_loaded,
 * lays the fields over it and saves the result, so values the fields cannot show survive. The
 * password takes its own path, as its text and an edited flag, because a stored one may not be
 * readable here.
 */
#include "forms/settings/tzr_dll_log_eurekaset.h"

#include "forms/dialogs/formpictures.h"
#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/widgets/passwordcharstyle.h"
#include "framework/widgets/txibutton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {
QLabel *label(QWidget *parent, const QString &text, int x, int y, int w = 240)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 16);
    return l;
}

QLineEdit *edit(QWidget *parent, const QString &name, int x, int y, int w)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 22);
    return e;
}
} // namespace

TZR_DLL_LOG_EurekaSet::TZR_DLL_LOG_EurekaSet(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_DLL_LOG_EurekaSet"_s);
    useLibraryLook();
    setWindowTitle(u"EurekaLog dla oprogramowania Velmar"_s);
    setClientSize(528, 387);
    AbGradient1 = addGradientPanel(*this, 0);

    Label1 = label(this, u" Ustawienia systemu raportowania błędów EurekaLog"_s, 48, 10, 470);
    Label1->setObjectName(u"Label1"_s);
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 2);
    Label1->setFont(heading);
    Label1->setFixedHeight(24);
    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(8, 6, 32, 32);
    Image1->setPixmap(FormPictures::information());

    // The left column is as wide as its longest choice, "Wyślij na mój adres - sam wyśle do
    // producenta", needs in the closed box; the account's heading takes two lines over the
    // narrower right column.
    constexpr int left = 8, leftWidth = 277, right = 293, rightWidth = 227;
    label(this, u"Miejsce zapisu  plliku logu z błędami"_s, left, 46, leftWidth);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->setGeometry(left, 64, leftWidth, 22);
    // The row number is the stored lmode, from 0 for no log file to 4 for the folder given below,
    // so moving or inserting a row changes what existing ini files mean.
    ComboBox1->addItems({u"Nie zapisuj pliku logu"_s, u"W katalogu danych aplikacji"_s, u"W katalogu aplikacji"_s,
                         u"W katalogu Moje Dokumenty"_s, u"W katalogu wskazanym niżej"_s});
    Edit1 = edit(this, u"Edit1"_s, left, 92, leftWidth);

    label(this, u"Wysyłanie listu E-Mail z raportem"_s, left, 124, leftWidth);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(u"ComboBox2"_s);
    ComboBox2->setGeometry(left, 142, leftWidth, 22);
    // The row number is the stored mailmode, 0 to 2, so the order has to stay as it is.
    ComboBox2->addItems({u"Nie wysyłaj"_s, u"Wyślij do producenta"_s,
                         u"Wyślij na mój adres - sam wyśle do producenta"_s});
    label(this, u"Mój adres pod który należy wysłać  raport"_s, left, 172, leftWidth);
    Edit2 = edit(this, u"Edit2"_s, left, 190, leftWidth);

    QLabel *account = label(this, u"Parametry konta z którego należy wysłać raport"_s, right, 46, rightWidth);
    account->setWordWrap(true);
    account->setFixedHeight(32);
    label(this, u"Adres Mail"_s, right, 80, rightWidth);
    Edit3 = edit(this, u"Edit3"_s, right, 96, rightWidth);
    label(this, u"Host"_s, right, 122, rightWidth);
    Edit4 = edit(this, u"Edit4"_s, right, 138, rightWidth);
    label(this, u"Port"_s, right, 164, rightWidth);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(u"SpinEdit1"_s);
    SpinEdit1->setGeometry(right, 180, 100, 22);
    // A spin box runs from 0 to 99 by default and setValue would clamp a stored port of 587 to 99.
    // The full int range lets whatever number was loaded come back unchanged.
    SpinEdit1->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    label(this, u"Login"_s, right, 206, rightWidth);
    Edit6 = edit(this, u"Edit6"_s, right, 222, rightWidth);
    label(this, u"Hasło"_s, right, 248, rightWidth);
    Edit7 = edit(this, u"Edit7"_s, right, 264, rightWidth);
    PasswordCharStyle::apply(*Edit7, u'#');
    PassNote = new QLabel(this);
    PassNote->setObjectName(u"PassNote"_s);
    PassNote->setGeometry(right, 288, rightWidth, 38);
    PassNote->setWordWrap(true);
    PassNote->setStyleSheet(u"color: #C00000"_s);
    // Shown by setup when the stored password could not be opened.
    PassNote->hide();

    Label10 = label(this, u"Uwaga - zmiany będą obowiązywać po ponownym uruchomieniu aplikacji"_s, 8, 326, 512);
    Label10->setObjectName(u"Label10"_s);

    XiButton1 = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(270, 346, 120, 32));
    XiButton2 = addButton(this, u"XiButton2"_s, u"Anuluj"_s, QRect(398, 346, 120, 32));

    // textEdited fires for the user's typing but not for setText, so filling the field in setup
    // does not mark the password as changed.
    connect(Edit7, &QLineEdit::textEdited, this, [this] { m_passEdited = true; });
    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_LOG_EurekaSet::okClick);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZR_DLL_LOG_EurekaSet::setup(const QString &settingsIni)
{
    SetGradientStyle(*AbGradient1, 0);
    AppSetIniFile = settingsIni;
    f_path = settingsIni;
    Image1->setToolTip(settingsIni);

    // The whole loaded record is kept, since okClick needs both the original values and the state
    // of the stored password.
    m_loaded = EurekaSettings::load(settingsIni, ProtectedValue());
    // A number outside the list selects no row: with five rows, 4 picks the last one and 7 gives
    // -1. okClick takes -1 to mean that the loaded number is to be kept.
    ComboBox1->setCurrentIndex(m_loaded.lmode >= 0 && m_loaded.lmode < ComboBox1->count() ? m_loaded.lmode : -1);
    Edit1->setText(m_loaded.userpath);
    ComboBox2->setCurrentIndex(m_loaded.mailmode >= 0 && m_loaded.mailmode < ComboBox2->count() ? m_loaded.mailmode
                                                                                               : -1);
    Edit2->setText(m_loaded.mail);
    Edit3->setText(m_loaded.smail);
    Edit4->setText(m_loaded.host);
    SpinEdit1->setValue(m_loaded.port);
    Edit6->setText(m_loaded.login);
    // For a password that could not be opened this is empty, and PassNote below the field says
    // why.
    Edit7->setText(m_loaded.pass.shown);
    PassNote->setText(m_loaded.pass.note);
    PassNote->setVisible(m_loaded.pass.unreadable);
    // A dialog filled again starts with an untouched password, whatever was typed before.
    m_passEdited = false;
    centerWhenShown();
}

void TZR_DLL_LOG_EurekaSet::okClick()
{
    // The question is asked whether or not something was changed; answering no returns to the open
    // dialog.
    if (!ZDLLYesNo(u"Zapisać zmiany w ustawieniach ?"_s))
        return;
    // Working on a copy leaves m_loaded as it was read, so a failed save can be repeated from the
    // same start. The copy also carries the pass record, which tells save whether the stored
    // password was unreadable.
    EurekaSettings edited = m_loaded;
    // A row the combo box does not offer (a number from another version) is kept as it was.
    if (ComboBox1->currentIndex() >= 0)
        edited.lmode = ComboBox1->currentIndex();
    edited.userpath = Edit1->text();
    if (ComboBox2->currentIndex() >= 0)
        edited.mailmode = ComboBox2->currentIndex();
    edited.mail = Edit2->text();
    edited.smail = Edit3->text();
    edited.host = Edit4->text();
    edited.port = SpinEdit1->value();
    edited.login = Edit6->text();
    // The typed password travels with the edited flag, because an empty field can mean two things:
    // a password the user removed, or an unreadable one left alone, whose stored value is then
    // kept.
    const QStringList problems = edited.save(AppSetIniFile, ProtectedValue(), Edit7->text(), m_passEdited);
    if (!problems.isEmpty()) {
        // Escaping comes before the line breaks are put in; the other way round the inserted <br>
        // tags would be escaped too and shown as text. Two problems thus appear on two lines.
        ZDLLInfo(4, HouseMarkup::escapeOperatorText(problems.join(u'\n')).replace(u'\n', u"<br>"_s));
        // The dialog stays open with the fields as typed, so the user can correct the cause and
        // press OK again.
        return;
    }
    closeWithTag(TagOk);
}

} // namespace qbn

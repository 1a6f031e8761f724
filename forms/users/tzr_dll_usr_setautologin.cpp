/*
 * Shows and changes the automatic login password kept in a settings ini. setup() has to come
 * before run(), because it remembers the ini path and fills the box through AutoLoginPassword, the
 * helper run() also writes with. The OK button only copies the text to outpass and closes; run()
 * writes the file afterwards, and a cancel writes nothing.
 */
#include "forms/users/tzr_dll_usr_setautologin.h"

#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/autologinpassword.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/passwordcharstyle.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace qbn {

const QString TZR_DLL_USR_SETAUTOLOGIN::noteText =
    u"Załącz funkcję autologowania i wpisz swoje hasło<br>a program po ueuchomieniu nie będzie Cię o nie "
    u"pytał.<br>Autologowanie stosuj tylko jeżeli jesteś jedynym<br> użytkownikiem <b>tego</b> komputera.<br><br>"
    u"<b>Ustawienie dotyczy tylko tej kopii programu !"_s;

TZR_DLL_USR_SETAUTOLOGIN::TZR_DLL_USR_SETAUTOLOGIN(QWidget *parent)
    : TagDialog(parent)
{
    setObjectName(u"ZR_DLL_USR_SETAUTOLOGIN"_s);
    useToolWindowLook();
    setWindowTitle(u"Hasło autologowania"_s);
    setFormColor(0xFFFFFF);
    setClientSize(380, 250);
    centerWhenShown();
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    QFont big = Label1->font();
    big.setPointSize(12);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setGeometry(12, 8, 330, 24);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setGeometry(12, 40, 330, 24);
    PasswordCharStyle::apply(*Edit1, QLatin1Char('#'));
    LabelP = new QLabel(u"P"_s, this);
    LabelP->setObjectName(u"LabelP"_s);
    LabelP->setGeometry(350, 44, 16, 16);
    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(u"HTMLabel1"_s);
    HTMLabel1->setGeometry(12, 74, 356, 120);
    HTMLabel1->setHTMLText(noteText);
    TXiButton *ok = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(184, 206, 88, 32));
    TXiButton *cancel = addButton(this, u"XiButton2"_s, u"Anuluj"_s, QRect(280, 206, 88, 32));
    connect(ok, &TXiButton::clicked, this, [this] {
        outpass = Edit1->text();
        closeWithTag(TagOk);
    });
    connect(cancel, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

// autoLoginOn merely chooses the heading; the switch itself is neither kept nor written by this
// form. The tooltip of the small "P" lets the operator see which ini is meant.
void TZR_DLL_USR_SETAUTOLOGIN::setup(bool autoLoginOn, const QString &iniPath)
{
    AppSetIniFile = iniPath;
    Label1->setText(autoLoginOn ? u"Autologowanie Załączone"_s : u"Autologowanie Wyłączone"_s);
    LabelP->setToolTip(iniPath);
    Edit1->setText(AutoLoginPassword().read(TIniFile(iniPath)));
}

// Only the first activation moves the focus to the password box.
void TZR_DLL_USR_SETAUTOLOGIN::activated(bool first)
{
    TagDialog::activated(first);
    if (first)
        Edit1->setFocus();
}

// The returned tag tells which button closed the form, not whether the write worked: after a
// failed write it is still TagOk. An emptied box is handed to write() like any other text.
int TZR_DLL_USR_SETAUTOLOGIN::run()
{
    const int tag = showModalTag();
    if (tag == TagOk) {
        TIniFile ini(AppSetIniFile);
        QString error;
        // The error text is escaped because messages may contain markup, and a path or reason with
        // special characters would otherwise be read as tags.
        if (!AutoLoginPassword().write(ini, outpass, &error))
            ZDLLInfo(3, HouseMarkup::escapeOperatorText(error));
    }
    return tag;
}

} // namespace qbn

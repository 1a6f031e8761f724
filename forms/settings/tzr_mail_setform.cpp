/*
 * Builds one tab of controls per mail account, fills the tabs from an ini file and writes them
 * back on OK. The constructor creates empty controls; setup() has to run before the operator can
 * press OK, because it supplies both the path and the loaded settings that okClick() saves
 * through. Loading and saving pair m_tabs and the accounts by the same index, so tab i always
 * stands for account i. A save that reports problems leaves the dialog open with the entries
 * intact, and Tag becomes TagOk only after one that reports none.
 */
#include "forms/settings/tzr_mail_setform.h"

#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/widgets/passwordcharstyle.h"
#include "framework/widgets/txibutton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <limits>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {
// The page owns both widgets and deletes them. The label starts 3 pixels below the edit because
// that centres its 16 pixels on the edit's 22: (22 - 16) / 2 = 3.
QLineEdit *row(QWidget *page, const QString &caption, const QString &name, int top)
{
    auto *label = new QLabel(caption, page);
    label->setGeometry(8, top + 3, 130, 16);
    auto *e = new QLineEdit(page);
    e->setObjectName(name);
    e->setGeometry(140, top, 260, 22);
    return e;
}
} // namespace

TZR_Mail_SetForm::TZR_Mail_SetForm(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_Mail_SetForm"_s);
    useLibraryLook();
    setWindowTitle(u"Konta E-Mail"_s);
    setClientSize(426, 251);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setGeometry(4, 4, 418, 200);
    for (int i = 0; i < MailSettings::Accounts; ++i) {
        // Created without a parent; addTab() below hands the page to the tab widget.
        auto *page = new QWidget;
        // Indexes count from 0 but names and captions from 1: i = 0 gives EditAccount1 and "Konto
        // 1".
        const QString n = QString::number(i + 1);
        AccountControls &c = m_tabs[size_t(i)];
        c.account = row(page, u"Nazwa konta"_s, u"EditAccount"_s + n, 4);
        c.serverName = row(page, u"Nazwa serwera"_s, u"EditServerName"_s + n, 28);
        c.serverUser = row(page, u"Użytkownik "_s, u"EditServerUser"_s + n, 52);
        c.serverPassword = row(page, u"Hasło użytkownika"_s, u"EditServerPassword"_s + n, 76);
        PasswordCharStyle::apply(*c.serverPassword, u'*');
        c.passwordNote = new QLabel(page);
        c.passwordNote->setObjectName(u"PasswordNote"_s + n);
        // Fits the gap under the password row, which ends at 76 + 22 = 98, and above the next row
        // at 114, so showing the note moves nothing.
        c.passwordNote->setGeometry(140, 98, 260, 14);
        c.passwordNote->setStyleSheet(u"color: #C00000"_s);
        c.passwordNote->hide();
        c.fromAdress = row(page, u"Widoczny adres"_s, u"EditFromAdress"_s + n, 114);
        auto *portLabel = new QLabel(u"Port serwera"_s, page);
        portLabel->setGeometry(8, 141, 130, 16);
        c.serverPort = new QSpinBox(page);
        c.serverPort->setObjectName(u"SpinServerPort"_s + n);
        c.serverPort->setGeometry(140, 138, 80, 22);
        // setValue() clamps to the range. With the spin box's default of 0 to 99, a stored port of
        // 587 would show as 99 and OK would hand 99 to save().
        c.serverPort->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        c.smtpAuthentication = new QCheckBox(u"Wymagana autoryzacja SMTP"_s, page);
        c.smtpAuthentication->setObjectName(u"CheckSMTP"_s + n);
        c.smtpAuthentication->setGeometry(228, 140, 184, 20);
        // textEdited fires for typing but not for setText(), so filling the edit in setup() does
        // not count as a change by the operator.
        connect(c.serverPassword, &QLineEdit::textEdited, this, [this, i] { m_tabs[size_t(i)].passwordEdited = true; });
        PageControl1->addTab(page, u"Konto "_s + n);
    }

    LabelInfo = new QLabel(u"i"_s, this);
    LabelInfo->setObjectName(u"LabelInfo"_s);
    LabelInfo->setGeometry(8, 220, 10, 16);
    XiButton1 = addButton(this, u"XiButton1"_s, u"OK"_s, QRect(166, 212, 120, 32));
    XiButton2 = addButton(this, u"XiButton2"_s, u"Anuluj"_s, QRect(294, 212, 120, 32));

    connect(XiButton1, &TXiButton::clicked, this, &TZR_Mail_SetForm::okClick);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZR_Mail_SetForm::setup(const QString &iniPath)
{
    m_iniPath = iniPath;
    LabelInfo->setToolTip(iniPath);
    m_loaded = MailSettings::load(iniPath, ProtectedValue());
    for (int i = 0; i < MailSettings::Accounts; ++i) {
        const MailAccount &a = m_loaded.accounts[size_t(i)];
        AccountControls &c = m_tabs[size_t(i)];
        c.account->setText(a.account);
        c.serverName->setText(a.serverName);
        c.serverUser->setText(a.serverUser);
        c.serverPassword->setText(a.serverPassword.shown);
        c.passwordNote->setText(a.serverPassword.note);
        c.passwordNote->setToolTip(a.serverPassword.note);
        c.passwordNote->setVisible(a.serverPassword.unreadable);
        c.fromAdress->setText(a.fromAdress);
        c.serverPort->setValue(a.serverPort);
        c.smtpAuthentication->setChecked(a.smtpAuthentication);
        // Cleared so that typing from before a repeated setup() is not taken for an edit of the
        // newly loaded password.
        c.passwordEdited = false;
    }
    centerWhenShown();
}

void TZR_Mail_SetForm::okClick()
{
    std::array<MailAccountEdit, MailSettings::Accounts> edits;
    for (int i = 0; i < MailSettings::Accounts; ++i) {
        const AccountControls &c = m_tabs[size_t(i)];
        MailAccountEdit &e = edits[size_t(i)];
        e.account = c.account->text();
        e.serverName = c.serverName->text();
        e.serverUser = c.serverUser->text();
        e.serverPassword = c.serverPassword->text();
        // Travels beside the text because the text alone cannot tell a password the operator typed
        // from one that setup() put there.
        e.passwordEdited = c.passwordEdited;
        e.fromAdress = c.fromAdress->text();
        e.serverPort = c.serverPort->value();
        e.smtpAuthentication = c.smtpAuthentication->isChecked();
    }
    const QStringList problems = m_loaded.save(m_iniPath, ProtectedValue(), edits);
    if (!problems.isEmpty()) {
        // Escaping has to come first: done after the replacement, it would also be applied to the
        // <br> tags that separate the problems.
        ZDLLInfo(4, HouseMarkup::escapeOperatorText(problems.join(u'\n')).replace(u'\n', u"<br>"_s));
        return;
    }
    closeWithTag(TagOk);
}

} // namespace qbn

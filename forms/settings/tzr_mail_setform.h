// The mail accounts dialog behind ZDLLMAILSETINI: [mail1]..[mail3] of an ini file, a tab each.
#pragma once

#include "forms/settings/mailsettings.h"
#include "framework/widgets/tagdialog.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace qbn {

class TXiButton;

class TZR_Mail_SetForm : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_Mail_SetForm(QWidget *parent = nullptr);

    void setup(const QString &iniPath);

    // True after "OK" once every key of the three sections was written.
    bool saved() const { return Tag == TagOk; }

private:
    // The controls of one tab; object names end in the account's number (EditAccount1...).
    struct AccountControls
    {
        QLineEdit *account = nullptr;
        QLineEdit *serverName = nullptr;
        QLineEdit *serverUser = nullptr;
        QLineEdit *serverPassword = nullptr;
        QLabel *passwordNote = nullptr;
        QLineEdit *fromAdress = nullptr;
        QSpinBox *serverPort = nullptr;
        QCheckBox *smtpAuthentication = nullptr;
        bool passwordEdited = false;
    };

    void okClick();

    QTabWidget *PageControl1;
    QLabel *LabelInfo;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    std::array<AccountControls, MailSettings::Accounts> m_tabs;
    MailSettings m_loaded;
    QString m_iniPath;
};

} // namespace qbn

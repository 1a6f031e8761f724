// The mail accounts: sections [mail1] to [mail3] of an ini file.
#pragma once

#include "forms/settings/secretsetting.h"

#include <QStringList>

#include <array>

namespace qbn {

struct MailAccount
{
    QString account;
    QString serverName;
    QString serverUser;
    SecretSetting serverPassword;
    QString fromAdress;
    int serverPort = 25;
    bool smtpAuthentication = true;
};

struct MailAccountEdit
{
    QString account;
    QString serverName;
    QString serverUser;
    QString serverPassword;
    bool passwordEdited = false;
    QString fromAdress;
    int serverPort = 25;
    bool smtpAuthentication = true;
};

struct MailSettings
{
    static constexpr int Accounts = 3;
    std::array<MailAccount, Accounts> accounts;

    // "mail1".."mail3" for index 0..2.
    static QString section(int index);

    static MailSettings load(const QString &iniPath, const ProtectedValue &protector);

    // Writes every key of the three sections, as save of EurekaSettings does.
    QStringList save(const QString &iniPath, const ProtectedValue &protector,
                     const std::array<MailAccountEdit, Accounts> &edits) const;
};

} // namespace qbn

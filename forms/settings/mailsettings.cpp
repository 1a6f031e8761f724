/*
 * Loads the mail accounts from their numbered ini sections and saves what a dialog's edits hold.
 * On saving, the loaded accounts supply only the state of the stored passwords; the other values
 * come from the edits, matched to the accounts by index. save runs in two passes, first protecting
 * the passwords and then gathering the writes, so a failure in the last account is known before
 * the first one is written.
 */
#include "forms/settings/mailsettings.h"

#include "forms/settings/settingstext.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"

using namespace Qt::StringLiterals;

namespace qbn {

QString MailSettings::section(int index)
{
    return u"mail%1"_s.arg(index + 1);
}

MailSettings MailSettings::load(const QString &iniPath, const ProtectedValue &protector)
{
    const TIniFile ini(iniPath);
    MailSettings s;
    for (int i = 0; i < Accounts; ++i) {
        const QString sec = section(i);
        MailAccount &a = s.accounts[size_t(i)];
        a.account = ini.ReadString(sec, u"account"_s, QString());
        a.serverName = ini.ReadString(sec, u"ServerName"_s, QString());
        a.serverUser = ini.ReadString(sec, u"ServerUser"_s, QString());
        a.serverPassword = SecretSetting::read(protector, ini, sec, u"ServerPassword"_s);
        a.fromAdress = ini.ReadString(sec, u"FromAdress"_s, QString());
        // Port 25, the standard SMTP port, stands in for a missing key.
        a.serverPort = ini.ReadInteger(sec, u"ServerPort"_s, 25);
        a.smtpAuthentication = ini.ReadBool(sec, u"SMTPAuthenticationType"_s, true);
    }
    return s;
}

QStringList MailSettings::save(const QString &iniPath, const ProtectedValue &protector,
                               const std::array<MailAccountEdit, Accounts> &edits) const
{
    QStringList problems;
    std::array<SecretSetting::Stored, Accounts> passwords;
    for (int i = 0; i < Accounts; ++i) {
        const MailAccountEdit &e = edits[size_t(i)];
        // The loaded SecretSetting knows whether the old password was readable; the edit brings
        // the typed text and whether it was changed.
        passwords[size_t(i)] = accounts[size_t(i)].serverPassword.toStore(protector, e.serverPassword, e.passwordEdited);
        if (!passwords[size_t(i)].error.isEmpty())
            problems << SecretSetting::problem(section(i), u"ServerPassword"_s, passwords[size_t(i)].error);
    }
    // Problems of all the accounts are gathered before returning, so one attempt reports every
    // password that failed.
    if (!problems.isEmpty())
        return problems;
    QList<IniKeyWrite> writes;
    for (int i = 0; i < Accounts; ++i) {
        const QString sec = section(i);
        const MailAccountEdit &e = edits[size_t(i)];
        writes.append({sec, u"account"_s, e.account});
        writes.append({sec, u"ServerName"_s, e.serverName});
        writes.append({sec, u"ServerUser"_s, e.serverUser});
        if (!passwords[size_t(i)].keep)
            writes.append({sec, u"ServerPassword"_s, passwords[size_t(i)].value});
        writes.append({sec, u"FromAdress"_s, e.fromAdress});
        writes.append({sec, u"ServerPort"_s, QString::number(e.serverPort)});
        // The flag is stored as "1" or "0", the form that ReadBool takes back in load.
        writes.append({sec, u"SMTPAuthenticationType"_s, e.smtpAuthentication ? u"1"_s : u"0"_s});
    }
    return writeIniKeys(iniPath, writes);
}

} // namespace qbn

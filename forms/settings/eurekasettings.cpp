/*
 * Loads the crash-report settings from one ini section and writes them back. The password takes
 * its own way through SecretSetting: load records whether the stored value could be read, and save
 * needs that record, so it must run on the object that load filled. The other values are saved
 * from the fields as they stand at that moment.
 */
#include "forms/settings/eurekasettings.h"

#include "forms/settings/settingstext.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"

using namespace Qt::StringLiterals;

namespace qbn {

const QString EurekaSettings::Section = u"EurekaSets"_s;

EurekaSettings EurekaSettings::load(const QString &iniPath, const ProtectedValue &protector)
{
    const TIniFile ini(iniPath);
    EurekaSettings s;
    s.lmode = ini.ReadInteger(Section, u"lmode"_s, 1);
    s.userpath = ini.ReadString(Section, u"userpath"_s, QString());
    s.mailmode = ini.ReadInteger(Section, u"mailmode"_s, 0);
    s.mail = ini.ReadString(Section, u"mail"_s, QString());
    s.smail = ini.ReadString(Section, u"smail"_s, QString());
    s.host = ini.ReadString(Section, u"host"_s, QString());
    s.port = ini.ReadInteger(Section, u"port"_s, 25);
    s.login = ini.ReadString(Section, u"login"_s, QString());
    s.pass = SecretSetting::read(protector, ini, Section, u"pass"_s);
    return s;
}

QStringList EurekaSettings::save(const QString &iniPath, const ProtectedValue &protector, const QString &typedPass,
                                 bool passEdited) const
{
    const SecretSetting::Stored pw = pass.toStore(protector, typedPass, passEdited);
    // The return comes before any write, so a password that cannot be protected leaves the other
    // keys unchanged too.
    if (!pw.error.isEmpty())
        return {SecretSetting::problem(Section, u"pass"_s, pw.error)};
    QList<IniKeyWrite> writes = {
        {Section, u"lmode"_s, QString::number(lmode)},
        {Section, u"userpath"_s, userpath},
        {Section, u"mailmode"_s, QString::number(mailmode)},
        {Section, u"mail"_s, mail},
        {Section, u"smail"_s, smail},
        {Section, u"host"_s, host},
        {Section, u"port"_s, QString::number(port)},
        {Section, u"login"_s, login},
    };
    // An unreadable password left unedited stays out of the list and so keeps its stored value; a
    // cleared one is still written, as an empty string.
    if (!pw.keep)
        writes.append({Section, u"pass"_s, pw.value});
    return writeIniKeys(iniPath, writes);
}

} // namespace qbn

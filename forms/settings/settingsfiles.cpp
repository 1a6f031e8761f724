/*
 * Does the file work of the settings dialogs: edited text files, the connection-error report with
 * its secrets masked, and settings whose passwords are stored protected. Whole texts go through
 * saveText, which replaces the file in one step, while single keys go through writeKeys and
 * TIniFile; both first ask settingsWriteProblem. The save functions report by their return value,
 * where an empty string or list means success. Settings are saved from the object that load
 * filled, because its SecretSetting remembers whether the stored password could be read.
 */
#include "forms/settings/settingsfiles.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/delphiformat.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

const QString DashLine = QString(43, u'-');

QString cannotWrite(const QString &path, const QString &why)
{
    // Both arguments go into one arg call, which fills the places in a single pass, so a "%2"
    // inside the path is not taken for a placeholder.
    return u"Nie można zapisać pliku [ %1 ]: %2"_s.arg(QDir::toNativeSeparators(path), why);
}

} // namespace

// ---- edited text files -----------------------------------------------------------------------

SettingsText loadSettingsText(const QString &path)
{
    SettingsText loaded;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return loaded;
    // Set before the file is opened, so a file that is there but cannot be read comes back with
    // both exists and error, unlike a missing one.
    loaded.exists = true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        loaded.error = u"Nie można odczytać pliku [ %1 ]: %2"_s.arg(QDir::toNativeSeparators(path), f.errorString());
        return loaded;
    }
    loaded.text = Cp1250::decodeText(f.readAll(), &loaded.hadBom);
    return loaded;
}

// Looks for a reason why a write to this path would fail, without changing anything; an empty
// result means none was found. The state can change afterwards, so the callers still check their
// own writes.
QString settingsWriteProblem(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return cannotWrite(path, u"brak nazwy pliku"_s);
    if (info.isDir())
        return cannotWrite(path, u"to jest folder"_s);
    if (info.exists()) {
        constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        // Both tests count. A file with mode 0444 has no write bit and is refused even for root,
        // for whom isWritable can be true; isWritable in turn catches a file that only somebody
        // else may write.
        if (!(info.permissions() & anyWrite) || !info.isWritable())
            return cannotWrite(path, u"plik jest tylko do odczytu"_s);
        return {};
    }
    // The file does not exist yet, so it is the folder that must exist and accept a new entry.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return cannotWrite(path, u"nie ma folderu %1"_s.arg(QDir::toNativeSeparators(folder.filePath())));
    if (!folder.isWritable())
        return cannotWrite(path, u"folder jest tylko do odczytu"_s);
    return {};
}

namespace {

// Writes the bytes to a temporary file and puts it in place of the target only at commit, so a
// failure on the way leaves the old file as it was.
QString saveText(const QString &path, const QByteArray &bytes, bool ownerOnly)
{
    if (const QString problem = settingsWriteProblem(path); !problem.isEmpty())
        return problem;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return cannotWrite(path, f.errorString());
    // The permissions are narrowed while the temporary file is still empty, so on Unix the content
    // is not readable by others even during the write.
    if (ownerOnly && !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        // cancelWriting sets an error text of its own, so the real reason is copied first.
        const QString why = f.errorString();
        f.cancelWriting();
        return cannotWrite(path, why);
    }
    // A short write counts as a failure, or a truncated file would replace the target.
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        return cannotWrite(path, why);
    }
    if (!f.commit())
        return cannotWrite(path, f.errorString());
    return {};
}

} // namespace

QString saveSettingsText(const QString &path, const QString &text, bool withBom)
{
    // EF BB BF is the UTF-8 byte-order mark; the text after it is UTF-8 with or without the mark.
    QByteArray bytes = withBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += text.toUtf8();
    return saveText(path, bytes, false);
}

QString saveReportText(const QString &path, const QString &text)
{
    // The report is written with access for its owner only, unlike the edited settings text.
    return saveText(path, text.toUtf8(), true);
}

// ---- the connection-error report -------------------------------------------------------------

bool isSecretIniKey(QStringView key)
{
    // The whole key is compared without regard to case: "PASS" matches, "mypass" does not.
    for (const QString &secret : {u"key"_s, u"pass"_s, u"password"_s, u"ServerPassword"_s}) {
        if (key.compare(secret, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString maskSecretIniLine(const QString &line)
{
    // The first '=' ends the key, so in "pass=a=b" all of "a=b" is masked.
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return line;
    const QStringView key = QStringView(line).left(eq).trimmed();
    if (key.isEmpty() || key.front() == u';' || key.front() == u'#' || key.front() == u'[')
        return line;
    // A secret key without a value is left alone, so "pass=" still shows in the report that no
    // password is set.
    if (!isSecretIniKey(key) || QStringView(line).mid(eq + 1).trimmed().isEmpty())
        return line;
    return line.left(eq + 1) + u"*****"_s;
}

QStringList connectionReportLines(const ConnectionReport &report)
{
    QStringList lines;
    lines << u"Raport o błędnym połączeniu wygenerowany "_s
                 + FormatDateTime(formatSettings().shortDateFormat, TDateTime::encodeDate(report.date.year(), report.date.month(), report.date.day()));
    lines << u"Aplikacja: "_s + report.application;
    lines << u"Aplikacja usiłowała podłączyć się do bazy "_s + report.database;
    lines << DashLine << u"Kod błędu:"_s << DashLine;
    // An error text of several lines becomes as many entries, which keeps one entry to one line of
    // the report.
    lines << report.error.split(u'\n');
    lines << DashLine;
    lines << u"plik ini: "_s + report.iniPath;
    if (!report.iniText.isEmpty()) {
        // Works on a copy, as the report is const. CRLF becomes LF before the split, or each
        // unmasked line would end in a stray carriage return.
        QString ini = report.iniText;
        ini.replace(u"\r\n"_s, u"\n"_s);
        if (ini.endsWith(u'\n'))
            ini.chop(1);
        for (const QString &line : ini.split(u'\n'))
            lines << maskSecretIniLine(line);
    }
    return lines;
}

// ---- protected passwords in settings dialogs ---------------------------------------------------

SecretSetting SecretSetting::read(const ProtectedValue &protector, const TIniFile &ini, const QString &section,
                                  const QString &key)
{
    SecretSetting s;
    const ProtectedValue::Result r = protector.readSecret(ini, section, key);
    if (r.ok()) {
        s.shown = r.text;
        return s;
    }
    // shown stays empty here, so the edit does not present the unreadable stored form as if it
    // were the password.
    s.unreadable = true;
    s.note = u"Zapisanego hasła nie można odczytać (%1). Zostanie zachowane, jeśli nie wpiszesz nowego."_s.arg(r.error);
    return s;
}

SecretSetting::Stored SecretSetting::toStore(const ProtectedValue &protector, const QString &typed, bool edited) const
{
    Stored out;
    // This must come before the test for empty text: the edit of an unreadable password starts
    // empty, and untouched it would otherwise be stored as an empty string, wiping the old value.
    if (unreadable && !edited) {
        out.keep = true;
        return out;
    }
    if (typed.isEmpty())
        return out;
    // A readable password is protected again on each save even when unedited; only one of error
    // and value is then filled.
    const ProtectedValue::Result r = protector.protect(typed);
    if (!r.ok())
        out.error = r.error;
    else
        out.value = r.text;
    return out;
}

namespace {

// One pending key write; a password's value is already in its stored form when it gets here.
struct IniWrite
{
    QString section;
    QString key;
    QString value;
};

// The callers protect their passwords before they come here, so a password that cannot be
// protected leaves the whole file as it was. The keys are written in order up to the first that
// fails (a file that refuses one key refuses them all).
QStringList writeKeys(const QString &iniPath, const QList<IniWrite> &writes)
{
    // The check runs before TIniFile is created, so an unusable path yields one message with its
    // cause instead of a failure at the first key.
    if (const QString problem = settingsWriteProblem(iniPath); !problem.isEmpty())
        return {problem};
    TIniFile ini(iniPath);
    for (const IniWrite &w : writes) {
        // The message names the key that failed; keys written before it are not rolled back.
        if (!ini.WriteString(w.section, w.key, w.value))
            return {cannotWrite(iniPath, u"klucz %1 sekcji [%2]"_s.arg(w.key, w.section))};
    }
    return {};
}

QString passwordProblem(const QString &section, const QString &key, const QString &error)
{
    return u"Hasło (%1 w sekcji [%2]) nie zostało zapisane: %3"_s.arg(key, section, error);
}

} // namespace

// ---- the crash-report settings ------------------------------------------------------------------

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
    // An unreadable password does not stop the load; the other settings are returned with it, and
    // the note in pass explains the problem.
    s.pass = SecretSetting::read(protector, ini, Section, u"pass"_s);
    return s;
}

QStringList EurekaSettings::save(const QString &iniPath, const ProtectedValue &protector, const QString &typedPass,
                                 bool passEdited) const
{
    // The password is settled first because it is the one value whose preparation can fail; at
    // this point the file has not been touched.
    const SecretSetting::Stored pw = pass.toStore(protector, typedPass, passEdited);
    if (!pw.error.isEmpty())
        return {passwordProblem(Section, u"pass"_s, pw.error)};
    QList<IniWrite> writes = {
        {Section, u"lmode"_s, QString::number(lmode)},
        {Section, u"userpath"_s, userpath},
        {Section, u"mailmode"_s, QString::number(mailmode)},
        {Section, u"mail"_s, mail},
        {Section, u"smail"_s, smail},
        {Section, u"host"_s, host},
        {Section, u"port"_s, QString::number(port)},
        {Section, u"login"_s, login},
    };
    // With keep set the key is left out of the list, and what the file holds for it stays. A
    // cleared password has keep false and is written as an empty string.
    if (!pw.keep)
        writes.append({Section, u"pass"_s, pw.value});
    return writeKeys(iniPath, writes);
}

// ---- the mail accounts ------------------------------------------------------------------------

QString MailSettings::section(int index)
{
    // Sections count from 1 and the array from 0, so index 2 gives "mail3"; load and save both
    // take their names from here and so agree.
    return u"mail%1"_s.arg(index + 1);
}

MailSettings MailSettings::load(const QString &iniPath, const ProtectedValue &protector)
{
    const TIniFile ini(iniPath);
    MailSettings s;
    for (int i = 0; i < Accounts; ++i) {
        const QString sec = section(i);
        // A reference, so the values are read straight into the array that is returned.
        MailAccount &a = s.accounts[size_t(i)];
        a.account = ini.ReadString(sec, u"account"_s, QString());
        a.serverName = ini.ReadString(sec, u"ServerName"_s, QString());
        a.serverUser = ini.ReadString(sec, u"ServerUser"_s, QString());
        // Each account has its own SecretSetting, so one unreadable password does not affect how
        // the others are shown or saved.
        a.serverPassword = SecretSetting::read(protector, ini, sec, u"ServerPassword"_s);
        a.fromAdress = ini.ReadString(sec, u"FromAdress"_s, QString());
        a.serverPort = ini.ReadInteger(sec, u"ServerPort"_s, 25);
        a.smtpAuthentication = ini.ReadBool(sec, u"SMTPAuthenticationType"_s, true);
    }
    return s;
}

QStringList MailSettings::save(const QString &iniPath, const ProtectedValue &protector,
                               const std::array<MailAccountEdit, Accounts> &edits) const
{
    // The passwords are protected in a loop of their own. If this were done while gathering the
    // writes, the problems would still have to be collected over all the accounts before anything
    // could be written.
    QStringList problems;
    std::array<SecretSetting::Stored, Accounts> passwords;
    for (int i = 0; i < Accounts; ++i) {
        const MailAccountEdit &e = edits[size_t(i)];
        // Old state and new text are paired by index, so edits must be in the same order as
        // accounts.
        passwords[size_t(i)] = accounts[size_t(i)].serverPassword.toStore(protector, e.serverPassword, e.passwordEdited);
        if (!passwords[size_t(i)].error.isEmpty())
            problems << passwordProblem(section(i), u"ServerPassword"_s, passwords[size_t(i)].error);
    }
    if (!problems.isEmpty())
        return problems;
    // The writes are collected for all the accounts and passed on together: seven keys in three
    // sections make 21, or 20 when one unreadable password is kept.
    QList<IniWrite> writes;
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
        // The flag goes out as "1" or "0" to match the ReadBool in load.
        writes.append({sec, u"SMTPAuthenticationType"_s, e.smtpAuthentication ? u"1"_s : u"0"_s});
    }
    return writeKeys(iniPath, writes);
}

} // namespace qbn

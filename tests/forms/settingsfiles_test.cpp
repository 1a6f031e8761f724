// The settings dialogs' file work without a window: the connection-error report line by line with
// the ini file's secrets masked; loading and saving edited files, refusals naming the file; the
// crash-report and mail-account keys with their passwords protected, an unreadable stored
// password kept, and nothing written when a password cannot be protected.
#include "forms/settings/connectionreport.h"
#include "forms/settings/eurekasettings.h"
#include "forms/settings/mailsettings.h"
#include "forms/settings/settingstext.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace qbn;

namespace {

// ---- the report ------------------------------------------------------------------------------

TEST(ConnectionReport, SecretKeyLinesShowTheKeyAndFiveStars)
{
    struct Case
    {
        QString line;
        QString shown;
    };
    // The key is the text before the first "=", compared whole and without regard to case, so
    // "passwd" and "keys" do not count as secrets. In "PASSWORD=x=y" everything after the first
    // "=" goes; in "Pass = tajne" the space before the sign stays while the one after it goes with
    // the value.
    const Case cases[] = {
        {u"key=SYSDBA$haslo"_s, u"key=*****"_s},
        {u"Pass = tajne"_s, u"Pass =*****"_s},
        {u"PASSWORD=x=y"_s, u"PASSWORD=*****"_s},
        {u"  ServerPassword=sbox1:AAAA"_s, u"  ServerPassword=*****"_s},
        {u"serverpassword=abc"_s, u"serverpassword=*****"_s},
        // An empty value gives nothing away and stays as it is.
        {u"pass="_s, u"pass="_s},
        {u"pass=   "_s, u"pass=   "_s},
        // Other keys, a secret word as a value, comments and sections are quoted whole.
        {u"passwd=abc"_s, u"passwd=abc"_s},
        {u"keys=abc"_s, u"keys=abc"_s},
        {u"user=pass"_s, u"user=pass"_s},
        {u";pass=abc"_s, u";pass=abc"_s},
        {u"# key=abc"_s, u"# key=abc"_s},
        {u"[pass]"_s, u"[pass]"_s},
        {u"=pass"_s, u"=pass"_s},
        {u"pass"_s, u"pass"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(maskSecretIniLine(c.line), c.shown) << c.line.toStdString();
}

TEST(ConnectionReport, LinesInOrderWithTheErrorsLinesBetweenTheDashesAndTheIniMasked)
{
    FormatSettings fs = formatSettings();
    // The format settings are shared by the whole process, so they are saved here and put back at
    // the end; otherwise later tests would write dates in this one's format.
    const FormatSettings saved = fs;
    // In these patterns "mm" stands for the month, which turns 9 March 2026 into "2026-03-09".
    fs.shortDateFormat = u"yyyy-mm-dd"_s;
    setFormatSettings(fs);

    ConnectionReport r;
    r.date = QDate(2026, 3, 9);
    r.application = u"/opt/tarvo/TarvoVidaSV"_s;
    r.database = u"localhost:/var/lib/tarvo/stacja.fdb"_s;
    r.error = u"Unable to complete network request\nConnection refused"_s;
    r.iniPath = u"/opt/tarvo/serwer.ini"_s;
    // Lines end in CR LF here. The expected list has no trailing CR and no empty last line, so the
    // splitting has to take care of both.
    r.iniText = u"[baza]\r\nserwer=localhost\r\nPassword=masterkey\r\nKEY=abc\r\n"_s;
    const QString dashes(43, u'-');
    // The error's two lines stand between the second and third row of dashes, and the ini text
    // follows its path line with the two secret values masked.
    const QStringList expected = {
        u"Raport o błędnym połączeniu wygenerowany 2026-03-09"_s,
        u"Aplikacja: /opt/tarvo/TarvoVidaSV"_s,
        u"Aplikacja usiłowała podłączyć się do bazy localhost:/var/lib/tarvo/stacja.fdb"_s,
        dashes,
        u"Kod błędu:"_s,
        dashes,
        u"Unable to complete network request"_s,
        u"Connection refused"_s,
        dashes,
        u"plik ini: /opt/tarvo/serwer.ini"_s,
        u"[baza]"_s,
        u"serwer=localhost"_s,
        u"Password=*****"_s,
        u"KEY=*****"_s,
    };
    EXPECT_EQ(connectionReportLines(r), expected);

    // No ini file: the report ends with its path line.
    r.iniText.clear();
    r.iniPath = u"Nie znaleziono pliku INI [ /x.ini ]"_s;
    const QStringList lines = connectionReportLines(r);
    // Ten is the fourteen lines above less the four that came from the ini text.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.last(), u"plik ini: Nie znaleziono pliku INI [ /x.ini ]"_s);
    setFormatSettings(saved);
}

// ---- edited files ----------------------------------------------------------------------------

class SettingsFiles : public ::testing::Test
{
protected:
    TempFolder folder;
    QString path(const QString &name) const { return folder.filePath(name); }
    void makeReadOnly(const QString &name) const
    {
        ASSERT_TRUE(QFile::setPermissions(path(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
};

TEST_F(SettingsFiles, LoadsThroughTheSharedDecoderAndSavesUtf8KeepingTheMark)
{
    // In this encoding "Ł" is the single byte A3, which cannot start a UTF-8 character, so the
    // text is not valid UTF-8 and the decoder has to read it as CP1250.
    folder.write(u"stary.ini"_s, Cp1250::encode(u"[sekcja]\r\nnazwa=Łódź\r\n"));
    const SettingsText old = loadSettingsText(path(u"stary.ini"_s));
    EXPECT_TRUE(old.exists);
    EXPECT_EQ(old.text, u"[sekcja]\r\nnazwa=Łódź\r\n"_s);
    EXPECT_FALSE(old.hadBom);

    // The "d" is written as \x64 because a plain "d" after \xB3 would be read as a further hex
    // digit of that escape. The first three bytes are the UTF-8 mark.
    folder.write(u"bom.ini"_s, "\xEF\xBB\xBFnazwa=\xC5\x81\xC3\xB3\x64\xC5\xBA\n");
    const SettingsText bom = loadSettingsText(path(u"bom.ini"_s));
    EXPECT_EQ(bom.text, u"nazwa=Łódź\n"_s);
    EXPECT_TRUE(bom.hadBom);
    // An empty string means the save went well; otherwise the text is the problem to show. The
    // mark is passed on from loading, since the loaded text no longer contains it.
    EXPECT_EQ(saveSettingsText(path(u"bom.ini"_s), u"nazwa=Kraków\n"_s, bom.hadBom), QString());
    EXPECT_EQ(folder.read(u"bom.ini"_s), QByteArray("\xEF\xBB\xBFnazwa=Krak\xC3\xB3w\n"));

    EXPECT_FALSE(loadSettingsText(path(u"brak.ini"_s)).exists);
    EXPECT_FALSE(loadSettingsText(QString()).exists);
}

TEST_F(SettingsFiles, TargetsThatCannotBeWrittenAreRefusedByNameAndLeftAsTheyWere)
{
    folder.write(u"tylko.ini"_s, "a=1\n");
    makeReadOnly(u"tylko.ini"_s);
    QDir().mkpath(path(u"folder.ini"_s));
    // A real pipe with no reader: opening it write-only would normally block, so the refusal has
    // to come from looking at the file's type first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"potok.ini"_s)).constData(), 0600), 0);
    struct Case
    {
        const char *name;
        QString target;
        QString why;
    };
    const Case cases[] = {
        {"read-only file", path(u"tylko.ini"_s), u"plik jest tylko do odczytu"_s},
        {"folder gone", path(u"nie_ma/plik.ini"_s), u"nie ma folderu"_s},
        {"a folder", path(u"folder.ini"_s), u"to jest folder"_s},
        {"a named pipe", path(u"potok.ini"_s), u"to jest potok nazwany (FIFO)"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString problem = saveSettingsText(c.target, u"a=2\n"_s, false);
        EXPECT_TRUE(problem.startsWith(u"Nie można zapisać pliku [ "_s + c.target + u" ]"_s)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(c.why)) << problem.toStdString();
    }
    EXPECT_EQ(folder.read(u"tylko.ini"_s), QByteArray("a=1\n"));
    EXPECT_FALSE(QFile::exists(path(u"nie_ma/plik.ini"_s)));
    // Writing a temporary file and renaming it over the target would leave an ordinary file where
    // the pipe was, and this check would notice.
    EXPECT_FALSE(QFileInfo(path(u"potok.ini"_s)).isFile()) << "the pipe was replaced by a file";
}

// ---- protected passwords ---------------------------------------------------------------------

class SettingsSecrets : public SettingsFiles
{
protected:
    QString ini() const { return path(u"TarvoVidaSVSets.ini"_s); }
    QByteArray iniBytes() const { return folder.read(u"TarvoVidaSVSets.ini"_s); }
    QString stored(const QString &section, const QString &key) const
    {
        return TIniFile(ini()).ReadString(section, key, u"<none>"_s);
    }

    // Two different key files, so what one protects the other cannot open. Both paths depend on
    // `folder`, which belongs to the base class and is therefore built first.
    ProtectedValue mine{path(u"klucz/protect.key"_s)};
    ProtectedValue someoneElses{path(u"inny/protect.key"_s)};
};

TEST_F(SettingsSecrets, CrashReportKeysReadWithTheirDefaultsAndAllNineAreWritten)
{
    EurekaSettings s = EurekaSettings::load(ini(), mine);
    EXPECT_EQ(s.lmode, 1);
    EXPECT_EQ(s.mailmode, 0);
    EXPECT_EQ(s.port, 25);
    EXPECT_EQ(s.pass.shown, QString());
    EXPECT_FALSE(s.pass.unreadable);

    s.host = u"smtp.example.org"_s;
    // save() takes the password text and whether the user edited it, and returns a list of
    // problems; an empty list means success.
    ASSERT_EQ(s.save(ini(), mine, QString(), false), QStringList());
    const QStringList keys = TIniFile(ini()).ReadSection(EurekaSettings::Section);
    // The list is compared unsorted, so the order in which the keys are written is fixed as well.
    EXPECT_EQ(keys, (QStringList{u"lmode"_s, u"userpath"_s, u"mailmode"_s, u"mail"_s, u"smail"_s, u"host"_s,
                                 u"port"_s, u"login"_s, u"pass"_s}));
    EXPECT_EQ(stored(u"EurekaSets"_s, u"lmode"_s), u"1"_s);
    EXPECT_EQ(stored(u"EurekaSets"_s, u"port"_s), u"25"_s);
    EXPECT_EQ(stored(u"EurekaSets"_s, u"pass"_s), QString());
    EXPECT_EQ(EurekaSettings::load(ini(), mine).host, u"smtp.example.org"_s);
}

TEST_F(SettingsSecrets, PasswordsAreStoredProtectedAndAPlainOneIsProtectedAtTheNextSave)
{
    TIniFile(ini()).WriteString(u"EurekaSets"_s, u"pass"_s, u"stare hasło"_s);
    EurekaSettings s = EurekaSettings::load(ini(), mine);
    EXPECT_EQ(s.pass.shown, u"stare hasło"_s);
    // Not edited, yet the plain value from the file is written back protected: this is how an old
    // entry gets converted at the first save.
    ASSERT_EQ(s.save(ini(), mine, s.pass.shown, false), QStringList());
    EXPECT_TRUE(ProtectedValue::isProtected(stored(u"EurekaSets"_s, u"pass"_s)));
    EXPECT_FALSE(QString::fromUtf8(iniBytes()).contains(u"stare hasło"_s));
    EXPECT_EQ(EurekaSettings::load(ini(), mine).pass.shown, u"stare hasło"_s);

    // A new one typed replaces it; emptied, it is stored empty.
    s = EurekaSettings::load(ini(), mine);
    ASSERT_EQ(s.save(ini(), mine, u"nowe"_s, true), QStringList());
    EXPECT_EQ(EurekaSettings::load(ini(), mine).pass.shown, u"nowe"_s);
    // Empty counts as no password and is stored as an empty value, not as a protected empty
    // string.
    ASSERT_EQ(s.save(ini(), mine, QString(), true), QStringList());
    EXPECT_EQ(stored(u"EurekaSets"_s, u"pass"_s), QString());
}

TEST_F(SettingsSecrets, APasswordThatDoesNotOpenIsKeptUnlessANewOneIsTyped)
{
    // Protected with the other key, so `mine` recognises the value as protected but cannot open
    // it.
    const QString foreign = someoneElses.protect(u"cudze"_s).text;
    ASSERT_TRUE(ProtectedValue::isProtected(foreign));
    TIniFile(ini()).WriteString(u"EurekaSets"_s, u"pass"_s, foreign);
    TIniFile(ini()).WriteString(u"mail2"_s, u"ServerPassword"_s, foreign);

    EurekaSettings e = EurekaSettings::load(ini(), mine);
    EXPECT_TRUE(e.pass.unreadable);
    EXPECT_EQ(e.pass.shown, QString());
    EXPECT_FALSE(e.pass.note.isEmpty());
    // With the edited flag false the stored value goes back unchanged. Writing what the form
    // shows, which is empty, would destroy a password that the right key could still open.
    ASSERT_EQ(e.save(ini(), mine, QString(), false), QStringList());
    EXPECT_EQ(stored(u"EurekaSets"_s, u"pass"_s), foreign);
    // Typed and cleared again: the user asked for no password.
    ASSERT_EQ(e.save(ini(), mine, QString(), true), QStringList());
    EXPECT_EQ(stored(u"EurekaSets"_s, u"pass"_s), QString());

    const MailSettings m = MailSettings::load(ini(), mine);
    EXPECT_FALSE(m.accounts[0].serverPassword.unreadable);
    EXPECT_TRUE(m.accounts[1].serverPassword.unreadable);
    std::array<MailAccountEdit, MailSettings::Accounts> edits;
    edits[0].serverPassword = u"pierwsze"_s;
    edits[0].passwordEdited = true;
    // Account 0 is saved with a new password while account 1 is untouched, and the unreadable
    // value of the latter must survive the rewrite of the file. Index 0 belongs to [mail1], index
    // 1 to [mail2].
    ASSERT_EQ(m.save(ini(), mine, edits), QStringList());
    EXPECT_EQ(stored(u"mail2"_s, u"ServerPassword"_s), foreign);
    EXPECT_EQ(MailSettings::load(ini(), mine).accounts[0].serverPassword.shown, u"pierwsze"_s);

    edits[1].serverPassword = u"drugie"_s;
    edits[1].passwordEdited = true;
    ASSERT_EQ(m.save(ini(), mine, edits), QStringList());
    EXPECT_EQ(MailSettings::load(ini(), mine).accounts[1].serverPassword.shown, u"drugie"_s);
}

// Twenty-one is three sections of seven keys. The sections start out missing, except for one plain
// password in [mail3].
TEST_F(SettingsSecrets, AllTwentyOneMailKeysAreWrittenWithTheirDefaults)
{
    TIniFile(ini()).WriteString(u"mail3"_s, u"ServerPassword"_s, u"jawne"_s);
    const MailSettings m = MailSettings::load(ini(), mine);
    for (const MailAccount &a : m.accounts) {
        EXPECT_EQ(a.serverPort, 25);
        EXPECT_TRUE(a.smtpAuthentication);
    }
    EXPECT_EQ(m.accounts[2].serverPassword.shown, u"jawne"_s);

    std::array<MailAccountEdit, MailSettings::Accounts> edits;
    for (int i = 0; i < MailSettings::Accounts; ++i) {
        // Hands back the password that was loaded without setting the edited flag, as for a form
        // opened and confirmed untouched.
        edits[size_t(i)].serverPassword = m.accounts[size_t(i)].serverPassword.shown;
        edits[size_t(i)].account = u"Konto %1"_s.arg(i + 1);
    }
    // Both values differ from the defaults, true and 25, so reading them back proves that they
    // were stored and not filled in again.
    edits[1].smtpAuthentication = false;
    edits[1].serverPort = 587;
    ASSERT_EQ(m.save(ini(), mine, edits), QStringList());
    const TIniFile file(ini());
    QStringList keys = {u"account"_s, u"ServerName"_s, u"ServerUser"_s, u"ServerPassword"_s, u"FromAdress"_s,
                        u"ServerPort"_s, u"SMTPAuthenticationType"_s};
    // Both lists are sorted before comparing: here the set of keys counts and not their order.
    keys.sort();
    for (int i = 0; i < MailSettings::Accounts; ++i) {
        QStringList written = file.ReadSection(MailSettings::section(i));
        written.sort();
        EXPECT_EQ(written, keys) << i;
    }
    EXPECT_FALSE(QString::fromUtf8(iniBytes()).contains(u"jawne"_s));
    const MailSettings back = MailSettings::load(ini(), mine);
    EXPECT_EQ(back.accounts[2].serverPassword.shown, u"jawne"_s);
    EXPECT_EQ(back.accounts[0].serverPassword.shown, QString());
    EXPECT_EQ(stored(u"mail1"_s, u"ServerPassword"_s), QString());
    EXPECT_EQ(back.accounts[1].serverPort, 587);
    EXPECT_FALSE(back.accounts[1].smtpAuthentication);
    EXPECT_EQ(back.accounts[1].account, u"Konto 2"_s);
}

TEST_F(SettingsSecrets, NothingIsWrittenWhenAPasswordCannotBeProtectedOrTheFileIsReadOnly)
{
    // A key file others may read is refused, whoever runs the test.
    folder.write(u"otwarty/protect.key"_s, QByteArray(32, 'k'));
    ASSERT_TRUE(QFile::setPermissions(path(u"otwarty/protect.key"_s), QFile::ReadOwner | QFile::WriteOwner
                                                                             | QFile::ReadOther));
    const ProtectedValue refused(path(u"otwarty/protect.key"_s));
    TIniFile(ini()).WriteString(u"EurekaSets"_s, u"host"_s, u"stary"_s);
    const QByteArray before = iniBytes();

    EurekaSettings e = EurekaSettings::load(ini(), refused);
    // A second change that could be saved by itself. If the host were written before the password
    // failed, the bytes would differ from `before`.
    e.host = u"nowy"_s;
    const QStringList eureka = e.save(ini(), refused, u"tajne"_s, true);
    ASSERT_EQ(eureka.size(), 1);
    EXPECT_TRUE(eureka[0].startsWith(u"Hasło (pass w sekcji [EurekaSets]) nie zostało zapisane: "_s))
        << eureka[0].toStdString();
    EXPECT_EQ(iniBytes(), before);

    std::array<MailAccountEdit, MailSettings::Accounts> edits;
    edits[2].serverPassword = u"tajne"_s;
    edits[2].passwordEdited = true;
    // The entry that fails is at index 2, so the message must name [mail3].
    const QStringList mail = MailSettings::load(ini(), refused).save(ini(), refused, edits);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_TRUE(mail[0].contains(u"ServerPassword w sekcji [mail3]"_s)) << mail[0].toStdString();
    EXPECT_EQ(iniBytes(), before);

    makeReadOnly(u"TarvoVidaSVSets.ini"_s);
    // The good key and no password leave the read-only file as the one possible cause, so the
    // single problem has to name the file.
    const QStringList readOnly = e.save(ini(), mine, QString(), false);
    ASSERT_EQ(readOnly.size(), 1);
    EXPECT_TRUE(readOnly[0].contains(ini())) << readOnly[0].toStdString();
    EXPECT_EQ(iniBytes(), before);
}

} // namespace

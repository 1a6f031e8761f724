/*
 * Checks how short secrets are sealed with a key file, opened again and kept in ini files,
 * including what must happen when the key, the sealed text or the ini file is bad. Tests share one
 * fixture that gives them a new temporary folder with no key in it, so the first successful
 * protect makes the key and later calls depend on it. A typical test seals a text, disturbs the
 * key or the result, then checks the returned text, error and plain flag together with the files
 * on disk. Parameterized suites run one such body over tables of texts, spoiled keys and damaged
 * values.
 */
#include "framework/helpers/protectedvalue.h"

#include "framework/helpers/tinifile.h"

#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the permission bits, or mode_t(-1) when stat fails. No masked mode can equal that value,
// so a missing file never passes a mode check.
mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return mode_t(-1);
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600, which compares
    // directly with the expected modes.
    return st.st_mode & 07777;
}

class ProtectedValueTest : public ::testing::Test
{
protected:
    // Two folders deep, so that making the key file also makes its folders.
    QString keyPath() const { return folder.filePath(u"config/TarvoVidaSV/protect.key"_s); }
    QString keyFolder() const { return QFileInfo(keyPath()).path(); }
    bool keyExists() const { return QFileInfo::exists(keyPath()); }
    // An unreadable path and an empty file both give an empty array, so tests that need to tell
    // them apart also check the size, mode or existence.
    QByteArray keyBytes() const
    {
        QFile f(keyPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString iniPath() const { return folder.filePath(u"settings.ini"_s); }

    // Must stay declared before store: members are built in declaration order, and the initializer
    // of store calls keyPath(), which uses folder.
    TempFolder folder;
    ProtectedValue store{keyPath()};
};

struct RoundTripCase
{
    // Becomes part of the test's name, so it has to be unique in its suite and made of ASCII
    // letters and digits.
    const char *name;
    QString plain;
};

// GoogleTest finds this through the argument's namespace and prints the case name in failures
// instead of the object's raw bytes.
void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProtectedRoundTrip : public ProtectedValueTest, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(ProtectedRoundTrip, ReadsBackWhatWasProtected)
{
    const QString &plain = GetParam().plain;
    const ProtectedValue::Result sealed = store.protect(plain);
    ASSERT_TRUE(sealed.ok()) << sealed.error.toStdString();
    EXPECT_TRUE(sealed.text.startsWith(u"sbox1:"_s));
    EXPECT_TRUE(ProtectedValue::isProtected(sealed.text));
    // Each string contains the empty string, so the check for leaked plain text would fail for the
    // Empty case.
    if (!plain.isEmpty()) {
        EXPECT_FALSE(sealed.text.contains(plain));
    }

    const ProtectedValue::Result opened = store.unprotect(sealed.text);
    ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
    EXPECT_EQ(opened.text, plain);
    EXPECT_FALSE(opened.wasPlain);

    // Another object on the same key file reads it too (the program and the forms library share it).
    EXPECT_EQ(ProtectedValue(keyPath()).unprotect(sealed.text).text, plain);
}

// Empty shows that protect seals even no text into a marked value. IniSpecials has outer spaces,
// ini punctuation and the marker itself inside the text, none of which may change the round trip.
INSTANTIATE_TEST_SUITE_P(Texts, ProtectedRoundTrip,
    ::testing::Values(RoundTripCase{"Ascii", u"SYSDBA$masterkey"_s},
                      RoundTripCase{"PolishLetters", u"Zażółć gęślą jaźń ŻÓŁĆ"_s},
                      RoundTripCase{"Empty", QString()},
                      RoundTripCase{"IniSpecials", u" ;#[x]=\"quoted\" sbox1: "_s},
                      RoundTripCase{"Long", QString(20000, u'ą') + u"end"_s}),
    [](const ::testing::TestParamInfo<RoundTripCase> &info) { return std::string(info.param.name); });

// Without a new nonce for each call, equal secrets would give equal sealed texts and so reveal
// that they match.
TEST_F(ProtectedValueTest, EachProtectUsesAFreshNonce)
{
    const ProtectedValue::Result a = store.protect(u"hasło"_s);
    const ProtectedValue::Result b = store.protect(u"hasło"_s);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.text, b.text);
}

TEST_F(ProtectedValueTest, KeyFileIsMadeByTheFirstProtectOnlyAndKeptPrivate)
{
    // The order matters: both reads run before any protect. A plain value needs no key, while a
    // marked one needs it and must fail rather than create it.
    ASSERT_TRUE(store.unprotect(u"old plain"_s).ok());
    EXPECT_FALSE(store.unprotect(u"sbox1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"_s).ok());
    EXPECT_FALSE(QFileInfo::exists(keyFolder())) << "a read must not make the key";

    const ProtectedValue::Result first = store.protect(u"x"_s);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_EQ(modeOf(keyPath()), mode_t(0600));
    EXPECT_EQ(modeOf(keyFolder()), mode_t(0700));
    // The upper of the two new folders must be private too, not just the one that holds the key.
    EXPECT_EQ(modeOf(QFileInfo(keyFolder()).path()), mode_t(0700));
    const QByteArray key = keyBytes();
    EXPECT_EQ(key.size(), 32);

    // A new key here would make the value sealed above unreadable.
    ASSERT_TRUE(store.protect(u"y"_s).ok());
    EXPECT_EQ(keyBytes(), key) << "a later protect must reuse the key";
    // Nothing but the key file is left behind in its folder.
    EXPECT_EQ(QDir(keyFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"protect.key"_s});
}

TEST_F(ProtectedValueTest, FirstProtectsRacingFromManyThreadsShareOneKey)
{
    // Sized before the threads start, so each thread assigns only its own element and the vector
    // never reallocates under them.
    std::vector<QString> sealed(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while threads run. Each thread
    // has its own ProtectedValue, so they meet only at the key file.
    for (size_t i = 0; i < sealed.size(); ++i)
        threads.emplace_back([&, i] { sealed[i] = ProtectedValue(keyPath()).protect(QString::number(i)).text; });
    for (std::thread &t : threads)
        t.join();
    // If two threads had made different keys, values sealed with the losing key would not open
    // here. A failed protect also shows, since its text cannot give back the digit.
    for (size_t i = 0; i < sealed.size(); ++i)
        EXPECT_EQ(store.unprotect(sealed[i]).text, QString::number(i)) << "thread " << i;
    // Losing the race must not leave a temporary or lock file beside the key.
    EXPECT_EQ(QDir(keyFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(ProtectedValueTest, MissingOrDifferentKeyIsRefused)
{
    const ProtectedValue::Result sealed = store.protect(u"tajne"_s);
    ASSERT_TRUE(sealed.ok());

    ProtectedValue other(folder.filePath(u"other/protect.key"_s));
    // Gives the second store a valid key of its own, so the refusal below comes from a key
    // mismatch and not from a missing file.
    ASSERT_TRUE(other.protect(u"makes the other key"_s).ok());
    const ProtectedValue::Result wrongKey = other.unprotect(sealed.text);
    EXPECT_FALSE(wrongKey.ok());
    EXPECT_TRUE(wrongKey.text.isEmpty());
    EXPECT_TRUE(wrongKey.error.contains(u"another key"_s)) << wrongKey.error.toStdString();

    // The same store object sealed the value, so the expected failure also proves that it does not
    // go on using a key remembered from before.
    ASSERT_TRUE(QFile::remove(keyPath()));
    const ProtectedValue::Result noKey = store.unprotect(sealed.text);
    EXPECT_FALSE(noKey.ok());
    EXPECT_TRUE(noKey.text.isEmpty());
    EXPECT_TRUE(noKey.error.contains(u"does not exist"_s)) << noKey.error.toStdString();
    EXPECT_FALSE(keyExists()) << "a read must not make a new key";
}

struct BadKeyCase
{
    const char *name;
    // Spoils the good key file at the path.
    std::function<void(const QString &)> spoil;
    // Part of the expected read error, compared as Latin-1, so that each case is refused for its
    // own reason and not by some other check.
    const char *errorPart;
    // Set for cases that change the file's owner; the test skips them when not run as root.
    bool needsRoot = false;
};

void PrintTo(const BadKeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProtectedBadKeyFile : public ProtectedValueTest, public ::testing::WithParamInterface<BadKeyCase>
{
};

// Opening for read and write keeps the old content, so a shorter size keeps the leading key bytes
// and a longer one appends to them. A failed assertion leaves only this helper, not the calling
// test, but still marks the test as failed.
void resize(const QString &path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
}

void chmodTo(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The value is sealed while the key is still good, so the spoiled file is the only cause of the
// later failures.
TEST_P(ProtectedBadKeyFile, IsRefusedAndLeftAsItIs)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const ProtectedValue::Result sealed = store.protect(u"tajne"_s);
    ASSERT_TRUE(sealed.ok());
    GetParam().spoil(keyPath());
    // Taken after spoiling: the rule is that a bad key file stays exactly as found. For the Folder
    // case the bytes are empty both times, and the mode carries the check.
    const QByteArray bytesBefore = keyBytes();
    const mode_t modeBefore = modeOf(keyPath());

    const ProtectedValue::Result read = store.unprotect(sealed.text);
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.text.isEmpty());
    EXPECT_TRUE(read.error.contains(QLatin1String(GetParam().errorPart))) << read.error.toStdString();

    // Protect must refuse too. Replacing the bad file with a new key would lose all values sealed
    // with the old one.
    const ProtectedValue::Result write = store.protect(u"nowe"_s);
    EXPECT_FALSE(write.ok());
    EXPECT_TRUE(write.text.isEmpty());
    // Error texts may be shown or logged, so they must not carry the secret.
    EXPECT_FALSE(write.error.contains(u"nowe"_s));

    EXPECT_EQ(keyBytes(), bytesBefore);
    EXPECT_EQ(modeOf(keyPath()), modeBefore);
}

// Sizes 31 and 33 lie on either side of the required 32. The modes 0604, 0640 and 0620 each add a
// single bit to 0600, so one extra permission is enough for refusal.
INSTANTIATE_TEST_SUITE_P(Files, ProtectedBadKeyFile,
    ::testing::Values(
        BadKeyCase{"Empty", [](const QString &p) { resize(p, 0); }, "0 bytes"},
        BadKeyCase{"TooShort", [](const QString &p) { resize(p, 31); }, "31 bytes"},
        BadKeyCase{"TooLong", [](const QString &p) { resize(p, 33); }, "33 bytes"},
        BadKeyCase{"OthersMayRead", [](const QString &p) { chmodTo(p, 0604); }, "open to other users"},
        BadKeyCase{"GroupMayRead", [](const QString &p) { chmodTo(p, 0640); }, "open to other users"},
        BadKeyCase{"GroupMayWrite", [](const QString &p) { chmodTo(p, 0620); }, "open to other users"},
        BadKeyCase{"AnotherOwner",
                   [](const QString &p) { ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0); },
                   "another user", true},
        BadKeyCase{"Folder",
                   [](const QString &p) {
                       ASSERT_TRUE(QFile::remove(p));
                       ASSERT_TRUE(QDir().mkpath(p));
                   },
                   "not a regular file"}),
    [](const ::testing::TestParamInfo<BadKeyCase> &info) { return std::string(info.param.name); });

struct TamperCase
{
    const char *name;
    std::function<QString(const QString &)> tamper;
};

void PrintTo(const TamperCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProtectedTampered : public ProtectedValueTest, public ::testing::WithParamInterface<TamperCase>
{
};

// Always returns a valid Base64 character different from the given one, so the damage gets past
// the alphabet check and must be caught later.
QChar otherBase64Char(QChar c)
{
    return c == u'A' ? u'B' : u'A';
}

TEST_P(ProtectedTampered, IsRefused)
{
    // 10 bytes of text make 50 bytes of payload: the Base64 ends in one '='.
    const ProtectedValue::Result sealed = store.protect(u"0123456789"_s);
    ASSERT_TRUE(sealed.ok());
    // The cases below rely on this shape: 6 marker characters, then 68 of Base64, of which the
    // last group holds 2 bytes and one '='.
    ASSERT_TRUE(sealed.text.endsWith(u'=') && !sealed.text.endsWith(u"=="_s)) << sealed.text.toStdString();
    const QString damaged = GetParam().tamper(sealed.text);
    // Guards against a tamper step that changes nothing, which would make the refusal below
    // meaningless.
    ASSERT_NE(damaged, sealed.text);

    const ProtectedValue::Result r = store.unprotect(damaged);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_FALSE(r.wasPlain);
}

// Offsets count the 6 marker characters. Index 60 is Base64 character 54, covering bits 324 to
// 329, so it touches bytes 40 and 41, just past the 40 bytes added to the text. Keeping 48
// characters leaves 36 bytes, fewer than those 40. CutByOneGroup leaves 64 well-formed characters,
// so decoding alone cannot catch it.
INSTANTIATE_TEST_SUITE_P(Values, ProtectedTampered,
    ::testing::Values(
        TamperCase{"NonceCharChanged", [](QString s) { s[8] = otherBase64Char(s[8]); return s; }},
        TamperCase{"CipherCharChanged", [](QString s) { s[60] = otherBase64Char(s[60]); return s; }},
        // The character before '=' carries two spare bits; a changed spare bit decodes to the same bytes.
        TamperCase{"SpareBitsChanged",
                   [](QString s) {
                       const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"_s;
                       const qsizetype i = s.size() - 2;
                       // Flipping the lowest bit of the index picks the neighbouring letter, for
                       // example index 4 (E) becomes 5 (F). A lenient decoder would accept it, so
                       // the exact spelling of the Base64 has to be checked as well.
                       s[i] = alphabet[alphabet.indexOf(s[i]) ^ 1];
                       return s;
                   }},
        TamperCase{"PaddingDropped", [](QString s) { s.chop(1); return s; }},
        TamperCase{"CutByOneGroup", [](QString s) { s.chop(4); return s; }},
        TamperCase{"CutToBelowNonceAndTag", [](QString s) { return s.left(6 + 48); }},
        TamperCase{"MarkerOnly", [](const QString &) { return u"sbox1:"_s; }},
        TamperCase{"GarbageAfterMarker", [](const QString &) { return u"sbox1:!@#$%^&*()"_s; }},
        TamperCase{"NotLatinAfterMarker", [](const QString &) { return u"sbox1:ąęśćżźółń"_s; }},
        TamperCase{"SpaceInside", [](QString s) { return s.insert(20, u' '); }},
        TamperCase{"GroupAppended", [](QString s) { return s + u"AAAA"_s; }},
        TamperCase{"ValidBase64OfZeros", [](const QString &) { return u"sbox1:"_s + QString(80, u'A'); }}),
    [](const ::testing::TestParamInfo<TamperCase> &info) { return std::string(info.param.name); });

// The marker counts only at the very start, in lower case and with its colon; anything else comes
// back unchanged and flagged as plain.
TEST_F(ProtectedValueTest, OlderPlainValuesAreReadAsTheyStand)
{
    // An older server login in Base64, a plain password, look-alikes of the marker.
    const QString values[] = {u"hasło"_s, u"U1lTREJBJG1hc3RlcmtleQ=="_s, u"SBOX1:abc"_s, u"sbox1"_s, u" sbox1:x"_s};
    for (const QString &value : values) {
        const ProtectedValue::Result r = store.unprotect(value);
        EXPECT_TRUE(r.ok()) << value.toStdString();
        EXPECT_EQ(r.text, value);
        EXPECT_TRUE(r.wasPlain) << value.toStdString();
    }
    const ProtectedValue::Result empty = store.unprotect(QString());
    EXPECT_TRUE(empty.ok());
    EXPECT_FALSE(empty.wasPlain) << "an empty value needs no rewriting";
    // None of the reads above may have made a key.
    EXPECT_FALSE(keyExists());
}

TEST_F(ProtectedValueTest, IniSecretIsWrittenProtectedAndReadBack)
{
    TIniFile ini(iniPath());
    // A neighbour whose name ends in the secret's key name; it must survive the write unchanged.
    ASSERT_TRUE(ini.WriteString(u"sql"_s, u"use_key"_s, u"1"_s));
    const QString secret = u"SYSDBA$Zażółć"_s;

    const ProtectedValue::Result written = store.writeSecret(ini, u"sql"_s, u"key"_s, secret);
    ASSERT_TRUE(written.ok()) << written.error.toStdString();
    const QByteArray text = folder.read(u"settings.ini"_s);
    EXPECT_FALSE(text.contains(secret.toUtf8()));
    EXPECT_FALSE(text.contains("Zażółć"));
    // The returned text is exactly what was stored. It is all ASCII, so the Latin-1 conversion
    // loses nothing.
    EXPECT_TRUE(text.contains("key=" + written.text.toLatin1())) << text.toStdString();
    EXPECT_EQ(ini.ReadString(u"sql"_s, u"use_key"_s, QString()), u"1"_s);

    // Keys match without regard to case, as everywhere in the ini files.
    const ProtectedValue::Result read = ProtectedValue(keyPath()).readSecret(TIniFile(iniPath()), u"SQL"_s, u"Key"_s);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.text, secret);
    EXPECT_FALSE(read.wasPlain);
}

TEST_F(ProtectedValueTest, OlderPlainIniValueIsRewrittenOnlyByTheNextSave)
{
    // The CRLF line ends matter: the comparison after the read is byte for byte, so even
    // normalized line ends would count as a rewrite.
    const QByteArray before = "[EurekaSets]\r\npass=stare hasło\r\n";
    folder.write(u"settings.ini"_s, before);
    TIniFile ini(iniPath());

    const ProtectedValue::Result read = store.readSecret(ini, u"EurekaSets"_s, u"pass"_s);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.text, u"stare hasło"_s);
    EXPECT_TRUE(read.wasPlain);
    EXPECT_EQ(folder.read(u"settings.ini"_s), before) << "a read must not rewrite the file";
    EXPECT_FALSE(keyExists());

    // Saving the text just read is how an old value becomes protected; this is also the first call
    // here that needs a key.
    ASSERT_TRUE(store.writeSecret(ini, u"EurekaSets"_s, u"pass"_s, read.text).ok());
    EXPECT_FALSE(folder.read(u"settings.ini"_s).contains("stare"));
    const ProtectedValue::Result again = store.readSecret(ini, u"EurekaSets"_s, u"pass"_s);
    EXPECT_EQ(again.text, u"stare hasło"_s);
    EXPECT_FALSE(again.wasPlain);
}

// A missing secret is not an error: it reads as empty and is not flagged as plain.
TEST_F(ProtectedValueTest, EmptyOrMissingIniSecret)
{
    TIniFile ini(iniPath());
    const ProtectedValue::Result missing = store.readSecret(ini, u"spec_sys_set"_s, u"dxsk"_s);
    EXPECT_TRUE(missing.ok());
    EXPECT_TRUE(missing.text.isEmpty());
    EXPECT_FALSE(missing.wasPlain);

    ASSERT_TRUE(store.writeSecret(ini, u"spec_sys_set"_s, u"dxsk"_s, u"x"_s).ok());
    // Unlike protect, writeSecret stores an empty text as an empty value without the marker.
    // Writing x first proves that the old secret is really cleared.
    ASSERT_TRUE(store.writeSecret(ini, u"spec_sys_set"_s, u"dxsk"_s, QString()).ok());
    EXPECT_TRUE(ini.ValueExists(u"spec_sys_set"_s, u"dxsk"_s));
    // The default "?" would come back if the key were missing, so an empty result means the key is
    // there with no value.
    EXPECT_TRUE(ini.ReadString(u"spec_sys_set"_s, u"dxsk"_s, u"?"_s).isEmpty());
}

// Sealing has to succeed before the ini file is touched; otherwise a failure could destroy the old
// password or store the new one in plain text.
TEST_F(ProtectedValueTest, FailedProtectWritesNothing)
{
    const QByteArray before = "[EurekaSets]\npass=old\n";
    folder.write(u"settings.ini"_s, before);
    TIniFile ini(iniPath());
    // A file where the key's folder should be: no key can be made.
    folder.write(u"config"_s, "not a folder");

    const ProtectedValue::Result r = store.writeSecret(ini, u"EurekaSets"_s, u"pass"_s, u"nowe hasło"_s);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_FALSE(r.error.contains(u"nowe"_s));
    EXPECT_EQ(folder.read(u"settings.ini"_s), before);
}

// Here the key can be made and sealing works, but the ini file's folder does not exist. The error
// has to name the section and key, so the caller knows which value was not saved.
TEST_F(ProtectedValueTest, FailedIniWriteIsReported)
{
    TIniFile ini(folder.filePath(u"missing-folder/settings.ini"_s));
    const ProtectedValue::Result r = store.writeSecret(ini, u"sql"_s, u"key"_s, u"a$b"_s);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(u"[sql] key"_s)) << r.error.toStdString();
}

} // namespace

/*
 * Checks the static helpers of Tmyfile: building names and paths, formatting sizes, finding the
 * user's folders, measuring and clearing folders, and reading or writing one ini value per call.
 * The text helpers run over tables of input and output, while the others work on real files in a
 * TempFolder. Format settings and the current folder belong to the whole process, so the tests
 * that change them put them back. The FolderTree fixture builds a tree with links leading out of
 * it, back into it and to nowhere, to show that measuring and clearing do not follow them.
 */
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tmyfile.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

TEST(Tmyfile, ForceBackslashAddsOneSlash)
{
    // Either separator at the end counts as enough, and a missing one is added as a forward slash.
    // Empty input has to stay empty, because a slash added to it would name the root folder.
    struct Case
    {
        const char *name;
        QString in, out;
    } cases[] = {
        {"Empty", u""_s, u""_s},
        {"Plain", u"/var/tarvo"_s, u"/var/tarvo/"_s},
        {"EndsInSlash", u"/var/tarvo/"_s, u"/var/tarvo/"_s},
        {"EndsInBackslash", u"C:\\dane\\"_s, u"C:\\dane\\"_s},
        {"Relative", u"logi"_s, u"logi/"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tmyfile::ForceBackslash(c.in), c.out);
    }
}

TEST(Tmyfile, MakeValidFileNameWorksOnCodePageBytes)
{
    // Each code page character outside the permitted set becomes one underscore. In "Zażółć gęślą"
    // the run żółć and the blank give five; counting UTF-8 bytes would give nine. The emoji takes
    // two UTF-16 units but still gives one underscore.
    struct Case
    {
        const char *name;
        QString in, out;
    } cases[] = {
        {"Empty", u""_s, u"-"_s},
        {"LeadingFullStop", u".profile"_s, u"_.profile"_s},
        {"Kept", u"Raport_2024.01~a.TXT"_s, u"Raport_2024.01~a.TXT"_s},
        {"PunctuationAndBlanks", u"a-b c/d\\e:f*"_s, u"a_b_c_d_e_f_"_s},
        {"PolishLetterIsOneByte", u"Zażółć gęślą"_s, u"Za_____g__l_"_s},
        {"OutsideTheCodePage", u"x中y"_s, u"x_y"_s},
        {"SurrogatePairIsOneCharacter", u"a\U0001F600b"_s, u"a_b"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tmyfile::MakeValidFileName(c.in), c.out);
    }
    EXPECT_EQ(Tmyfile::MakeValidFileName(QString(300, u'ł')), QString(255, u'_'));
    // A leading full stop gets an underscore before it, which makes 302 characters here. The limit
    // of 255 must therefore be applied after the prefix is added.
    EXPECT_EQ(Tmyfile::MakeValidFileName(u'.' + QString(300, u'a')).size(), 255);
}

TEST(Tmyfile, WymienPlikWSciezceKeepsTheFolder)
{
    // Everything after the last slash is replaced. A path that ends in a slash therefore only
    // gains the name, and one without a slash is replaced as a whole.
    EXPECT_EQ(Tmyfile::WymienPlikWSciezce(u"/dane/baza/STACJA.FDB"_s, u"STACJA_1.gbk"_s), u"/dane/baza/STACJA_1.gbk"_s);
    EXPECT_EQ(Tmyfile::WymienPlikWSciezce(u"/dane/baza/"_s, u"x.gbk"_s), u"/dane/baza/x.gbk"_s);
    EXPECT_EQ(Tmyfile::WymienPlikWSciezce(u"STACJA.FDB"_s, u"x.gbk"_s), u"x.gbk"_s);
}

TEST(Tmyfile, BajtyToStrGroupsThousands)
{
    const FormatSettings saved = formatSettings();
    FormatSettings settings = saved;
    // A fixed separator makes the expected texts independent of the locale the tests run under.
    settings.thousandSeparator = u',';
    setFormatSettings(settings);
    struct Case
    {
        const char *name;
        qint64 x;
        QString out;
    } cases[] = {
        {"Zero", 0, u"0"_s},
        {"Small", 999, u"999"_s},
        {"Million", 1234567, u"1,234,567"_s},
        {"ThreeGiB", 3221225472LL, u"3,221,225,472"_s},
        {"Negative", -1234, u"-1,234"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT and not ASSERT, so that a failing case still reaches the line that restores the
        // settings.
        EXPECT_EQ(Tmyfile::BajtyToStr(c.x), c.out);
    }
    setFormatSettings(saved);
}

TEST(Tmyfile, SpecialFoldersEndWithSlash)
{
    TempFolder tmp;
    // The variables point into the temporary folder, so the results do not depend on who runs the
    // test. No separator is added here because tmp.path() already ends in a slash.
    ScopedEnv home("HOME", tmp.path() + u"home"_s);
    ScopedEnv data("XDG_DATA_HOME", tmp.path() + u"data"_s);
    ScopedEnv config("XDG_CONFIG_HOME", tmp.path() + u"config"_s);
    EXPECT_EQ(Tmyfile::f_MojeDokumenty(), tmp.path() + u"home/Documents/"_s);
    EXPECT_EQ(Tmyfile::f_DaneAplikacji(), tmp.path() + u"data/"_s);
    EXPECT_EQ(Tmyfile::GetSpecialFolderPath(7), tmp.path() + u"config/autostart/"_s);
    EXPECT_EQ(Tmyfile::f_FolderTemp(), QDir::tempPath() + u'/');
    // An unknown number gives an empty string without the usual slash, since a slash alone would
    // mean the root folder.
    EXPECT_EQ(Tmyfile::GetSpecialFolderPath(999), QString());
}

TEST(Tmyfile, RozmiarPlikuCountsPast2GiB)
{
    TempFolder tmp;
    tmp.write(u"a.bin"_s, QByteArray(1234, 'x'));
    EXPECT_EQ(Tmyfile::RozmiarPliku(tmp.filePath(u"a.bin"_s)), 1234);
    // A missing file counts as 0, so the result does not tell it from an empty one.
    EXPECT_EQ(Tmyfile::RozmiarPliku(tmp.filePath(u"missing.bin"_s)), 0);
    // Sparse: takes no disk space.
    QFile big(tmp.filePath(u"big.fdb"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 3 GiB is 3221225472, more than a signed 32-bit number can hold. The LL suffix is needed for
    // the same reason, as 3 << 30 would overflow an int.
    if (!big.resize(3LL << 30))
        GTEST_SKIP() << "no sparse files here";
    big.close();
    EXPECT_EQ(Tmyfile::RozmiarPliku(big.fileName()), 3LL << 30);
}

// The file sizes 5, 10, 100, 1000 and 10000 are chosen so that any sum shows which files were
// counted.
class FolderTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        tmp.write(u"dir/a.bin"_s, QByteArray(10, 'a'));
        tmp.write(u"dir/.hidden"_s, QByteArray(5, 'h'));
        tmp.write(u"dir/sub/b.bin"_s, QByteArray(100, 'b'));
        tmp.write(u"dir/sub/deeper/c.bin"_s, QByteArray(1000, 'c'));
        tmp.write(u"dir/.git/d.bin"_s, QByteArray(10000, 'd'));
        QDir().mkpath(tmp.filePath(u"dir/empty"_s));
        tmp.write(u"outside/target.txt"_s, "keep me");
        tmp.write(u"outside/inner/file.txt"_s, "keep me too");
        // The four links lead to a file outside, to a folder outside, back up to the tree itself
        // and to nothing. Code that followed the third one while walking down would go round in a
        // loop.
        QFile::link(tmp.filePath(u"outside/target.txt"_s), tmp.filePath(u"dir/filelink"_s));
        QFile::link(tmp.filePath(u"outside"_s), tmp.filePath(u"dir/dirlink"_s));
        QFile::link(tmp.filePath(u"dir"_s), tmp.filePath(u"dir/sub/loop"_s));
        QFile::link(tmp.filePath(u"nowhere"_s), tmp.filePath(u"dir/broken"_s));
    }
    QString dir() const { return tmp.filePath(u"dir"_s); }
    // QFileInfo::exists() looks through a link at its target and says no for a broken one. The
    // second test makes a link count by itself, wherever it leads.
    bool exists(const QString &name) const { return QFileInfo(tmp.filePath(name)).exists() || QFileInfo(tmp.filePath(name)).isSymLink(); }

    TempFolder tmp;
};

TEST_F(FolderTree, RozmiarKatalogu)
{
    EXPECT_EQ(Tmyfile::RozmiarKatalogu(dir(), false), 15);
    // 10 + 5 + 100 + 1000 = 1115. The hidden file counts but the hidden folder is not entered,
    // which would add 10000, and following filelink would add the 7 bytes of its target.
    EXPECT_EQ(Tmyfile::RozmiarKatalogu(dir() + u'/', true), 1115);
    EXPECT_EQ(Tmyfile::RozmiarKatalogu(tmp.filePath(u"missing"_s), true), 0);
}

TEST_F(FolderTree, KasujzKataloguClearsOnlyTheFolderItself)
{
    Tmyfile::KasujzKatalogu(dir());
    // At the top level, plain files, links and empty folders go. Hidden entries and folders with
    // something in them stay, together with all their contents.
    struct Case
    {
        const char *name;
        bool exists;
    } cases[] = {
        {"dir/a.bin", false},
        {"dir/empty", false},
        {"dir/filelink", false},
        {"dir/dirlink", false},
        {"dir/broken", false},
        {"dir/.hidden", true},
        {"dir/.git/d.bin", true},
        {"dir/sub/b.bin", true},
        {"dir/sub/loop", true},
        {"outside/target.txt", true},
        {"outside/inner/file.txt", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exists(QString::fromLatin1(c.name)), c.exists);
    }
    EXPECT_EQ(tmp.read(u"outside/target.txt"_s), "keep me");
}

TEST_F(FolderTree, KasujzKataloguRefusesAnEmptyName)
{
    const QString saved = QDir::currentPath();
    // Qt takes an empty folder name for the current folder. Standing inside the tree makes the
    // test fail visibly if an empty name were ever cleared.
    ASSERT_TRUE(QDir::setCurrent(dir()));
    Tmyfile::KasujzKatalogu(QString());
    QDir::setCurrent(saved);
    EXPECT_TRUE(exists(u"dir/a.bin"_s));
    EXPECT_TRUE(exists(u"dir/empty"_s));
    EXPECT_TRUE(exists(u"dir/filelink"_s));
}

TEST_F(FolderTree, ClearableFolderRefusesTheRoot)
{
    // The text of this path looks harmless, so refusing it takes a look at the resolved target and
    // not just a comparison with "/".
    QFile::link(u"/"_s, tmp.filePath(u"root"_s));
    struct Case
    {
        const char *name;
        QString in;
        bool refused;
    } cases[] = {
        {"Empty", u""_s, true},
        {"Root", u"/"_s, true},
        {"DoubleSlash", u"//"_s, true},
        {"UpToRoot", u"/tmp/.."_s, true},
        {"LinkToRoot", tmp.filePath(u"root"_s), true},
        {"LinkToRootWithSlash", tmp.filePath(u"root/"_s), true},
        {"Folder", dir(), false},
        {"FolderWithSlash", dir() + u'/', false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty result is the refusal. Only the name is asked for, so nothing is deleted even
        // when a case fails.
        EXPECT_EQ(Tmyfile::clearableFolder(c.in).isEmpty(), c.refused);
    }
}

TEST(Tmyfile, SetFileDateSetsTheModificationTime)
{
    TempFolder tmp;
    tmp.write(u"a.txt"_s, "x");
    // A moment long past, so it cannot be confused with the time at which the file was written,
    // and in whole seconds, so nothing is lost to coarse time stamps.
    const TDateTime when = TDateTime::encode(2021, 3, 14, 15, 9, 26);
    ASSERT_TRUE(Tmyfile::SetFileDate(tmp.filePath(u"a.txt"_s), when));
    EXPECT_EQ(QFileInfo(tmp.filePath(u"a.txt"_s)).lastModified(), when.toQDateTime());
    EXPECT_EQ(tmp.read(u"a.txt"_s), "x");

    EXPECT_FALSE(Tmyfile::SetFileDate(tmp.filePath(u"missing.txt"_s), when));
    // Setting the date of a missing file must fail without creating that file.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(u"missing.txt"_s)));
}

TEST(Tmyfile, IniOneCallOperations)
{
    TempFolder tmp;
    const QString ini = tmp.filePath(u"ustawienia.ini"_s);
    Tmyfile::IniWriteBool(ini, u"Okno"_s, u"Maks"_s, true);
    Tmyfile::IniWriteInteger(ini, u"Okno"_s, u"Lewo"_s, -120);
    Tmyfile::IniWriteString(ini, u"Baza"_s, u"Plik"_s, u"/dane/Stacja Łódź.fdb"_s);
    // Here the key is present but its value is no number, which must lead to the caller's default
    // just like a missing key.
    tmp.write(u"reczny.ini"_s, "[Okno]\nLewo=abc\n");

    EXPECT_TRUE(Tmyfile::IniReadBool(ini, u"okno"_s, u"MAKS"_s));
    EXPECT_EQ(Tmyfile::IniReadInteger(ini, u"Okno"_s, u"Lewo"_s, 7), -120);
    EXPECT_EQ(Tmyfile::IniReadString(ini, u"Baza"_s, u"Plik"_s), u"/dane/Stacja Łódź.fdb"_s);

    // The boolean and string readers are called without a default: an absent value gives false or
    // an empty string. Only the integer reader takes a fallback here.
    EXPECT_FALSE(Tmyfile::IniReadBool(ini, u"Okno"_s, u"Brak"_s));
    EXPECT_EQ(Tmyfile::IniReadInteger(ini, u"Okno"_s, u"Brak"_s, 7), 7);
    EXPECT_EQ(Tmyfile::IniReadInteger(tmp.filePath(u"reczny.ini"_s), u"Okno"_s, u"Lewo"_s, 7), 7);
    EXPECT_EQ(Tmyfile::IniReadString(ini, u"Brak"_s, u"Plik"_s), QString());
    EXPECT_EQ(Tmyfile::IniReadString(tmp.filePath(u"missing.ini"_s), u"Baza"_s, u"Plik"_s), QString());
}

} // namespace

namespace {
// Masks out the owner's rights, so an empty result means that neither the group nor others have
// any access.
QFile::Permissions otherBits(const QString &path)
{
    return QFileInfo(path).permissions()
           & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}
} // namespace

TEST(Tmyfile, PrivateTempFolderIsOwnerOnlyAndNeverAPreparedOne)
{
    TempFolder tmp;
    // Moves the temporary folder of the process into the test's own one, so that names can be
    // prepared there in advance.
    ScopedEnv scoped("TMPDIR", tmp.path());
    const QString expected = tmp.path() + QStringLiteral("scratch-%1/").arg(::getuid());

    const QString first = Tmyfile::PrivateTempFolder(QStringLiteral("scratch"));
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(QFileInfo(first).isDir());
    EXPECT_EQ(otherBits(first), QFile::Permissions());
    EXPECT_EQ(Tmyfile::PrivateTempFolder(QStringLiteral("scratch")), expected);

    // A name someone prepared: open to others, or a link elsewhere. Neither is used.
    QDir(tmp.path()).mkdir(QStringLiteral("open-%1").arg(::getuid()));
    // Set explicitly, because the rights given by mkdir depend on the umask of the process.
    QFile::setPermissions(tmp.filePath(QStringLiteral("open-%1").arg(::getuid())),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther
                              | QFile::ExeOther);
    const QString open = Tmyfile::PrivateTempFolder(QStringLiteral("open"));
    EXPECT_TRUE(open.startsWith(tmp.path() + QStringLiteral("open-%1-").arg(::getuid()))) << open.toStdString();
    EXPECT_EQ(otherBits(open), QFile::Permissions());

    QDir(tmp.path()).mkdir(QStringLiteral("target"));
    QFile::link(tmp.filePath(QStringLiteral("target")), tmp.filePath(QStringLiteral("linked-%1").arg(::getuid())));
    const QString linked = Tmyfile::PrivateTempFolder(QStringLiteral("linked"));
    EXPECT_FALSE(linked.isEmpty());
    // The trailing slash must go first. With it the path names the folder behind the link, and a
    // link would not be recognised.
    EXPECT_FALSE(QFileInfo(linked.chopped(1)).isSymLink());
    EXPECT_NE(linked, tmp.path() + QStringLiteral("linked-%1/").arg(::getuid()));
}

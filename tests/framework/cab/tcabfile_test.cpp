/*
 * Packs real files into cabinets in temporary folders, reads them back and compares bytes, times,
 * permissions and folder trees. Reading is also tried on cabinets assembled byte by byte, whose
 * sizes, names, counts and checksums can be made to disagree with the data. A failure test checks
 * the error code and also compares the folder tree before and after, since a refused operation
 * must leave nothing behind. Where cabextract or gcab is installed, an independent program reads
 * the archives too. The helpers at the top are shared by all the tests.
 */
#include "framework/cab/tcabfile.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Local time must differ from UTC for a wrong zone conversion to show, so the whole binary runs in
// a zone with an offset (set before anything reads the clock).
const bool zoneSet = [] {
    ::setenv("TZ", "Europe/Warsaw", 1);
    ::tzset();
    // The value exists only to give a namespace-scope constant an initialiser, which makes the
    // lambda run during static initialisation, ahead of the tests.
    return true;
}();

QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray bytesOf(const QString &path)
{
    // A file that cannot be opened reads as empty, so comparing with empty data does not prove
    // that the file exists; the tree comparisons cover that.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data, const QDateTime &mtime = {})
{
    // Parent folders are created as needed, so callers can name nested paths directly. The ASSERT
    // macros in here end only this helper: the calling test is marked failed but carries on.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
    f.close();
    // The time is set after the data has been written and closed, because a later write would move
    // it again. The file is reopened with ReadWrite since WriteOnly alone would truncate it.
    if (mtime.isValid()) {
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(mtime, QFileDevice::FileModificationTime));
    }
}

// Everything under a folder, links not followed, as sorted relative paths.
QStringList treeOf(const QString &root)
{
    QStringList out;
    // Hidden and System are included so that dot files and dangling links left behind by an
    // operation also show up in a comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

QStringList storedNames(const TCABFileContents &c)
{
    // Sorted, so the expected lists do not depend on the order in which the file system returns
    // entries. Expected lists must be written in the same order, capitals before small letters.
    QStringList out;
    for (const auto &e : c.items())
        out << TCABFile::storedName(e.RelPath, e.Name);
    out.sort();
    return out;
}

// Bytes that compress well and bytes that do not, so MSZIP has both kinds of block to write.
QByteArray mixedContent(int size)
{
    QByteArray b;
    b.reserve(size);
    quint32 x = 12345;
    for (int i = 0; i < size; ++i) {
        // A linear congruential step whose unsigned overflow wraps by definition. The seed is
        // fixed, so two calls with the same size give the same bytes, and tests can call again for
        // the expected content.
        x = x * 1103515245u + 12345u;
        // Each 3000 bytes hold 1500 of a repeating seven-letter cycle, then 1500 taken from the
        // generator's top byte.
        b.append(i % 3000 < 1500 ? char('a' + i % 7) : char(x >> 24));
    }
    return b;
}

// ---- stored and extracted names -----------------------------------------------------------

TEST(CabNames, StoredNameJoinsTheRelativeFolderWithBackslash)
{
    // Only the last part of the source path enters the archive. A trailing backslash on the
    // relative folder is not doubled, forward slashes become backslashes, and an empty folder adds
    // no separator.
    struct Case {
        const char *rel, *name, *stored;
    } cases[] = {
        {"baza", "/x/A.FDB", "baza\\A.FDB"},
        {"baza\\", "/x/A.FDB", "baza\\A.FDB"},
        {"", "/x/A.FDB", "A.FDB"},
        {"baza\\dane", "/x/y/A.FDB", "baza\\dane\\A.FDB"},
        {"baza/dane", "/x/A.FDB", "baza\\dane\\A.FDB"},
        {"baza", "/x/Zażółć.FDB", "baza\\Zażółć.FDB"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TCABFile::storedName(str(c.rel), str(c.name)), str(c.stored)) << c.rel << " " << c.name;
}

TEST(CabNames, UnsafeArchiveNamesAreRefusedAndSafeOnesSplit)
{
    // Both slashes separate parts. A name is refused if one of its parts is empty, "." or "..",
    // which also covers a leading or trailing separator, or if it starts with a drive letter and
    // colon. Dots inside a longer part are ordinary: "..x" and "y.." pass.
    struct Case {
        const char *name;
        QStringList parts; // empty: refused
    } cases[] = {
        {"a.txt", {QStringLiteral("a.txt")}},
        {"baza\\A.FDB", {QStringLiteral("baza"), QStringLiteral("A.FDB")}},
        {"baza/dane\\A.FDB", {QStringLiteral("baza"), QStringLiteral("dane"), QStringLiteral("A.FDB")}},
        {"..x\\y..", {QStringLiteral("..x"), QStringLiteral("y..")}},
        {"", {}},
        {"..\\x", {}},
        {"a\\..\\..\\x", {}},
        {"../x", {}},
        {"/etc/x", {}},
        {"\\x", {}},
        {"C:\\x", {}},
        {"c:x", {}},
        {"a\\\\b", {}},
        {"a\\", {}},
        {".\\x", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TCABFile::safeNameParts(str(c.name)), c.parts) << c.name;
}

// ---- adding files from a folder tree ----------------------------------------------------------

class CabAddFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *f : {"A.FDB", "b.txt", "small.fdb", "sub/C.FDB", "sub/deep/D.FDB", "x.FDB/E.FDB",
                 "x.FDB/e.txt"})
            writeFile(tmp.filePath(str(f)), "1");
        // The link points at a sibling folder with files in it. A walk that followed it would add
        // C.FDB and D.FDB a second time under "loop", and the expected lists would no longer
        // match.
        ASSERT_EQ(::symlink(QFile::encodeName(tmp.filePath(QStringLiteral("sub"))).constData(),
                      QFile::encodeName(tmp.filePath(QStringLiteral("loop"))).constData()),
            0);
    }
    // Nothing is put between folder and mask, so this relies on path() ending with a slash.
    QString spec(const char *mask) const { return tmp.path() + str(mask); }

    TempFolder tmp;
    TCABFile cab;
};

TEST_F(CabAddFiles, MasksRelativeFoldersAndSubfolders)
{
    // With subfolders on, the mask filters folders as well as files. "*.FDB" enters x.FDB but not
    // sub, so sub/C.FDB is left out although its own name matches, and inside x.FDB it takes E.FDB
    // but not e.txt. Matching ignores case, hence small.fdb.
    struct Case {
        const char *what;
        const char *mask;
        const char *rel;
        int mode; // 0 AddRelFolder, 1 AddFiles without subfolders, 2 AddFiles with subfolders
        QStringList stored;
    } cases[] = {
        {"folder only, files only", "*.FDB", "baza", 0,
            {QStringLiteral("baza\\A.FDB"), QStringLiteral("baza\\small.fdb")}},
        {"no subfolders", "*", "baza", 1,
            {QStringLiteral("baza\\A.FDB"), QStringLiteral("baza\\b.txt"), QStringLiteral("baza\\small.fdb")}},
        {"every subfolder, linked ones left", "*", "baza", 2,
            {QStringLiteral("baza\\A.FDB"), QStringLiteral("baza\\b.txt"), QStringLiteral("baza\\small.fdb"),
                QStringLiteral("baza\\sub\\C.FDB"), QStringLiteral("baza\\sub\\deep\\D.FDB"),
                QStringLiteral("baza\\x.FDB\\E.FDB"), QStringLiteral("baza\\x.FDB\\e.txt")}},
        {"only subfolders matching the mask", "*.FDB", "baza", 2,
            {QStringLiteral("baza\\A.FDB"), QStringLiteral("baza\\small.fdb"), QStringLiteral("baza\\x.FDB\\E.FDB")}},
        {"a mask naming one file adds that file and no folder", "A.FDB", "baza", 2,
            {QStringLiteral("baza\\A.FDB")}},
        {"no relative folder: subfolders are not made absolute", "*.FDB", "", 2,
            {QStringLiteral("A.FDB"), QStringLiteral("small.fdb"), QStringLiteral("x.FDB\\E.FDB")}},
    };
    for (const Case &c : cases) {
        // The fixture's one cab serves all the cases, so entries of the previous case have to go
        // first.
        cab.CABFileContents().Clear();
        if (c.mode == 0)
            cab.CABFileContents().AddRelFolder(spec(c.mask), str(c.rel));
        else
            cab.CABFileContents().AddFiles(spec(c.mask), str(c.rel), c.mode == 2);
        EXPECT_EQ(storedNames(cab.CABFileContents()), c.stored) << c.what;
        // Name must remain the path on disk, from which packing reads, while the folder inside the
        // archive is kept apart in RelPath.
        for (const auto &e : cab.CABFileContents().items())
            EXPECT_TRUE(QFileInfo(e.Name).isFile()) << c.what << ": " << e.Name.toStdString();
    }
}

TEST_F(CabAddFiles, NamesAreLookedUpIgnoringCase)
{
    auto &list = cab.CABFileContents();
    list.AddFolder(spec("*.FDB"));
    // Taken as a copy, so that the spelling used for the lookups does not depend on the list.
    const QString a = list[0].Name;
    EXPECT_TRUE(list.IsInList(a.toLower()));
    EXPECT_FALSE(list.IsInList(tmp.filePath(QStringLiteral("none"))));
    EXPECT_FALSE(list.IsSelected(a));
    list.SelectAll();
    EXPECT_TRUE(list.IsSelected(a.toUpper()));
    list.SelectNone();
    EXPECT_FALSE(list.IsSelected(a));
    EXPECT_EQ(cab.Version(), QStringLiteral("1.5.4.0"));
    // Assigning a version is accepted but has no effect: the getter still returns the fixed
    // string.
    cab.setVersion(QStringLiteral("9"));
    EXPECT_EQ(cab.Version(), QStringLiteral("1.5.4.0"));
}

// ---- packing and reading back -----------------------------------------------------------------

struct SourceFile {
    // Backslash-separated, as stored in the cabinet, so it has to be converted before it is used
    // as a path on disk.
    QString rel;  // folder inside the archive
    QString name; // file name
    QByteArray data;
    QDateTime mtime;
    QString stored() const { return rel + QLatin1Char('\\') + name; }
};

class CabRoundTrip : public ::testing::TestWithParam<TCompressionType>
{
protected:
    void SetUp() override
    {
        // An empty file, one too long for a single 32 KiB block, and a non-ASCII name in a nested
        // folder. The tests address them by index, so the order matters. Seconds are even because
        // DOS times count in steps of two. The last time is 02:00:00 plus 3614 seconds, 03:00:14,
        // just after the hour that Warsaw skips on that day.
        files = {
            {QStringLiteral("baza"), QStringLiteral("pusty.txt"), QByteArray(),
                QDateTime(QDate(2019, 1, 15), QTime(8, 30, 0))},
            {QStringLiteral("baza"), QStringLiteral("DUZY.FDB"), mixedContent(100000),
                QDateTime(QDate(2021, 7, 4), QTime(23, 59, 58))},
            {QStringLiteral("baza\\dane"), str("Zażółć gęślą jaźń.txt"), str("Łódź").toUtf8(),
                QDateTime(QDate(2024, 3, 31), QTime(2, 0, 0).addSecs(3600 + 14))},
        };
        for (const auto &f : files) {
            // All sources lie flat in one folder; the folders in the archive come from RelPath
            // alone.
            const QString path = src.filePath(f.name);
            writeFile(path, f.data, f.mtime);
            TCABFileEntry &e = cab.CABFileContents().Add();
            e.Name = path;
            e.RelPath = f.rel;
        }
        // The archive gets a folder of its own, so that anything left beside it can be noticed.
        cab.CABFile = out.filePath(QStringLiteral("kopia.cab"));
        cab.CompressionType = GetParam();
    }

    TempFolder src, out, target;
    std::vector<SourceFile> files;
    TCABFile cab;
};

TEST_P(CabRoundTrip, PacksListsAndExtractsByteIdenticalWithTimes)
{
    std::vector<std::pair<qint64, qint64>> progress;
    cab.OnCompressProgress = [&](TCABFile *sender, qint64 pos, qint64 tot) {
        EXPECT_EQ(sender, &cab);
        progress.emplace_back(pos, tot);
    };
    ASSERT_TRUE(cab.Compress()) << cab.LastError().message().toStdString();

    // The empty file adds nothing and "Łódź" takes 7 bytes in UTF-8, three letters of two bytes
    // and one of one, so the total is 100007.
    const qint64 total = 100000 + str("Łódź").toUtf8().size();
    EXPECT_EQ(cab.OriginalSize(), total);
    // At least as many reports as files are required before back() is used, which would be invalid
    // on an empty vector.
    ASSERT_GE(progress.size(), files.size());
    EXPECT_EQ(progress.back(), std::make_pair(total, total));
    // Pairs compare by position first and then by total, so this says that the position never
    // moves backwards.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(cab.CompressedSize(), QFileInfo(cab.CABFile).size());
    if (GetParam() == typMSZIP) {
        EXPECT_GT(cab.CompressionRatio(), 10.0);
    }

    // Owner-only, and no temporary file left beside it.
    EXPECT_EQ(QFileInfo(cab.CABFile).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
        QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(treeOf(out.path()), QStringList{QStringLiteral("kopia.cab")});

    // The UTF-8 name carries the UTF flag and the DOS date and time are local.
    const QByteArray raw = bytesOf(cab.CABFile);
    const QByteArray polish = files[2].stored().toUtf8();
    // The name is searched with its terminating zero, as the file table stores it. The fixed
    // fields of the entry lie just before it: attributes at -2, time at -4 and date at -6. The
    // check that follows keeps those offsets inside the array.
    const qsizetype at = raw.indexOf(polish + '\0');
    ASSERT_GT(at, 8);
    // Cabinet numbers are little-endian. The bytes go through quint8 because a signed char of 0x80
    // or more would spread its sign over the upper bits.
    const auto u16 = [&](qsizetype i) { return quint16(quint8(raw[i]) | quint8(raw[i + 1]) << 8); };
    EXPECT_TRUE(u16(at - 2) & 0x80);
    const QDateTime &m = files[2].mtime;
    ASSERT_NE(m.offsetFromUtc(), 0) << "the test must run where local time is not UTC";
    // Year since 1980 in the top seven bits, then four bits of month and five of day: 2024-03-31
    // gives 44 << 9 | 3 << 5 | 31 = 22655.
    EXPECT_EQ(int(u16(at - 6)), (m.date().year() - 1980) << 9 | m.date().month() << 5 | m.date().day());
    // Five bits of hour, six of minute and five of half seconds: 03:00:14 gives 3 << 11 | 0 << 5 |
    // 7 = 6151.
    EXPECT_EQ(int(u16(at - 4)), m.time().hour() << 11 | m.time().minute() << 5 | m.time().second() / 2);
    // The file table keeps the order of adding; sorted by name, DUZY.FDB would come first.
    EXPECT_LT(raw.indexOf("baza\\pusty.txt"), raw.indexOf("baza\\DUZY.FDB"));

    // A second object reads the archive, so nothing remembered from packing can stand in for what
    // is in the file.
    TCABFile reader;
    reader.CABFile = cab.CABFile;
    ASSERT_TRUE(reader.GetContents()) << reader.LastError().message().toStdString();
    ASSERT_EQ(reader.CABFileContents().Count(), int(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto &e = reader.CABFileContents()[int(i)];
        EXPECT_EQ(e.Name, files[i].stored());
        EXPECT_EQ(e.Size, files[i].data.size());
        EXPECT_EQ(e.Date, files[i].mtime) << e.Name.toStdString();
        EXPECT_TRUE(e.DateCorrect);
    }

    reader.TargetPath = target.path();
    // Keyed by the full target path and overwritten by each report, so the map ends up with the
    // last position of every file. The empty file must report as well, with 0 of 0, or the count
    // would be short.
    std::map<QString, std::pair<qint64, qint64>> lastProgress;
    reader.OnDecompressProgress = [&](TCABFile *, const QString &name, qint64 pos, qint64 tot) {
        lastProgress[name] = {pos, tot};
    };
    ASSERT_TRUE(reader.ExtractAll()) << reader.LastError().message().toStdString();
    EXPECT_EQ(lastProgress.size(), files.size());
    for (const auto &f : files) {
        // replace() changes the string it is called on, so it works on a copy of the stored name.
        const QString path = target.path() + QString(f.stored()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        EXPECT_EQ(bytesOf(path), f.data) << path.toStdString();
        EXPECT_EQ(lastProgress[path], std::make_pair(qint64(f.data.size()), qint64(f.data.size())));
        const QFileInfo fi(path);
        EXPECT_EQ(fi.lastModified(), f.mtime) << path.toStdString();
        EXPECT_FALSE(fi.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    }
    EXPECT_EQ(treeOf(target.path()).size(), 5); // baza, baza/dane and the three files
}

TEST_P(CabRoundTrip, ExtractsOneNamedOrTheSelectedFilesAndKeepsRefusedOverwrites)
{
    ASSERT_TRUE(cab.Compress());
    TCABFile reader;
    reader.CABFile = cab.CABFile;
    reader.TargetPath = target.path();

    // The requested name is matched without regard to case, Polish letters included, but the file
    // is written with the spelling stored in the archive.
    ASSERT_TRUE(reader.ExtractFile(QStringLiteral("BAZA\\duzy.fdb")));
    EXPECT_EQ(treeOf(target.path()), (QStringList{QStringLiteral("baza"), QStringLiteral("baza/DUZY.FDB")}));
    ASSERT_TRUE(reader.ExtractFile(str("BAZA\\DANE\\ZAŻÓŁĆ GĘŚLĄ JAŹŃ.TXT")));
    EXPECT_EQ(bytesOf(target.filePath(str("baza/dane/Zażółć gęślą jaźń.txt"))), str("Łódź").toUtf8());
    // This deletes the target folder itself too; writeFile below creates it again along with baza.
    QDir(target.path()).removeRecursively();

    // The selection is a flag on the list entries, so the list has to be read before anything can
    // be selected.
    ASSERT_TRUE(reader.GetContents());
    reader.CABFileContents()[0].Selected = true; // pusty.txt
    reader.CABFileContents()[1].Selected = true; // DUZY.FDB, already there
    writeFile(target.filePath(QStringLiteral("baza/DUZY.FDB")), "mine");
    QStringList asked;
    // Declining keeps the existing file, and the extraction still counts as successful. The
    // handler is asked about DUZY.FDB alone, as pusty.txt is not there yet.
    reader.OnOverWriteFile = [&](TCABFile *, const QString &name, bool &allow) {
        asked << name;
        allow = false;
    };
    ASSERT_TRUE(reader.ExtractSelected());
    EXPECT_EQ(asked, QStringList{target.path() + QStringLiteral("baza/DUZY.FDB")});
    EXPECT_EQ(bytesOf(target.filePath(QStringLiteral("baza/DUZY.FDB"))), QByteArray("mine"));
    EXPECT_EQ(treeOf(target.path()),
        (QStringList{QStringLiteral("baza"), QStringLiteral("baza/DUZY.FDB"), QStringLiteral("baza/pusty.txt")}));
}

// Runs each CabRoundTrip test once stored and once with MSZIP; the lambda supplies the readable
// suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Packing, CabRoundTrip, ::testing::Values(typNone, typMSZIP),
    [](const auto &info) { return info.param == typNone ? std::string("None") : std::string("MSZIP"); });

// An outside reader sees the same files: cabextract or gcab, whichever is installed.
TEST(CabOutsideReader, ReadsWhatWePack)
{
    const QString cabextract = QStandardPaths::findExecutable(QStringLiteral("cabextract"));
    const QString gcab = QStandardPaths::findExecutable(QStringLiteral("gcab"));
    if (cabextract.isEmpty() && gcab.isEmpty())
        GTEST_SKIP() << "neither cabextract nor gcab is installed; no outside reader to check with";
    TempFolder src, target;
    // 70000 bytes exceed two full blocks of 32768, so the outside reader has to join three blocks.
    const QByteArray big = mixedContent(70000);
    const QDateTime when(QDate(2022, 8, 9), QTime(10, 11, 12));
    writeFile(src.filePath(str("Żuraw.FDB")), big, when);
    writeFile(src.filePath(QStringLiteral("pusty")), {});
    TCABFile cab;
    // The files are collected before the archive is created in the same folder; in the other order
    // "*" could pick up the archive itself.
    cab.CABFileContents().AddFiles(src.path() + QStringLiteral("*"), QStringLiteral("baza"), false);
    cab.CABFile = src.filePath(QStringLiteral("a.cab.out"));
    ASSERT_TRUE(cab.Compress());
    QProcess p;
    if (!cabextract.isEmpty())
        p.start(cabextract, {QStringLiteral("-q"), QStringLiteral("-d"), target.path(), cab.CABFile});
    else
        p.start(gcab, {QStringLiteral("-x"), QStringLiteral("-C"), target.path(), cab.CABFile});
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(bytesOf(target.filePath(str("baza/Żuraw.FDB"))), big);
    // The child process inherits the TZ set at the start, so both sides turn the DOS time into the
    // same moment.
    EXPECT_EQ(QFileInfo(target.filePath(str("baza/Żuraw.FDB"))).lastModified(), when);
    EXPECT_TRUE(QFileInfo(target.filePath(QStringLiteral("baza/pusty"))).isFile());
}

// ---- packing that fails -------------------------------------------------------------------

TEST(CabCompressFailure, FailsWithItsCodeAndLeavesTheOldArchive)
{
    struct Case {
        const char *what;
        TCompressionType type;
        const char *file; // source file name in the folder; "" adds a missing one
        qint64 size;
        int code;
    } cases[] = {
        {"LZX", typLZX, "a.txt", 10, ECABFileError::BadCompressionType},
        {"missing source", typMSZIP, "", 0, ECABFileError::OpenFile},
        {"2 GiB file", typMSZIP, "big.fdb", qint64(1) << 31, ECABFileError::FileTooLarge},
    };
    for (const Case &c : cases) {
        TempFolder tmp;
        const QString old = tmp.filePath(QStringLiteral("old.cab"));
        writeFile(old, "previous archive");
        TCABFile cab;
        cab.CABFile = old;
        cab.CompressionType = c.type;
        // A file that can be read comes first in each case, so the failing entry is not the only
        // one in the list.
        cab.CABFileContents().Add().Name = tmp.filePath(QStringLiteral("ok.txt"));
        writeFile(tmp.filePath(QStringLiteral("ok.txt")), "ok");
        QString named = tmp.filePath(QStringLiteral("missing.txt"));
        // The empty string stands for the missing source: the path keeps its default and no file
        // is created for it.
        if (*c.file) {
            named = tmp.filePath(str(c.file));
            writeFile(named, {});
            // Extending an empty file this way gives it a length of 2147483648 bytes without
            // writing them, so the case stays quick and needs hardly any disk space.
            ASSERT_EQ(::truncate(QFile::encodeName(named).constData(), c.size), 0); // sparse
        }
        cab.CABFileContents().Add().Name = named;
        // Taken after all the sources and the old archive are in place, so a difference afterwards
        // can only come from Compress.
        const QStringList before = treeOf(tmp.path());

        EXPECT_FALSE(cab.Compress()) << c.what;
        EXPECT_EQ(cab.LastError().code(), c.code) << c.what;
        EXPECT_EQ(bytesOf(old), QByteArray("previous archive")) << c.what;
        EXPECT_EQ(treeOf(tmp.path()), before) << c.what;
        // A bad compression type is not about any one file; the other failures must name the file
        // at fault.
        if (c.code != ECABFileError::BadCompressionType) {
            EXPECT_TRUE(cab.LastError().message().contains(named)) << c.what;
        }
    }
    EXPECT_EQ(ECABFileError(5).message(), QStringLiteral("Unknown compression type"));
}

TEST(CabCompressFailure, SelfExtractingArchivesAreRefusedAndTheArchiveKept)
{
    TempFolder tmp;
    writeFile(tmp.filePath(QStringLiteral("a.txt")), "abc");
    TCABFile cab;
    cab.CABFileContents().Add().Name = tmp.filePath(QStringLiteral("a.txt"));
    cab.CABFile = tmp.filePath(QStringLiteral("a.cab"));
    // The call reports failure, yet the ordinary cabinet has been written by then: a.cab exists,
    // has no temporary file beside it, and lists its one entry. ConvertToSFX below fails as well
    // and must not remove it.
    EXPECT_FALSE(cab.MakeSFX());
    EXPECT_EQ(cab.LastError().code(), ECABFileError::NotSupported);
    EXPECT_FALSE(cab.LastError().message().isEmpty());
    EXPECT_EQ(treeOf(tmp.path()), (QStringList{QStringLiteral("a.cab"), QStringLiteral("a.txt")}));
    TCABFile reader;
    reader.CABFile = cab.CABFile;
    ASSERT_TRUE(reader.GetContents());
    EXPECT_EQ(reader.CABFileContents().Count(), 1);
    EXPECT_FALSE(cab.ConvertToSFX());
    EXPECT_TRUE(QFileInfo::exists(cab.CABFile));
}

// ---- crafted archives ---------------------------------------------------------------------

// A stored (uncompressed) cabinet written field by field: one folder, one data block per file.
struct CraftedFile {
    // The declared size is kept apart from the data so that the file table can disagree with the
    // block contents.
    QByteArray name;
    QByteArray data;
    quint32 declaredSize;
    quint16 attribs = 0x20;
};

void put16(QByteArray &b, quint16 v)
{
    // Low byte first, the order used by all numbers in a cabinet.
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// The data block checksum: 32-bit little-endian words XORed, the last one to three bytes taken
// high byte first, seeded with the sum of what came before.
quint32 cabChecksum(const QByteArray &b, quint32 seed)
{
    // With "good data", nine bytes, two words are XORed and the last "a" makes the tail 0x61. A
    // tail of three bytes p, q, r becomes p << 16 | q << 8 | r, the reverse of the byte order in
    // the full words.
    quint32 sum = seed;
    const qsizetype words = b.size() / 4;
    for (qsizetype i = 0; i < words; ++i)
        sum ^= quint32(quint8(b[4 * i])) | quint32(quint8(b[4 * i + 1])) << 8 | quint32(quint8(b[4 * i + 2])) << 16
            | quint32(quint8(b[4 * i + 3])) << 24;
    quint32 tail = 0;
    for (qsizetype i = 4 * words; i < b.size(); ++i)
        tail = tail << 8 | quint8(b[i]);
    return sum ^ tail;
}

// What each data block's checksum field holds: the right sum, 0 ("no checksum"), a wrong sum.
enum class Sum { Right, None, Wrong };

QByteArray craftCabinet(const std::vector<CraftedFile> &files, Sum sum = Sum::Right)
{
    QByteArray fileTable;
    // Files follow one another in the folder's unpacked data, so the offset grows by the real
    // length, not the declared one. A false size in one entry therefore leaves the next file's
    // start correct.
    quint32 offset = 0;
    for (const auto &f : files) {
        put32(fileTable, f.declaredSize);
        put32(fileTable, offset);
        put16(fileTable, 0);                                   // folder
        // Packed as 2020-05-06; the time below is 07:08:10, its seconds stored halved as 5.
        put16(fileTable, (2020 - 1980) << 9 | 5 << 5 | 6);     // date
        put16(fileTable, 7 << 11 | 8 << 5 | 5);                // time
        put16(fileTable, f.attribs);
        fileTable.append(f.name).append('\0');
        offset += quint32(f.data.size());
    }
    const quint32 headerSize = 36, folderSize = 8;
    // For a single ok.txt the table takes 16 fixed bytes and 7 for the name with its zero, so the
    // blocks start at 36 + 8 + 23 = 67.
    const quint32 dataStart = headerSize + folderSize + quint32(fileTable.size());
    QByteArray data;
    for (const auto &f : files) {
        // Packed and unpacked size, equal because the data is stored. Both fields have 16 bits, so
        // each file's data has to fit in one block.
        QByteArray sizes;
        put16(sizes, quint16(f.data.size()));
        put16(sizes, quint16(f.data.size()));
        // The sum runs over the data first and then, seeded with that result, over the two size
        // fields.
        const quint32 right = cabChecksum(sizes, cabChecksum(f.data, 0));
        // Flipping one bit of the right sum makes it wrong for any content.
        put32(data, sum == Sum::Right ? right : sum == Sum::None ? 0 : right ^ 0x10);
        data.append(sizes).append(f.data);
    }
    QByteArray cab("MSCF");
    // From here the 36-byte header follows in its fixed order. The zero fields are reserved, and
    // the two single bytes are the format version 1.3, minor number first.
    put32(cab, 0);
    put32(cab, dataStart + quint32(data.size()));
    put32(cab, 0);
    put32(cab, headerSize + folderSize);
    put32(cab, 0);
    cab.append(char(3)).append(char(1));
    put16(cab, 1);                       // folders
    put16(cab, quint16(files.size()));   // files
    put16(cab, 0);                       // flags
    put16(cab, 12345);
    put16(cab, 0);
    put32(cab, dataStart);
    // One block is written per file, empty files included, so the number of files is also the
    // number of blocks.
    put16(cab, quint16(files.size())); // data blocks
    put16(cab, 0);                     // stored
    return cab + fileTable + data;
}

CraftedFile good(const char *name = "ok.txt", const QByteArray &data = "good data")
{
    // The declared size equals the real one, so a case built on this entry differs from a valid
    // cabinet only in what it changes.
    return {name, data, quint32(data.size())};
}

class CabCrafted : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A file beyond the target folder whose content shows whether an extraction has written
        // outside.
        writeFile(outside.filePath(QStringLiteral("victim.txt")), "keep");
        cab.CABFile = archive.filePath(QStringLiteral("x.cab"));
        cab.TargetPath = target.path();
    }
    // The first argument is the link's place in the target folder, the second the path it points
    // to.
    void plantLink(const QString &at, const QString &to)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(target.filePath(at)).constData()), 0);
    }

    TempFolder archive, target, outside;
    TCABFile cab;
};

TEST_F(CabCrafted, ACleanCraftedArchiveExtracts)
{
    // This shows that the hand-made cabinets are readable as such, so the refusals in the later
    // tests come from what those change.
    writeFile(cab.CABFile, craftCabinet({good(), good("baza\\b.txt", "second")}));
    ASSERT_TRUE(cab.ExtractAll()) << cab.LastError().message().toStdString();
    EXPECT_EQ(bytesOf(target.filePath(QStringLiteral("ok.txt"))), QByteArray("good data"));
    EXPECT_EQ(bytesOf(target.filePath(QStringLiteral("baza/b.txt"))), QByteArray("second"));
    EXPECT_EQ(QFileInfo(target.filePath(QStringLiteral("ok.txt"))).lastModified(),
        QDateTime(QDate(2020, 5, 6), QTime(7, 8, 10)));
}

// A checksum of 0 means "none" in the format: such an archive is read like any other, by us and
// by cabextract alike, while a wrong checksum is still refused by both.
TEST_F(CabCrafted, BlocksWithoutChecksumAreReadAndWrongOnesRefused)
{
    // 3001 bytes leave one byte after 750 full words, so the tail part of the checksum is used as
    // well.
    const std::vector<CraftedFile> files{good(), good("baza\\b.txt", mixedContent(3001))};
    const QString cabextract = QStandardPaths::findExecutable(QStringLiteral("cabextract"));
    struct Case {
        const char *what;
        Sum sum;
        bool readable;
    } cases[] = {
        {"no checksums", Sum::None, true},
        {"right checksums", Sum::Right, true},
        {"wrong checksums", Sum::Wrong, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty target; otherwise files extracted by the case before
        // would be taken for output of this one.
        QDir(target.path()).removeRecursively();
        QDir().mkpath(target.path());
        writeFile(cab.CABFile, craftCabinet(files, c.sum));
        cab.CABFileContents().Clear();
        // Listing reads no data block: every one of them lists.
        EXPECT_TRUE(cab.GetContents()) << cab.LastError().message().toStdString();
        EXPECT_EQ(cab.CABFileContents().Count(), 2);
        EXPECT_EQ(cab.ExtractAll(), c.readable) << cab.LastError().message().toStdString();
        if (c.readable) {
            EXPECT_EQ(bytesOf(target.filePath(QStringLiteral("ok.txt"))), QByteArray("good data"));
            EXPECT_EQ(bytesOf(target.filePath(QStringLiteral("baza/b.txt"))), mixedContent(3001));
        } else {
            // A wrong checksum turns up only while data is being read, so whatever was written up
            // to then has to be gone again.
            EXPECT_TRUE(treeOf(target.path()).isEmpty());
        }
        EXPECT_EQ(bytesOf(cab.CABFile), craftCabinet(files, c.sum)) << "the archive itself is left as it was";

        if (cabextract.isEmpty())
            continue;
        TempFolder outsideTarget;
        QProcess p;
        p.start(cabextract, {QStringLiteral("-q"), QStringLiteral("-d"), outsideTarget.path(), cab.CABFile});
        ASSERT_TRUE(p.waitForFinished(60000));
        // The exit code of cabextract is held against the same expectation, which keeps both
        // readers in agreement.
        EXPECT_EQ(p.exitCode() == 0, c.readable) << p.readAllStandardError().toStdString();
        if (c.readable) {
            EXPECT_EQ(bytesOf(outsideTarget.filePath(QStringLiteral("baza/b.txt"))), mixedContent(3001));
        }
    }
    // The skip comes last on purpose: the checks on our own reader have all run by now, and only
    // the comparison is reported as not done.
    if (cabextract.isEmpty())
        GTEST_SKIP() << "cabextract is not installed: the outside reader's side was not checked";
}

TEST_F(CabCrafted, RefusedWholeWithNothingWritten)
{
    // Cutting 3000 bytes off this one later ends the file inside the second block, with header and
    // file table intact.
    QByteArray valid = craftCabinet({good(), good("b.txt", QByteArray(5000, 'b'))});
    QByteArray garbage;
    quint32 x = 7;
    for (int i = 0; i < 4000; ++i) {
        x = x * 1664525u + 1013904223u;
        garbage.append(char(x >> 24));
    }
    // 30,000 files just under 2 GiB each declare about 64 TiB, more than any test machine has free.
    std::vector<CraftedFile> huge{good()};
    // Each entry stays at the largest size allowed for one file, so only the sum can be at fault.
    // The entries carry no data, which keeps the archive itself below a megabyte.
    for (int i = 0; i < 30000; ++i)
        huge.push_back({"f" + QByteArray::number(i), {}, quint32(TCABFile::MaxFileSize)});
    using E = ECABFileError;
    struct Case {
        const char *what;
        QByteArray bytes;
        // More than one code is listed where the fault may be noticed either while the cabinet is
        // read or when its entries are checked.
        std::vector<int> codes; // why it may be refused
        // What is put into the target folder before the extraction: a link named "link" that leads
        // to the outside folder, or a non-empty folder named "d" where the archive has a file.
        enum { Nothing, FolderLinkOut, FolderAtName } planted = Nothing;
    } cases[] = {
        {"parent folder", craftCabinet({good(), good("..\\x")}), {E::UnsafeName}},
        {"parent folder deep", craftCabinet({good(), good("a/../../x")}), {E::UnsafeName}},
        {"absolute", craftCabinet({good(), good("/etc/x")}), {E::UnsafeName}},
        {"drive", craftCabinet({good(), good("C:\\x")}), {E::UnsafeName}},
        {"empty name", craftCabinet({good(), good("")}), {E::UnsafeName, E::ArchiveUnreadable}},
        {"folder link pointing out", craftCabinet({good(), good("link\\x")}), {E::UnsafeName}, Case::FolderLinkOut},
        {"a folder where a file goes", craftCabinet({good(), good("d")}), {E::UnsafeName}, Case::FolderAtName},
        {"one name both file and folder", craftCabinet({good(), good("e"), good("e\\x")}), {E::UnsafeName}},
        {"declared oversize", craftCabinet({good(), {"big", "tiny", 0x80000000u}}), {E::FileTooLarge}},
        {"more than the free space", craftCabinet(huge), {E::NoSpace}},
        {"data shorter than declared", craftCabinet({good(), {"short", "tiny", 100}}), {E::ExtractFailed}},
        {"data running past the declared size", craftCabinet({good(), {"long", "tiny and more", 4}}),
            {E::ExtractFailed}},
        {"truncated", valid.left(valid.size() - 3000), {E::ExtractFailed, E::ArchiveUnreadable}},
        {"header only", valid.left(40), {E::ArchiveUnreadable}},
        {"random bytes", garbage, {E::ArchiveUnreadable}},
        {"random bytes after the signature", QByteArray("MSCF") + garbage, {E::ArchiveUnreadable}},
        {"empty file", QByteArray(), {E::ArchiveUnreadable}},
    };
    for (const Case &c : cases) {
        // A link planted by an earlier case is removed as a link; the folder it points to keeps
        // its contents.
        QDir(target.path()).removeRecursively();
        QDir().mkpath(target.path());
        if (c.planted == Case::FolderLinkOut)
            plantLink(QStringLiteral("link"), outside.path());
        if (c.planted == Case::FolderAtName)
            QDir().mkpath(target.filePath(QStringLiteral("d/keep")));
        // Taken after planting, so the link or folder put there belongs to the expected state.
        // Most cases begin with a valid ok.txt, which would show up here if extraction began
        // before the fault was found.
        const QStringList before = treeOf(target.path());
        writeFile(cab.CABFile, c.bytes);

        EXPECT_FALSE(cab.ExtractAll()) << c.what;
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), cab.LastError().code()), c.codes.end())
            << c.what << ": " << cab.LastError().message().toStdString();
        EXPECT_EQ(treeOf(target.path()), before) << c.what;
        EXPECT_EQ(treeOf(outside.path()), QStringList{QStringLiteral("victim.txt")}) << c.what;
        EXPECT_EQ(bytesOf(outside.filePath(QStringLiteral("victim.txt"))), QByteArray("keep")) << c.what;
        cab.CABFileContents().Clear();
    }
    // Listing refuses a foreign file and a declared oversize file alike.
    writeFile(cab.CABFile, garbage);
    EXPECT_FALSE(cab.GetContents());
    EXPECT_EQ(cab.LastError().code(), ECABFileError::ArchiveUnreadable);
    // 0x80000000 is 2 GiB, declared over four bytes of data. The declared size alone is enough for
    // a refusal, before any block is read.
    writeFile(cab.CABFile, craftCabinet({good(), {"big", "tiny", 0x80000000u}}));
    EXPECT_FALSE(cab.GetContents());
    EXPECT_EQ(cab.LastError().code(), ECABFileError::FileTooLarge);
    EXPECT_TRUE(cab.LastError().message().contains(QStringLiteral("big")));
}

// A stored cabinet of several folders, each holding one file ("f<folder>.txt") in one data block,
// with `dataReserve` reserved bytes (zeros) in every block header; the header's reserve fields are
// present when dataReserve is not 0.
QByteArray craftFolders(const std::vector<QByteArray> &contents, quint8 dataReserve = 0)
{
    const int folders = int(contents.size());
    // With reserved bytes the header grows by four bytes of size fields, which moves every later
    // table: two folders then put the file table at 40 + 16 = 56 instead of 52.
    const quint32 reserveFields = dataReserve ? 4 : 0;
    const quint32 folderTable = 36 + reserveFields;
    QByteArray fileTable;
    for (int i = 0; i < folders; ++i) {
        put32(fileTable, quint32(contents[size_t(i)].size()));
        // Each file is the first in its own folder, so its offset is 0; the folder index below
        // tells them apart.
        put32(fileTable, 0);
        put16(fileTable, quint16(i));
        put16(fileTable, (2020 - 1980) << 9 | 5 << 5 | 6);
        put16(fileTable, 7 << 11 | 8 << 5 | 5);
        put16(fileTable, 0x20);
        fileTable.append("f" + QByteArray::number(i) + ".txt").append('\0');
    }
    const quint32 filesAt = folderTable + 8 * quint32(folders);
    const quint32 dataAt = filesAt + quint32(fileTable.size());
    QByteArray folderEntries, data;
    for (const QByteArray &c : contents) {
        // A folder entry holds the position of its first block, counted from the start of the
        // file, then the number of blocks and the compression type.
        put32(folderEntries, dataAt + quint32(data.size()));
        put16(folderEntries, 1);
        put16(folderEntries, 0); // stored
        QByteArray sizes;
        put16(sizes, quint16(c.size()));
        put16(sizes, quint16(c.size()));
        put32(data, cabChecksum(sizes, cabChecksum(c, 0)));
        // The reserved bytes sit between the size fields and the data. The four zeros used here
        // would not change an XOR sum, so the checksum above leaves them out.
        data.append(sizes).append(QByteArray(dataReserve, '\0')).append(c);
    }
    QByteArray cab("MSCF");
    put32(cab, 0);
    put32(cab, dataAt + quint32(data.size()));
    put32(cab, 0);
    put32(cab, filesAt);
    put32(cab, 0);
    cab.append(char(3)).append(char(1));
    put16(cab, quint16(folders));
    put16(cab, quint16(folders)); // files
    // Flag 4 announces the reserve size fields that are appended below: two bytes for the header,
    // one for each folder entry and one for each data block.
    put16(cab, dataReserve ? 0x0004 : 0);
    put16(cab, 12345);
    put16(cab, 0);
    if (dataReserve) {
        put16(cab, 0); // header reserve
        cab.append(char(0)).append(char(dataReserve));
    }
    return cab + folderEntries + fileTable + data;
}

// Points every folder of a cabinet from craftFolders at the first folder's blocks and makes each
// claim `blocks` of them.
QByteArray allFoldersClaim(QByteArray cab, int blocks)
{
    // The folder count is at offset 26 of the header, low byte first.
    const int folders = int(quint8(cab[26]) | quint8(cab[27]) << 8);
    // This holds only for cabinets made without reserved bytes, where the folder entries follow
    // the 36-byte header directly.
    const qsizetype table = 36;
    for (int i = 1; i < folders; ++i)
        cab.replace(table + 8 * i, 4, cab.mid(table, 4));
    for (int i = 0; i < folders; ++i) {
        // The block count follows the four-byte position in an entry. 300 is 0x012C, stored as 2C
        // 01.
        cab[table + 8 * i + 4] = char(blocks & 0xFF);
        cab[table + 8 * i + 5] = char(blocks >> 8);
    }
    return cab;
}

// What a header claims about folders and data blocks is held against what the file can hold
// before anything walks it: many folders that all claim one long chain of blocks would otherwise
// make a walk per folder over the whole chain (seconds for a few kilobytes, hours for a megabyte).
// Honest cabinets with several folders and reserved bytes still read.
TEST_F(CabCrafted, HeaderCountsBeyondTheFileAreRefusedBeforeAnyWalk)
{
    using E = ECABFileError;
    std::vector<QByteArray> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({});
    QByteArray folderTablePastTheEnd = craftFolders({"a", "b"});
    // The count becomes 65535, which at 8 bytes an entry needs a table of 524280 bytes in a file
    // of little more than a hundred.
    folderTablePastTheEnd[26] = char(0xFF);
    folderTablePastTheEnd[27] = char(0xFF);
    struct Case {
        const char *what;
        QByteArray bytes;
        // Listing and extracting are judged separately, because listing reads no block data. Four
        // folders sharing the 1000-byte block can be listed, but walking it for each of them would
        // cover 4 * 1008 = 4032 bytes in a file of 1192.
        int listed;     // NoError: listed, with one entry per folder
        int extracted;  // NoError: extracted byte for byte
    } cases[] = {
        {"two folders", craftFolders({"alpha", "beta"}), E::NoError, E::NoError},
        {"two folders, reserved bytes in every block", craftFolders({"alpha", "beta"}, 4), E::NoError, E::NoError},
        // 300 folders over 300 empty blocks, each claiming all 300: 90,000 block headers, 720,000
        // bytes of them, in a file of about 12 KB.
        {"folders sharing one chain of blocks", allFoldersClaim(craftFolders(many), 300), E::ArchiveUnreadable,
            E::ArchiveUnreadable},
        {"a folder claiming more blocks than the file holds", allFoldersClaim(craftFolders({"alpha"}), 65535),
            E::ArchiveUnreadable, E::ArchiveUnreadable},
        {"a folder table past the end of the file", folderTablePastTheEnd, E::ArchiveUnreadable,
            E::ArchiveUnreadable},
        // Within the counts, but the blocks walked would span more than the file: the data of
        // the other folders is not theirs.
        {"folders sharing one block", allFoldersClaim(craftFolders({QByteArray(1000, 'x'), "", "", ""}), 1),
            E::NoError, E::ExtractFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(target.path()).removeRecursively();
        QDir().mkpath(target.path());
        writeFile(cab.CABFile, c.bytes);
        cab.CABFileContents().Clear();
        // Read from the bytes under test, so the expected number of entries follows the header of
        // each case.
        const int folders = int(quint8(c.bytes[26]) | quint8(c.bytes[27]) << 8);
        EXPECT_EQ(cab.GetContents(), c.listed == E::NoError) << cab.LastError().message().toStdString();
        EXPECT_EQ(cab.LastError().code(), c.listed) << cab.LastError().message().toStdString();
        if (c.listed == E::NoError)
            EXPECT_EQ(cab.CABFileContents().Count(), folders);
        else
            EXPECT_EQ(cab.CABFileContents().Count(), 0);
        // Extraction is tried even after a refused listing and must reach its own verdict, not
        // depend on the caller having stopped.
        EXPECT_EQ(cab.ExtractAll(), c.extracted == E::NoError) << cab.LastError().message().toStdString();
        EXPECT_EQ(cab.LastError().code(), c.extracted) << cab.LastError().message().toStdString();
        // Both cabinets that extract hold "alpha" and "beta", so the contents can be written out
        // here; a further extractable case needs the same two.
        if (c.extracted == E::NoError) {
            EXPECT_EQ(bytesOf(target.filePath(QStringLiteral("f0.txt"))), QByteArray("alpha"));
            EXPECT_EQ(bytesOf(target.filePath(QStringLiteral("f1.txt"))), QByteArray("beta"));
        } else {
            EXPECT_TRUE(treeOf(target.path()).isEmpty());
        }
    }
}

TEST_F(CabCrafted, AFileLinkAtATargetNameIsReplacedNotFollowed)
{
    CraftedFile runnable = good();
    // The attribute must not reach the file system: the extracted file is checked below for having
    // no execute permission.
    runnable.attribs = 0x20 | 0x40; // marked "run after extraction"
    writeFile(cab.CABFile, craftCabinet({runnable}));
    // Opening ok.txt for writing would go through this link and overwrite victim.txt. The link
    // itself has to be replaced by a new file.
    plantLink(QStringLiteral("ok.txt"), outside.filePath(QStringLiteral("victim.txt")));
    QStringList asked;
    cab.OnOverWriteFile = [&](TCABFile *, const QString &name, bool &allow) {
        asked << name;
        // The flag arrives as true, so a handler that leaves it alone agrees to the overwrite.
        EXPECT_TRUE(allow);
    };

    ASSERT_TRUE(cab.ExtractAll()) << cab.LastError().message().toStdString();
    // The question names the path in the target folder, not the file the link leads to, and is
    // asked once.
    EXPECT_EQ(asked, QStringList{target.filePath(QStringLiteral("ok.txt"))});
    const QFileInfo fi(target.filePath(QStringLiteral("ok.txt")));
    EXPECT_FALSE(fi.isSymLink());
    EXPECT_EQ(bytesOf(fi.filePath()), QByteArray("good data"));
    EXPECT_FALSE(fi.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    EXPECT_EQ(bytesOf(outside.filePath(QStringLiteral("victim.txt"))), QByteArray("keep"));
}

} // namespace

/*
 * Pins down how TIniFile reads and writes ini text: which section and key a lookup matches, how
 * numbers and booleans are parsed, which encodings are understood, and the exact bytes left on
 * disk after a change. The read tests query one shared text through tables of cases, with a
 * default that shows when a value was not found or not parsable. The write tests compare the whole
 * file byte for byte, so an edit that disturbs a neighbouring line fails. Several tests read again
 * through the same object after writing, so a write has to be visible to the object that made it.
 */
#include "framework/helpers/tinifile.h"

#include "tests/support/tempfolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture object for each test, so each one works on its own TempFolder
// member and the tests can share the file name test.ini.
class TIniFileTest : public ::testing::Test
{
protected:
    // The content is written before the TIniFile is built, so the result is the same whether the
    // class reads the file in its constructor or on the first call.
    TIniFile iniWith(const QByteArray &content, const QString &name = QStringLiteral("test.ini"))
    {
        folder.write(name, content);
        return TIniFile(folder.filePath(name));
    }
    // Reads the raw file without going through TIniFile, so line ends, byte order mark and
    // encoding are compared as they are on disk.
    QByteArray bytes(const QString &name = QStringLiteral("test.ini")) const { return folder.read(name); }

    TempFolder folder;
};

// The section [Main] comes back at the end as [main]. That second block holds Late, which can only
// be found if both blocks are merged, and Dup=third, which must lose to the earlier Dup=first.
const QByteArray readFixture =
    "; settings of the station\n"
    "[Main]\n"
    "  Name  =  Ala ma kota  \n"
    "Quoted = \"  spaced  \"\n"
    "Single='x'\n"
    "HalfQuoted=\"x\n"
    "Empty=\n"
    "Num=42\n"
    "Neg=-17\n"
    "Plus=+5\n"
    "Hex=0x1F\n"
    "DollarHex=$ff\n"
    "NegHex=-$10\n"
    "AllBits=$FFFFFFFF\n"
    "MaxInt=2147483647\n"
    "MinInt=-2147483648\n"
    "Overflow=2147483648\n"
    "HexOverflow=$100000000\n"
    "Bad=12abc\n"
    "Spaced=1 2\n"
    "BareHex=0x\n"
    "BoolTrue=True\n"
    "BoolFalse=FALSE\n"
    "BoolZero=0\n"
    "BoolTwo=2\n"
    "BoolYes=yes\n"
    "Dot=3.25\n"
    "Comma=2,5\n"
    "Exp=1e3\n"
    "NotFloat=1.2.3\n"
    "Infinite=inf\n"
    "; Commented=1\n"
    "#Hashed=1\n"
    "Dup=first\n"
    "dup=second\n"
    "NoEquals\n"
    "\n"
    "[Zażółć]\n"
    "Gęś=Łódź\n"
    "[ Spaced Section ]\n"
    "k=v\n"
    "[main]\n"
    "Late=from the second [main]\n"
    "Dup=third\n";

TEST_F(TIniFileTest, ReadStringCases)
{
    const TIniFile ini = iniWith(readFixture);
    struct Case
    {
        const char *name;
        QString section, key, expected;
    };
    // This text occurs nowhere in the fixture, so getting it back can only mean that the key was
    // not found.
    const QString def = QStringLiteral("<def>");
    // Only a matching pair of quotes is dropped, so "x without its closing quote keeps the one it
    // has. An existing key with nothing after the equals sign gives an empty string and not the
    // default; QString() compares equal to any empty string, so that row does not tell null from
    // empty.
    const Case cases[] = {
        {"TrimsKeyAndValue", u"Main"_s, u"Name"_s, u"Ala ma kota"_s},
        {"SectionAndKeyIgnoreCase", u"MAIN"_s, u"nAmE"_s, u"Ala ma kota"_s},
        {"DoubleQuotesDropped", u"Main"_s, u"Quoted"_s, u"  spaced  "_s},
        {"SingleQuotesDropped", u"Main"_s, u"Single"_s, u"x"_s},
        {"UnmatchedQuoteKept", u"Main"_s, u"HalfQuoted"_s, u"\"x"_s},
        {"EmptyValueIsNotDefault", u"Main"_s, u"Empty"_s, QString()},
        {"MissingKey", u"Main"_s, u"Nope"_s, def},
        {"MissingSection", u"Nope"_s, u"Name"_s, def},
        {"SemicolonCommentIsNoKey", u"Main"_s, u"; Commented"_s, def},
        {"HashCommentIsNoKey", u"Main"_s, u"#Hashed"_s, def},
        {"LineWithoutEqualsIsNoKey", u"Main"_s, u"NoEquals"_s, def},
        {"FirstOfDuplicateKeysWins", u"Main"_s, u"DUP"_s, u"first"_s},
        {"PolishSectionAndKeyIgnoreCase", u"ZAŻÓŁĆ"_s, u"GĘŚ"_s, u"Łódź"_s},
        {"SectionNameTrimmed", u"spaced section"_s, u"K"_s, u"v"_s},
        {"RepeatedSectionCountsAsOne", u"Main"_s, u"Late"_s, u"from the second [main]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ini.ReadString(c.section, c.key, def), c.expected);
    }
}

TEST_F(TIniFileTest, ReadIntegerCases)
{
    const TIniFile ini = iniWith(readFixture);
    struct Case
    {
        const char *key;
        int expected;
    };
    // Hex is read as a 32-bit pattern, so $FFFFFFFF gives -1, while $100000000 needs a 33rd bit
    // and falls back to the default. Decimal numbers do not wrap: 2147483648 is one past the
    // largest int and also gives the default. MinInt is spelled as a subtraction because
    // 2147483648 by itself does not fit an int literal.
    const Case cases[] = {
        {"Num", 42}, {"Neg", -17}, {"Plus", 5}, {"Hex", 31}, {"DollarHex", 255}, {"NegHex", -16},
        {"AllBits", -1}, {"MaxInt", 2147483647}, {"MinInt", -2147483647 - 1},
        {"Overflow", 777}, {"HexOverflow", 777}, {"Bad", 777}, {"Spaced", 777}, {"BareHex", 777},
        {"Empty", 777}, {"Name", 777}, {"Missing", 777},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // No line of the fixture holds 777, so this result always stands for the default.
        EXPECT_EQ(ini.ReadInteger(u"main"_s, QString::fromLatin1(c.key), 777), c.expected);
    }
}

TEST_F(TIniFileTest, ReadBoolCases)
{
    const TIniFile ini = iniWith(readFixture);
    struct Case
    {
        const char *key;
        // Each key is read with both defaults to separate a parsed value from a fallback. BoolTwo
        // is true both times and so was parsed as a non-zero number; BoolYes follows the default
        // and so was not recognised.
        bool expectedWithDefaultFalse;
        bool expectedWithDefaultTrue;
    };
    const Case cases[] = {
        {"BoolTrue", true, true}, {"BoolFalse", false, false}, {"BoolZero", false, false},
        {"BoolTwo", true, true}, {"Hex", true, true},
        // Not a boolean: the default.
        {"BoolYes", false, true}, {"Empty", false, true}, {"Missing", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadBool(u"Main"_s, QString::fromLatin1(c.key), false), c.expectedWithDefaultFalse);
        EXPECT_EQ(ini.ReadBool(u"Main"_s, QString::fromLatin1(c.key), true), c.expectedWithDefaultTrue);
    }
}

TEST_F(TIniFileTest, ReadFloatCases)
{
    const TIniFile ini = iniWith(readFixture);
    struct Case
    {
        const char *key;
        double expected;
    };
    const Case cases[] = {
        {"Dot", 3.25}, {"Comma", 2.5}, {"Exp", 1000.0}, {"Num", 42.0},
        {"NotFloat", -1.0}, {"Infinite", -1.0}, {"Bad", -1.0}, {"Empty", -1.0}, {"Missing", -1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(ini.ReadFloat(u"Main"_s, QString::fromLatin1(c.key), -1.0), c.expected);
    }
}

TEST_F(TIniFileTest, ListsSectionsAndKeys)
{
    // The extra section holds only a comment. It is what separates ReadSections, which lists it,
    // from SectionExists, which wants at least one key.
    const TIniFile ini = iniWith(readFixture + "[Empty]\n; only a comment\n");
    // Names come in file order and in the spelling met first, so the later [main] adds no entry of
    // its own.
    EXPECT_EQ(ini.ReadSections(),
        (QStringList{u"Main"_s, u"Zażółć"_s, u"Spaced Section"_s, u"Empty"_s}));
    EXPECT_EQ(ini.ReadSection(u"zażółć"_s), QStringList{u"Gęś"_s});
    const QStringList mainKeys = ini.ReadSection(u"main"_s);
    EXPECT_EQ(mainKeys.first(), u"Name"_s);
    EXPECT_EQ(mainKeys.filter(u"dup"_s, Qt::CaseInsensitive).size(), 1) << "duplicate keys listed once";
    EXPECT_TRUE(mainKeys.contains(u"Late"_s));
    EXPECT_FALSE(mainKeys.contains(u"NoEquals"_s));
    EXPECT_EQ(ini.ReadSectionValues(u"Spaced Section"_s), QStringList{u"k=v"_s});
    EXPECT_TRUE(ini.SectionExists(u"MAIN"_s));
    EXPECT_FALSE(ini.SectionExists(u"Empty"_s)) << "a section without keys does not exist";
    EXPECT_FALSE(ini.SectionExists(u"Nope"_s));
    EXPECT_TRUE(ini.ValueExists(u"main"_s, u"EMPTY"_s));
    // ReadStringCases asks for the key with its hash sign; here the bare name is tried, in case
    // the sign were stripped and the rest kept as a key.
    EXPECT_FALSE(ini.ValueExists(u"main"_s, u"Hashed"_s));
}

TEST_F(TIniFileTest, MissingFileGivesDefaultsAndReadingCreatesNothing)
{
    const TIniFile ini(folder.filePath(u"none.ini"_s));
    EXPECT_EQ(ini.ReadString(u"a"_s, u"b"_s, u"d"_s), u"d"_s);
    EXPECT_EQ(ini.ReadInteger(u"a"_s, u"b"_s, 5), 5);
    EXPECT_TRUE(ini.ReadBool(u"a"_s, u"b"_s, true));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // Checked after the reads, so a file created by any of them would show.
    EXPECT_FALSE(QFile::exists(ini.FileName()));
}

// The input is split into several literals because a hex escape takes in every hex digit that
// follows: "\xB3ad" would be read as one oversized character. A byte such as 0xB3 right after an
// ASCII letter cannot occur in valid UTF-8, which is what tells this file from a UTF-8 one.
TEST_F(TIniFileTest, ReadsAnOldCodePage1250File)
{
    // "[Ustawienia]\r\nfirma=Zakład Łódź\r\n" as written by the Windows installation.
    const TIniFile ini = iniWith(QByteArray("[Ustawienia]\r\nfirma=Zak\xB3" "ad \xA3\xF3" "d\x9F\r\n[\xA3\xB9" "ka]\r\nx=1\r\n"));
    EXPECT_EQ(ini.ReadString(u"ustawienia"_s, u"FIRMA"_s, QString()), u"Zakład Łódź"_s);
    EXPECT_EQ(ini.ReadInteger(u"ŁĄKA"_s, u"x"_s, 0), 1);

    // Rewritten as UTF-8; the old text reads the same.
    ASSERT_TRUE(TIniFile(ini.FileName()).WriteString(u"Ustawienia"_s, u"x"_s, u"ż"_s));
    // One changed key converts the whole file, including the untouched section [Łąka]. Otherwise
    // the file would hold two encodings at once. The added line takes the CR LF of its neighbours.
    EXPECT_EQ(bytes(), QByteArray("[Ustawienia]\r\nfirma=Zakład Łódź\r\nx=ż\r\n[Łąka]\r\nx=1\r\n"));
    EXPECT_EQ(ini.ReadString(u"Ustawienia"_s, u"firma"_s, QString()), u"Zakład Łódź"_s);
}

struct IniWriteCase
{
    // Becomes part of the test name through the lambda at the end of the table, so it must be
    // unique and hold only letters, digits and underscores.
    const char *name;
    QByteArray before;
    QString section, key, value;
    QByteArray after;
};

// Joins the fixture with the parameter interface, so that TEST_P can use iniWith() and bytes() as
// well as GetParam().
class TIniFileWrite : public TIniFileTest, public ::testing::WithParamInterface<IniWriteCase>
{
};

TEST_P(TIniFileWrite, ChangesOnlyTheOneLine)
{
    const IniWriteCase &c = GetParam();
    TIniFile ini = iniWith(c.before);
    ASSERT_TRUE(ini.WriteString(c.section, c.key, c.value));
    EXPECT_EQ(bytes(), c.after);
    // The value must survive the round trip through its quoting. The value "q" with its own quotes
    // is stored as ""q"", and reading drops just the outer pair.
    EXPECT_EQ(ini.ReadString(c.section, c.key, u"<missing>"_s), c.value);
}

const QByteArray commented = "; header comment\n"
                             "\n"
                             "[A]\n"
                             "  Key = old  \n"
                             "# note\n"
                             "other=1\n"
                             "key=second\n"
                             "\n"
                             "\n"
                             "[B]\n"
                             "b=2\n";

// A replaced line keeps its indent, key spelling and spacing around the equals sign, but loses
// trailing blanks: "  Key = old  " becomes "  Key = new". A new key goes after the last filled
// line of its section, before the blank lines that set off the next one. Adding after a last line
// without a newline ends both lines; replacing that line leaves the file without one.
INSTANTIATE_TEST_SUITE_P(Table, TIniFileWrite,
    ::testing::Values(
        IniWriteCase{"ReplacesFirstMatchInPlace", commented, u"a"_s, u"KEY"_s, u"new"_s,
            "; header comment\n\n[A]\n  Key = new\n# note\nother=1\nkey=second\n\n\n[B]\nb=2\n"},
        IniWriteCase{"AddsKeyBeforeTrailingBlankLines", commented, u"A"_s, u"added"_s, u"x"_s,
            "; header comment\n\n[A]\n  Key = old  \n# note\nother=1\nkey=second\nadded=x\n\n\n[B]\nb=2\n"},
        IniWriteCase{"AddsKeyToLastSection", commented, u"b"_s, u"c"_s, u"3"_s,
            "; header comment\n\n[A]\n  Key = old  \n# note\nother=1\nkey=second\n\n\n[B]\nb=2\nc=3\n"},
        IniWriteCase{"AddsSectionAtEnd", commented, u"Nowa"_s, u"k"_s, u"v"_s,
            "; header comment\n\n[A]\n  Key = old  \n# note\nother=1\nkey=second\n\n\n[B]\nb=2\n\n[Nowa]\nk=v\n"},
        IniWriteCase{"KeepsCrLf", "[A]\r\nk=1\r\n", u"A"_s, u"j"_s, u"2"_s, "[A]\r\nk=1\r\nj=2\r\n"},
        IniWriteCase{"KeepsMixedLineEndsOfOtherLines", "[A]\r\nk=1\nm=0\r\n", u"A"_s, u"k"_s, u"9"_s,
            "[A]\r\nk=9\nm=0\r\n"},
        IniWriteCase{"LastLineWithoutNewline", "[A]\nk=1", u"A"_s, u"j"_s, u"2"_s, "[A]\nk=1\nj=2\n"},
        IniWriteCase{"ReplaceOnLastLineWithoutNewline", "[A]\nk=1", u"A"_s, u"k"_s, u"2"_s, "[A]\nk=2"},
        IniWriteCase{"EmptySectionGetsKey", "[A]\n\n[B]\n", u"a"_s, u"k"_s, u"1"_s, "[A]\nk=1\n\n[B]\n"},
        IniWriteCase{"KeepsBom", "\xEF\xBB\xBF[A]\nk=1\n", u"A"_s, u"k"_s, u"2"_s, "\xEF\xBB\xBF[A]\nk=2\n"},
        IniWriteCase{"PolishValueAsUtf8", "[A]\n", u"A"_s, u"Gęś"_s, u"Zażółć"_s, "[A]\nGęś=Zażółć\n"},
        IniWriteCase{"SpacesAroundValueQuoted", "[A]\n", u"A"_s, u"k"_s, u" x "_s, "[A]\nk=\" x \"\n"},
        IniWriteCase{"QuotedValueKeepsItsQuotes", "[A]\n", u"A"_s, u"k"_s, u"\"q\""_s, "[A]\nk=\"\"q\"\"\n"},
        IniWriteCase{"EmptyValue", "[A]\nk=1\n", u"A"_s, u"k"_s, QString(), "[A]\nk=\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TIniFileTest, NewFileIsCreatedWithLf)
{
    TIniFile ini(folder.filePath(u"new.ini"_s));
    ASSERT_TRUE(ini.WriteInteger(u"Liczby"_s, u"n"_s, -5));
    ASSERT_TRUE(ini.WriteBool(u"Liczby"_s, u"t"_s, true));
    ASSERT_TRUE(ini.WriteBool(u"Liczby"_s, u"f"_s, false));
    ASSERT_TRUE(ini.WriteFloat(u"Liczby"_s, u"x"_s, 0.1));
    // The section opens on the first line, with no blank line before it. Booleans are stored as 1
    // and 0, and 0.1 is written in its short form with a point.
    EXPECT_EQ(bytes(u"new.ini"_s), "[Liczby]\nn=-5\nt=1\nf=0\nx=0.1\n");
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"Liczby"_s, u"x"_s, 0), 0.1);
}

TEST_F(TIniFileTest, RefusedWritesLeaveTheFileAlone)
{
    TIniFile ini = iniWith("[A]\nk=1\n");
    struct Case
    {
        const char *name;
        QString section, key, value;
    };
    // Written as they stand, these texts would change the structure of the file. The value 1\n[B]
    // would open a section, the key a=b would read back as key a with value b=1, and ;k would turn
    // into a comment. The blank key is refused because nothing is left of it after trimming.
    const Case cases[] = {
        {"NewlineInValue", u"A"_s, u"k"_s, u"1\n[B]"_s},
        {"CarriageReturnInValue", u"A"_s, u"k"_s, u"1\r2"_s},
        {"EqualsInKey", u"A"_s, u"a=b"_s, u"1"_s},
        {"EmptyKey", u"A"_s, u"  "_s, u"1"_s},
        {"CommentKey", u"A"_s, u";k"_s, u"1"_s},
        {"SectionLikeKey", u"A"_s, u"[B]"_s, u"1"_s},
        {"EmptySection", QString(), u"k"_s, u"1"_s},
        {"NewlineInSection", u"A\nB"_s, u"k"_s, u"1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value));
        EXPECT_EQ(bytes(), "[A]\nk=1\n");
    }
}

TEST_F(TIniFileTest, WriteIntoMissingFolderFailsWithoutCreatingIt)
{
    TIniFile ini(folder.filePath(u"no/such/folder/x.ini"_s));
    EXPECT_FALSE(ini.WriteString(u"A"_s, u"k"_s, u"v"_s));
    // Asks for the topmost folder of the path, so even a partly created path is noticed.
    EXPECT_FALSE(QFile::exists(folder.filePath(u"no"_s)));
}

TEST_F(TIniFileTest, UnreadableFileIsNotOverwritten)
{
    TIniFile ini = iniWith("[A]\nk=1\n");
    // The file can now be opened for writing but not for reading. A writer that took the failed
    // read for an empty file would replace k=1 with the new key alone.
    QFile::setPermissions(ini.FileName(), QFileDevice::WriteOwner);
    // A superuser can read the file whatever its permission bits say, and then the case to be
    // tested does not arise.
    if (QFile(ini.FileName()).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(ini.WriteString(u"A"_s, u"j"_s, u"2"_s));
    // Must come before bytes(), which needs the read right back.
    QFile::setPermissions(ini.FileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bytes(), "[A]\nk=1\n");
}

TEST_F(TIniFileTest, EraseSectionAndDeleteKey)
{
    TIniFile ini = iniWith("[A]\nk=1\n\n[B]\nb=1\nB=dup\n; c\n\n[C]\nc=1\n[b]\nlate=1\n");
    // Names are compared without case, so both b=1 and B=dup go, while the comment in the section
    // and the later [b] block stay.
    ASSERT_TRUE(ini.DeleteKey(u"b"_s, u"B"_s));
    EXPECT_EQ(bytes(), "[A]\nk=1\n\n[B]\n; c\n\n[C]\nc=1\n[b]\nlate=1\n");
    // Removes both blocks of the section, [B] and [b], along with the comment and the blank line
    // that belong to the first.
    ASSERT_TRUE(ini.EraseSection(u"B"_s));
    EXPECT_EQ(bytes(), "[A]\nk=1\n\n[C]\nc=1\n");
    // Erasing something that is not there counts as success and leaves the bytes as they were.
    EXPECT_TRUE(ini.EraseSection(u"missing"_s));
    EXPECT_TRUE(ini.DeleteKey(u"A"_s, u"missing"_s));
    EXPECT_EQ(bytes(), "[A]\nk=1\n\n[C]\nc=1\n");
}

TEST_F(TIniFileTest, RelativeNameResolvesAgainstTheDefaultFolder)
{
    TIniFile::setDefaultFolder(folder.path());
    const TIniFile ini(u"settings.ini"_s);
    // The default folder is static and would affect later tests, so it is reset before the first
    // check. FileName() is asked only afterwards, which also proves that the folder was applied
    // when the object was built.
    TIniFile::setDefaultFolder(QString());
    EXPECT_EQ(ini.FileName(), folder.filePath(u"settings.ini"_s));
    EXPECT_EQ(TIniFile(u"/abs/x.ini"_s).FileName(), u"/abs/x.ini"_s);
}

TEST_F(TIniFileTest, ThreadsWritingDifferentKeysLoseNone)
{
    const QString path = folder.filePath(u"shared.ini"_s);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread has its own TIniFile on the same path, so a lock inside one object would not
        // be enough: reading, changing and writing back must exclude the other objects too.
        // Otherwise one thread could save a copy that lacks a key another has just added. The
        // counter t is captured by value because the loop goes on changing it.
        threads.emplace_back([path, t] {
            TIniFile ini(path);
            for (int i = 0; i < 25; ++i)
                ini.WriteInteger(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), i);
        });
    }
    // All writers must have finished before the count, and a std::thread destroyed while still
    // joinable ends the program.
    for (std::thread &th : threads)
        th.join();
    const TIniFile ini(path);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(ini.ReadSection(QStringLiteral("T%1").arg(t)).size(), 25) << "thread " << t;
}

} // namespace

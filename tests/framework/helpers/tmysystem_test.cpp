/*
 * Pins down the system helpers: window placement, web addresses and start commands, percentages,
 * random numbers, text coding, event processing, program folders and desktop launchers. The
 * placement helpers take screen, form and cursor geometry as arguments, so those tests need no
 * display. Commands are compared as data and not started. Tests that touch files or environment
 * variables work in a TempFolder and change variables through ScopedEnv objects.
 */
#include "framework/helpers/cp1250.h"
#include "framework/helpers/tmysystem.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The rectangles are x, y, width, height. The height is what the work area lacks at the top or
// bottom of the screen: on the lower monitor 1080 + 1024 - (1080 + 990) = 34. A bar at the side
// takes no height and gives 0.
TEST(Tmysystem, TaskBarHeightFromScreenAndWorkArea)
{
    struct Case
    {
        const char *name;
        QRect screen, work;
        int height;
    } cases[] = {
        {"BottomBar", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 40},
        {"TopBar", {0, 0, 1920, 1080}, {0, 30, 1920, 1050}, 30},
        {"LeftBar", {0, 0, 1920, 1080}, {60, 0, 1860, 1080}, 0},
        {"RightBar", {0, 0, 1920, 1080}, {0, 0, 1860, 1080}, 0},
        {"NoBar", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 0},
        {"BottomBarOnScreenBelowAnother", {0, 1080, 1280, 1024}, {0, 1080, 1280, 990}, 34},
        {"TopBarOnScreenBelowAnother", {0, 1080, 1280, 1024}, {0, 1105, 1280, 999}, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tmysystem::GetTaskBarHeight(c.screen, c.work), c.height);
    }
}

// The form opens with its corner at the cursor and moves back by its own size on an axis where it
// would not fit. A right edge of 1620 + 300 = 1920 still fits, while 1621 + 300 = 1921 does not,
// giving x = 1621 - 300 = 1321. Each axis is decided on its own.
TEST(Tmysystem, FormAtCursorFlipsWhereItWouldLeaveTheScreen)
{
    const QSize screen(1920, 1080);
    const QSize form(300, 200);
    struct Case
    {
        const char *name;
        QPoint cursor, topLeft;
    } cases[] = {
        {"Fits", {100, 100}, {100, 100}},
        {"RightEdgeExactlyOnScreen", {1620, 100}, {1620, 100}},
        {"PastRightGoesLeft", {1621, 100}, {1321, 100}},
        {"PastBottomGoesUp", {100, 900}, {100, 700}},
        {"CornerGoesBoth", {1800, 1000}, {1500, 800}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tmysystem::PozycjaXY(c.cursor, form, screen), c.topLeft);
    }
}

TEST(Tmysystem, CentringDividesTowardZero)
{
    // Half of the spare room goes on each side: (801 - 200) / 2 = 300 and (601 - 100) / 2 = 250,
    // with the fraction dropped.
    EXPECT_EQ(Tmysystem::PanelCenterForm({801, 601}, {200, 100}), QPoint(300, 250));
    // A panel larger than the form: -5 div 2 is -2, not -3.
    EXPECT_EQ(Tmysystem::PanelCenterForm({100, 100}, {105, 103}), QPoint(-2, -1));
    EXPECT_EQ(Tmysystem::FormCenter({0, 0, 1920, 1080}, {800, 601}), QPoint(560, 239));
    // The second monitor's origin counts, so the form lands on that monitor.
    EXPECT_EQ(Tmysystem::FormCenter({1920, 0, 1280, 1024}, {800, 600}), QPoint(2160, 212));
}

// An address that begins with www counts as complete and is left alone, as are http and https,
// whatever their case. Empty text stays empty and does not become a bare scheme.
TEST(Tmysystem, WebAddressGetsASchemeOnlyWhenItHasNone)
{
    struct Case
    {
        const char *name;
        QString in, out;
    } cases[] = {
        {"Empty", u""_s, u""_s},
        {"WwwCapitals", u"WWW.Example.pl"_s, u"WWW.Example.pl"_s},
        {"Http", u"http://a.pl"_s, u"http://a.pl"_s},
        {"HttpsMixedCase", u"HTTPS://a.pl/x"_s, u"HTTPS://a.pl/x"_s},
        {"NoScheme", u"example.pl"_s, u"http://example.pl"_s},
        {"OtherScheme", u"ftp://a.pl"_s, u"http://ftp://a.pl"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tmysystem::webAddress(c.in), c.out);
    }
}

TEST(Tmysystem, OpeningPassesNamesAsSingleArgumentsWithoutAShell)
{
    TempFolder tmp;
    // A shell would cut this name at the semicolon and the spaces; it has to reach xdg-open as one
    // argument.
    tmp.write(u"raport; rm -rf ~.pdf"_s, "x");
    tmp.write(u"run.sh"_s, "#!/bin/sh\n");
    const QString script = tmp.filePath(u"run.sh"_s);
    // The execute permission is what makes the script a program to run itself, where the document
    // is handed to xdg-open.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Parameters make sense only for a program, so "--ignored" must not appear among the arguments
    // for a document.
    const auto doc = Tmysystem::openCommand(tmp.filePath(u"raport; rm -rf ~.pdf"_s), u"--ignored"_s, u"/tmp"_s);
    EXPECT_EQ(doc.program, u"xdg-open"_s);
    EXPECT_EQ(doc.arguments, QStringList{tmp.filePath(u"raport; rm -rf ~.pdf"_s)});
    EXPECT_EQ(doc.workingDirectory, u"/tmp"_s);

    // The "./" in front keeps a file name that starts with a dash from being read as an option by
    // xdg-open.
    const auto dash = Tmysystem::openCommand(u"--help"_s);
    EXPECT_EQ(dash.arguments, QStringList{u"./--help"_s});

    // The parameter text is split at spaces, with double quotes holding a part together. "$HOME;x"
    // arrives literally, as no shell expands it.
    const auto exe = Tmysystem::openCommand(script, uR"(-a "two words" $HOME;x)"_s, tmp.path());
    EXPECT_EQ(exe.program, script);
    EXPECT_EQ(exe.arguments, (QStringList{u"-a"_s, u"two words"_s, u"$HOME;x"_s}));
    EXPECT_EQ(exe.workingDirectory, tmp.path());

    EXPECT_TRUE(Tmysystem::openCommand(QString()).program.isEmpty());
}

// The first argument is the whole. procent and procentf give part * 100 / whole, so 200 and 50
// make 25; procentp goes the other way, and 10 percent of 200 is 20. A zero whole, a NaN or
// infinite operand, and an overflow all give 0: (LLONG_MAX / 10) * 100 no longer fits 64 bits,
// while (LLONG_MAX / 200) * 100 does.
TEST(Tmysystem, PercentagesGiveZeroWhereTheyCannotBeComputed)
{
    struct Case
    {
        const char *name;
        float got, expected;
    } cases[] = {
        {"ProcentQuarter", Tmysystem::procent(200, 50), 25.0f},
        {"ProcentThird", Tmysystem::procent(3, 1), 100.0f / 3.0f},
        {"ProcentNegative", Tmysystem::procent(-200, 50), -25.0f},
        {"ProcentWholeZero", Tmysystem::procent(0, 50), 0.0f},
        {"ProcentProductOverflows", Tmysystem::procent(1, LLONG_MAX / 10), 0.0f},
        {"ProcentLargeButFits", Tmysystem::procent(LLONG_MAX / 100, LLONG_MAX / 200), 50.0f},
        {"ProcentfHalf", Tmysystem::procentf(8.0f, 4.0f), 50.0f},
        {"ProcentfWholeZero", Tmysystem::procentf(0.0f, 4.0f), 0.0f},
        {"ProcentfNaN", Tmysystem::procentf(2.0f, NAN), 0.0f},
        {"ProcentfTooLargeForFloat", Tmysystem::procentf(0.5f, 3e38f), 0.0f},
        {"ProcentpTenOf200", Tmysystem::procentp(200.0f, 10.0f), 20.0f},
        {"ProcentpWholeZero", Tmysystem::procentp(0.0f, 10.0f), 0.0f},
        {"ProcentpInfinite", Tmysystem::procentp(INFINITY, 10.0f), 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.got, c.expected);
    }
}

TEST(Tmysystem, RandomIntegerStaysInItsHalfOpenRange)
{
    // The upper bound is excluded, so equal or reversed bounds leave nothing to draw and the lower
    // argument comes back.
    EXPECT_EQ(Tmysystem::RandomInteger(5, 5), 5);
    EXPECT_EQ(Tmysystem::RandomInteger(7, 3), 7);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(Tmysystem::RandomInteger(5, 6), 5);
    bool seen[10] = {};
    // The chance that 2000 fair draws miss a given value of ten is 0.9 to the power 2000,
    // practically zero, so a gap points to the generator.
    for (int i = 0; i < 2000; ++i) {
        const int r = Tmysystem::RandomInteger(0, 10);
        // These two must be ASSERT: r is used as an index into seen just below, and a value
        // outside 0..9 would write past the array.
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 10);
        seen[r] = true;
    }
    for (int v = 0; v < 10; ++v)
        EXPECT_TRUE(seen[v]) << v << " never drawn";
    // This range is 2^32 - 1 wide, more than an int holds, so it fails if the width is computed in
    // int.
    const int wide = Tmysystem::RandomInteger(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

// Three groups are covered: letters whose byte differs between the two code pages, such as ą from
// B9 to B1, letters with the same byte in both, and characters ISO lacks, which become a question
// mark. Comparing hex keeps a failure message readable for bytes that are not valid UTF-8.
TEST(Tmysystem, WinToIsoMovesPolishLettersToTheirIsoPlaces)
{
    struct Case
    {
        const char *name;
        QByteArray win, iso;
    } cases[] = {
        {"Ascii", "Abc 123\r\n", "Abc 123\r\n"},
        {"LettersThatMove", "\xA5\xB9\x8C\x9C\x8F\x9F", "\xA1\xB1\xA6\xB6\xAC\xBC"},
        {"LettersInBothAtOnePlace", "\xA3\xB3\xAF\xBF\xCA\xEA", "\xA3\xB3\xAF\xBF\xCA\xEA"},
        {"EuroAndQuotesAreNotInIso", "\x80\x84\x93", "???"},
        {"Empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tmysystem::WinToIso(c.win).toHex(), c.iso.toHex());
    }
}

// Coding and decoding are the same call, so applying it twice must restore the text. The last
// sample decodes every byte from 1 to 255 to cover the code page's whole range except zero.
TEST(Tmysystem, EnDeCodeIsItsOwnInverse)
{
    QByteArray everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte.append(char(b));
    const QString texts[] = {
        u""_s,
        u"hasło123"_s,
        u"Zażółć gęślą jaźń ŚĆŹŻ"_s,
        Cp1250::decode(everyByte),
    };
    for (const QString &s : texts) {
        SCOPED_TRACE(s.toStdString());
        const QString coded = Tmysystem::EnDeCode(s);
        EXPECT_EQ(coded.size(), s.size());
        // Empty text codes to itself, so the check for a visible change holds only for the others.
        if (!s.isEmpty()) {
            EXPECT_NE(coded, s);
        }
        EXPECT_EQ(Tmysystem::EnDeCode(coded), s);
    }
}

// Covers the 95 printable ASCII characters, 0x20 to 0x7E. None may code to a line break or a zero
// character, which would cut a value stored as one line of text.
TEST(Tmysystem, EnDeCodeKeepsTypedTextOnOneLine)
{
    QString printable;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        printable.append(QChar(c));
    const QString coded = Tmysystem::EnDeCode(printable);
    EXPECT_FALSE(coded.contains(u'\n'));
    EXPECT_FALSE(coded.contains(u'\r'));
    EXPECT_FALSE(coded.contains(QChar(0)));
}

TEST(Tmysystem, WaitWithProcessHandlesPendingEvents)
{
    bool ran = false;
    // A zero timer fires only when the event loop runs, so ran shows whether the wait processed
    // events: a count of 0 must return without doing so, and a count of 1 must be enough.
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    Tmysystem::WaitWithProcess(0);
    EXPECT_FALSE(ran);
    Tmysystem::WaitWithProcess(1);
    EXPECT_TRUE(ran);
}

TEST(Tmysystem, ProgramFolderEndsWithSlashAndFollowsTarvoHome)
{
    TempFolder tmp;
    {
        // The closing slash is cut off here, so the expected path shows that MojKatalog adds it
        // itself.
        ScopedEnv home("TARVO_HOME", tmp.path().chopped(1));
        EXPECT_EQ(Tmysystem::MojKatalog(), tmp.path());
        EXPECT_EQ(Tmysystem::PodKatalog(u"logi"_s), tmp.path() + u"logi/"_s);
    }
    {
        // With no value in TARVO_HOME, the folder is that of the running executable.
        ScopedEnv home("TARVO_HOME", QString());
        EXPECT_EQ(Tmysystem::MojKatalog(), QCoreApplication::applicationDirPath() + u'/');
    }
}

TEST(Tmysystem, NetworkNameIsCapitalised)
{
    const QString name = Tmysystem::GetNetworkName();
    // A machine without a host name gives nothing to compare, so the test is skipped, not failed.
    if (name.isEmpty())
        GTEST_SKIP() << "no host name";
    EXPECT_EQ(name.left(1), name.left(1).toUpper());
    EXPECT_EQ(name.mid(1), name.mid(1).toLower());
}

// Launchers land in folders of a private home, so no test writes into the real desktop.
class LauncherFiles : public ::testing::Test
{
protected:
    // Must stay the first member: the variables below build their values from tmp.path() in their
    // initialisers, and members are constructed in order of declaration. Destruction runs in
    // reverse, so the folder goes last.
    TempFolder tmp;
    ScopedEnv home{"HOME", tmp.path() + u"home"_s};
    ScopedEnv config{"XDG_CONFIG_HOME", tmp.path() + u"config"_s};
    ScopedEnv data{"XDG_DATA_HOME", tmp.path() + u"data"_s};

    // Reads a launcher back as key and value. Each line is split at its first equals sign, so a
    // value may contain more of them; lines without a key, such as the group header, are skipped.
    // A file that cannot be opened gives an empty map, and the comparisons that follow then fail.
    static QMap<QString, QString> entries(const QString &file)
    {
        QMap<QString, QString> map;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return map;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                map.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return map;
    }
};

TEST_F(LauncherFiles, ExecLineIsQuotedByTheDesktopEntryRules)
{
    const QString file = tmp.filePath(u"Stacja.desktop"_s);
    ASSERT_TRUE(Tmysystem::CreateShellLink(file, u"/opt/tarvo vida/run$1.sh"_s, u"Nadzór\nmaszyn"_s,
        u"/opt/tarvo vida"_s, uR"(-c "a b" 50% x\y)"_s, u"/opt/tarvo vida/icon.png"_s, 0, 0, ssNormal));
    const auto map = entries(file);
    EXPECT_EQ(map.value(u"Type"_s), u"Application"_s);
    EXPECT_EQ(map.value(u"Name"_s), u"Stacja"_s);
    EXPECT_EQ(map.value(u"Comment"_s), uR"(Nadzór\nmaszyn)"_s);
    // Two layers of escaping meet here. Quoting an argument puts a backslash before $ and before a
    // backslash, and storing the result as a desktop entry string doubles every backslash: $1
    // becomes \\$1 and x\y becomes x\\\\y. The percent sign is doubled because a single one starts
    // a field code in Exec.
    EXPECT_EQ(map.value(u"Exec"_s), uR"("/opt/tarvo vida/run\\$1.sh" -c "a b" 50%% "x\\\\y")"_s);
    EXPECT_EQ(map.value(u"Path"_s), u"/opt/tarvo vida"_s);
    EXPECT_EQ(map.value(u"Icon"_s), u"/opt/tarvo vida/icon.png"_s);
    EXPECT_TRUE(QFileInfo(file).isExecutable());
    // A target folder that does not exist makes the call fail and is not created.
    EXPECT_FALSE(Tmysystem::CreateShellLink(tmp.filePath(u"missing/x.desktop"_s), u"/bin/true"_s, {}, {}, {}, {}));
}

// Numbers 1 and 3 lead to the same folder of applications. The folders follow the variables set by
// the fixture, and the working folder and the icon come from the program's path alone.
TEST_F(LauncherFiles, CreateLinkPicksTheFolderByNumber)
{
    struct Case
    {
        const char *name;
        int f;
        QString folder;
    } cases[] = {
        {"Desktop", 0, tmp.path() + u"home/Desktop/"_s},
        {"ApplicationsMenu", 1, tmp.path() + u"data/applications/"_s},
        {"Autostart", 2, tmp.path() + u"config/autostart/"_s},
        {"Programs", 3, tmp.path() + u"data/applications/"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(Tmysystem::CreateLink(name, u"/opt/tarvo/TarvoVidaSV"_s, u"Stacja nadzoru"_s, c.f));
        const auto map = entries(c.folder + name + u".desktop"_s);
        EXPECT_EQ(map.value(u"Name"_s), name);
        EXPECT_EQ(map.value(u"Exec"_s), u"/opt/tarvo/TarvoVidaSV"_s);
        EXPECT_EQ(map.value(u"Comment"_s), u"Stacja nadzoru"_s);
        EXPECT_EQ(map.value(u"Path"_s), u"/opt/tarvo"_s);
        EXPECT_EQ(map.value(u"Icon"_s), u"/opt/tarvo/TarvoVidaSV"_s);
    }
    // Numbers outside 0..3 name no folder and are refused.
    EXPECT_FALSE(Tmysystem::CreateLink(u"x"_s, u"/bin/true"_s, {}, 4));
    EXPECT_FALSE(Tmysystem::CreateLink(u"x"_s, u"/bin/true"_s, {}, -1));
}

} // namespace

/*
 * Checks how link settings are read from an ini file and which of them keep the link off. The key
 * table writes each ini line to a temporary folder, reads it through readLinkSettings() and
 * compares the key, the malformed flag and the resulting problem. A second test sets portmode and
 * the flag directly, so problem() and its texts are checked without a file. The last covers port
 * names and fallback values.
 */
#include "station/link/linksettings.h"

#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <ostream>
#include <string>

namespace {

struct KeyCase
{
    std::string name;
    const char *iniLine; // nullptr: no klucz line at all
    DescramblingKey expected;
    bool malformed;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyTable : public testing::TestWithParam<KeyCase>
{
};

// A malformed key is never replaced by some other key: the link must know it has none.
TEST_P(KeyTable, ReadsKeyFromSettingsIni)
{
    const KeyCase &c = GetParam();
    TempFolder dir;
    // The portmode must be one that uses the key: in mode 0 problem() ignores a malformed key, and
    // the last check would fail.
    QByteArray ini = "[interface]\nportmode=4\n";
    if (c.iniLine)
        ini += QByteArray(c.iniLine) + '\n';
    dir.write(QStringLiteral("settings.ini"), ini);

    const LinkSettings s = readLinkSettings(dir.filePath(QStringLiteral("settings.ini")), 4, 1, 20);
    EXPECT_EQ(s.key, c.expected);
    EXPECT_EQ(s.keyMalformed, c.malformed);
    EXPECT_EQ(s.problem(), c.malformed ? LinkSettings::Problem::Key : LinkSettings::Problem::None);
}

// An absent or empty entry is not malformed. Otherwise exactly four decimal numbers from 0 to 255
// are needed, and one bad number rejects the whole key: 1,2,256,4 is not clipped to 1,2,255,4.
INSTANTIATE_TEST_SUITE_P(
    Values, KeyTable,
    testing::Values(KeyCase{"Absent", nullptr, {0, 0, 0, 0}, false},
                    KeyCase{"Empty", "klucz=", {0, 0, 0, 0}, false},
                    KeyCase{"Good", "klucz=17,0,255,128", {17, 0, 255, 128}, false},
                    KeyCase{"SpacesAroundNumbers", "KLUCZ = 1, 2 ,3,  4", {1, 2, 3, 4}, false},
                    KeyCase{"ThreeNumbers", "klucz=1,2,3", {0, 0, 0, 0}, true},
                    KeyCase{"FiveNumbers", "klucz=1,2,3,4,5", {0, 0, 0, 0}, true},
                    KeyCase{"OutOfRange", "klucz=1,2,256,4", {0, 0, 0, 0}, true},
                    KeyCase{"Negative", "klucz=1,-2,3,4", {0, 0, 0, 0}, true},
                    KeyCase{"Hexadecimal", "klucz=0x10,2,3,4", {0, 0, 0, 0}, true},
                    KeyCase{"EmptyNumber", "klucz=1,,3,4", {0, 0, 0, 0}, true},
                    KeyCase{"Semicolons", "klucz=1;2;3;4", {0, 0, 0, 0}, true}),
    [](const testing::TestParamInfo<KeyCase> &info) { return info.param.name; });

TEST(LinkSettings, ProblemThatKeepsTheLinkOff)
{
    using P = LinkSettings::Problem;
    struct Case
    {
        const char *name;
        quint8 portmode;
        bool keyMalformed;
        P expected;
    };
    const Case cases[] = {
        {"simulator", 0, false, P::None},
        {"simulator does not use the key", 0, true, P::None},
        {"four modules", 4, false, P::None},
        {"one module, malformed key", 1, true, P::Key},
        {"four modules, malformed key", 4, true, P::Key},
        {"unusable portmode", 5, false, P::Portmode},
        {"unusable portmode wins over the key", 0xFF, true, P::Portmode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LinkSettings s;
        s.portmode = c.portmode;
        s.keyMalformed = c.keyMalformed;
        EXPECT_EQ(s.problem(), c.expected);
        // Both texts are empty exactly when there is no problem.
        EXPECT_EQ(LinkSettings::problemStatusText(s.problem()).isEmpty(), c.expected == P::None);
        EXPECT_EQ(LinkSettings::problemMonitorText(s.problem()).isEmpty(), c.expected == P::None);
    }
}

TEST(LinkSettings, PortNameFromNumberOrDevice)
{
    TempFolder dir;
    dir.write(QStringLiteral("plain.ini"), "[interface]\nportnr=3\n");
    dir.write(QStringLiteral("device.ini"), "[Interface]\nDevice=/dev/ttyUSB0\n");

    // The last three arguments are the fallback portmode, port number and timeout; this file sets
    // neither portmode nor timeout, so 2 and 15 come through. Port numbers count from 1 but ttyS
    // names from 0, so 3 gives /dev/ttyS2.
    const LinkSettings plain = readLinkSettings(dir.filePath(QStringLiteral("plain.ini")), 2, 3, 15);
    EXPECT_EQ(plain.portName(), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(plain.portmode, 2);
    EXPECT_EQ(plain.timeout, 15);

    // A device entry wins over the port number and is used unchanged.
    const LinkSettings device = readLinkSettings(dir.filePath(QStringLiteral("device.ini")), 1, 3, 20);
    EXPECT_EQ(device.portName(), QStringLiteral("/dev/ttyUSB0"));

    const LinkSettings missing = readLinkSettings(dir.filePath(QStringLiteral("none.ini")), 1, 1, 20);
    EXPECT_EQ(missing.portName(), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(missing.key, (DescramblingKey{0, 0, 0, 0}));
}

} // namespace

/*
 * Pins the stored byte layout of supervisor records, the whole supervisor table and the station
 * settings, and checks how the ini reader handles missing and unusable values. The codec tests
 * build a value, encode it, compare the bytes with offsets written out by hand, then decode the
 * image and expect the same value back. Because the expected bytes don't come from the encoder, a
 * shifted field is caught even when encoding and decoding agree with each other. Helpers supply
 * the byte strings and a record with its fields filled in. The ini test writes a small file per
 * case, reads it and applies the result to a fresh global state.
 */
#include "station/engine/stationdata.h"

#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

// Takes ints so that values such as 0xFE can stand in a braced list; a list of plain char would
// reject them as narrowing where char is signed. The cast keeps the low byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// A short string field: length byte, then the text's code page 1250 bytes.
QByteArray shortString(const QByteArray &cp1250)
{
    // The size has to fit in one byte, and the zero fill behind the text is not part of the
    // result. "kg" gives 02 6B 67.
    return char(cp1250.size()) + cp1250;
}

// Every byte outside [offset, offset + expected.size()) must be zero.
void expectOnlyAt(const QByteArray &image, int offset, const QByteArray &expected)
{
    // Compared as hex text so that a mismatch prints readable bytes.
    EXPECT_EQ(image.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
    for (int i = 0; i < image.size(); ++i) {
        if (i >= offset && i < offset + expected.size())
            continue;
        // Stops at the first stray byte. ASSERT leaves only this helper, so the calling test
        // carries on with its next check.
        ASSERT_EQ(image[i], '\0') << "stray byte at " << i;
    }
}

// The values are picked to expose lost width or sign: 70000 needs more than 16 bits, -6 and -1
// need their sign, and i3 and i4 are the two ends of a 32-bit int. The seed goes into nazwa and
// we, so records made with different seeds differ and a swap between table slots would show.
TPPNadzorca populatedNadzorca(int seed)
{
    TPPNadzorca n;
    n.Use = true;
    n.MODE = 2;
    n.nazwa = QStringLiteral("Wtryskarka nr %1 – żółć").arg(seed);
    n.jednostka = QStringLiteral("szt.");
    n.Opis = QStringLiteral("Hala Łódź, linia ŚĆŹ");
    n.we = quint16(seed);
    n.we_reset = 0xFFFF;
    n.we_blok = 3;
    n.we_status = 4;
    n.notwe = true;
    n.filtry = TPPFiltry{5, -6, 70000};
    n.gniazd = 2.5f;
    n.timemode = 1;
    n.timett = 9;
    n.mpczas = 60;
    n.trybczascykl = 1;
    n.tryb_wydajnosc = 3;
    n.tryb_kasowania = 7;
    n.panel_kolor = 3;
    n.lampa_off = true;
    n.use_status = true;
    n.DB = TPPDB{true, 300, true, true, QStringLiteral("Wyłączenie"), QStringLiteral("Włączenie"), true, true};
    n.kasowanie = true;
    n.b2 = true;
    n.b3 = true;
    n.b4 = true;
    n.i1 = -1;
    n.i2 = 2;
    n.i3 = 0x7FFFFFFF;
    n.i4 = int(0x80000000);
    n.st1 = QStringLiteral("zapas 1");
    n.st2 = QStringLiteral("zapas 2");
    return n;
}

// One row of the layout table: set changes a single field of a default record, and expected holds
// the bytes that must then appear at offset.
struct FieldCase
{
    const char *name;
    std::function<void(TPPNadzorca &)> set;
    int offset;
    QByteArray expected;
};

} // namespace

// Works because a default record encodes to zeros only, so whatever is non-zero in the image was
// put there by the one field under test.
TEST(TPPNadzorcaCodec, EachFieldLandsAtItsOffsetAndNowhereElse)
{
    // Numbers are stored low byte first: 0x1234 becomes 34 12, and 300 (0x12C) becomes 2C 01 00
    // 00. The literal for "Łódź" is split before the d because a hex escape would otherwise take d
    // as a further digit.
    const FieldCase cases[] = {
        {"Use", [](TPPNadzorca &n) { n.Use = true; }, 0, bytes({1})},
        {"MODE", [](TPPNadzorca &n) { n.MODE = 2; }, 1, bytes({2})},
        {"nazwa", [](TPPNadzorca &n) { n.nazwa = QStringLiteral("Łódź"); }, 2, shortString("\xA3\xF3" "d\x9F")},
        {"jednostka", [](TPPNadzorca &n) { n.jednostka = QStringLiteral("kg"); }, 103, shortString("kg")},
        {"Opis", [](TPPNadzorca &n) { n.Opis = QStringLiteral("ż"); }, 134, shortString("\xBF")},
        {"we", [](TPPNadzorca &n) { n.we = 0x1234; }, 335, bytes({0x34, 0x12})},
        {"we_status", [](TPPNadzorca &n) { n.we_status = 0xABCD; }, 341, bytes({0xCD, 0xAB})},
        {"notwe", [](TPPNadzorca &n) { n.notwe = true; }, 343, bytes({1})},
        {"top_on", [](TPPNadzorca &n) { n.filtry.top_on = 0x01020304; }, 344, bytes({4, 3, 2, 1})},
        {"top_off", [](TPPNadzorca &n) { n.filtry.top_off = -2; }, 348, bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"tblokada", [](TPPNadzorca &n) { n.filtry.tblokada = 10; }, 352, bytes({10, 0, 0, 0})},
        {"gniazd", [](TPPNadzorca &n) { n.gniazd = 2.5f; }, 356, bytes({0x00, 0x00, 0x20, 0x40})},
        {"timemode", [](TPPNadzorca &n) { n.timemode = 1; }, 360, bytes({1})},
        {"timett", [](TPPNadzorca &n) { n.timett = 9; }, 361, bytes({9, 0, 0, 0})},
        {"mpczas", [](TPPNadzorca &n) { n.mpczas = 0x0100; }, 365, bytes({0, 1, 0, 0})},
        {"trybczascykl", [](TPPNadzorca &n) { n.trybczascykl = 1; }, 369, bytes({1})},
        {"tryb_wydajnosc", [](TPPNadzorca &n) { n.tryb_wydajnosc = 3; }, 370, bytes({3})},
        {"panel_kolor holds 0..3", [](TPPNadzorca &n) { n.panel_kolor = 3; }, 372, bytes({3})},
        {"lampa_off", [](TPPNadzorca &n) { n.lampa_off = true; }, 373, bytes({1})},
        {"use_status", [](TPPNadzorca &n) { n.use_status = true; }, 374, bytes({1})},
        {"DB.replay_use", [](TPPNadzorca &n) { n.DB.replay_use = true; }, 383, bytes({1})},
        {"DB.replay_time after padding", [](TPPNadzorca &n) { n.DB.replay_time = 300; }, 387, bytes({0x2C, 1, 0, 0})},
        {"DB.evon", [](TPPNadzorca &n) { n.DB.evon = true; }, 391, bytes({1})},
        {"DB.evoff", [](TPPNadzorca &n) { n.DB.evoff = true; }, 392, bytes({1})},
        {"DB.ev_txt_off", [](TPPNadzorca &n) { n.DB.ev_txt_off = QStringLiteral("Stop"); }, 393, shortString("Stop")},
        {"DB.ev_txt_on", [](TPPNadzorca &n) { n.DB.ev_txt_on = QStringLiteral("Start"); }, 444, shortString("Start")},
        {"DB.evon_db", [](TPPNadzorca &n) { n.DB.evon_db = true; }, 495, bytes({1})},
        {"DB.evoff_db", [](TPPNadzorca &n) { n.DB.evoff_db = true; }, 496, bytes({1})},
        {"kasowanie", [](TPPNadzorca &n) { n.kasowanie = true; }, 499, bytes({1})},
        {"b4", [](TPPNadzorca &n) { n.b4 = true; }, 502, bytes({1})},
        {"i1", [](TPPNadzorca &n) { n.i1 = 1; }, 503, bytes({1, 0, 0, 0})},
        {"i4", [](TPPNadzorca &n) { n.i4 = 4; }, 515, bytes({4, 0, 0, 0})},
        {"st1", [](TPPNadzorca &n) { n.st1 = QStringLiteral("a"); }, 519, shortString("a")},
        {"st2", [](TPPNadzorca &n) { n.st2 = QStringLiteral("b"); }, 720, shortString("b")},
    };
    for (const FieldCase &c : cases) {
        // Adds the field's name to a failure message, since the rows share the same check lines.
        SCOPED_TRACE(c.name);
        TPPNadzorca n;
        c.set(n);
        const QByteArray image = n.encode();
        ASSERT_EQ(image.size(), 921);
        expectOnlyAt(image, c.offset, c.expected);
        // Decode returns an optional; an empty one compares unequal to n, so a refused image fails
        // here too.
        EXPECT_EQ(TPPNadzorca::decode(image), n);
    }
}

TEST(TPPNadzorcaCodec, PopulatedRecordRoundTrips)
{
    const TPPNadzorca n = populatedNadzorca(17);
    const QByteArray image = n.encode();
    const std::optional<TPPNadzorca> back = TPPNadzorca::decode(image);
    // Must hold before the dereferences below, which are undefined on an empty optional.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, n);
    // Comparing bytes as well catches a difference that the record's own equality might not look
    // at.
    EXPECT_EQ(back->encode(), image);

    // The buffer starts non-zero, so a byte that encodeTo skipped would still read EE.
    QByteArray dirty(921, '\xEE');
    n.encodeTo(dirty.data());
    EXPECT_EQ(dirty, image) << "encodeTo writes every byte, reserved ones included";
}

// Forty letters go into a field of 30 and are cut to 30, while 100 letters exactly fill nazwa and
// come back whole. Were capacity counted in UTF-8, where these letters take two bytes, both texts
// would be cut at half that length.
TEST(TPPNadzorcaCodec, StringCapacityCountsBytesOfPolishText)
{
    TPPNadzorca n;
    n.jednostka = QString(40, QChar(0x017C)); // 'ż', one byte each in code page 1250
    n.nazwa = QStringLiteral("ą").repeated(100);
    const QByteArray image = n.encode();
    EXPECT_EQ(quint8(image[103]), 30);
    EXPECT_EQ(image.mid(104, 30), QByteArray(30, '\xBF'));
    EXPECT_EQ(quint8(image[2]), 100); // exactly full
    EXPECT_EQ(image[134], '\0');      // the next field is untouched

    const TPPNadzorca back = *TPPNadzorca::decode(image);
    EXPECT_EQ(back.jednostka, QString(30, QChar(0x017C)));
    EXPECT_EQ(back.nazwa, n.nazwa);
}

TEST(TPPNadzorcaCodec, StoredGarbageInReservedBytesAndBehindTextsIsWrittenBackAsZero)
{
    const TPPNadzorca n = populatedNadzorca(3);
    const QByteArray clean = n.encode();
    QByteArray dirty = clean;
    // The last two indexes lie inside the 100-byte text area of nazwa but past its 22 characters:
    // one in the middle of the fill, one on the field's last byte.
    for (int i : {375, 376, 377, 378, 379, 380, 381, 382, // status_txt_off, status_txt_on
                  384, 385, 386, 497, 498,                // TPPDB padding
                  2 + 1 + 60, 2 + 100})                   // behind the text of nazwa
        dirty[i] = '\xEE';

    const TPPNadzorca read = *TPPNadzorca::decode(dirty);
    EXPECT_EQ(read, n);
    EXPECT_EQ(read.encode(), clean);
}

// Each buffer is exactly one byte short of its full size: 921, 66 * 921 = 60786, and 1691.
TEST(TPPNadzorcaCodec, ShortInputIsRejected)
{
    EXPECT_FALSE(TPPNadzorca::decode(QByteArray(920, '\0')).has_value());
    EXPECT_FALSE(decodeKonfigNadzorcow(QByteArray(60785, '\0')).has_value());
    EXPECT_FALSE(TPPUstawienia::decode(QByteArray(1690, '\0')).has_value());
}

// Record i starts at i * 921, with nothing in front of the table. Slot 0 stays at its default but
// still takes up 921 bytes, so record 1 starts at 921 and the last one, 65, at 59865.
TEST(KonfigNadzorcowCodec, RecordsFollowEachOtherByIndex)
{
    KonfigNadzorcow konfig{};
    konfig[1] = populatedNadzorca(1);
    konfig[64] = populatedNadzorca(64);
    konfig[65].we = 0x0102;
    const QByteArray image = encodeKonfigNadzorcow(konfig);
    ASSERT_EQ(image.size(), 60786);
    EXPECT_EQ(image.mid(0, 921), QByteArray(921, '\0'));
    EXPECT_EQ(image.mid(921, 921), konfig[1].encode());
    EXPECT_EQ(image.mid(64 * 921, 921), konfig[64].encode());
    EXPECT_EQ(image.mid(65 * 921 + 335, 2), bytes({2, 1}));

    EXPECT_EQ(decodeKonfigNadzorcow(image), konfig);
}

TEST(TPPUstawieniaCodec, FieldsLandAtTheirOffsetsAndReservedStaysZero)
{
    TPPUstawienia u;
    u.firma = QStringLiteral("Zakład Śląsk");
    u.schemat_zmian = 2;
    // Reversed order gives each position a value different from its index, so storing the index
    // instead would fail. The entry for position i lies at 405 + 4 * i: position 1 at 409 holds
    // 64, position 64 at 661 holds 1.
    for (int i = 1; i <= 64; ++i)
        u.kolejnosc[size_t(i)] = 65 - i;
    u.haslo_zamkniecia_on = true;
    u.haslo_kasowania_on = true;
    u.haslo_zamkniecia = QStringLiteral("$H1$zamk");
    u.haslo_kasowania = QStringLiteral("kasuj");
    const QByteArray image = u.encode();
    ASSERT_EQ(image.size(), 1691);

    // Twelve characters plus the length byte make 13. The literal is split after B3 because the
    // following "ad" would be read as hex digits.
    EXPECT_EQ(image.mid(0, 13), shortString("Zak\xB3" "ad \x8Cl\xB9sk"));
    EXPECT_EQ(image[101], '\x02');
    EXPECT_EQ(image.mid(102, 303 + 4), QByteArray(307, '\0')); // reserved and the unused kolejnosc slot
    EXPECT_EQ(image.mid(409, 4), bytes({64, 0, 0, 0}));         // list position 1
    EXPECT_EQ(image.mid(661, 4), bytes({1, 0, 0, 0}));          // list position 64
    EXPECT_EQ(image.mid(665, 202), QByteArray(202, '\0'));
    EXPECT_EQ(image.mid(867, 2), bytes({1, 1}));
    EXPECT_EQ(image.mid(869, 420), QByteArray(420, '\0'));
    EXPECT_EQ(image.mid(1289, 9), shortString("$H1$zamk"));
    EXPECT_EQ(image.mid(1490, 6), shortString("kasuj"));

    QByteArray dirty = image;
    // Hits the first and last bytes of the reserved ranges and of the unused slot 0 (405 and 408).
    // Decoding must ignore them, and encoding again must give zeros there.
    for (int i : {102, 300, 404, 405, 408, 665, 866, 869, 1288})
        dirty[i] = '\x55';
    const TPPUstawienia back = *TPPUstawienia::decode(dirty);
    EXPECT_EQ(back, u);
    EXPECT_EQ(back.encode(), image);

    // Reuses the buffer that still holds the 55 bytes, so a reserved byte left unwritten would
    // show.
    u.encodeTo(dirty.data());
    EXPECT_EQ(dirty, image) << "encodeTo writes every byte, reserved ones included";
}

TEST(StationIniSettings, KeysAndDefaults)
{
    constexpr quint8 Off = TGlobalVar::PortmodeOff;
    struct Case
    {
        const char *name;
        QByteArray ini; // empty: no file at all
        StationIniSettings expected;
    };
    // Expected values run portmode, port number, timeout, zablokuj, then the rejected portmode and
    // timeout texts. Port 260 is 0x104, so its low byte 4 is kept, whereas an unusable portmode
    // turns into Off and its text is reported. The "all keys" row also shows that the case of
    // section and key names does not matter.
    const Case cases[] = {
        {"no file", {}, {0, 1, 20, false, {}, {}}},
        {"no [interface] section", "[blokada]\nzablokuj=1\n", {0, 1, 20, true, {}, {}}},
        {"all keys", "[Interface]\nPortMode=3\nportnr=2\ntimeout=45\n[blokada]\nzablokuj=0\n", {3, 2, 45, false, {}, {}}},
        {"blank values count as missing", "[interface]\nportmode=\ntimeout= \n", {0, 1, 20, false, {}, {}}},
        {"only the low byte of the port number is kept", "[interface]\nportnr=260\n", {0, 4, 20, false, {}, {}}},
        // An unusable portmode is neither a port nor the simulator: its low byte would be one of them.
        {"portmode above 4", "[interface]\nportmode=5\n", {Off, 1, 20, false, QStringLiteral("5"), {}}},
        {"portmode 257, low byte 1", "[interface]\nportmode=257\n", {Off, 1, 20, false, QStringLiteral("257"), {}}},
        {"portmode 256, low byte 0", "[interface]\nportmode=256\n", {Off, 1, 20, false, QStringLiteral("256"), {}}},
        {"negative portmode", "[interface]\nportmode=-1\n", {Off, 1, 20, false, QStringLiteral("-1"), {}}},
        {"portmode that is no number", "[interface]\nportmode=dwa\n", {Off, 1, 20, false, QStringLiteral("dwa"), {}}},
        // A link that must answer within 0 seconds would be lost every second: the default holds.
        {"timeout 0", "[interface]\ntimeout=0\n", {0, 1, 20, false, {}, QStringLiteral("0")}},
        {"negative timeout", "[interface]\ntimeout=-5\n", {0, 1, 20, false, {}, QStringLiteral("-5")}},
        {"timeout that is no number", "[interface]\ntimeout=1m\n", {0, 1, 20, false, {}, QStringLiteral("1m")}},
        {"timeout of 1 second", "[interface]\ntimeout=1\n", {0, 1, 1, false, {}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's settings.ini from being read by the next.
        TempFolder folder;
        if (!c.ini.isEmpty())
            folder.write(QStringLiteral("settings.ini"), c.ini);
        const StationIniSettings s = readStationIniSettings(folder.filePath(QStringLiteral("settings.ini")));
        EXPECT_EQ(s.portmode, c.expected.portmode);
        EXPECT_EQ(s.port_nr, c.expected.port_nr);
        EXPECT_EQ(s.port_timeout, c.expected.port_timeout);
        EXPECT_EQ(s.zablokuj, c.expected.zablokuj);
        EXPECT_EQ(s.badPortmode, c.expected.badPortmode);
        EXPECT_EQ(s.badTimeout, c.expected.badTimeout);

        TGlobalVar globalVar;
        // The global state must receive the values already corrected by the reader: for
        // portmode=257 it gets Off, not 257 or 1, and for timeout=0 it gets 20.
        s.applyTo(globalVar);
        EXPECT_EQ(globalVar.portmode, c.expected.portmode);
        EXPECT_EQ(globalVar.port_nr, c.expected.port_nr);
        EXPECT_EQ(globalVar.port_timeout, c.expected.port_timeout);
    }
}

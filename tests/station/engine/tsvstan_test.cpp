/*
 * Pins the byte layout of a 4400-byte TSVStan record and of the 65-record image built from such
 * records. A table sets one field at a time and checks its bytes at a fixed offset, then a
 * populated record goes through encode() and decode() with junk in the gaps between fields. The
 * last test ties a record's index in the image to its supervisor number. If an offset here has to
 * change, counters files saved earlier no longer read back correctly.
 */
#include "station/engine/tsvstan.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

QByteArray frame(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Numbers are stored least significant byte first. The float 2.5 is 0x40200000 and so appears
// below as 00 00 20 40.
const QByteArray Int7 = frame({7, 0, 0, 0});
const QByteArray FloatTwoAndAHalf = frame({0x00, 0x00, 0x20, 0x40});
const QByteArray DoubleOneAndAHalf = frame({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}); // 1.5 as a 64-bit double

// The seed reaches just four counters, which is enough to tell records 1 and 64 apart in the image
// test. With seed 4, cykle_mc is 4001 and sztuki_mc is 10002.5.
TSVStan populatedStan(int seed)
{
    TSVStan s;
    s.b0 = true;
    s.b1 = true;
    s.cykle_mc = seed * 1000 + 1;
    s.cykle_zm = seed * 100 + 2;
    s.cykle_pr = seed + 3;
    s.sztuki_mc = 2.5f * float(s.cykle_mc);
    s.sztuki_zm = 0.75f;
    s.sztuki_pr = -1.25f;
    s.praca_mc = 100000;
    s.praca_zm = 20000;
    s.praca_pr = 300;
    s.mp_mc = 4;
    s.mp_zm = 5;
    s.mp_pr = 6;
    s.postoj_mc = 7;
    s.postoj_zm = 8;
    s.postoj_pr = 9;
    s.czas_cyklu = 450;
    s.wydajnosc = 1200;
    s.d_l = 11;
    s.d_g = 27.5f;
    s.d_tmp = 12;
    s.d_time = 13;
    s.d_none = 14;
    s.h_cykle = 15;
    s.h_praca = 3599;
    // The first hour gets -1 work seconds so that a negative number is covered too.
    for (int n = 0; n < TSVStan::Lista24hCount; ++n)
        s.lista24h[size_t(n)] = TLista24hItem{true, quint8(n), n * 100, n == 0 ? -1 : n};
    for (int n = 0; n < TSVStan::EventListCount; ++n)
        s.eventlist[size_t(n)] = TEventListItem{quint8(1 + n % 4), n * 60, TDateTime(46000.0 + n / 24.0)};
    s.t_zbocze = TDateTime::encode(2026, 1, 5, 8, 0, 1);
    s.t_stop = TDateTime::encode(2026, 1, 5, 7, 59, 0);
    s.t_reset = TDateTime::encode(2026, 1, 1);
    s.st_praca = true;
    s.st_postoj = true;
    s.sek_godz = 3599;
    for (int n = 0; n < TSVStan::TrendCount; ++n)
        s.trend[size_t(n)] = quint8(n % 5);
    for (int n = 0; n < TSVStan::WydProbkiCount; ++n)
        s.wyd_probki[size_t(n)] = float(n) * 0.5f;
    s.t_trend = TDateTime(46027.25);
    s.t_wyd = TDateTime(46027.5);
    return s;
}

// One row of the layout table: set changes a field on a default record, and expected holds the
// bytes that must then stand at offset.
struct StateFieldCase
{
    const char *name;
    std::function<void(TSVStan &)> set;
    int offset;
    QByteArray expected;
};

} // namespace

TEST(TSVStanCodec, EachFieldLandsAtItsOffsetAndNowhereElse)
{
    // A list entry's offset is the list's start plus entry size times index. The 24 hours of 12
    // bytes run from 104 to 391 and the 20 events of 16 bytes from 392 to 711, which is why
    // t_zbocze sits at 712. Within an event the time comes 8 bytes in, after typ, three filler
    // bytes and the value.
    const StateFieldCase cases[] = {
        {"b0", [](TSVStan &s) { s.b0 = true; }, 0, frame({1})},
        {"b1", [](TSVStan &s) { s.b1 = true; }, 1, frame({1})},
        {"cykle_mc", [](TSVStan &s) { s.cykle_mc = 7; }, 4, Int7},
        {"cykle_pr", [](TSVStan &s) { s.cykle_pr = 7; }, 12, Int7},
        {"sztuki_mc", [](TSVStan &s) { s.sztuki_mc = 2.5f; }, 16, FloatTwoAndAHalf},
        {"sztuki_pr", [](TSVStan &s) { s.sztuki_pr = 2.5f; }, 24, FloatTwoAndAHalf},
        {"praca_zm", [](TSVStan &s) { s.praca_zm = 7; }, 32, Int7},
        {"mp_mc", [](TSVStan &s) { s.mp_mc = 7; }, 40, Int7},
        {"postoj_pr", [](TSVStan &s) { s.postoj_pr = 7; }, 60, Int7},
        {"czas_cyklu", [](TSVStan &s) { s.czas_cyklu = 7; }, 64, Int7},
        {"wydajnosc", [](TSVStan &s) { s.wydajnosc = 7; }, 68, Int7},
        {"d_l", [](TSVStan &s) { s.d_l = 7; }, 76, Int7},
        {"d_g", [](TSVStan &s) { s.d_g = 2.5f; }, 80, FloatTwoAndAHalf},
        {"d_none", [](TSVStan &s) { s.d_none = 7; }, 92, Int7},
        {"h_cykle", [](TSVStan &s) { s.h_cykle = 7; }, 96, Int7},
        {"h_praca", [](TSVStan &s) { s.h_praca = 7; }, 100, Int7},
        {"lista24h entry 1", [](TSVStan &s) { s.lista24h[0] = {true, 13, 0x0E10, -1}; }, 104,
         frame({1, 13, 0, 0, 0x10, 0x0E, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"lista24h entry 24", [](TSVStan &s) { s.lista24h[23].cykle = 7; }, 104 + 12 * 23 + 8, Int7},
        {"eventlist entry 1", [](TSVStan &s) { s.eventlist[0] = {1, 7, TDateTime(1.5)}; }, 392,
         frame({1, 0, 0, 0}) + Int7 + DoubleOneAndAHalf},
        {"eventlist entry 20", [](TSVStan &s) { s.eventlist[19].czas = TDateTime(1.5); }, 392 + 16 * 19 + 8,
         DoubleOneAndAHalf},
        {"t_zbocze", [](TSVStan &s) { s.t_zbocze = TDateTime(1.5); }, 712, DoubleOneAndAHalf},
        {"t_stop", [](TSVStan &s) { s.t_stop = TDateTime(1.5); }, 720, DoubleOneAndAHalf},
        {"t_reset", [](TSVStan &s) { s.t_reset = TDateTime(1.5); }, 728, DoubleOneAndAHalf},
        {"st_praca", [](TSVStan &s) { s.st_praca = true; }, 744, frame({1})},
        {"st_mp", [](TSVStan &s) { s.st_mp = true; }, 745, frame({1})},
        {"st_postoj", [](TSVStan &s) { s.st_postoj = true; }, 746, frame({1})},
        {"sek_godz", [](TSVStan &s) { s.sek_godz = 7; }, 748, Int7},
        {"trend sample 1", [](TSVStan &s) { s.trend[0] = 3; }, 753, frame({3})},
        {"trend sample 720", [](TSVStan &s) { s.trend[719] = 4; }, 1472, frame({4})},
        {"wyd_probki sample 1", [](TSVStan &s) { s.wyd_probki[0] = 2.5f; }, 1480, FloatTwoAndAHalf},
        {"wyd_probki sample 240", [](TSVStan &s) { s.wyd_probki[239] = 2.5f; }, 2436, FloatTwoAndAHalf},
        {"t_trend", [](TSVStan &s) { s.t_trend = TDateTime(1.5); }, 4360, DoubleOneAndAHalf},
        {"t_wyd", [](TSVStan &s) { s.t_wyd = TDateTime(1.5); }, 4368, DoubleOneAndAHalf},
    };
    for (const StateFieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSVStan s;
        c.set(s);
        const QByteArray image = s.encode();
        ASSERT_EQ(image.size(), 4400);
        EXPECT_EQ(image.mid(c.offset, c.expected.size()).toHex(' '), c.expected.toHex(' '));
        // Blanks the field just checked. All the rest must be zero, which also requires a default
        // record to encode as 4400 zero bytes.
        QByteArray rest = image;
        rest.replace(c.offset, c.expected.size(), QByteArray(c.expected.size(), '\0'));
        EXPECT_EQ(rest, QByteArray(4400, '\0')) << "stray bytes outside the field";
        EXPECT_EQ(TSVStan::decode(image), s);
    }
}

TEST(TSVStanCodec, PopulatedRecordRoundTripsAndReservedGarbageIsDropped)
{
    const TSVStan s = populatedStan(4);
    const QByteArray clean = s.encode();
    EXPECT_EQ(TSVStan::decode(clean), s);

    QByteArray dirty = clean;
    // These offsets lie in the gaps between fields, many at the edges: 1473 and 1479 bound the gap
    // between trend, which ends at 1472, and wyd_probki, which starts at 1480. Reading a
    // neighbouring field one byte off would pick up the junk.
    for (int i : {2, 3, 72, 75, 736, 743, 747, 752, 1473, 1479, 2440, 3000, 4359, 4376, 4399})
        dirty[i] = '\x5A';
    const TSVStan read = *TSVStan::decode(dirty);
    EXPECT_EQ(read, s);
    EXPECT_EQ(read.encode(), clean);

    // One byte short of a full record gives an empty optional instead of a partly filled record.
    EXPECT_FALSE(TSVStan::decode(clean.left(4399)).has_value());
}

TEST(StanyNadzorcowCodec, RecordIndexIsTheSupervisorNumber)
{
    auto stany = std::make_unique<StanyNadzorcow>();
    (*stany)[1] = populatedStan(1);
    (*stany)[64] = populatedStan(64);
    // Filled with non-zero bytes first, so the zeros expected in record 0 show that the encoder
    // writes the whole record, gaps included.
    QByteArray image(286000, '\x77');
    encodeStanyNadzorcow(*stany, image.data());

    EXPECT_EQ(image.left(4400), QByteArray(4400, '\0'));
    EXPECT_EQ(image.mid(4400, 4400), (*stany)[1].encode());
    EXPECT_EQ(image.mid(64 * 4400, 4400), (*stany)[64].encode());

    auto back = std::make_unique<StanyNadzorcow>();
    decodeStanyNadzorcow(image.constData(), *back);
    EXPECT_EQ(*back, *stany);
}

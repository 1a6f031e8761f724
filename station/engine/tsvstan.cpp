/*
 * Translates supervisor counters between the in-memory TSVStan and a fixed 4,400-byte record, and
 * whole 65-record arrays to and from the counters file image. Encoding and decoding share one
 * table of byte offsets, so the stored layout does not depend on how the compiler arranges the
 * struct. The array functions walk the supervisors and hand each record to encodeTo or decodeFrom.
 * Nothing is kept between calls: the caller owns the buffers and must size them, and only decode
 * checks a length.
 */
#include "station/engine/tsvstan.h"

#include "station/engine/recordfields.h"

using namespace RecordFields;

namespace {

// Byte positions inside one record. They are part of the file format: changing a number makes
// counters files already on disc read back wrongly, while reordering the members of TSVStan does
// no harm. Bytes 72 to 75 and 736 to 743 belong to no field.
constexpr int SB0 = 0, SB1 = 1, SCykleMc = 4, SCykleZm = 8, SCyklePr = 12, SSztukiMc = 16, SSztukiZm = 20,
              SSztukiPr = 24, SPracaMc = 28, SPracaZm = 32, SPracaPr = 36, SMpMc = 40, SMpZm = 44, SMpPr = 48,
              SPostojMc = 52, SPostojZm = 56, SPostojPr = 60, SCzasCyklu = 64, SWydajnosc = 68, SDL = 76,
              SDG = 80, SDTmp = 84, SDTime = 88, SDNone = 92, SHCykle = 96, SHPraca = 100, SLista24h = 104,
              SEventList = 392, STZbocze = 712, STStop = 720, STReset = 728, SStPraca = 744, SStMp = 745,
              SStPostoj = 746, SSekGodz = 748, STrend = 753, SWydProbki = 1480, STTrend = 4360, STWyd = 4368;
// These checks tie the arrays to what follows them: 24 hourly entries of 12 bytes from 104 end at
// 392, and 20 events of 16 bytes end at 712. The literals 7, 1920 and 24 are reserved bytes.
// Changing an array's length therefore stops the build until the layout is reconsidered. The
// single-value offsets are not covered.
static_assert(SLista24h + TSVStan::Lista24hCount * TLista24hItem::Size == SEventList);
static_assert(SEventList + TSVStan::EventListCount * TEventListItem::Size == STZbocze);
static_assert(STrend + TSVStan::TrendCount + 7 == SWydProbki);
static_assert(SWydProbki + 4 * TSVStan::WydProbkiCount + 1920 == STTrend);
static_assert(STWyd + 8 + 24 == TSVStan::Size);

// Offsets relative to the start of one list entry, not of the record.
constexpr int LJest = 0, LGodzina = 1, LPraca = 4, LCykle = 8;
constexpr int ETyp = 0, EWartosc = 4, ECzas = 8;

} // namespace

// Needs room for Size bytes at rec; the field order below is free because each value goes to its
// own offset.
void TSVStan::encodeTo(char *rec) const
{
    // Must come first: the gaps have no put call of their own, so in a reused buffer they would
    // otherwise keep old bytes.
    zero(rec, 0, Size);
    putBool(rec, SB0, b0);
    putBool(rec, SB1, b1);
    putI32(rec, SCykleMc, cykle_mc);
    putI32(rec, SCykleZm, cykle_zm);
    putI32(rec, SCyklePr, cykle_pr);
    putF32(rec, SSztukiMc, sztuki_mc);
    putF32(rec, SSztukiZm, sztuki_zm);
    putF32(rec, SSztukiPr, sztuki_pr);
    putI32(rec, SPracaMc, praca_mc);
    putI32(rec, SPracaZm, praca_zm);
    putI32(rec, SPracaPr, praca_pr);
    putI32(rec, SMpMc, mp_mc);
    putI32(rec, SMpZm, mp_zm);
    putI32(rec, SMpPr, mp_pr);
    putI32(rec, SPostojMc, postoj_mc);
    putI32(rec, SPostojZm, postoj_zm);
    putI32(rec, SPostojPr, postoj_pr);
    putI32(rec, SCzasCyklu, czas_cyklu);
    putI32(rec, SWydajnosc, wydajnosc);
    putI32(rec, SDL, d_l);
    putF32(rec, SDG, d_g);
    putI32(rec, SDTmp, d_tmp);
    putI32(rec, SDTime, d_time);
    putI32(rec, SDNone, d_none);
    putI32(rec, SHCykle, h_cykle);
    putI32(rec, SHPraca, h_praca);
    // Element 0 lands at byte 104 and element 23 at 380, ending where the event list begins.
    for (int n = 0; n < Lista24hCount; ++n) {
        const TLista24hItem &item = lista24h[size_t(n)];
        char *entry = rec + SLista24h + n * TLista24hItem::Size;
        putBool(entry, LJest, item.jest);
        putU8(entry, LGodzina, item.godzina);
        putI32(entry, LPraca, item.praca);
        putI32(entry, LCykle, item.cykle);
    }
    for (int n = 0; n < EventListCount; ++n) {
        const TEventListItem &item = eventlist[size_t(n)];
        char *entry = rec + SEventList + n * TEventListItem::Size;
        putU8(entry, ETyp, item.typ);
        putI32(entry, EWartosc, item.wartosc);
        putDateTime(entry, ECzas, item.czas);
    }
    putDateTime(rec, STZbocze, t_zbocze);
    putDateTime(rec, STStop, t_stop);
    putDateTime(rec, STReset, t_reset);
    // The flags take one byte each, 744 to 746; byte 747 stays zero and sek_godz starts at 748.
    putBool(rec, SStPraca, st_praca);
    putBool(rec, SStMp, st_mp);
    putBool(rec, SStPostoj, st_postoj);
    putI32(rec, SSekGodz, sek_godz);
    // One byte per sample, from 753 to 1472.
    for (int n = 0; n < TrendCount; ++n)
        putU8(rec, STrend + n, trend[size_t(n)]);
    for (int n = 0; n < WydProbkiCount; ++n)
        putF32(rec, SWydProbki + 4 * n, wyd_probki[size_t(n)]);
    putDateTime(rec, STTrend, t_trend);
    putDateTime(rec, STWyd, t_wyd);
}

// Assigns each field of s, so a reused record keeps nothing from its earlier contents. A field
// added to TSVStan needs a line both here and in encodeTo, or it is lost over a save and load.
void TSVStan::decodeFrom(const char *rec, TSVStan &s)
{
    s.b0 = getBool(rec, SB0);
    s.b1 = getBool(rec, SB1);
    s.cykle_mc = getI32(rec, SCykleMc);
    s.cykle_zm = getI32(rec, SCykleZm);
    s.cykle_pr = getI32(rec, SCyklePr);
    s.sztuki_mc = getF32(rec, SSztukiMc);
    s.sztuki_zm = getF32(rec, SSztukiZm);
    s.sztuki_pr = getF32(rec, SSztukiPr);
    s.praca_mc = getI32(rec, SPracaMc);
    s.praca_zm = getI32(rec, SPracaZm);
    s.praca_pr = getI32(rec, SPracaPr);
    s.mp_mc = getI32(rec, SMpMc);
    s.mp_zm = getI32(rec, SMpZm);
    s.mp_pr = getI32(rec, SMpPr);
    s.postoj_mc = getI32(rec, SPostojMc);
    s.postoj_zm = getI32(rec, SPostojZm);
    s.postoj_pr = getI32(rec, SPostojPr);
    s.czas_cyklu = getI32(rec, SCzasCyklu);
    s.wydajnosc = getI32(rec, SWydajnosc);
    s.d_l = getI32(rec, SDL);
    s.d_g = getF32(rec, SDG);
    s.d_tmp = getI32(rec, SDTmp);
    s.d_time = getI32(rec, SDTime);
    s.d_none = getI32(rec, SDNone);
    s.h_cykle = getI32(rec, SHCykle);
    s.h_praca = getI32(rec, SHPraca);
    for (int n = 0; n < Lista24hCount; ++n) {
        TLista24hItem &item = s.lista24h[size_t(n)];
        const char *entry = rec + SLista24h + n * TLista24hItem::Size;
        item.jest = getBool(entry, LJest);
        item.godzina = getU8(entry, LGodzina);
        item.praca = getI32(entry, LPraca);
        item.cykle = getI32(entry, LCykle);
    }
    for (int n = 0; n < EventListCount; ++n) {
        TEventListItem &item = s.eventlist[size_t(n)];
        const char *entry = rec + SEventList + n * TEventListItem::Size;
        item.typ = getU8(entry, ETyp);
        item.wartosc = getI32(entry, EWartosc);
        item.czas = getDateTime(entry, ECzas);
    }
    s.t_zbocze = getDateTime(rec, STZbocze);
    s.t_stop = getDateTime(rec, STStop);
    s.t_reset = getDateTime(rec, STReset);
    s.st_praca = getBool(rec, SStPraca);
    s.st_mp = getBool(rec, SStMp);
    s.st_postoj = getBool(rec, SStPostoj);
    s.sek_godz = getI32(rec, SSekGodz);
    for (int n = 0; n < TrendCount; ++n)
        s.trend[size_t(n)] = getU8(rec, STrend + n);
    // Four bytes per sample: element 239 is read at 1480 + 956 = 2436, and the reserved range
    // begins at 2440.
    for (int n = 0; n < WydProbkiCount; ++n)
        s.wyd_probki[size_t(n)] = getF32(rec, SWydProbki + 4 * n);
    s.t_trend = getDateTime(rec, STTrend);
    s.t_wyd = getDateTime(rec, STWyd);
}

QByteArray TSVStan::encode() const
{
    return encodeRecord(*this);
}

// decodeFrom fills a record the caller owns, so the engine can reuse one: not decodeRecord's shape.
std::optional<TSVStan> TSVStan::decode(QByteArrayView bytes)
{
    // 4,399 bytes give no record; with 8,800 the first 4,400 are decoded and the rest is ignored.
    if (bytes.size() < Size)
        return std::nullopt;
    TSVStan s;
    decodeFrom(bytes.data(), s);
    return s;
}

void encodeStanyNadzorcow(const StanyNadzorcow &stany, char *dest)
{
    // Supervisor numbers double as record positions: record 64 starts at 281,600 and ends at
    // 286,000. Record 0 is written too, which keeps the others in place.
    for (size_t i = 0; i < stany.size(); ++i)
        stany[i].encodeTo(dest + i * TSVStan::Size);
}

void decodeStanyNadzorcow(const char *src, StanyNadzorcow &stany)
{
    for (size_t i = 0; i < stany.size(); ++i)
        TSVStan::decodeFrom(src + i * TSVStan::Size, stany[i]);
}

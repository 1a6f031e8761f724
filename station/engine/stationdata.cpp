/*
 * Turns the supervisor and station settings records into fixed-layout byte images and back, and
 * reads and writes the station's keys in the ini file. The offset tables below are the stored
 * format: an encoder and its decoder use the same constants, so a field moved in one place moves
 * in both. The public encode and decode calls go through the templates of recordfields.h, which
 * supply the buffer or check its length before encodeTo or decodeFrom touches raw memory. The ini
 * part has two layers: the values as stored, and on top of them the checked settings that are
 * copied into the globals.
 */
#include "station/engine/stationdata.h"

#include "framework/helpers/tinifile.h"
#include "station/engine/recordfields.h"

#include <limits>

using namespace RecordFields;

namespace {

// TPPFiltry, relative to its own start.
constexpr int FiltryTopOn = 0, FiltryTopOff = 4, FiltryTblokada = 8;

// TPPDB, relative to its own start; 1..3 and 114..115 are alignment padding.
constexpr int DbReplayUse = 0, DbReplayTime = 4, DbEvon = 8, DbEvoff = 9, DbEvTxtOff = 10, DbEvTxtOn = 61,
              DbEvonDb = 112, DbEvoffDb = 113;
// Characters only. The length byte in front makes each text 51 bytes, which is why the two texts
// start at 10 and 61 and the next field at 112.
constexpr int DbTextCapacity = 50;

// TPPNadzorca.
constexpr int NUse = 0, NMode = 1, NNazwa = 2, NJednostka = 103, NOpis = 134, NWe = 335, NWeReset = 337,
              NWeBlok = 339, NWeStatus = 341, NNotwe = 343, NFiltry = 344, NGniazd = 356, NTimemode = 360,
              NTimett = 361, NMpczas = 365, NTrybczascykl = 369, NTrybWydajnosc = 370, NTrybKasowania = 371,
              NPanelKolor = 372, NLampaOff = 373, NUseStatus = 374, NStatusTxtOff = 375, NStatusTxtOn = 379,
              NDb = 383, NKasowanie = 499, NB2 = 500, NB3 = 501, NB4 = 502, NI1 = 503, NI2 = 507, NI3 = 511,
              NI4 = 515, NSt1 = 519, NSt2 = 720;
// A nested record must end exactly where the next field starts: 344 + 12 = 356. If its Size
// changes, the build stops here instead of the later fields being read from shifted positions.
static_assert(NFiltry + TPPFiltry::Size == NGniazd);
// 383 + 116 = 499.
static_assert(NDb + TPPDB::Size == NKasowanie);
// The last text closes the record: 720 + 1 length byte + 200 characters = 921.
static_assert(NSt2 + 1 + 200 == TPPNadzorca::Size);
static_assert(NStatusTxtOn + 4 == NDb);

// TPPUstawienia.
constexpr int UFirma = 0, USchematZmian = 101, UKolejnosc = 405, UHasloZamknieciaOn = 867,
              UHasloKasowaniaOn = 868, UHasloZamkniecia = 1289, UHasloKasowania = 1490;
// 65 slots of 4 bytes, slot 0 included, then 202 reserved bytes: 405 + 260 + 202 = 867.
static_assert(UKolejnosc + 4 * 65 + 202 == UHasloZamknieciaOn);
static_assert(UHasloKasowania + 1 + 200 == TPPUstawienia::Size);

// rec points at the nested record's own start, not at the supervisor record. The three numbers
// fill all 12 bytes, so nothing has to be zeroed first.
void encodeFiltry(const TPPFiltry &f, char *rec)
{
    putI32(rec, FiltryTopOn, f.top_on);
    putI32(rec, FiltryTopOff, f.top_off);
    putI32(rec, FiltryTblokada, f.tblokada);
}

TPPFiltry decodeFiltry(const char *rec)
{
    TPPFiltry f;
    f.top_on = getI32(rec, FiltryTopOn);
    f.top_off = getI32(rec, FiltryTopOff);
    f.tblokada = getI32(rec, FiltryTblokada);
    return f;
}

// rec is the start of the nested record. Zeroing first gives the padding bytes a fixed value, so
// equal settings always encode to equal bytes.
void encodeDb(const TPPDB &d, char *rec)
{
    zero(rec, 0, TPPDB::Size);
    putBool(rec, DbReplayUse, d.replay_use);
    putI32(rec, DbReplayTime, d.replay_time);
    putBool(rec, DbEvon, d.evon);
    putBool(rec, DbEvoff, d.evoff);
    putString(rec, DbEvTxtOff, DbTextCapacity, d.ev_txt_off);
    putString(rec, DbEvTxtOn, DbTextCapacity, d.ev_txt_on);
    putBool(rec, DbEvonDb, d.evon_db);
    putBool(rec, DbEvoffDb, d.evoff_db);
}

// Flags are normalised on the way in: a stored byte of 5 reads as true and would be written back
// as 1. The padding is not looked at.
TPPDB decodeDb(const char *rec)
{
    TPPDB d;
    d.replay_use = getBool(rec, DbReplayUse);
    d.replay_time = getI32(rec, DbReplayTime);
    d.evon = getBool(rec, DbEvon);
    d.evoff = getBool(rec, DbEvoff);
    d.ev_txt_off = getString(rec, DbEvTxtOff, DbTextCapacity);
    d.ev_txt_on = getString(rec, DbEvTxtOn, DbTextCapacity);
    d.evon_db = getBool(rec, DbEvonDb);
    d.evoff_db = getBool(rec, DbEvoffDb);
    return d;
}

} // namespace

// dest must have room for 921 bytes. The nested encoders get a pointer moved to their own start,
// so top_off, for example, lands at 344 + 4 = 348.
void TPPNadzorca::encodeTo(char *rec) const
{
    // Must come before the field writes. It is what gives the bytes without a field, 375 to 382,
    // their zero value.
    zero(rec, 0, Size);
    putBool(rec, NUse, Use);
    putU8(rec, NMode, MODE);
    putString(rec, NNazwa, 100, nazwa);
    putString(rec, NJednostka, 30, jednostka);
    putString(rec, NOpis, 200, Opis);
    putU16(rec, NWe, we);
    putU16(rec, NWeReset, we_reset);
    putU16(rec, NWeBlok, we_blok);
    putU16(rec, NWeStatus, we_status);
    putBool(rec, NNotwe, notwe);
    encodeFiltry(filtry, rec + NFiltry);
    putF32(rec, NGniazd, gniazd);
    putU8(rec, NTimemode, timemode);
    putI32(rec, NTimett, timett);
    putI32(rec, NMpczas, mpczas);
    putU8(rec, NTrybczascykl, trybczascykl);
    putU8(rec, NTrybWydajnosc, tryb_wydajnosc);
    putU8(rec, NTrybKasowania, tryb_kasowania);
    putU8(rec, NPanelKolor, panel_kolor);
    putBool(rec, NLampaOff, lampa_off);
    putBool(rec, NUseStatus, use_status);
    // NStatusTxtOff and NStatusTxtOn stay zero.
    encodeDb(DB, rec + NDb);
    putBool(rec, NKasowanie, kasowanie);
    putBool(rec, NB2, b2);
    putBool(rec, NB3, b3);
    putBool(rec, NB4, b4);
    putI32(rec, NI1, i1);
    putI32(rec, NI2, i2);
    putI32(rec, NI3, i3);
    putI32(rec, NI4, i4);
    putString(rec, NSt1, 200, st1);
    putString(rec, NSt2, 200, st2);
}

// Does no length check of its own: the caller must have made sure that 921 bytes are readable, as
// decode() and decodeKonfigNadzorcow() do. Numbers are taken as stored, without a range check.
TPPNadzorca TPPNadzorca::decodeFrom(const char *rec)
{
    TPPNadzorca n;
    n.Use = getBool(rec, NUse);
    n.MODE = getU8(rec, NMode);
    n.nazwa = getString(rec, NNazwa, 100);
    n.jednostka = getString(rec, NJednostka, 30);
    n.Opis = getString(rec, NOpis, 200);
    n.we = getU16(rec, NWe);
    n.we_reset = getU16(rec, NWeReset);
    n.we_blok = getU16(rec, NWeBlok);
    n.we_status = getU16(rec, NWeStatus);
    n.notwe = getBool(rec, NNotwe);
    n.filtry = decodeFiltry(rec + NFiltry);
    n.gniazd = getF32(rec, NGniazd);
    n.timemode = getU8(rec, NTimemode);
    n.timett = getI32(rec, NTimett);
    n.mpczas = getI32(rec, NMpczas);
    n.trybczascykl = getU8(rec, NTrybczascykl);
    n.tryb_wydajnosc = getU8(rec, NTrybWydajnosc);
    n.tryb_kasowania = getU8(rec, NTrybKasowania);
    // Declared Boolean but holds the colour number 0..3, so the byte is kept as it is.
    n.panel_kolor = getU8(rec, NPanelKolor);
    n.lampa_off = getBool(rec, NLampaOff);
    n.use_status = getBool(rec, NUseStatus);
    n.DB = decodeDb(rec + NDb);
    n.kasowanie = getBool(rec, NKasowanie);
    n.b2 = getBool(rec, NB2);
    n.b3 = getBool(rec, NB3);
    n.b4 = getBool(rec, NB4);
    n.i1 = getI32(rec, NI1);
    n.i2 = getI32(rec, NI2);
    n.i3 = getI32(rec, NI3);
    n.i4 = getI32(rec, NI4);
    n.st1 = getString(rec, NSt1, 200);
    n.st2 = getString(rec, NSt2, 200);
    return n;
}

QByteArray TPPNadzorca::encode() const
{
    return encodeRecord(*this);
}

std::optional<TPPNadzorca> TPPNadzorca::decode(QByteArrayView bytes)
{
    return decodeRecord<TPPNadzorca>(bytes);
}

// Writes all 66 slots, also 0 and 65, back to back in index order. Supervisor 1 starts at byte
// 921, and slot 65 at 59865 ends at 60786, the full size.
QByteArray encodeKonfigNadzorcow(const KonfigNadzorcow &konfig)
{
    QByteArray bytes(KonfigNadzorcowSize, '\0');
    for (size_t i = 0; i < konfig.size(); ++i)
        konfig[i].encodeTo(bytes.data() + i * TPPNadzorca::Size);
    return bytes;
}

std::optional<KonfigNadzorcow> decodeKonfigNadzorcow(QByteArrayView bytes)
{
    // One check covers the whole loop, because decodeFrom() reads without checking. A short image
    // gives no configuration at all rather than a partly filled one.
    if (bytes.size() < KonfigNadzorcowSize)
        return std::nullopt;
    KonfigNadzorcow konfig;
    for (size_t i = 0; i < konfig.size(); ++i)
        konfig[i] = TPPNadzorca::decodeFrom(bytes.data() + i * TPPNadzorca::Size);
    return konfig;
}

// The ranges 102 to 408, 665 to 866 and 869 to 1288 are written by no field and keep the zeros set
// first.
void TPPUstawienia::encodeTo(char *rec) const
{
    zero(rec, 0, Size);
    putString(rec, UFirma, 100, firma);
    putU8(rec, USchematZmian, schemat_zmian);
    // The index is also the slot number, so no 1 is subtracted: position 1 is at 405 + 4 = 409 and
    // position 64 at 405 + 256 = 661.
    for (int i = 1; i <= 64; ++i)
        putI32(rec, UKolejnosc + 4 * i, kolejnosc[size_t(i)]);
    putBool(rec, UHasloZamknieciaOn, haslo_zamkniecia_on);
    putBool(rec, UHasloKasowaniaOn, haslo_kasowania_on);
    putString(rec, UHasloZamkniecia, 200, haslo_zamkniecia);
    putString(rec, UHasloKasowania, 200, haslo_kasowania);
}

// Needs 1691 readable bytes, which decode() checks. kolejnosc[0] keeps the zero of a new record,
// whatever the image holds there, and supervisor numbers are not checked against 1..64.
TPPUstawienia TPPUstawienia::decodeFrom(const char *rec)
{
    TPPUstawienia u;
    u.firma = getString(rec, UFirma, 100);
    u.schemat_zmian = getU8(rec, USchematZmian);
    for (int i = 1; i <= 64; ++i)
        u.kolejnosc[size_t(i)] = getI32(rec, UKolejnosc + 4 * i);
    u.haslo_zamkniecia_on = getBool(rec, UHasloZamknieciaOn);
    u.haslo_kasowania_on = getBool(rec, UHasloKasowaniaOn);
    u.haslo_zamkniecia = getString(rec, UHasloZamkniecia, 200);
    u.haslo_kasowania = getString(rec, UHasloKasowania, 200);
    return u;
}

QByteArray TPPUstawienia::encode() const
{
    return encodeRecord(*this);
}

std::optional<TPPUstawienia> TPPUstawienia::decode(QByteArrayView bytes)
{
    return decodeRecord<TPPUstawienia>(bytes);
}

// The target fields are plain, not atomic, so this has to run before other threads read them.
// zablokuj and the two bad texts are not passed on; the caller takes them from this object.
void StationIniSettings::applyTo(TGlobalVar &globalVar) const
{
    globalVar.portmode = portmode;
    globalVar.port_nr = port_nr;
    globalVar.port_timeout = port_timeout;
}

namespace {

const QString IniInterface = QStringLiteral("interface");
const QString IniBlokada = QStringLiteral("blokada");

} // namespace

// The defaults come from a freshly built StationIniValues, so the initialisers in the header are
// the only place to change them. No range is checked: a stored portmode of 9 comes back as 9.
StationIniValues readStationIniValues(const TIniFile &ini)
{
    const StationIniValues defaults;
    StationIniValues v;
    v.portmode = ini.ReadInteger(IniInterface, QStringLiteral("portmode"), defaults.portmode);
    v.portnr = ini.ReadInteger(IniInterface, QStringLiteral("portnr"), defaults.portnr);
    v.timeout = ini.ReadInteger(IniInterface, QStringLiteral("timeout"), defaults.timeout);
    v.zablokuj = ini.ReadBool(IniBlokada, QStringLiteral("zablokuj"), defaults.zablokuj);
    return v;
}

bool writeStationIniValues(TIniFile &ini, const StationIniValues &values)
{
    // The write stands to the left of && ok in the following lines, so it runs even after an
    // earlier failure. With ok first, one failed key would keep the remaining ones from being
    // tried.
    bool ok = ini.WriteInteger(IniInterface, QStringLiteral("portmode"), values.portmode);
    ok = ini.WriteInteger(IniInterface, QStringLiteral("portnr"), values.portnr) && ok;
    ok = ini.WriteInteger(IniInterface, QStringLiteral("timeout"), values.timeout) && ok;
    ok = ini.WriteBool(IniBlokada, QStringLiteral("zablokuj"), values.zablokuj) && ok;
    return ok;
}

StationIniSettings readStationIniSettings(const QString &iniPath)
{
    const TIniFile ini(iniPath);
    // Only portnr and zablokuj are used from here. A portnr of 257 becomes 1. portmode and timeout
    // are read again below, because a plain integer read with a default cannot tell a missing
    // value from an unusable one.
    const StationIniValues v = readStationIniValues(ini);
    const StationIniValues defaults;
    StationIniSettings s;
    // A blank value counts as a missing one; anything else that is no number reads as
    // NotANumber, which no rule below accepts.
    constexpr int NotANumber = std::numeric_limits<int>::min();
    // The text serves two purposes: empty selects the default, and otherwise it is what gets
    // reported when the number is refused.
    const auto written = [&](const QString &key) { return ini.ReadString(IniInterface, key, QString()).trimmed(); };
    const auto number = [&](const QString &key) { return ini.ReadInteger(IniInterface, key, NotANumber); };

    const QString portmode = written(QStringLiteral("portmode"));
    const int portmodeValue = portmode.isEmpty() ? defaults.portmode : number(QStringLiteral("portmode"));
    // A portmode of 3 is taken, and a missing one gives 0. A value of 7 or "abc" switches the port
    // mode off and is kept in badPortmode. The check comes before the cast to a byte, which would
    // otherwise turn 256 into the valid mode 0.
    if (portmodeValue >= 0 && portmodeValue <= 4) {
        s.portmode = quint8(portmodeValue);
    } else {
        s.portmode = TGlobalVar::PortmodeOff;
        s.badPortmode = portmode;
    }
    // The globals are bytes: only the low byte of a larger number is kept.
    s.port_nr = quint8(v.portnr & 0xFF);
    const QString timeout = written(QStringLiteral("timeout"));
    const int timeoutValue = timeout.isEmpty() ? defaults.timeout : number(QStringLiteral("timeout"));
    // Unlike a bad portmode, a bad timeout does not switch anything off: a stored 0 gives 20
    // seconds and leaves "0" in badTimeout.
    if (timeoutValue > 0) {
        s.port_timeout = timeoutValue;
    } else {
        s.port_timeout = defaults.timeout;
        s.badTimeout = timeout;
    }
    s.zablokuj = v.zablokuj;
    return s;
}

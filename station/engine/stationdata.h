// The station's configuration and settings records, run-time globals and lamps, with the codecs of their stored byte images.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <optional>

class TIniFile;

// Supervisors are numbered 1..64; every per-supervisor array also has a slot 0 that stays zero.
inline constexpr int SupervisorCount = 64;

// Signal shaping times of one supervisor, whole seconds.
struct TPPFiltry
{
    qint32 top_on = 0;
    qint32 top_off = 0;
    qint32 tblokada = 0;

    static constexpr int Size = 12;
    bool operator==(const TPPFiltry &) const = default;
};

// Event settings of one supervisor. Stored aligned: padding at 1..3 and 114..115, written zero.
struct TPPDB
{
    bool replay_use = false;
    qint32 replay_time = 0;
    bool evon = false;
    bool evoff = false;
    QString ev_txt_off; // string[50]
    QString ev_txt_on;  // string[50]
    bool evon_db = false;
    bool evoff_db = false;

    static constexpr int Size = 116;
    bool operator==(const TPPDB &) const = default;
};

// One supervisor's configuration. The 4-byte slots at 375 and 379 of the stored image have no
// field here: they are written zero and ignored when read.
struct TPPNadzorca
{
    bool Use = false;
    quint8 MODE = 0;
    QString nazwa;     // string[100]
    QString jednostka; // string[30]
    QString Opis;      // string[200]
    quint16 we = 0;
    quint16 we_reset = 0;
    quint16 we_blok = 0;
    quint16 we_status = 0;
    bool notwe = false;
    TPPFiltry filtry;
    float gniazd = 0.0f; // exactly 0 counts as 1.0 piece per cycle
    quint8 timemode = 0;
    qint32 timett = 0;
    qint32 mpczas = 0;
    quint8 trybczascykl = 0;
    quint8 tryb_wydajnosc = 0;
    quint8 tryb_kasowania = 0;
    quint8 panel_kolor = 0; // 0..3; stored as a Boolean byte that holds the number
    bool lampa_off = false;
    bool use_status = false;
    TPPDB DB;
    bool kasowanie = false;
    bool b2 = false;
    bool b3 = false;
    bool b4 = false;
    qint32 i1 = 0;
    qint32 i2 = 0;
    qint32 i3 = 0;
    qint32 i4 = 0;
    QString st1; // string[200]
    QString st2; // string[200]

    static constexpr int Size = 921;
    bool operator==(const TPPNadzorca &) const = default;

    void encodeTo(char *dest) const;             // writes exactly Size bytes
    static TPPNadzorca decodeFrom(const char *src); // reads exactly Size bytes
    QByteArray encode() const;
    // nullopt when fewer than Size bytes are given; bytes beyond Size are ignored.
    static std::optional<TPPNadzorca> decode(QByteArrayView bytes);
};

// Indices 0..65, supervisors 1..64 in use; stored raw as row 1 of msnv_sets.
using KonfigNadzorcow = std::array<TPPNadzorca, 66>;
inline constexpr int KonfigNadzorcowSize = 66 * TPPNadzorca::Size;
static_assert(KonfigNadzorcowSize == 60786);

QByteArray encodeKonfigNadzorcow(const KonfigNadzorcow &konfig);
// nullopt when fewer than KonfigNadzorcowSize bytes are given; bytes beyond it are ignored.
std::optional<KonfigNadzorcow> decodeKonfigNadzorcow(QByteArrayView bytes);

// The station settings; stored raw as row 2 of msnv_sets. Reserved ranges are written zero.
struct TPPUstawienia
{
    QString firma; // string[100]
    quint8 schemat_zmian = 0;
    // kolejnosc[i], i = 1..64: the supervisor shown at list position i, 0 for none.
    // kolejnosc[0] is not stored (its 4 bytes are reserved and written zero).
    std::array<qint32, 65> kolejnosc{};
    bool haslo_zamkniecia_on = false;
    bool haslo_kasowania_on = false;
    QString haslo_zamkniecia; // string[200], stored password form
    QString haslo_kasowania;  // string[200], stored password form

    static constexpr int Size = 1691;
    bool operator==(const TPPUstawienia &) const = default;

    void encodeTo(char *dest) const;
    static TPPUstawienia decodeFrom(const char *src);
    QByteArray encode() const;
    static std::optional<TPPUstawienia> decode(QByteArrayView bytes);
};

// Run-time globals, in memory only. The port values are set at start-up before the engine
// threads start and never change afterwards; sym_input is written by the main thread (the
// simulator) and read by the input thread; zmiana, czas_zapisu_sql and dont_save_db are
// main-thread only.
struct TGlobalVar
{
    // An unusable [interface] portmode: neither the concentrator nor the simulator feeds the
    // inputs, so nothing is counted from a link that is off.
    static constexpr quint8 PortmodeOff = 0xFF;

    quint8 portmode = 0; // 0 simulator, 1..4 input modules on the concentrator, or PortmodeOff
    quint8 port_nr = 0;
    qint32 port_timeout = 0;
    std::array<std::atomic<bool>, 65> sym_input{}; // relaxed loads and stores are enough
    quint8 zmiana = 0;
    TDateTime czas_zapisu_sql;
    bool dont_save_db = false;
};

// The station's keys in the settings ini file, as stored: whole numbers, also values the
// program does not use, so that a writer never changes a key it was not asked to.
struct StationIniValues
{
    int portmode = 0;      // [interface] portmode
    int portnr = 1;        // [interface] portnr
    int timeout = 20;      // [interface] timeout, seconds
    bool zablokuj = false; // [blokada] zablokuj
    bool operator==(const StationIniValues &) const = default;
};

// Missing keys, sections or file give the defaults above.
StationIniValues readStationIniValues(const TIniFile &ini);
// All four keys; false when any of them could not be written.
bool writeStationIniValues(TIniFile &ini, const StationIniValues &values);

// The station's keys as the program uses them. A value the program cannot use is never
// turned into some other mode quietly: it is kept as written for the start-up to report.
struct StationIniSettings
{
    quint8 portmode = 0;      // [interface] portmode 0..4; TGlobalVar::PortmodeOff when unusable
    quint8 port_nr = 1;       // [interface] portnr, low byte
    qint32 port_timeout = 20; // [interface] timeout, seconds; the default when unusable
    bool zablokuj = false;    // [blokada] zablokuj: disables the "Ustawienia" button
    // As written, when not a number 0..4 (a blank value counts as absent); else empty.
    QString badPortmode;
    // As written, when not a number above 0 (a blank value counts as absent); else empty.
    QString badTimeout;

    // Copies the port values into the globals.
    void applyTo(TGlobalVar &globalVar) const;
};

// Missing keys, sections or file give the defaults above.
StationIniSettings readStationIniSettings(const QString &iniPath);

// One lamp per supervisor. `on` and `timer` are written by the input thread only and read by
// the main thread; `reset_mark` is set by the main thread (counter reset) and cleared by the
// trend sampler. Single values, so relaxed atomics suffice.
struct TLampa
{
    std::atomic<bool> on{false};
    std::atomic<bool> reset_mark{false};
    std::atomic<qint32> timer{0};
};

using Lampy = std::array<TLampa, 65>;

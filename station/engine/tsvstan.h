// The run-time counters of one supervisor, the queue entry, and the codecs of the counters file image.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <optional>

// One entry of the hourly list.
struct TLista24hItem
{
    bool jest = false;   // entry filled
    quint8 godzina = 0;  // hour of the day the entry was written
    qint32 praca = 0;    // work seconds of that hour, at most 3,600; -1 after a break (no data)
    qint32 cykle = 0;    // cycles of that hour; -1 after a break

    static constexpr int Size = 12;
    bool operator==(const TLista24hItem &) const = default;
};

// One entry of the event list.
struct TEventListItem
{
    quint8 typ = 0;     // 1 start after an idle period, 2 switch-on, 3 switch-off, 4 counters reset; 0 empty
    qint32 wartosc = 0; // for kind 1 the idle seconds, else 0
    TDateTime czas;     // 0 for an empty entry

    static constexpr int Size = 16;
    bool operator==(const TEventListItem &) const = default;
};

// One supervisor's run-time state. The lists, the trend and the efficiency history are kept
// 0-based here: entry n (1..N) of the stored image is element n - 1, and the last element is
// the newest. Reserved ranges of the stored image have no field: written zero, ignored when read.
struct TSVStan
{
    static constexpr int Lista24hCount = 24;
    static constexpr int EventListCount = 20;
    static constexpr int TrendCount = 720;
    static constexpr int WydProbkiCount = 240;

    bool b0 = false; // debounced input
    bool b1 = false; // shaped signal
    qint32 cykle_mc = 0, cykle_zm = 0, cykle_pr = 0;
    float sztuki_mc = 0, sztuki_zm = 0, sztuki_pr = 0;
    qint32 praca_mc = 0, praca_zm = 0, praca_pr = 0;
    qint32 mp_mc = 0, mp_zm = 0, mp_pr = 0;
    qint32 postoj_mc = 0, postoj_zm = 0, postoj_pr = 0;
    qint32 czas_cyklu = 0; // mean cycle time, 100-ms units
    qint32 wydajnosc = 0;  // pieces per hour
    qint32 d_l = 0;        // since the last hourly row: cycles
    float d_g = 0;         // pieces
    qint32 d_tmp = 0;      // micro-pause seconds
    qint32 d_time = 0;     // work seconds
    qint32 d_none = 0;     // stop seconds
    qint32 h_cykle = 0;    // current hour: cycles
    qint32 h_praca = 0;    // current hour: work seconds
    std::array<TLista24hItem, Lista24hCount> lista24h{};
    std::array<TEventListItem, EventListCount> eventlist{};
    TDateTime t_zbocze; // last rising edge of the shaped signal
    TDateTime t_stop;   // the working flag last fell
    TDateTime t_reset;  // last manual counter reset
    bool st_praca = false;
    bool st_mp = false;
    bool st_postoj = false;
    qint32 sek_godz = 0; // work seconds modulo 3,600
    std::array<quint8, TrendCount> trend{};
    std::array<float, WydProbkiCount> wyd_probki{};
    TDateTime t_trend; // newest trend sample
    TDateTime t_wyd;   // newest efficiency sample

    static constexpr int Size = 4400;
    bool operator==(const TSVStan &) const = default;

    void encodeTo(char *dest) const;                    // writes exactly Size bytes
    static void decodeFrom(const char *src, TSVStan &out); // reads exactly Size bytes; no allocation
    QByteArray encode() const;
    static std::optional<TSVStan> decode(QByteArrayView bytes);
};

// Index = supervisor number; record 0 stays zero. The raw image is the counters file.
using StanyNadzorcow = std::array<TSVStan, 65>;
inline constexpr int StanyNadzorcowSize = 65 * TSVStan::Size;
static_assert(StanyNadzorcowSize == 286000);

// dest / src hold exactly StanyNadzorcowSize bytes.
void encodeStanyNadzorcow(const StanyNadzorcow &stany, char *dest);
void decodeStanyNadzorcow(const char *src, StanyNadzorcow &stany);

// One switching event handed from the engine to the main window; in memory only.
struct TKolejkaItem
{
    // A constructor rather than an aggregate, so an entry written without its time stays terse.
    constexpr TKolejkaItem(quint16 sv_ = 0, quint8 command_ = 0, qint32 val_ = 0, TDateTime czas_ = {}) noexcept
        : sv(sv_), command(command_), val(val_), czas(czas_)
    {
    }

    quint16 sv = 0;
    quint8 command = 0; // 1 switch-on, 2 switch-off, 3 resumption after an idle period
    qint32 val = 0;     // for command 3 the idle seconds
    // When the engine queued it: the window may take it much later, so the event keeps this time.
    TDateTime czas;

    bool operator==(const TKolejkaItem &) const = default;
};

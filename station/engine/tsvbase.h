// The counters store: the supervisors' run-time state, the engine-to-window event queue and the counters file.
#pragma once

#include "station/engine/stationdata.h"
#include "station/engine/tsvstan.h"
#include "framework/helpers/priorityinheritingmutex.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class Clock;

// Locking rule. One short counters lock guards StanyNadzorcow, the queue and the hold-off
// timers. Every member WITHOUT the `Locked` suffix takes the lock itself, briefly, and must be
// called without holding it. Every member WITH the suffix, and every reference it returns,
// assumes the caller holds countersLock() (through withLock() or a lock_guard) and never blocks
// or allocates. The engine takes the lock once for its per-pass step and once for its
// per-second step and calls the `Locked` members inside; the main thread uses the plain members,
// or withLock() when several steps must be one (the hourly step: dolisty24hLocked, then clear
// h_cykle and h_praca, under one hold, so no cycle counted in between is lost).
// Nobody waits for the user interface, the database or a file while holding the lock.
//
// Threads: z_kolejki, k_sv/k_command/k_val and LoadFromDisc belong to the main thread; the
// saves may run on any one thread (the recorder's), beside the copies taken on the main thread.
class TSVBase
{
public:
    static constexpr int KolejkaCapacity = 1000;
    static constexpr qint32 HoldOffSeconds = 3; // further switching events of a supervisor dropped meanwhile
    static constexpr qint32 MaxPracaPerHour = 3600;

    enum class LoadResult {
        Loaded,  // one record read from msvdb.dat or, failing that, from _msvdb.dat
        Missing, // no msvdb.dat: nothing read, the counters are unchanged; not a failure
        Failed,  // neither file could be read: show loadFailedMessage() as a stop message and end the program
    };

    // The stop message of a failed load (HTML, as the dialog facade shows it).
    static QString loadFailedMessage();
    static QString counterFileName();  // "msvdb.dat"
    static QString fallbackFileName(); // "_msvdb.dat"

    // programFolder ends with '/'; lampy outlives the store.
    TSVBase(const QString &programFolder, const Clock &clock, Lampy &lampy);
    ~TSVBase();
    TSVBase(const TSVBase &) = delete;
    TSVBase &operator=(const TSVBase &) = delete;
    // The program folder the counters files live in, ending with '/'.
    const QString &folder() const { return m_folder; }

    // Priority-inheriting: the engine's real-time input thread never waits long behind the
    // window thread holding it.
    using CountersLock = PriorityInheritingMutex;
    CountersLock &countersLock() const noexcept { return m_lock; }

    // Runs f(StanyNadzorcow &) under the counters lock; `Locked` members may be called inside.
    template<class F>
    decltype(auto) withLock(F &&f)
    {
        std::lock_guard<CountersLock> guard(m_lock);
        return std::forward<F>(f)(m_stany);
    }

    // --- Lock held by the caller ---
    StanyNadzorcow &stanyLocked() noexcept { return m_stany; }
    TSVStan &stanLocked(int sv) noexcept;       // sv 0..64
    qint32 timerykolejkiLocked(int sv) const noexcept;
    void decrementHoldOffLocked(int sv) noexcept; // the engine's once-a-second countdown
    void do_kolejkiLocked(int sv, int command, qint32 value) noexcept;
    void doeventlistLocked(int sv, int kind, qint32 value) noexcept;
    void doeventlistLocked(int sv, int kind, qint32 value, TDateTime czas) noexcept;
    void dolisty24hLocked(int sv) noexcept;
    void reset_all_mcLocked(int sv) noexcept;
    void reset_all_zmLocked(int sv) noexcept;
    void reset_all_prLocked(int sv) noexcept;
    void reset_all_deltaLocked(int sv) noexcept;

    // --- Take the lock themselves. sv outside 1..64 does nothing. ---
    // Pushes one entry. Commands 1 and 2 are dropped while the supervisor's hold-off runs and
    // start it when pushed; command 3 is never held off. A push onto a full queue drops the new
    // entry and counts it in dropped().
    void do_kolejki(int sv, int command, qint32 value);
    // Queued entries carry the store's clock time of the push (the engine's clock).
    // Takes the newest entry into k_sv/k_command/k_val/k_czas; false (and k_* unchanged) when empty.
    bool z_kolejki();
    // Appends every queued entry to out, oldest first, and empties the queue; the number taken.
    // out's capacity is made room for before the lock is taken, so a caller that keeps the
    // vector allocates nothing after its first call.
    int drain_kolejki(std::vector<TKolejkaItem> &out);
    quint16 k_sv() const noexcept { return m_k_sv; }
    qint32 k_command() const noexcept { return m_k_command; }
    qint32 k_val() const noexcept { return m_k_val; }
    TDateTime k_czas() const noexcept { return m_k_czas; }
    int kolejka_id() const;
    // Entries lost to a full queue since start-up (hold-off drops are not counted).
    quint32 dropped() const noexcept { return m_dropped.load(std::memory_order_relaxed); }

    void doeventlist(int sv, int kind, qint32 value);
    // With the entry stamped at the given time instead of now (an event taken from the queue).
    void doeventlist(int sv, int kind, qint32 value, TDateTime czas);
    void dolisty24h(int sv);
    void reset_all_mc(int sv);
    void reset_all_zm(int sv);
    // Also stamps t_reset with the current time and sets the supervisor's lamp reset_mark.
    void reset_all_pr(int sv);
    void reset_all_delta(int sv);

    // A consistent copy for display.
    TSVStan stan(int sv) const;
    // The supervisor's two shown inputs (b0, b1), without copying its counters.
    std::pair<bool, bool> signalBits(int sv) const;

    // Writes _msvdb.dat, then replaces msvdb.dat atomically with the same image. False (and
    // msvdb.dat untouched) when a step fails; the caller decides whether to say so.
    bool SaveOnDisc();
    // The same in two steps, so the file is written away from the counting threads: a copy of
    // the counters taken under the lock, then that image written by whoever writes the files.
    std::unique_ptr<StanyNadzorcow> copyForSave() const;
    bool SaveOnDisc(const StanyNadzorcow &stany);
    // Reads msvdb.dat, falling back to _msvdb.dat when msvdb.dat exists but cannot be read
    // whole. A file longer than one record: its first record is read.
    LoadResult LoadFromDisc();

private:
    bool readRecordFile(const QString &path); // fills m_image; false when not one whole record
    bool writeImage();                         // m_image to both files; m_fileLock held

    QString m_folder;
    const Clock &m_clock;
    Lampy &m_lampy;

    mutable CountersLock m_lock;
    StanyNadzorcow m_stany{};
    std::array<qint32, 65> m_timerykolejki{};
    int m_kolejka_id = 0;
    std::array<TKolejkaItem, KolejkaCapacity + 1> m_kolejka{}; // entries 1..1000; slot 0 stays empty
    std::atomic<quint32> m_dropped{0};

    quint16 m_k_sv = 0;
    qint32 m_k_command = 0;
    qint32 m_k_val = 0;
    TDateTime m_k_czas;

    // Made once, so a save or a load never allocates 286 kB.
    std::mutex m_fileLock;
    std::unique_ptr<StanyNadzorcow> m_fileCopy;
    QByteArray m_image;
};

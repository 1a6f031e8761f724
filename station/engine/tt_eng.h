// The signal engine: shapes the 64 inputs into each machine's signal and counts cycles, pieces and seconds.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/engine/stationdata.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class Clock;
class ConcentratorInputs;
class SupervisorConfig;
class TSVBase;
struct TSVStan;

// Threads. pass() belongs to the input thread and timingTick() to the timing thread; while the
// engine's own threads run nobody else calls them (tests call them directly, without threads).
// The counters are shared through TSVBase's counters lock, which a pass holds only around its
// own updates; ccc, licznikczasucyklu, LicznikWydajnosci, the beep count and the lamps are
// atomics; the configuration is one published snapshot per pass. Create_twp, Begin_twp and
// End_twp may be called from any thread.
class TT_ENG
{
public:
    static constexpr qint32 LampSeconds = 240;
    // A rising edge this many seconds or more after the previous one yields no cycle time.
    static constexpr qint32 CycleWindowSeconds = 100000;
    // The held input must be on for more than this many consecutive passes.
    static constexpr qint32 DebouncePasses = 2;

    // Every reference must outlive the engine. The clock is read once per pass, so it must be
    // cheap and never allocate (Clock::system() is).
    TT_ENG(TSVBase &svBase, const SupervisorConfig &config, const TGlobalVar &globalVar, Lampy &lampy,
           const ConcentratorInputs &inputs, const Clock &clock);
    // Stops and joins the threads if they run.
    ~TT_ENG();
    TT_ENG(const TT_ENG &) = delete;
    TT_ENG &operator=(const TT_ENG &) = delete;

    // Creates both threads held before their first pass, priorities raised where the system
    // allows it. Only the first call does anything.
    void Create_twp();
    // Lets the created threads run. Only the first call after Create_twp does anything.
    void Begin_twp();
    // Stops both threads and waits for them: no pass or tick starts after it returns and the
    // threads never run again. Does nothing before Create_twp.
    void End_twp();

    // One input pass (without the 1-ms sleep between passes).
    void pass();
    // One 100-ms tick of the timing thread (without its sleep).
    void timingTick();

    // Pieces counted since the last call, as the efficiency sampler takes them; sv 1..64, else 0.
    qint32 takeLicznikWydajnosci(int sv) noexcept;
    qint32 licznikWydajnosci(int sv) const noexcept;
    // System beeps asked for by running blocking times since the last call. The engine never
    // touches the user interface: the main window drains this and beeps.
    int takePendingBeeps() noexcept;

private:
    static constexpr int Slots = SupervisorCount + 1;

    void offDelayReload(const KonfigNadzorcow &konfig);
    void wejscia(const KonfigNadzorcow &konfig);
    void filtry();
    void timeflagonoff(TDateTime now);
    void filtryC(const KonfigNadzorcow &konfig, TDateTime now);
    void onceASecond(const KonfigNadzorcow &konfig, TDateTime now);
    void zboczeup(int sv, const TPPNadzorca &cfg, TSVStan &stan, TDateTime now);
    void zboczedown(int sv, const TPPNadzorca &cfg);
    void CCdodajiWylicz(int sv, TSVStan &stan);
    void cykl1s(const KonfigNadzorcow &konfig, TDateTime now);
    void setTicksWhileOn(int sv, bool on) noexcept;

    void inputLoop();
    void timingLoop();
    bool waitForBegin();

    TSVBase &m_svBase;
    const SupervisorConfig &m_config;
    const TGlobalVar &m_globalVar;
    Lampy &m_lampy;
    const ConcentratorInputs &m_inputs;
    const Clock &m_clock;

    // Input thread only.
    qint64 m_rwpOldSecond = 0; // whole clock second of rwpOldtime
    std::array<bool, Slots> wenief{};
    std::array<qint32, Slots> ti_blokada{};
    std::array<qint32, Slots> tiopwyl{};
    std::array<bool, Slots> timebeginflag{};
    std::array<bool, Slots> flagatonoff{};
    std::array<qint32, Slots> tcp{};
    std::array<qint32, Slots> tcp2{};
    std::array<qint32, Slots> ti_ppt{};
    std::array<std::array<qint32, 3>, Slots> pomiarycyklu{};
    std::array<bool, Slots> wejscie_fizyczne{};
    std::array<bool, Slots> we_koncentratora{}; // inputs 0..64; input 0 stays off
    std::array<bool, Slots> m_ticksWhileOnSeen{}; // the input thread's copy of m_ticksWhileOn

    // Shared between the input thread, the timing thread and the main thread.
    std::array<std::atomic<qint32>, Slots> licznikczasucyklu{};
    std::array<std::atomic<qint32>, Slots> ccc{};
    // b1 is on and the cycle time runs from switch-on to switch-off: the timing thread counts.
    std::array<std::atomic<bool>, Slots> m_ticksWhileOn{};
    std::array<std::atomic<qint32>, Slots> LicznikWydajnosci{};
    std::atomic<int> m_pendingBeeps{0};

    // Thread control.
    std::mutex m_controlLock; // serialises Create_twp, Begin_twp and End_twp
    bool m_created = false;
    bool m_ended = false;
    std::mutex m_runLock;
    std::condition_variable m_runSignal;
    bool m_begun = false;            // guarded by m_runLock
    std::atomic<bool> m_stop{false}; // checked by both loops every pass
    std::thread m_inputThread;
    std::thread m_timingThread;
};

#include "station/engine/tt_eng.h"

#include "framework/helpers/clock.h"
#include "framework/helpers/tmytime.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/threadpriority.h"
#include "station/engine/tsvbase.h"
#include "station/engine/wholesecond.h"

#include <chrono>
#include <cmath>
#include <limits>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr auto InputSleep = std::chrono::milliseconds(1);
constexpr auto TimingPeriod = std::chrono::milliseconds(100);
// After a stall this long (a suspended machine, a debugger) the timing thread restarts its
// schedule instead of firing the missed ticks in a burst.
constexpr auto TimingResync = std::chrono::seconds(1);

bool hasTime(TDateTime t) { return t.days() != 0.0; }

// Nearest integer, halves to even, whatever the floating-point rounding mode; clamped to 32 bits.
qint32 roundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    double r = std::floor(v);
    const double frac = v - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

// sum / count rounded to the nearest integer, halves to even; count > 0, sum >= 0.
qint32 meanHalfEven(qint64 sum, qint64 count)
{
    qint64 q = sum / count;
    const qint64 twiceRest = 2 * (sum % count);
    if (twiceRest > count || (twiceRest == count && (q & 1) != 0))
        ++q;
    return qint32(q);
}

// v + by for a counter, held at the top of its type: a counter left running for years stops
// there instead of overflowing (undefined for signed integers) and wrapping to a negative count.
// Integer counters only grow; a negative multiplicity of pieces (a float) is added as it is.
template <typename T>
constexpr T saturatingAdd(T v, T by = T(1)) noexcept
{
    constexpr T top = std::numeric_limits<T>::max();
    return v > top - by ? top : v + by;
}

// A configured span of seconds; a negative one would never count down to 0 and would hold the
// supervisor for good, so it counts as 0.
qint32 seconds(qint32 configured) { return configured > 0 ? configured : 0; }

} // namespace

TT_ENG::TT_ENG(TSVBase &svBase, const SupervisorConfig &config, const TGlobalVar &globalVar, Lampy &lampy,
               const ConcentratorInputs &inputs, const Clock &clock)
    : m_svBase(svBase)
    , m_config(config)
    , m_globalVar(globalVar)
    , m_lampy(lampy)
    , m_inputs(inputs)
    , m_clock(clock)
{
}

TT_ENG::~TT_ENG()
{
    End_twp();
}

// --- The input pass ---

void TT_ENG::pass()
{
    const std::shared_ptr<const KonfigNadzorcow> snapshot = m_config.snapshot();
    const KonfigNadzorcow &konfig = *snapshot;

    // The inputs and the time are read once the counters lock is held: read before it, a wait
    // for the lock would leave a stale sample to be filtered, and a short pulse could fall
    // under the debounce.
    std::lock_guard<TSVBase::CountersLock> guard(m_svBase.countersLock());
    const TDateTime now = m_clock.now();
    offDelayReload(konfig);
    wejscia(konfig);
    filtry();
    timeflagonoff(now);
    filtryC(konfig, now);
    const qint64 second = wholeSecond(now);
    if (second != m_rwpOldSecond) {
        m_rwpOldSecond = second;
        onceASecond(konfig, now);
    }
}

void TT_ENG::offDelayReload(const KonfigNadzorcow &konfig)
{
    for (int sv = 1; sv <= SupervisorCount; ++sv)
        if (wejscie_fizyczne[sv])
            tiopwyl[sv] = seconds(konfig[size_t(sv)].filtry.top_off);
}

void TT_ENG::wejscia(const KonfigNadzorcow &konfig)
{
    const int portmode = m_globalVar.portmode;
    if (portmode == 0) {
        for (int n = 1; n <= SupervisorCount; ++n)
            we_koncentratora[size_t(n)] = m_globalVar.sym_input[size_t(n)].load(std::memory_order_relaxed);
    } else if (portmode <= 4) {
        // Each module brings 16 inputs; inputs of modules not fitted keep their value.
        const quint64 bits = m_inputs.load();
        const int inputs = 16 * portmode;
        for (int n = 1; n <= inputs; ++n)
            we_koncentratora[size_t(n)] = ((bits >> (n - 1)) & 1u) != 0;
    }

    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        const TPPNadzorca &cfg = konfig[size_t(sv)];
        // Input 0 (and any number past the last input) reads the slot that is always off.
        const bool in = cfg.we <= SupervisorCount && we_koncentratora[cfg.we];
        wejscie_fizyczne[sv] = in != cfg.notwe;
        wenief[sv] = wejscie_fizyczne[sv] || tiopwyl[sv] != 0;
    }
}

void TT_ENG::filtry()
{
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        // Only "more than DebouncePasses" matters, so the count stops there instead of overflowing
        // on a machine held on for weeks.
        if (tcp[sv] <= DebouncePasses)
            ++tcp[sv];
        TSVStan &stan = m_svBase.stanLocked(sv);
        if (wenief[sv]) {
            if (tcp[sv] > DebouncePasses)
                stan.b0 = true;
        } else {
            stan.b0 = false;
            tcp[sv] = 0;
        }
    }
}

void TT_ENG::timeflagonoff(TDateTime now)
{
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        if (timebeginflag[sv]) {
            flagatonoff[sv] = true;
        } else if (flagatonoff[sv]) {
            m_svBase.stanLocked(sv).t_stop = now;
            flagatonoff[sv] = false;
        }
    }
}

void TT_ENG::filtryC(const KonfigNadzorcow &konfig, TDateTime now)
{
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        const TPPNadzorca &cfg = konfig[size_t(sv)];
        TSVStan &stan = m_svBase.stanLocked(sv);
        if (ti_blokada[sv] == 0) {
            if (stan.b0) {
                if (tcp2[sv] >= cfg.filtry.top_on) {
                    if (!stan.b1)
                        zboczeup(sv, cfg, stan, now);
                    stan.b1 = true;
                }
            } else {
                if (stan.b1) {
                    ti_blokada[sv] = seconds(cfg.filtry.tblokada);
                    zboczedown(sv, cfg);
                }
                stan.b1 = false;
                tcp2[sv] = 0;
            }
        }
        setTicksWhileOn(sv, stan.b1 && cfg.trybczascykl == 1);
    }
}

void TT_ENG::setTicksWhileOn(int sv, bool on) noexcept
{
    // Stored only on a change, so the timing thread's reads do not contend with 1,000 stores a second.
    if (m_ticksWhileOnSeen[sv] != on) {
        m_ticksWhileOnSeen[sv] = on;
        m_ticksWhileOn[sv].store(on, std::memory_order_relaxed);
    }
}

void TT_ENG::zboczeup(int sv, const TPPNadzorca &cfg, TSVStan &stan, TDateTime now)
{
    const bool pulseMode = cfg.timemode == 1;
    if (pulseMode)
        ti_ppt[sv] = saturatingAdd(seconds(cfg.timett));

    stan.cykle_mc = saturatingAdd(stan.cykle_mc);
    stan.cykle_zm = saturatingAdd(stan.cykle_zm);
    stan.cykle_pr = saturatingAdd(stan.cykle_pr);
    stan.d_l = saturatingAdd(stan.d_l);
    stan.h_cykle = saturatingAdd(stan.h_cykle);

    const float g = cfg.gniazd == 0.0f ? 1.0f : cfg.gniazd;
    stan.sztuki_mc = saturatingAdd(stan.sztuki_mc, g);
    stan.sztuki_zm = saturatingAdd(stan.sztuki_zm, g);
    stan.sztuki_pr = saturatingAdd(stan.sztuki_pr, g);
    stan.d_g = saturatingAdd(stan.d_g, g);
    LicznikWydajnosci[sv].fetch_add(roundHalfEven(g), std::memory_order_relaxed);

    // A zero stamp means no previous edge since the counters began: no cycle time and no
    // resumption from it (the ticks since start-up are no cycle).
    const qint32 ticks = ccc[sv].exchange(0, std::memory_order_relaxed);
    if (cfg.trybczascykl != 1 && hasTime(stan.t_zbocze)
        && Tmytime::SekundOdDo(stan.t_zbocze, now) < CycleWindowSeconds) {
        licznikczasucyklu[sv].store(ticks, std::memory_order_relaxed);
        CCdodajiWylicz(sv, stan);
    }

    if (cfg.DB.evon)
        m_svBase.do_kolejkiLocked(sv, 1, 0);

    if (cfg.DB.replay_use && cfg.DB.replay_time > 0) {
        const TDateTime since = pulseMode ? stan.t_zbocze : stan.t_stop;
        if (hasTime(since)) {
            const qint32 idle = Tmytime::SekundOdDo(since, now);
            if (idle >= cfg.DB.replay_time)
                m_svBase.do_kolejkiLocked(sv, 3, idle);
        }
    }

    stan.t_zbocze = now;
}

void TT_ENG::zboczedown(int sv, const TPPNadzorca &cfg)
{
    if (cfg.DB.evoff)
        m_svBase.do_kolejkiLocked(sv, 2, 0);
    if (cfg.trybczascykl == 1) {
        // Stop the count before taking it, so no tick of the next cycle lands in this one.
        setTicksWhileOn(sv, false);
        CCdodajiWylicz(sv, m_svBase.stanLocked(sv));
    }
}

void TT_ENG::CCdodajiWylicz(int sv, TSVStan &stan)
{
    std::array<qint32, 3> &m = pomiarycyklu[sv];
    m[0] = m[1];
    m[1] = m[2];
    m[2] = licznikczasucyklu[sv].exchange(0, std::memory_order_relaxed);

    qint64 sum = 0;
    int counted = 0;
    for (const qint32 v : m) {
        if (v != 0) {
            sum += v;
            ++counted;
        }
    }
    if (counted > 0 && sum >= 0)
        stan.czas_cyklu = meanHalfEven(sum, counted);
}

void TT_ENG::onceASecond(const KonfigNadzorcow &konfig, TDateTime now)
{
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        tcp2[sv] = saturatingAdd(tcp2[sv]);
        if (tiopwyl[sv] > 0)
            --tiopwyl[sv];
        if (ti_blokada[sv] > 0) {
            --ti_blokada[sv];
            m_pendingBeeps.fetch_add(1, std::memory_order_relaxed);
            tcp2[sv] = 0;
        }
    }
    cykl1s(konfig, now);
}

void TT_ENG::cykl1s(const KonfigNadzorcow &konfig, TDateTime now)
{
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        const TPPNadzorca &cfg = konfig[size_t(sv)];
        TSVStan &stan = m_svBase.stanLocked(sv);

        const bool recent = hasTime(stan.t_stop) && Tmytime::SekundOdDo(stan.t_stop, now) < cfg.mpczas;
        stan.st_praca = timebeginflag[sv];
        stan.st_mp = !timebeginflag[sv] && recent;
        stan.st_postoj = !stan.st_praca && !stan.st_mp;

        // Work-time modes other than 1 work as mode 0, so every second is still counted once.
        bool working;
        if (cfg.timemode == 1) {
            if (ti_ppt[sv] > 0)
                --ti_ppt[sv];
            working = ti_ppt[sv] != 0;
        } else {
            working = stan.b1;
        }
        timebeginflag[sv] = working;

        if (working) {
            stan.praca_mc = saturatingAdd(stan.praca_mc);
            stan.praca_zm = saturatingAdd(stan.praca_zm);
            stan.praca_pr = saturatingAdd(stan.praca_pr);
            stan.d_time = saturatingAdd(stan.d_time);
            stan.h_praca = saturatingAdd(stan.h_praca);
            if (++stan.sek_godz >= 3600)
                stan.sek_godz = 0;
        } else if (recent) {
            stan.mp_mc = saturatingAdd(stan.mp_mc);
            stan.mp_zm = saturatingAdd(stan.mp_zm);
            stan.mp_pr = saturatingAdd(stan.mp_pr);
            stan.d_tmp = saturatingAdd(stan.d_tmp);
        } else {
            stan.postoj_mc = saturatingAdd(stan.postoj_mc);
            stan.postoj_zm = saturatingAdd(stan.postoj_zm);
            stan.postoj_pr = saturatingAdd(stan.postoj_pr);
            stan.d_none = saturatingAdd(stan.d_none);
        }

        m_svBase.decrementHoldOffLocked(sv);

        TLampa &lamp = m_lampy[size_t(sv)];
        qint32 timer = working ? LampSeconds : lamp.timer.load(std::memory_order_relaxed);
        if (timer > 0)
            --timer;
        lamp.timer.store(timer, std::memory_order_relaxed);
        lamp.on.store(timer != 0, std::memory_order_relaxed);
    }
}

// --- The timing tick ---

void TT_ENG::timingTick()
{
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        ccc[sv].fetch_add(1, std::memory_order_relaxed);
        if (m_ticksWhileOn[sv].load(std::memory_order_relaxed))
            licznikczasucyklu[sv].fetch_add(1, std::memory_order_relaxed);
    }
}

// --- Shared counters ---

qint32 TT_ENG::takeLicznikWydajnosci(int sv) noexcept
{
    if (sv < 1 || sv > SupervisorCount)
        return 0;
    return LicznikWydajnosci[size_t(sv)].exchange(0, std::memory_order_relaxed);
}

qint32 TT_ENG::licznikWydajnosci(int sv) const noexcept
{
    if (sv < 1 || sv > SupervisorCount)
        return 0;
    return LicznikWydajnosci[size_t(sv)].load(std::memory_order_relaxed);
}

int TT_ENG::takePendingBeeps() noexcept
{
    return m_pendingBeeps.exchange(0, std::memory_order_relaxed);
}

// --- Threads ---

void TT_ENG::Create_twp()
{
    std::lock_guard<std::mutex> guard(m_controlLock);
    if (m_created)
        return;
    m_created = true;
    m_inputThread = std::thread(&TT_ENG::inputLoop, this);
    m_timingThread = std::thread(&TT_ENG::timingLoop, this);
}

void TT_ENG::Begin_twp()
{
    std::lock_guard<std::mutex> guard(m_controlLock);
    if (!m_created || m_ended)
        return;
    {
        std::lock_guard<std::mutex> run(m_runLock);
        if (m_begun)
            return;
        m_begun = true;
    }
    m_runSignal.notify_all();
}

void TT_ENG::End_twp()
{
    std::lock_guard<std::mutex> guard(m_controlLock);
    if (!m_created || m_ended)
        return;
    m_ended = true;
    {
        std::lock_guard<std::mutex> run(m_runLock);
        m_stop.store(true, std::memory_order_release);
    }
    m_runSignal.notify_all();
    if (m_inputThread.joinable())
        m_inputThread.join();
    if (m_timingThread.joinable())
        m_timingThread.join();
}

bool TT_ENG::waitForBegin()
{
    std::unique_lock<std::mutex> run(m_runLock);
    m_runSignal.wait(run, [this] { return m_begun || m_stop.load(std::memory_order_acquire); });
    return !m_stop.load(std::memory_order_acquire);
}

void TT_ENG::inputLoop()
{
    pthread_setname_np(pthread_self(), "engine-input");
    ThreadPriority::raiseCurrent(ThreadPriority::InputFifo, ThreadPriority::InputNice);
    if (!waitForBegin())
        return;
    while (!m_stop.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(InputSleep);
        if (m_stop.load(std::memory_order_acquire))
            break;
        pass();
    }
}

void TT_ENG::timingLoop()
{
    pthread_setname_np(pthread_self(), "engine-timing");
    // Linux timers are fine-grained already, so there is no timer resolution to raise around the sleep.
    ThreadPriority::raiseCurrent(ThreadPriority::TimingFifo, ThreadPriority::TimingNice);
    if (!waitForBegin())
        return;
    // Ticks on a fixed schedule, so the sleep's overshoot does not add up into longer cycle times.
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        next += TimingPeriod;
        {
            std::unique_lock<std::mutex> run(m_runLock);
            if (m_runSignal.wait_until(run, next, [this] { return m_stop.load(std::memory_order_acquire); }))
                return;
        }
        timingTick();
        const auto now = std::chrono::steady_clock::now();
        if (now - next > TimingResync)
            next = now;
    }
}

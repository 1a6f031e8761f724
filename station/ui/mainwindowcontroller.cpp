#include "station/ui/mainwindowcontroller.h"

#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tmytime.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tstimer.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"
#include "station/link/linksettings.h"
#include "station/link/trs.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int Timer1Period = 300;

QString durationText(qint64 seconds)
{
    return Tmytime::SecTcDGM(int(std::clamp<qint64>(seconds, 0, std::numeric_limits<int>::max())));
}

} // namespace

MainWindowController::MainWindowController(const Services &services, EngineThreads threads, QObject *parent)
    : QObject(parent),
      m_s(services),
      m_threads(threads),
      m_stimer1(std::make_unique<Tstimer>(services.clock)),
      m_stimer2(std::make_unique<Tstimer>(services.clock))
{
    m_timer1.setInterval(Timer1Period);
    connect(&m_timer1, &QTimer::timeout, this, &MainWindowController::Timer1Timer);

    m_stimer1->setTi1_czas(240);
    m_stimer1->setTi1_enable(true);
    m_stimer1->setTi2_czas(600);
    m_stimer1->setTi2_enable(true);
    m_stimer1->setTi3_czas(900);
    m_stimer1->setTi3_enable(false);
    m_stimer1->setTi4_czas(5);
    m_stimer1->setTi4_enable(true);
    connect(m_stimer1.get(), &Tstimer::OnSec1, this, &MainWindowController::stimer1Sec1);
    connect(m_stimer1.get(), &Tstimer::OnProg1, this, &MainWindowController::stimer1Prog1);
    connect(m_stimer1.get(), &Tstimer::OnProg2, this, &MainWindowController::stimer1Prog2);
    connect(m_stimer1.get(), &Tstimer::OnProg4, this, &MainWindowController::stimer1Prog4);

    m_stimer2->setTi1_czas(180);
    m_stimer2->setTi1_enable(true);
    m_stimer2->setTi2_czas(360);
    m_stimer2->setTi2_enable(true);
    m_stimer2->setTi3_czas(1800);
    m_stimer2->setTi3_enable(true);
    m_stimer2->setTi4_czas(3600);
    m_stimer2->setTi4_enable(false);
    connect(m_stimer2.get(), &Tstimer::OnSec1, this, &MainWindowController::stimer2Sec1);
    connect(m_stimer2.get(), &Tstimer::OnProg1, this, &MainWindowController::stimer2Prog1);
    connect(m_stimer2.get(), &Tstimer::OnProg2, this, &MainWindowController::stimer2Prog2);
    connect(m_stimer2.get(), &Tstimer::OnProg3, this, &MainWindowController::stimer2Prog3);

    // The shift clock's resets, noted so the counters are saved right after a period change:
    // a crash soon after it must not bring the old period's counters back.
    const TTZMR::Resets store = TTZMR::resetsOf(m_s.svBase);
    const auto noted = [this](auto reset) {
        return [this, reset](int sv) {
            reset(sv);
            m_periodReset = true;
        };
    };
    m_resets.shift = noted(store.shift);
    m_resets.month = noted(store.month);
    m_events.reserve(TSVBase::KolejkaCapacity);
}

MainWindowController::~MainWindowController() = default;

// --- Start-up ---

MainWindowController::StartResult MainWindowController::FormActivate()
{
    if (m_first)
        return StartResult::AlreadyStarted;
    // Set first, so a failed start-up is never run again.
    m_first = true;
    return startUp();
}

MainWindowController::StartResult MainWindowController::startUp()
{
    // Step 2, registering the report windows, belongs to the window launcher.
    m_bit_start = true;

    if (!m_s.tmdm.PodlaczBaze()) {
        emit quitRequested();
        return StartResult::DatabaseFailed;
    }

    switch (m_s.tmdm.LoadConfiguration()) {
    case TTMDM::LoadResult::Loaded:
        break;
    case TTMDM::LoadResult::ConfigurationUnreadable:
        qCritical("Start-up stopped: %s", qUtf8Printable(m_s.tmdm.lastError()));
        m_s.dialog.OK_Stop(m_s.tmdm.lastError().toHtmlEscaped());
        return StartResult::ConfigurationFailed;
    case TTMDM::LoadResult::CountersUnreadable:
        emit quitRequested();
        return StartResult::CountersUnreadable;
    }
    // From here on the counters in memory are the ones the file held (or the file did not
    // exist yet), so they may be saved over it.
    m_countersLoaded = true;

    // No hourly row at all (a new or wiped database) counts as a break too.
    const TDateTime now = m_s.clock.now();
    const TDateTime last = m_s.tmdm.LastRH();
    const qint64 seconds = last.days() == 0.0 ? qint64(std::llround((now - last) * TDateTime::SecondsPerDay))
                                              : qint64(Tmytime::SekundOdDo(last, now));
    if (last.days() == 0.0 || seconds > BreakSeconds)
        breakCheck(seconds);

    fillGrid();

    m_s.zmr.setSchemat(m_s.config.ustawienia().schemat_zmian);
    m_s.zmr.start();

    m_trayHint = QStringLiteral("Tarvo Rira VE ");
    m_applicationTitle = QStringLiteral("Tarvo Rira VE");

    const StationIniSettings ini = readStationIniSettings(m_s.cfg.A.SetIniFile);
    ini.applyTo(m_s.globalVar);
    m_settingsEnabled = !ini.zablokuj;

    openLink();

    if (m_s.globalVar.portmode == 0) {
        m_statusText[0] = QStringLiteral("Symulator");
        m_statusImage[0] = 3;
        m_inputButtonCaption = QStringLiteral("Symulator wejść");
    } else {
        m_statusText[0] = QStringLiteral("COM:") + QString::number(m_s.globalVar.port_nr);
        m_statusImage[0] = 2;
        m_inputButtonCaption = QStringLiteral("Monitor wejść");
    }
    m_startTime = now;
    m_statusText[2] = QStringLiteral("START: ") + Tmytime::CzasToStr(now, 0);
    m_statusText[3] = QStringLiteral(" PID: 2.11");
    m_statusText[4] = m_s.config.ustawienia().firma;

    m_timer1.start();

    if (m_threads == EngineThreads::Run) {
        m_s.engine.Create_twp();
        m_s.engine.Begin_twp();
    }
    m_engineStarted = true;
    m_trayAnimated = true;
    m_started = true;

    logProgram(QStringLiteral("Uruchomienie programu po ") + durationText(seconds));
    return StartResult::Started;
}

void MainWindowController::breakCheck(qint64 seconds)
{
    m_s.svBase.withLock([&](StanyNadzorcow &stany) {
        for (int sv = 1; sv <= SupervisorCount; ++sv) {
            TSVStan &s = stany[size_t(sv)];
            for (TLista24hItem &h : s.lista24h) {
                h.praca = -1;
                h.cykle = -1;
            }
            m_s.svBase.reset_all_deltaLocked(sv);
            s.trend.fill(5);
            s.wyd_probki.fill(0.0f);
            s.wydajnosc = 0;
            s.czas_cyklu = 0;
        }
    });
    logProgram(QStringLiteral("Skasowano wykresy po przerwie w pracy większej niż 5 minut [") + durationText(seconds)
               + QStringLiteral("]"));
}

void MainWindowController::fillGrid()
{
    m_machines.clear();
    m_pictures.clear();
    const TPPUstawienia &u = m_s.config.ustawienia();
    for (int i = 1; i <= SupervisorCount; ++i) {
        const int sv = u.kolejnosc[size_t(i)];
        // 0 is "none"; anything outside 1..64 names no supervisor either.
        if (sv < 1 || sv > SupervisorCount)
            continue;
        m_machines.append(sv);
        bool ok = false;
        const QByteArray bmp = m_s.tmdm.GetPicture(sv, &ok);
        if (ok && !bmp.isEmpty())
            m_pictures.insert(sv, bmp);
    }
    m_row = 0;
}

void MainWindowController::openLink()
{
    const TGlobalVar &g = m_s.globalVar;
    m_rs = std::make_unique<Trs>(readLinkSettings(m_s.cfg.A.SetIniFile, g.portmode, g.port_nr, g.port_timeout),
                                 m_s.inputs);
    if (g.portmode < 1 || g.portmode > 4)
        return;
    m_rs->set_settimeout2(g.port_timeout);
    if (!m_rs->openPort()) {
        m_s.dialog.OK_Stop(QStringLiteral("Błąd otwarcia portu COM !<br> Niewłaściwy numer (") + m_rs->portName()
                           + QStringLiteral(" ) lub port zajęty!"));
        m_rs->set_port_error(true);
        m_s.dialog.OK_Stop(QStringLiteral("Błąd otwarcia portu com "));
    }
}

// --- Main tick ---

void MainWindowController::setCurrentRow(int row)
{
    if (row >= 0 && row < m_machines.size())
        m_row = row;
}

void MainWindowController::Timer1Timer()
{
    try {
        const TDateTime now = m_s.clock.now();
        m_clockText = Tmytime::CzasToStr(now, 4);
        m_shiftText = QStringLiteral("Zmina: ") + QString::number(m_s.zmr.jakaZmiana(now));

        m_crsv = m_row >= 0 && m_row < m_machines.size() ? m_machines[m_row] : 0;

        if (m_s.globalVar.dont_save_db && !m_wipeHandled)
            dataWiped();

        m_stimer1->testing();
        m_stimer2->testing();

        m_periodReset = false;
        m_s.zmr.test(m_resets);
        if (m_periodReset)
            saveCounters();

        takeEvents();
        // One beep per tick at most: a blocking time asks once a second.
        if (m_s.engine.takePendingBeeps() > 0)
            emit beepRequested();
    } catch (const std::exception &e) {
        qCritical("Main tick: %s", e.what());
    }
    try {
        emit refreshRequested();
    } catch (...) {
        // The panel's refresh failing must not stop the tick.
    }
}

void MainWindowController::dataWiped()
{
    // The recorded data was wiped while the station runs: rows still waiting for the database
    // and the counts gathered for the current hour belong to the wiped past.
    m_wipeHandled = true;
    m_hourlyBacklog.clear();
    m_s.svBase.withLock([&](StanyNadzorcow &) {
        for (int sv = 1; sv <= SupervisorCount; ++sv)
            m_s.svBase.reset_all_deltaLocked(sv);
    });
}

void MainWindowController::takeEvents()
{
    m_events.clear();
    if (m_s.svBase.drain_kolejki(m_events) == 0)
        return;
    const auto konfig = m_s.config.snapshot();
    for (const TKolejkaItem &e : m_events) {
        const int sv = e.sv;
        if (sv < 1 || sv > SupervisorCount)
            continue;
        const TPPDB &db = (*konfig)[size_t(sv)].DB;
        switch (e.command) {
        case 1:
            if (db.evon)
                m_s.svBase.doeventlist(sv, 2, 0, e.czas);
            if (db.evon_db)
                m_s.tmdm.DoLoguEV(sv, TTMDM::evSwitchOn, db.ev_txt_on, e.czas);
            break;
        case 2:
            if (db.evoff)
                m_s.svBase.doeventlist(sv, 3, 0, e.czas);
            if (db.evoff_db)
                m_s.tmdm.DoLoguEV(sv, TTMDM::evSwitchOff, db.ev_txt_off, e.czas);
            break;
        case 3:
            m_s.tmdm.DoLoguEV(sv, TTMDM::evResumption,
                              QStringLiteral("Wznowienie pracy po ") + Tmytime::SecTcDGM(e.val), e.czas);
            m_s.svBase.doeventlist(sv, 1, e.val, e.czas);
            break;
        default:
            break;
        }
    }
}

// --- Panel commands ---

MainWindowController::ResetResult MainWindowController::resetCounters()
{
    const int sv = m_crsv;
    if (sv < 1 || sv > SupervisorCount || m_s.svBase.stan(sv).cykle_pr == 0)
        return ResetResult::NothingToReset;
    const TPPUstawienia &u = m_s.config.ustawienia();
    if (u.haslo_kasowania_on) {
        const QString typed =
            m_s.dialog.GetPassword(QString(), QStringLiteral("Wymagane hasło dla kasowania liczników"));
        // An empty answer is also what a cancelled prompt gives: it never resets.
        if (typed.isEmpty() || !StoredPassword::match(typed, Cp1250::encode(u.haslo_kasowania)))
            return ResetResult::Refused;
    } else if (!m_s.dialog.YesNo(QStringLiteral("Skasować liczniki ?"))) {
        return ResetResult::Refused;
    }
    const TDateTime now = m_s.clock.now();
    m_s.svBase.withLock([&](StanyNadzorcow &) {
        m_s.svBase.reset_all_prLocked(sv);
        m_s.svBase.doeventlistLocked(sv, 4, 0, now);
    });
    m_s.tmdm.DoLoguEV(sv, TTMDM::evCountersReset, QStringLiteral("Skasowano liczniki kasowane"), now);
    return ResetResult::Done;
}

bool MainWindowController::clearEventList()
{
    const int sv = m_crsv;
    if (sv < 1 || sv > SupervisorCount)
        return false;
    if (!m_s.dialog.YesNo(QStringLiteral("Skasować zawartość podręcznej listy zdarzeń?")))
        return false;
    m_s.svBase.withLock([&](StanyNadzorcow &stany) {
        for (TEventListItem &e : stany[size_t(sv)].eventlist) {
            e.czas = TDateTime();
            e.typ = 0;
        }
    });
    return true;
}

TTMDM::CommentResult MainWindowController::addComment()
{
    if (m_crsv < 1 || m_crsv > SupervisorCount)
        return TTMDM::CommentResult::Empty;
    return m_s.tmdm.AddComment(m_crsv);
}

void MainWindowController::previousRow()
{
    m_animuj = false;
    if (m_row > 0)
        --m_row;
}

void MainWindowController::nextRow()
{
    m_animuj = false;
    if (m_row + 1 < m_machines.size())
        ++m_row;
}

// --- First ticker ---

void MainWindowController::stimer1Sec1()
{
    const TDateTime now = m_s.clock.now();
    const int m = now.minute();
    if ((m == 58 || m == 59) && !m_fp1h) {
        m_fp1h = true;
        writeDeltaRows(now, true);
    } else if (m < 3) {
        m_fp1h = false;
    }
}

TTMDM::HourlyRow MainWindowController::takeDeltaRow(int sv, bool hourly)
{
    // One hold: a cycle the engine counts meanwhile lands wholly in this row or wholly in the next.
    return m_s.svBase.withLock([&](StanyNadzorcow &stany) {
        TSVStan &s = stany[size_t(sv)];
        if (hourly) {
            m_s.svBase.dolisty24hLocked(sv);
            s.h_cykle = 0;
            s.h_praca = 0;
        }
        const TTMDM::HourlyRow row =
            TTMDM::hourlyRowOf(sv, s, m_s.globalVar.czas_zapisu_sql, m_s.globalVar.zmiana);
        m_s.svBase.reset_all_deltaLocked(sv);
        return row;
    });
}

void MainWindowController::writeHourlyRows(std::vector<TTMDM::HourlyRow> rows)
{
    for (TTMDM::HourlyRow &row : rows)
        m_hourlyBacklog.push_back(row);
    quint64 dropped = 0;
    while (int(m_hourlyBacklog.size()) > HourlyBacklogCapacity) {
        m_hourlyBacklog.pop_front();
        ++dropped;
    }
    if (dropped) {
        m_hourlyRowsDropped += dropped;
        qWarning("%llu hourly rows could not be stored and were dropped (%llu since start-up)",
                 static_cast<unsigned long long>(dropped), static_cast<unsigned long long>(m_hourlyRowsDropped));
    }
    // Oldest first; the first failure leaves the rest for the next attempt.
    while (!m_hourlyBacklog.empty() && m_s.tmdm.AddH(m_hourlyBacklog.front()))
        m_hourlyBacklog.pop_front();
    if (!m_hourlyBacklog.empty())
        qWarning("%d hourly rows wait for the database", int(m_hourlyBacklog.size()));
}

void MainWindowController::stimer1Prog1()
{
    const TDateTime now = m_s.clock.now();
    m_s.svBase.withLock([&](StanyNadzorcow &stany) {
        for (int sv = 1; sv <= SupervisorCount; ++sv) {
            TSVStan &s = stany[size_t(sv)];
            TLampa &lampa = m_s.lampy[size_t(sv)];
            std::move(s.trend.begin() + 1, s.trend.end(), s.trend.begin());
            int code = m_bit_start ? 6 : lampa.on.load(std::memory_order_relaxed) ? 7 : 0;
            if (lampa.reset_mark.exchange(false, std::memory_order_relaxed))
                code += 128;
            s.trend.back() = quint8(code);
            s.t_trend = now;
        }
    });
    m_bit_start = false;
}

void MainWindowController::stimer1Prog2()
{
    saveCounters();
}

void MainWindowController::stimer1Prog4()
{
    if (m_animuj && !m_machines.isEmpty())
        m_row = (m_row + 1) % int(m_machines.size());
}

// --- Second ticker ---

void MainWindowController::stimer2Sec1()
{
    m_flash_bit = !m_flash_bit;
    if (m_s.globalVar.portmode == 0 || !m_rs)
        return;
    if (m_rs->linkTimeoutStep()) {
        m_s.cfg.App_Restore();
        logProgram(QStringLiteral("TimeOut Potyu RS"));
    }
    if (m_rs->port_error()) {
        m_statusText[1] = QStringLiteral("Brak transmisji !");
        m_statusImage[1] = m_flash_bit ? 1 : 4;
    } else {
        m_statusText[1] = QStringLiteral("Transmisja OK");
        m_statusImage[1] = 0;
    }
}

void MainWindowController::stimer2Prog1()
{
    efficiency(0, 20);
}

void MainWindowController::stimer2Prog2()
{
    efficiency(1, 10);
}

void MainWindowController::stimer2Prog3()
{
    efficiency(2, 2);
}

void MainWindowController::efficiency(int tryb, int factor)
{
    const TDateTime now = m_s.clock.now();
    const auto konfig = m_s.config.snapshot();
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        if ((*konfig)[size_t(sv)].tryb_wydajnosc != tryb)
            continue;
        const float fresh = float(m_s.engine.takeLicznikWydajnosci(sv)) * float(factor);
        m_s.svBase.withLock([&](StanyNadzorcow &stany) {
            TSVStan &s = stany[size_t(sv)];
            const float old = float(s.wydajnosc);
            const float band = old / 100.0f * 3.0f;
            if (!(fresh >= old - band && fresh <= old + band))
                s.wydajnosc = qint32(std::nearbyint(fresh));
            std::move(s.wyd_probki.begin() + 1, s.wyd_probki.end(), s.wyd_probki.begin());
            s.wyd_probki.back() = float(s.wydajnosc);
            s.t_wyd = now;
        });
    }
}

// --- Closing ---

bool MainWindowController::AdvGlowButton3Click()
{
    const TPPUstawienia &u = m_s.config.ustawienia();
    if (u.haslo_zamkniecia_on) {
        const QString typed = m_s.dialog.GetPassword(QString(), QStringLiteral("podaj hasło zamknięcia"));
        if (typed.isEmpty())
            return false;
        if (!StoredPassword::match(typed, Cp1250::encode(u.haslo_zamkniecia)))
            return false;
    }
    logProgram(QStringLiteral("Zamknięcie programu"));
    m_closeLogged = true;
    return true;
}

void MainWindowController::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    if (!m_closeLogged) {
        logProgram(QStringLiteral("Zamknięcie programu"));
        m_closeLogged = true;
    }
    m_timer1.stop();
    m_s.engine.End_twp();
    // Counters that were never read from the file are zeros: no rows from them and no save
    // over the file they failed to come from.
    if (!m_countersLoaded)
        return;
    writeDeltaRows(m_s.clock.now(), false);
    saveCounters();
}

void MainWindowController::writeDeltaRows(TDateTime now, bool hourly)
{
    m_s.globalVar.zmiana = quint8(m_s.zmr.jakaZmiana(now));
    m_s.globalVar.czas_zapisu_sql = now;
    std::vector<TTMDM::HourlyRow> rows;
    const auto konfig = m_s.config.snapshot();
    for (int sv = 1; sv <= SupervisorCount; ++sv)
        if ((*konfig)[size_t(sv)].Use)
            rows.push_back(takeDeltaRow(sv, hourly));
    writeHourlyRows(std::move(rows));
}

void MainWindowController::saveCounters()
{
    if (m_countersLoaded && !m_s.tmdm.SaveData())
        qWarning("The counters file could not be saved");
}

void MainWindowController::logProgram(const QString &text)
{
    m_s.tmdm.DoLoguEV(0, TTMDM::evProgram, text, m_s.clock.now());
}

TDateTime MainWindowController::now() const
{
    return m_s.clock.now();
}

TPPNadzorca MainWindowController::record(int sv) const
{
    const auto konfig = m_s.config.snapshot();
    return sv >= 1 && sv <= SupervisorCount ? (*konfig)[size_t(sv)] : TPPNadzorca{};
}

TSVStan MainWindowController::stan(int sv) const
{
    return m_s.svBase.stan(sv);
}

bool MainWindowController::linkMode() const
{
    return m_s.globalVar.portmode >= 1 && m_s.globalVar.portmode <= 4;
}

void MainWindowController::restore()
{
    m_s.cfg.App_Restore();
}

QString MainWindowController::statusText(int panel) const
{
    return panel >= 0 && panel < int(m_statusText.size()) ? m_statusText[size_t(panel)] : QString();
}

int MainWindowController::statusImage(int panel) const
{
    return panel >= 0 && panel < int(m_statusImage.size()) ? m_statusImage[size_t(panel)] : -1;
}

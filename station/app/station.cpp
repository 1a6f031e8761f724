#include "station/app/station.h"

#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/tmytime.h"
#include "station/engine/tstimer.h"
#include "station/link/linksettings.h"
#include "station/link/linkthread.h"
#include "station/link/trs.h"

#include <QSqlDatabase>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

constexpr int Timer1Period = 300;

// The house's "no data" mark, where a duration cannot be known.
const QString NoDataText = QStringLiteral("b.d.");

QString durationText(qint64 seconds)
{
    return Tmytime::SecTcDGM(int(std::clamp<qint64>(seconds, 0, std::numeric_limits<int>::max())));
}

} // namespace

Station::Station(const Options &options, QObject *parent)
    : QObject(parent),
      m_folder(options.folder),
      m_clock(options.clock),
      m_cfg(options.cfg),
      m_dialog(options.dialog),
      m_threads(options.threads),
      m_svBase(options.folder, options.clock, m_lampy),
      m_engine(m_svBase, m_config, m_globalVar, m_lampy, m_inputs, options.clock),
      m_zmr(options.clock, options.folder),
      m_tmdm(options.cfg, options.dbTools, options.dialog, m_config, m_svBase, options.connectionName),
      m_recorder(m_svBase, options.recorder),
      m_stimer1(std::make_unique<Tstimer>(options.clock)),
      m_stimer2(std::make_unique<Tstimer>(options.clock)),
      m_snapshot(std::make_shared<StationSnapshot>())
{
    m_timer1.setInterval(Timer1Period);
    connect(&m_timer1, &QTimer::timeout, this, &Station::Timer1Timer);

    configureTickers(*m_stimer1, *m_stimer2);
    connect(m_stimer1.get(), &Tstimer::OnSec1, this, &Station::stimer1Sec1);
    connect(m_stimer1.get(), &Tstimer::OnProg1, this, &Station::stimer1Prog1);
    connect(m_stimer1.get(), &Tstimer::OnProg2, this, &Station::stimer1Prog2);
    connect(m_stimer1.get(), &Tstimer::OnProg4, this, &Station::selectionStepDue);

    connect(m_stimer2.get(), &Tstimer::OnSec1, this, &Station::stimer2Sec1);
    connect(m_stimer2.get(), &Tstimer::OnProg1, this, &Station::stimer2Prog1);
    connect(m_stimer2.get(), &Tstimer::OnProg2, this, &Station::stimer2Prog2);
    connect(m_stimer2.get(), &Tstimer::OnProg3, this, &Station::stimer2Prog3);

    // The shift clock's resets, noted so the counters are saved right after a period change:
    // a crash soon after it must not bring the old period's counters back.
    const TTZMR::Resets store = TTZMR::resetsOf(m_svBase);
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

void Station::configureTickers(Tstimer &first, Tstimer &second)
{
    // First: the trend every 240 s, the counters file every 600 s, the grid's step every 5 s.
    first.setTi1_czas(240);
    first.setTi1_enable(true);
    first.setTi2_czas(600);
    first.setTi2_enable(true);
    first.setTi3_czas(900);
    first.setTi3_enable(false);
    first.setTi4_czas(5);
    first.setTi4_enable(true);
    // Second: the efficiency samples of the three modes.
    second.setTi1_czas(180);
    second.setTi1_enable(true);
    second.setTi2_czas(360);
    second.setTi2_enable(true);
    second.setTi3_czas(1800);
    second.setTi3_enable(true);
    second.setTi4_czas(3600);
    second.setTi4_enable(false);
}

Station::~Station()
{
    m_timer1.stop();
    if (m_link)
        m_link->stop();
    m_engine.End_twp();
    m_recorder.stop();
}

void Station::DataModuleCreate()
{
    m_tmdm.DataModuleCreate();
}

// --- Start-up ---

Station::StartResult Station::start()
{
    m_startResult = startUp();
    return *m_startResult;
}

bool Station::startFailed() const
{
    return m_startResult && *m_startResult != StartResult::Started && *m_startResult != StartResult::Stopped;
}

Station::StartResult Station::startUp()
{
    // Registering the report windows belongs to the window launcher.
    m_bit_start = true;

    if (!m_tmdm.PodlaczBaze()) {
        // PodlaczBaze said why, on standard error and in the database-error dialog.
        emit quitRequested();
        return StartResult::DatabaseFailed;
    }
    m_recorder.start(Recorder::Connection::of(QSqlDatabase::database(m_tmdm.connectionName(), false)));
    // The reports' indexes are only chosen with statistics that match the tables' contents.
    m_recorder.recomputeIndexStatistics();
    m_statisticsDay = m_clock.now().datePart();

    switch (m_tmdm.LoadConfiguration()) {
    case TTMDM::LoadResult::Loaded:
        break;
    case TTMDM::LoadResult::ConfigurationUnreadable:
        qCritical("Start-up stopped: %s", qUtf8Printable(m_tmdm.lastError()));
        m_dialog.OK_Stop(m_tmdm.lastError().toHtmlEscaped());
        return StartResult::ConfigurationFailed;
    case TTMDM::LoadResult::CountersUnreadable:
        emit quitRequested();
        return StartResult::CountersUnreadable;
    }
    // From here on the counters in memory are the ones the file held (or the file did not
    // exist yet), so they may be saved over it.
    m_countersLoaded = true;

    // No hourly row at all (a new or wiped database) counts as a break too, one of no known length.
    const TDateTime now = m_clock.now();
    const TDateTime last = m_tmdm.LastRH();
    const bool noHourlyRow = last.days() == 0.0;
    const qint64 seconds = noHourlyRow ? 0 : qint64(Tmytime::SekundOdDo(last, now));
    const QString duration = noHourlyRow ? NoDataText : durationText(seconds);
    if (noHourlyRow || seconds > BreakSeconds)
        breakCheck(duration);

    fillGrid();

    m_zmr.setSchemat(m_config.ustawienia().schemat_zmian);
    m_zmr.start();

    const StationIniSettings ini = readStationIniSettings(m_cfg.A.SetIniFile);
    ini.applyTo(m_globalVar);
    m_settingsEnabled = !ini.zablokuj;
    reportSettings(ini);

    openLink();
    // Its dialogs run an event loop, in which SIGTERM may have shut the station down: nothing
    // may start after that.
    if (shutDown())
        return StartResult::Stopped;

    m_startTime = now;
    m_timer1.start();

    if (m_threads == EngineThreads::Run) {
        m_engine.Create_twp();
        m_engine.Begin_twp();
    }
    m_started = true;

    logProgram(QStringLiteral("Uruchomienie programu po ") + duration);
    takeSnapshot(now);
    return StartResult::Started;
}

void Station::breakCheck(const QString &duration)
{
    m_svBase.withLock([&](StanyNadzorcow &stany) {
        for (int sv = 1; sv <= SupervisorCount; ++sv) {
            TSVStan &s = stany[size_t(sv)];
            for (TLista24hItem &h : s.lista24h) {
                h.praca = -1;
                h.cykle = -1;
            }
            m_svBase.reset_all_deltaLocked(sv);
            s.trend.fill(5);
            s.wyd_probki.fill(0.0f);
            s.wydajnosc = 0;
            s.czas_cyklu = 0;
        }
    });
    logProgram(QStringLiteral("Skasowano wykresy po przerwie w pracy większej niż 5 minut [") + duration
               + QStringLiteral("]"));
}

void Station::fillGrid()
{
    m_machines.clear();
    m_pictures.clear();
    const TPPUstawienia &u = m_config.ustawienia();
    for (int i = 1; i <= SupervisorCount; ++i) {
        const int sv = u.kolejnosc[size_t(i)];
        // 0 is "none"; anything outside 1..64 names no supervisor either.
        if (sv < 1 || sv > SupervisorCount)
            continue;
        m_machines.append(sv);
        bool ok = false;
        const QByteArray bmp = m_tmdm.GetPicture(sv, &ok);
        if (ok && !bmp.isEmpty())
            m_pictures.insert(sv, bmp);
    }
}

namespace {

// What the operator wrote, short enough to leave the rest of the event's text in its column.
QString quoted(const QString &written)
{
    constexpr int Shown = 20;
    return QLatin1Char('"') + (written.size() > Shown ? written.left(Shown) + QStringLiteral("...") : written)
           + QLatin1Char('"');
}

} // namespace

void Station::reportSettings(const StationIniSettings &ini)
{
    if (!ini.badPortmode.isEmpty()) {
        qWarning("[interface] portmode \"%s\" is not a number 0..4: the concentrator link and the simulator stay off",
                 qUtf8Printable(ini.badPortmode));
        logProgram(QStringLiteral("Błędny portmode ") + quoted(ini.badPortmode)
                   + QStringLiteral(" w ustawieniach [interface] (dozwolone 0..4) - wejścia wyłączone"));
    }
    if (!ini.badTimeout.isEmpty()) {
        qWarning("[interface] timeout \"%s\" is not a number of seconds above 0: using %d",
                 qUtf8Printable(ini.badTimeout), int(ini.port_timeout));
        logProgram(QStringLiteral("Błędny timeout ") + quoted(ini.badTimeout)
                   + QStringLiteral(" w ustawieniach [interface] (wymagana liczba sekund większa od 0) - przyjęto ")
                   + QString::number(ini.port_timeout) + QStringLiteral(" sek."));
    }
}

void Station::openLink()
{
    const TGlobalVar &g = m_globalVar;
    const LinkSettings settings = readLinkSettings(m_cfg.A.SetIniFile, g.portmode, g.port_nr, g.port_timeout);
    m_link = std::make_unique<LinkThread>(settings, m_inputs);
    m_linkProblem = settings.problem();
    // The key itself stays out of the logs: it is a secret shared with the concentrator.
    if (m_linkProblem == LinkSettings::Problem::Key) {
        qWarning("[interface] klucz is not four numbers 0..255 separated by commas: the port stays closed");
        logProgram(QStringLiteral("Błędny klucz w ustawieniach [interface] (wymagane 4 liczby 0..255 oddzielone "
                                  "przecinkami) - port zamknięty"));
    } else if (settings.keyMalformed) {
        qWarning("[interface] klucz is not four numbers 0..255 separated by commas (unused without the port)");
    }
    if (!linkMode() || m_linkProblem != LinkSettings::Problem::None)
        return;
    m_link->rs().set_settimeout2(g.port_timeout);
    if (!m_link->openPort()) {
        // Marked before the dialogs: a shutdown (SIGTERM) inside a dialog's loop takes the link away.
        m_link->rs().set_port_error(true);
        m_dialog.OK_Stop(QStringLiteral("Błąd otwarcia portu COM !<br> Niewłaściwy numer (")
                         + m_link->rs().portName() + QStringLiteral(" ) lub port zajęty!"));
        // After a shutdown no one is left to answer a second dialog.
        if (!shutDown())
            m_dialog.OK_Stop(QStringLiteral("Błąd otwarcia portu com "));
    }
}

// --- Main tick ---

void Station::Timer1Timer()
{
    const TDateTime now = m_clock.now();
    m_inTick = true;
    try {
        if (m_globalVar.dont_save_db && !m_wipeHandled)
            dataWiped();

        m_stimer1->testing();
        m_stimer2->testing();

        m_periodReset = false;
        m_zmr.test(m_resets);
        if (m_periodReset)
            saveCounters();

        takeEvents();
        // One beep per tick at most: a blocking time asks once a second.
        if (m_engine.takePendingBeeps() > 0)
            emit beepRequested();
    } catch (const std::exception &e) {
        qCritical("Main tick: %s", e.what());
    }
    m_inTick = false;
    if (!m_tickRows.empty())
        m_recorder.events(std::exchange(m_tickRows, {}));
    takeSnapshot(now);
    emit ticked();
}

void Station::takeSnapshot(TDateTime now)
{
    auto next = std::make_shared<StationSnapshot>();
    next->czas = now;
    next->linkMode = linkMode();
    next->portError = m_link && m_link->rs().port_error();
    next->machines.resize(size_t(m_machines.size()));
    const auto konfig = m_config.snapshot();
    for (int i = 0; i < m_machines.size(); ++i) {
        next->machines[size_t(i)].sv = m_machines[i];
        next->machines[size_t(i)].record = (*konfig)[size_t(m_machines[i])];
    }
    // One hold for all machines, so the grid and the panel show one moment.
    m_svBase.withLock([&](StanyNadzorcow &stany) {
        for (StationSnapshot::Machine &m : next->machines)
            m.stan = stany[size_t(m.sv)];
    });
    m_snapshot = std::move(next);
}

void Station::dataWiped()
{
    // The recorded data was wiped while the station runs: rows still waiting for the database
    // and the counts gathered for the current hour belong to the wiped past.
    m_wipeHandled = true;
    m_recorder.discardAll();
    m_svBase.withLock([&](StanyNadzorcow &) {
        for (int sv = 1; sv <= SupervisorCount; ++sv)
            m_svBase.reset_all_deltaLocked(sv);
    });
}

void Station::takeEvents()
{
    takeEvents(m_events, m_tickRows);
}

void Station::takeEvents(std::vector<TKolejkaItem> &scratch, std::vector<TTMDM::EventRow> &rows)
{
    scratch.clear();
    if (m_svBase.drain_kolejki(scratch) == 0)
        return;
    const auto konfig = m_config.snapshot();
    for (const TKolejkaItem &e : scratch) {
        const int sv = e.sv;
        if (sv < 1 || sv > SupervisorCount)
            continue;
        const TPPDB &db = (*konfig)[size_t(sv)].DB;
        switch (e.command) {
        case 1:
            if (db.evon)
                m_svBase.doeventlist(sv, 2, 0, e.czas);
            if (db.evon_db)
                rows.push_back({e.czas, sv, TTMDM::evSwitchOn, db.ev_txt_on});
            break;
        case 2:
            if (db.evoff)
                m_svBase.doeventlist(sv, 3, 0, e.czas);
            if (db.evoff_db)
                rows.push_back({e.czas, sv, TTMDM::evSwitchOff, db.ev_txt_off});
            break;
        case 3:
            rows.push_back(
                {e.czas, sv, TTMDM::evResumption, QStringLiteral("Wznowienie pracy po ") + Tmytime::SecTcDGM(e.val)});
            m_svBase.doeventlist(sv, 1, e.val, e.czas);
            break;
        default:
            break;
        }
    }
}

// --- Commands ---

bool Station::resetCounters(int sv)
{
    if (sv < 1 || sv > SupervisorCount || m_svBase.stan(sv).cykle_pr == 0)
        return false;
    const TDateTime now = m_clock.now();
    m_svBase.withLock([&](StanyNadzorcow &) {
        m_svBase.reset_all_prLocked(sv);
        m_svBase.doeventlistLocked(sv, 4, 0, now);
    });
    m_recorder.events({{now, sv, TTMDM::evCountersReset, QStringLiteral("Skasowano liczniki kasowane")}});
    return true;
}

bool Station::clearEventList(int sv)
{
    if (sv < 1 || sv > SupervisorCount)
        return false;
    m_svBase.withLock([&](StanyNadzorcow &stany) {
        for (TEventListItem &e : stany[size_t(sv)].eventlist) {
            e.czas = TDateTime();
            e.typ = 0;
        }
    });
    return true;
}

TTMDM::CommentResult Station::addComment(int sv, const QString &text)
{
    if (sv < 1 || sv > SupervisorCount)
        return TTMDM::CommentResult::Empty;
    return m_tmdm.AddComment(sv, text);
}

void Station::recordingsAtWipe(DataWipe::Step step)
{
    switch (step) {
    case DataWipe::Step::Before:
        m_recorder.hold();
        break;
    case DataWipe::Step::Wiped:
        m_recorder.release(true);
        break;
    case DataWipe::Step::Failed:
        m_recorder.release(false);
        break;
    }
}

// --- First ticker ---

void Station::stimer1Sec1()
{
    const TDateTime now = m_clock.now();
    const int m = now.minute();
    if ((m == 58 || m == 59) && !m_fp1h) {
        m_fp1h = true;
        writeDeltaRows(now, true);
        // Once a day, with the day's first hourly rows: a day's rows shift the selectivity
        // little, and the run costs a pass over every index.
        if (now.datePart() != m_statisticsDay) {
            m_statisticsDay = now.datePart();
            m_recorder.recomputeIndexStatistics();
        }
    } else if (m < 3) {
        m_fp1h = false;
    }
}

TTMDM::HourlyRow Station::takeDeltaRow(int sv, bool hourly, TDateTime now, quint8 zmiana)
{
    // One hold: a cycle the engine counts meanwhile lands wholly in this row or wholly in the next.
    return m_svBase.withLock([&](StanyNadzorcow &stany) {
        TSVStan &s = stany[size_t(sv)];
        if (hourly) {
            m_svBase.dolisty24hLocked(sv);
            s.h_cykle = 0;
            s.h_praca = 0;
        }
        const TTMDM::HourlyRow row = TTMDM::hourlyRowOf(sv, s, now, zmiana);
        m_svBase.reset_all_deltaLocked(sv);
        return row;
    });
}

void Station::stimer1Prog1()
{
    const TDateTime now = m_clock.now();
    m_svBase.withLock([&](StanyNadzorcow &stany) {
        for (int sv = 1; sv <= SupervisorCount; ++sv) {
            TSVStan &s = stany[size_t(sv)];
            TLampa &lampa = m_lampy[size_t(sv)];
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

void Station::stimer1Prog2()
{
    saveCounters();
}

// --- Second ticker ---

void Station::stimer2Sec1()
{
    m_flash_bit = !m_flash_bit;
    // A link kept off by its settings is not lost: it never polled.
    if (linkMode() && m_linkProblem == LinkSettings::Problem::None && m_link && m_link->rs().linkTimeoutStep()) {
        m_cfg.App_Restore();
        logProgram(QStringLiteral("TimeOut Potyu RS"));
    }
    emit linkChecked();
}

void Station::stimer2Prog1()
{
    efficiency(0, 20);
}

void Station::stimer2Prog2()
{
    efficiency(1, 10);
}

void Station::stimer2Prog3()
{
    efficiency(2, 2);
}

void Station::efficiency(int tryb, int factor)
{
    const TDateTime now = m_clock.now();
    const auto konfig = m_config.snapshot();
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        if ((*konfig)[size_t(sv)].tryb_wydajnosc != tryb)
            continue;
        const float fresh = float(m_engine.takeLicznikWydajnosci(sv)) * float(factor);
        m_svBase.withLock([&](StanyNadzorcow &stany) {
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

void Station::closeByOperator()
{
    logProgram(QStringLiteral("Zamknięcie programu"));
    m_closeLogged = true;
}

void Station::shutdown()
{
    Owner owner = Owner::None;
    if (!m_shutdownOwner.compare_exchange_strong(owner, Owner::Window)) {
        // The outside shutdown may still be writing with the parts this station is made of.
        if (owner == Owner::Outside) {
            std::unique_lock<std::mutex> lock(m_outsideLock);
            m_outsideDone.wait(lock, [this] { return m_outsideFinished; });
        }
        return;
    }
    // A start-up that never reached the database has no run to close in it.
    if (!m_closeLogged && m_recorder.started())
        closeByOperator();
    m_timer1.stop();
    // The link first: the engine then counts its last pass on inputs that no longer change.
    if (m_link)
        m_link->stop();
    m_link.reset();
    m_engine.End_twp();
    // What the engine queued after the last tick is its last word.
    if (m_started) {
        takeEvents();
        if (!m_tickRows.empty())
            m_recorder.events(std::exchange(m_tickRows, {}));
    }
    // Counters that were never read from the file are zeros: no rows from them and no save
    // over the file they failed to come from.
    if (m_countersLoaded) {
        writeDeltaRows(m_clock.now(), false);
        saveCounters();
    }
    m_recorder.stop();
}

bool Station::shutdownFromOutside()
{
    Owner owner = Owner::None;
    if (!m_shutdownOwner.compare_exchange_strong(owner, Owner::Outside))
        return false;
    const TDateTime now = m_clock.now();
    if (!m_closeLogged && m_recorder.started())
        m_recorder.events({{now, 0, TTMDM::evProgram, QStringLiteral("Zamknięcie programu")}});
    // The link stays: the window thread may still reach it, and the process's end closes the
    // port. With the engine stopped its input word no longer counts.
    m_engine.End_twp();
    if (m_started) {
        std::vector<TKolejkaItem> queued;
        std::vector<TTMDM::EventRow> rows;
        takeEvents(queued, rows);
        if (!rows.empty())
            m_recorder.events(std::move(rows));
    }
    if (m_countersLoaded) {
        m_recorder.hourlyRows(deltaRows(now, false, quint8(m_zmr.jakaZmiana(now))));
        if (!m_globalVar.dont_save_db)
            m_recorder.saveCounters(m_svBase.copyForSave());
    }
    m_recorder.stop();
    {
        std::lock_guard<std::mutex> lock(m_outsideLock);
        m_outsideFinished = true;
    }
    m_outsideDone.notify_all();
    return true;
}

void Station::writeDeltaRows(TDateTime now, bool hourly)
{
    m_globalVar.zmiana = quint8(m_zmr.jakaZmiana(now));
    m_globalVar.czas_zapisu_sql = now;
    m_recorder.hourlyRows(deltaRows(now, hourly, m_globalVar.zmiana));
}

std::vector<TTMDM::HourlyRow> Station::deltaRows(TDateTime now, bool hourly, quint8 zmiana)
{
    std::vector<TTMDM::HourlyRow> rows;
    const auto konfig = m_config.snapshot();
    for (int sv = 1; sv <= SupervisorCount; ++sv)
        if ((*konfig)[size_t(sv)].Use)
            rows.push_back(takeDeltaRow(sv, hourly, now, zmiana));
    return rows;
}

void Station::saveCounters()
{
    if (m_countersLoaded && !m_globalVar.dont_save_db)
        m_recorder.saveCounters(m_svBase.copyForSave());
}

void Station::logProgram(const QString &text)
{
    TTMDM::EventRow row{m_clock.now(), 0, TTMDM::evProgram, text};
    if (m_inTick)
        m_tickRows.push_back(std::move(row));
    else
        m_recorder.events({std::move(row)});
}

TDateTime Station::now() const
{
    return m_clock.now();
}

bool Station::linkMode() const
{
    return m_globalVar.portmode >= 1 && m_globalVar.portmode <= 4;
}

Trs *Station::rs() const
{
    return m_link ? &m_link->rs() : nullptr;
}

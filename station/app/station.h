// The station assembled in one place: configuration, counters store, engine, shift clock,
// tickers, concentrator link, database module and recorder on one program folder and one clock;
// its start-up, the main tick's programs and its shutdown.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/app/datawipe.h"
#include "station/app/recorder.h"
#include "station/app/stationsnapshot.h"
#include "station/data/ttmdm.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"
#include "station/engine/ttzmr.h"
#include "station/link/linksettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class Clock;
class LinkThread;
class Trs;
class TZRConfig;
class TZR_DBTools;
class TZR_Dialog;
class Tstimer;

// Threads: a Station lives on the window thread, and its main tick runs there, but the tick
// only moves memory: the engine's two threads count, the link polls on a thread of its own and
// the recorder writes the database and the counters file on its own. Nothing here waits on the
// database or the disk while the station counts; what the operator asks for (a comment, the
// configuration) is a direct call.
class Station : public QObject
{
    Q_OBJECT

public:
    // Manual: start-up leaves the engine's threads alone (the caller drives its passes).
    enum class EngineThreads { Run, Manual };

    struct Options
    {
        QString folder; // the program folder, ending with '/'
        const Clock &clock;
        TZRConfig &cfg;
        TZR_DBTools &dbTools;
        TZR_Dialog &dialog;
        EngineThreads threads = EngineThreads::Run;
        QString connectionName = QStringLiteral("TMDM");
        Recorder::Options recorder = {};
    };

    enum class StartResult {
        Started,
        DatabaseFailed,      // reported; the program ends
        ConfigurationFailed, // reported; the window stays open but idle
        CountersUnreadable,  // reported; the program ends
        Stopped,             // shut down (SIGTERM) inside a start-up dialog: nothing more was started
    };

    static constexpr qint32 BreakSeconds = 300;

    // The periods and switches of the main tick's two tickers.
    static void configureTickers(Tstimer &first, Tstimer &second);

    explicit Station(const Options &options, QObject *parent = nullptr);
    // Stops the link, the engine and the recorder if shutdown() did not.
    ~Station() override;

    // The framework's start: TTMDM::DataModuleCreate. Opens nothing.
    void DataModuleCreate();
    // The start-up: database, configuration, counters, break check, grid, shift clock, link,
    // main tick and engine, then the start event. Run once.
    StartResult start();
    // start() stopped on a failure (no database, an unreadable configuration or counters file):
    // the program's end is a failed one, however it comes.
    bool startFailed() const;
    // One 300-ms main tick: tickers, shift clock, the queued events, the snapshot.
    void Timer1Timer();
    // The operator closed the program: "Zamknięcie programu" is logged now.
    void closeByOperator();
    // The shutdown, whatever ends the program: logs "Zamknięcie programu" unless the operator's
    // close did, stops the link and the engine, writes the partial-hour rows, saves the counters
    // and drains the recorder. Only the first call does anything; when shutdownFromOutside()
    // took the shutdown, it waits for that to end instead.
    void shutdown();
    // The same shutdown of the counting side from a thread other than the window thread, for a
    // window thread that no longer answers: touches nothing the window thread owns (the link and
    // the main tick stay as they are; the process is about to end). False, doing nothing, when
    // a shutdown already started; otherwise true once everything is written.
    bool shutdownFromOutside();

    // --- Commands on supervisor sv ---
    // Resets the resettable counters and logs it; false when there was nothing to reset.
    bool resetCounters(int sv);
    // Empties the machine's event list; the counters stay.
    bool clearEventList(int sv);
    // The recordings around a wipe of the recorded data: held before it, dropped once the data
    // are gone, written on when the wipe failed.
    void recordingsAtWipe(DataWipe::Step step);
    // Stores the operator's comment on the machine (direct: the operator waits for it).
    TTMDM::CommentResult addComment(int sv, const QString &text);

    // Ticker programs, public so their wiring is visible and tests can name them.
    void stimer1Sec1();
    void stimer1Prog1();
    void stimer1Prog2();
    void stimer2Sec1();
    void stimer2Prog1();
    void stimer2Prog2();
    void stimer2Prog3();

    // --- State ---
    bool started() const { return m_started; }
    bool shutDown() const { return m_shutdownOwner.load() != Owner::None; }
    bool bit_start() const { return m_bit_start; }
    bool fp1h() const { return m_fp1h; }
    bool flash_bit() const { return m_flash_bit; }
    bool timer1Active() const { return m_timer1.isActive(); }
    TDateTime startTime() const { return m_startTime; }
    TDateTime now() const;
    // The grid's machines in list order and their pictures (BMP bytes), read at start-up.
    const QList<int> &machines() const { return m_machines; }
    QByteArray picture(int sv) const { return m_pictures.value(sv); }
    // [blokada] zablokuj was off at start-up.
    bool settingsEnabled() const { return m_settingsEnabled; }
    // The serial link is in use (portmode 1..4); else the simulator feeds the inputs (portmode
    // 0) or nothing does (an unusable portmode).
    bool linkMode() const;
    // The setting that keeps the link off, found at start-up: the link then never polls, its
    // timeout never runs, and the start-up logged the setting once.
    LinkSettings::Problem linkProblem() const { return m_linkProblem; }
    // The link, made at start-up; null before, in simulator mode after start-up it exists but
    // polls nothing, and null again after shutdown.
    Trs *rs() const;
    LinkThread *link() const { return m_link.get(); }
    // The newest snapshot; never null.
    std::shared_ptr<const StationSnapshot> snapshot() const { return m_snapshot; }

    // --- The parts ---
    const Clock &clock() const { return m_clock; }
    Lampy &lampy() { return m_lampy; }
    TSVBase &svBase() { return m_svBase; }
    SupervisorConfig &config() { return m_config; }
    TGlobalVar &globalVar() { return m_globalVar; }
    ConcentratorInputs &inputs() { return m_inputs; }
    TT_ENG &engine() { return m_engine; }
    TTZMR &zmr() { return m_zmr; }
    TTMDM &tmdm() { return m_tmdm; }
    Recorder &recorder() { return m_recorder; }
    TZRConfig &cfg() { return m_cfg; }
    TZR_Dialog &dialog() { return m_dialog; }

signals:
    // A main tick ended; snapshot() is new.
    void ticked();
    // The once-a-second link check ran (the status bar's link state).
    void linkChecked();
    // Ticker 1's program 4: the grid's selection steps when "Animuj" is on.
    void selectionStepDue();
    // The engine asked for the system beep (a blocking time runs) since the last tick.
    void beepRequested();
    // Start-up failed in a way that ends the program.
    void quitRequested();

private:
    StartResult startUp();
    // Clears the charts after a break of the given duration text, and logs it.
    void breakCheck(const QString &duration);
    void fillGrid();
    void reportSettings(const StationIniSettings &ini);
    void openLink();
    void takeEvents();
    // The engine's queued events into the supervisors' lists and rows for the database.
    void takeEvents(std::vector<TKolejkaItem> &scratch, std::vector<TTMDM::EventRow> &rows);
    void dataWiped();
    void efficiency(int tryb, int factor);
    void writeDeltaRows(TDateTime now, bool hourly);
    std::vector<TTMDM::HourlyRow> deltaRows(TDateTime now, bool hourly, quint8 zmiana);
    TTMDM::HourlyRow takeDeltaRow(int sv, bool hourly, TDateTime now, quint8 zmiana);
    void saveCounters();
    void logProgram(const QString &text);
    void takeSnapshot(TDateTime now);

    const QString m_folder;
    const Clock &m_clock;
    TZRConfig &m_cfg;
    TZR_Dialog &m_dialog;
    const EngineThreads m_threads;

    Lampy m_lampy;
    TSVBase m_svBase;
    SupervisorConfig m_config;
    TGlobalVar m_globalVar;
    ConcentratorInputs m_inputs;
    TT_ENG m_engine;
    TTZMR m_zmr;
    TTMDM m_tmdm;
    Recorder m_recorder;
    std::unique_ptr<LinkThread> m_link;

    QTimer m_timer1;
    std::unique_ptr<Tstimer> m_stimer1;
    std::unique_ptr<Tstimer> m_stimer2;
    TTZMR::Resets m_resets;
    bool m_periodReset = false;

    TDateTime m_startTime;
    bool m_bit_start = false;
    bool m_fp1h = false;
    bool m_flash_bit = false;
    std::optional<StartResult> m_startResult;
    // Read by shutdownFromOutside() too.
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_countersLoaded{false};
    std::atomic<bool> m_closeLogged{false};
    // Who shuts down: the window thread or a thread outside it, never both.
    enum class Owner { None, Window, Outside };
    std::atomic<Owner> m_shutdownOwner{Owner::None};
    std::mutex m_outsideLock;
    std::condition_variable m_outsideDone;
    bool m_outsideFinished = false;
    bool m_wipeHandled = false;
    bool m_settingsEnabled = false;
    bool m_inTick = false;
    // The day of the newest request to recompute the index statistics.
    TDateTime m_statisticsDay;
    LinkSettings::Problem m_linkProblem = LinkSettings::Problem::None;

    QList<int> m_machines;
    QHash<int, QByteArray> m_pictures;
    std::vector<TKolejkaItem> m_events;
    // The event rows of the running tick: one transaction.
    std::vector<TTMDM::EventRow> m_tickRows;
    std::shared_ptr<const StationSnapshot> m_snapshot;
};

// The main window's behaviour without widgets: start-up, the 300-ms main tick with its two tickers, closing and shutdown.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/data/ttmdm.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvstan.h"
#include "station/engine/ttzmr.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <deque>
#include <memory>
#include <vector>

class Clock;
class ConcentratorInputs;
class SupervisorConfig;
class Trs;
class TSVBase;
class TT_ENG;
class TZRConfig;
class TZR_Dialog;
class Tstimer;
struct TGlobalVar;
struct TLampa;

class MainWindowController : public QObject
{
    Q_OBJECT

public:
    // Everything the window works with; all of it outlives the controller.
    struct Services
    {
        const Clock &clock;
        TZRConfig &cfg;
        TTMDM &tmdm;
        TZR_Dialog &dialog;
        SupervisorConfig &config;
        TSVBase &svBase;
        TGlobalVar &globalVar;
        std::array<TLampa, 65> &lampy;
        TT_ENG &engine;
        TTZMR &zmr;
        ConcentratorInputs &inputs;
    };

    // Manual: start-up leaves the engine's threads alone (the caller drives its passes).
    enum class EngineThreads { Run, Manual };

    enum class StartResult {
        Started,
        AlreadyStarted,      // a later activation: nothing done
        DatabaseFailed,      // reported; the program ends
        ConfigurationFailed, // reported; the window stays open but idle
        CountersUnreadable,  // reported; the program ends
    };

    // Hourly rows that could not be stored are kept for the next success, at most this many
    // (two days of all 64 machines); older ones are dropped beyond it.
    static constexpr int HourlyBacklogCapacity = 64 * 48;
    static constexpr qint32 BreakSeconds = 300;

    explicit MainWindowController(const Services &services, EngineThreads threads = EngineThreads::Run,
                                  QObject *parent = nullptr);
    ~MainWindowController() override;

    // The first activation's start-up; later calls do nothing.
    StartResult FormActivate();
    // One 300-ms main tick.
    void Timer1Timer();
    // The "Zamknij" button: true when the program may close ("Zamknięcie programu" is logged).
    // A wrong, empty or cancelled close password keeps it running without a word.
    bool AdvGlowButton3Click();
    // The shutdown, whatever ends the program (the button, SIGTERM, the session's end): logs
    // "Zamknięcie programu" unless the button did, halts the engine, writes the partial-hour rows
    // and saves the counters. Only the first call does anything.
    void shutdown();

    // --- The window's state ---
    bool first() const { return m_first; }
    bool bit_start() const { return m_bit_start; }
    bool fp1h() const { return m_fp1h; }
    bool flash_bit() const { return m_flash_bit; }
    int crsv() const { return m_crsv; }
    bool started() const { return m_started; }
    bool timer1Active() const { return m_timer1.isActive(); }
    bool shutDown() const { return m_shutDown; }

    // Grid rows: the supervisor of each row, in list order.
    const QList<int> &machines() const { return m_machines; }
    // Pictures (BMP bytes) of the supervisors that have one.
    QByteArray picture(int sv) const { return m_pictures.value(sv); }
    int currentRow() const { return m_row; }
    void setCurrentRow(int row);
    bool animuj() const { return m_animuj; }
    void setAnimuj(bool on) { m_animuj = on; }

    QString clockText() const { return m_clockText; }
    QString shiftText() const { return m_shiftText; }
    // Status bar panels 0..4 and their images (-1: none).
    QString statusText(int panel) const;
    int statusImage(int panel) const;
    QString inputButtonCaption() const { return m_inputButtonCaption; }
    bool settingsEnabled() const { return m_settingsEnabled; }
    QString trayHint() const { return m_trayHint; }
    QString applicationTitle() const { return m_applicationTitle; }
    bool trayAnimated() const { return m_trayAnimated; }

    // The moment the station started (start-up); 0 before.
    TDateTime startTime() const { return m_startTime; }
    TDateTime now() const;
    // The configuration and a copy of the counters of supervisor sv, for drawing.
    TPPNadzorca record(int sv) const;
    TSVStan stan(int sv) const;
    // The serial link is in use (portmode 1..4); else the simulator feeds the inputs.
    bool linkMode() const;
    // Brings the window back from the tray.
    void restore();

    // The concentrator link, made at start-up step 11; null before.
    Trs *rs() const { return m_rs.get(); }

    int hourlyBacklog() const { return int(m_hourlyBacklog.size()); }
    quint64 hourlyRowsDropped() const { return m_hourlyRowsDropped; }

    // --- Commands of the information panel, on the selected supervisor crsv ---
    enum class ResetResult { Done, NothingToReset, Refused };
    // The link "rst": resets the resettable counters after the reset password (or a yes).
    ResetResult resetCounters();
    // The link "pklp": empties the event list after a yes; the counters stay.
    bool clearEventList();
    // "komentarz": the operator's comment on the selected machine.
    TTMDM::CommentResult addComment();
    // The row buttons: "Animuj" off, then one row up or down within the list.
    void previousRow();
    void nextRow();

    // Ticker handlers, public so the tickers' wiring is visible and tests can name them.
    void stimer1Sec1();
    void stimer1Prog1();
    void stimer1Prog2();
    void stimer1Prog4();
    void stimer2Sec1();
    void stimer2Prog1();
    void stimer2Prog2();
    void stimer2Prog3();

signals:
    // The information panel should be refreshed (every main tick).
    void refreshRequested();
    // The engine asked for the system beep (a blocking time runs) since the last tick.
    void beepRequested();
    // Start-up failed in a way that ends the program.
    void quitRequested();

private:
    StartResult startUp();
    void breakCheck(qint64 seconds);
    void fillGrid();
    void openLink();
    void takeEvents();
    void dataWiped();
    void efficiency(int tryb, int factor);
    void writeHourlyRows(std::vector<TTMDM::HourlyRow> rows);
    // The delta rows of every machine in use, stamped now; hourly also closes the hour.
    void writeDeltaRows(TDateTime now, bool hourly);
    TTMDM::HourlyRow takeDeltaRow(int sv, bool hourly);
    void saveCounters();
    void logProgram(const QString &text);

    Services m_s;
    EngineThreads m_threads;
    QTimer m_timer1;
    std::unique_ptr<Tstimer> m_stimer1;
    std::unique_ptr<Tstimer> m_stimer2;
    std::unique_ptr<Trs> m_rs;
    TTZMR::Resets m_resets;
    bool m_periodReset = false;

    TDateTime m_startTime;
    bool m_first = false;
    bool m_bit_start = false;
    bool m_fp1h = false;
    bool m_flash_bit = false;
    int m_crsv = 0;
    bool m_started = false;
    bool m_countersLoaded = false;
    bool m_engineStarted = false;
    bool m_closeLogged = false;
    bool m_shutDown = false;
    bool m_wipeHandled = false;

    QList<int> m_machines;
    QHash<int, QByteArray> m_pictures;
    int m_row = 0;
    bool m_animuj = false;

    QString m_clockText;
    QString m_shiftText;
    std::array<QString, 5> m_statusText{};
    std::array<int, 5> m_statusImage{-1, -1, -1, -1, -1};
    QString m_inputButtonCaption;
    bool m_settingsEnabled = false;
    QString m_trayHint;
    QString m_applicationTitle;
    bool m_trayAnimated = false;

    std::vector<TKolejkaItem> m_events;
    std::deque<TTMDM::HourlyRow> m_hourlyBacklog;
    quint64 m_hourlyRowsDropped = 0;
};

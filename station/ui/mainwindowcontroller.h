// The main window's presenter over the station: the texts, the status bar, the selected row
// and its animation, and the operator's commands with their prompts.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/app/station.h"
#include "station/app/stationsnapshot.h"
#include "station/data/ttmdm.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvstan.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

class Trs;
class TZR_Dialog;

class MainWindowController : public QObject
{
    Q_OBJECT

public:
    enum class StartResult {
        Started,
        AlreadyStarted,      // a later activation: nothing done
        DatabaseFailed,      // reported; the program ends
        ConfigurationFailed, // reported; the window stays open but idle
        CountersUnreadable,  // reported; the program ends
        Stopped,             // shut down inside a start-up dialog; the program ends
    };

    // The station and the dialog facade outlive the presenter.
    MainWindowController(Station &station, TZR_Dialog &dialog, QObject *parent = nullptr);
    ~MainWindowController() override;

    Station &station() const { return m_station; }

    // The first activation's start-up; later calls do nothing.
    StartResult FormActivate();
    // One main tick of the station (its own timer runs it every 300 ms once started).
    void Timer1Timer() { m_station.Timer1Timer(); }
    // The "Zamknij" button: true when the program may close ("Zamknięcie programu" is logged).
    // A wrong, empty or cancelled close password keeps it running without a word.
    bool AdvGlowButton3Click();
    // The station's shutdown, whatever ends the program.
    void shutdown() { m_station.shutdown(); }

    // --- The window's state ---
    bool first() const { return m_first; }
    int crsv() const { return m_crsv; }

    // Grid rows: the supervisor of each row, in list order.
    const QList<int> &machines() const { return m_station.machines(); }
    // Pictures (BMP bytes) of the supervisors that have one.
    QByteArray picture(int sv) const { return m_station.picture(sv); }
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
    bool settingsEnabled() const { return m_station.settingsEnabled(); }
    QString trayHint() const { return m_trayHint; }
    QString applicationTitle() const { return m_applicationTitle; }
    bool trayAnimated() const { return m_trayAnimated; }

    TDateTime startTime() const { return m_station.startTime(); }
    TDateTime now() const { return m_station.now(); }
    // The newest tick's snapshot; what the grid, the tiles and the panel draw.
    std::shared_ptr<const StationSnapshot> snapshot() const { return m_station.snapshot(); }
    // The record and the counters of supervisor sv as the newest snapshot holds them (empty
    // for a machine not shown).
    TPPNadzorca record(int sv) const;
    TSVStan stan(int sv) const;
    bool linkMode() const { return m_station.linkMode(); }
    // The input button opens the simulator with portmode 0 only; otherwise the input monitor,
    // which also tells why a link kept off by its settings does not poll.
    bool simulatorWindow() const { return m_station.globalVar().portmode == 0; }
    // Brings the window back from the tray.
    void restore();

    // The concentrator link; null before start-up and after shutdown.
    Trs *rs() const { return m_station.rs(); }

    // --- Commands of the information panel, on the selected supervisor crsv ---
    enum class ResetResult { Done, NothingToReset, Refused };
    // The link "rst": resets the resettable counters after the reset password (or a yes).
    ResetResult resetCounters();
    // The link "pklp": empties the event list after a yes; the counters stay.
    bool clearEventList();
    // "komentarz": asks the operator for a comment on the selected machine and stores it.
    TTMDM::CommentResult addComment();
    // The row buttons: "Animuj" off, then one row up or down within the list.
    void previousRow();
    void nextRow();

signals:
    // The information panel should be refreshed (every main tick).
    void refreshRequested();
    // The engine asked for the system beep (a blocking time runs) since the last tick.
    void beepRequested();
    // Start-up failed in a way that ends the program.
    void quitRequested();

private:
    void ticked();
    void linkChecked();
    void stepSelection();

    Station &m_station;
    TZR_Dialog &m_dialog;

    bool m_first = false;
    int m_crsv = 0;
    int m_row = 0;
    bool m_animuj = false;

    QString m_clockText;
    QString m_shiftText;
    std::array<QString, 5> m_statusText{};
    std::array<int, 5> m_statusImage{-1, -1, -1, -1, -1};
    QString m_inputButtonCaption;
    QString m_trayHint;
    QString m_applicationTitle;
    bool m_trayAnimated = false;
};

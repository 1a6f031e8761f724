/*
 * Stands between the station and the main window: station signals come in, and texts, images and a
 * selected row are kept for the window to read. FormActivate() starts the station once and fills
 * the status bar; after that ticked() renews the clock and shift texts and the selected
 * supervisor, and linkChecked() the transmission panel. The operator's commands work on m_crsv,
 * ask through the dialog facade and then hand the work to the station. m_row is what the user, the
 * row buttons and the animation move; m_crsv is derived from it at a tick.
 */
#include "station/ui/mainwindowcontroller.h"

#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tmytime.h"
#include "station/engine/supervisorconfig.h"
#include "station/link/trs.h"

MainWindowController::MainWindowController(Station &station, TZR_Dialog &dialog, QObject *parent)
    : QObject(parent), m_station(station), m_dialog(dialog)
{
    connect(&m_station, &Station::ticked, this, &MainWindowController::ticked);
    connect(&m_station, &Station::linkChecked, this, &MainWindowController::linkChecked);
    connect(&m_station, &Station::selectionStepDue, this, &MainWindowController::stepSelection);
    connect(&m_station, &Station::beepRequested, this, &MainWindowController::beepRequested);
    connect(&m_station, &Station::quitRequested, this, &MainWindowController::quitRequested);
}

MainWindowController::~MainWindowController() = default;

MainWindowController::StartResult MainWindowController::FormActivate()
{
    if (m_first)
        return StartResult::AlreadyStarted;
    // Set first, so a failed start-up is never run again.
    m_first = true;
    // Any result but Started returns from here, so the status texts, images and titles keep their
    // defaults.
    switch (m_station.start()) {
    case Station::StartResult::Started:
        break;
    case Station::StartResult::DatabaseFailed:
        return StartResult::DatabaseFailed;
    case Station::StartResult::ConfigurationFailed:
        return StartResult::ConfigurationFailed;
    case Station::StartResult::CountersUnreadable:
        return StartResult::CountersUnreadable;
    case Station::StartResult::Stopped:
        return StartResult::Stopped;
    }
    m_row = 0;
    m_trayHint = QStringLiteral("Tarvo Rira VE ");
    m_applicationTitle = QStringLiteral("Tarvo Rira VE");
    const TGlobalVar &g = m_station.globalVar();
    const LinkSettings::Problem problem = m_station.linkProblem();
    if (g.portmode == 0) {
        m_statusText[0] = QStringLiteral("Symulator");
        m_statusImage[0] = 3;
        m_inputButtonCaption = QStringLiteral("Symulator wejść");
    } else if (problem == LinkSettings::Problem::Portmode) {
        // Neither a port nor the simulator: the monitor behind the button names the setting.
        m_statusText[0] = QStringLiteral("Bez wejść");
        m_statusImage[0] = 4;
        m_inputButtonCaption = QStringLiteral("Monitor wejść");
    } else {
        m_statusText[0] = QStringLiteral("COM:") + QString::number(g.port_nr);
        m_statusImage[0] = 2;
        m_inputButtonCaption = QStringLiteral("Monitor wejść");
    }
    // A setting that keeps the link off is said at once and stays said; the link's ticker
    // never changes it.
    if (problem != LinkSettings::Problem::None) {
        m_statusText[1] = LinkSettings::problemStatusText(problem);
        m_statusImage[1] = 1;
    }
    m_statusText[2] = QStringLiteral("START: ") + Tmytime::CzasToStr(m_station.startTime(), 0);
    m_statusText[3] = QStringLiteral(" PID: 2.11");
    m_statusText[4] = m_station.config().ustawienia().firma;
    m_trayAnimated = true;
    return StartResult::Started;
}

void MainWindowController::ticked()
{
    // The time is the snapshot's own, so clock and shift agree with the data drawn from the same
    // tick.
    const TDateTime now = m_station.snapshot()->czas;
    m_clockText = Tmytime::CzasToStr(now, 4);
    m_shiftText = QStringLiteral("Zmina: ") + QString::number(m_station.zmr().jakaZmiana(now));
    const QList<int> &rows = m_station.machines();
    // m_crsv follows m_row only here, so a row chosen between ticks becomes the commands' target
    // at the next tick. Without a matching row it is 0, which the commands turn down.
    m_crsv = m_row >= 0 && m_row < rows.size() ? rows[m_row] : 0;
    // Directly connected slots run inside the emit, so what they throw arrives here.
    try {
        emit refreshRequested();
    } catch (...) {
        // The panel's refresh failing must not stop the tick.
    }
}

void MainWindowController::linkChecked()
{
    // The simulator has no transmission to report, and a settings problem must keep the text
    // FormActivate() gave it.
    if (m_station.globalVar().portmode == 0 || m_station.linkProblem() != LinkSettings::Problem::None
        || !m_station.rs())
        return;
    if (m_station.rs()->port_error()) {
        m_statusText[1] = QStringLiteral("Brak transmisji !");
        // While the error lasts, the image changes between 1 and 4 with flash_bit.
        m_statusImage[1] = m_station.flash_bit() ? 1 : 4;
    } else {
        m_statusText[1] = QStringLiteral("Transmisja OK");
        m_statusImage[1] = 0;
    }
}

void MainWindowController::stepSelection()
{
    const int count = int(m_station.machines().size());
    // Wraps at the end: with 3 machines row 2 goes to 0. A row left beyond a shortened list also
    // comes back into range.
    if (m_animuj && count > 0)
        m_row = (m_row + 1) % count;
}

void MainWindowController::setCurrentRow(int row)
{
    // A row outside the list, such as -1 for no selection, leaves the old choice in place.
    if (row >= 0 && row < m_station.machines().size())
        m_row = row;
}

// --- Panel commands ---

MainWindowController::ResetResult MainWindowController::resetCounters()
{
    // Copied once, so the check, the prompt and the reset concern the same machine even if m_crsv
    // changes while the dialog is open.
    const int sv = m_crsv;
    // The range is tested before stan(sv) is read. With cykle_pr at 0 the operator is not asked at
    // all.
    if (sv < 1 || sv > SupervisorCount || m_station.svBase().stan(sv).cykle_pr == 0)
        return ResetResult::NothingToReset;
    const TPPUstawienia &u = m_station.config().ustawienia();
    // The password takes the place of the yes/no question; the two are never both asked.
    if (u.haslo_kasowania_on) {
        const QString typed =
            m_dialog.GetPassword(QString(), QStringLiteral("Wymagane hasło dla kasowania liczników"));
        // An empty answer is also what a cancelled prompt gives: it never resets.
        if (typed.isEmpty() || !StoredPassword::match(typed, Cp1250::encode(u.haslo_kasowania)))
            return ResetResult::Refused;
    } else if (!m_dialog.YesNo(QStringLiteral("Skasować liczniki ?"))) {
        return ResetResult::Refused;
    }
    // The station has the last word: its refusal is reported as NothingToReset even after the
    // operator agreed.
    return m_station.resetCounters(sv) ? ResetResult::Done : ResetResult::NothingToReset;
}

bool MainWindowController::clearEventList()
{
    const int sv = m_crsv;
    // False stands for no selected machine, for the operator's no and for the station's own
    // failure alike.
    if (sv < 1 || sv > SupervisorCount)
        return false;
    if (!m_dialog.YesNo(QStringLiteral("Skasować zawartość podręcznej listy zdarzeń?")))
        return false;
    return m_station.clearEventList(sv);
}

TTMDM::CommentResult MainWindowController::addComment()
{
    const int sv = m_crsv;
    // Ends without a prompt when no machine is selected, and keeps sv within 1..SupervisorCount
    // for the indexing below.
    if (sv < 1 || sv > SupervisorCount)
        return TTMDM::CommentResult::Empty;
    const QString name = (*m_station.config().snapshot())[size_t(sv)].nazwa;
    const QString text = m_dialog.ADVMemoEditEx(QString(), QStringLiteral("Komentarz dla ") + name, 250, 400, true);
    return m_station.addComment(sv, text);
}

void MainWindowController::previousRow()
{
    // The animation goes off even when the row cannot move; otherwise stepSelection() would soon
    // carry the selection away from the operator's choice.
    m_animuj = false;
    if (m_row > 0)
        --m_row;
}

void MainWindowController::nextRow()
{
    m_animuj = false;
    // Stops at the last row, unlike stepSelection(), which wraps to the first.
    if (m_row + 1 < m_station.machines().size())
        ++m_row;
}

// --- Closing ---

bool MainWindowController::AdvGlowButton3Click()
{
    const TPPUstawienia &u = m_station.config().ustawienia();
    if (u.haslo_zamkniecia_on) {
        const QString typed = m_dialog.GetPassword(QString(), QStringLiteral("podaj hasło zamknięcia"));
        // An empty answer is turned down before the comparison, so it cannot close the program
        // whatever password is stored.
        if (typed.isEmpty())
            return false;
        if (!StoredPassword::match(typed, Cp1250::encode(u.haslo_zamkniecia)))
            return false;
    }
    // Reached only after a matching password or with none required, so the station hears of no
    // refused attempt.
    m_station.closeByOperator();
    return true;
}

// --- Reading ---

TPPNadzorca MainWindowController::record(int sv) const
{
    // Looked up by supervisor number, not by row, and returned as a copy that later ticks do not
    // change.
    const StationSnapshot::Machine *m = m_station.snapshot()->find(sv);
    return m ? m->record : TPPNadzorca{};
}

TSVStan MainWindowController::stan(int sv) const
{
    const StationSnapshot::Machine *m = m_station.snapshot()->find(sv);
    return m ? m->stan : TSVStan{};
}

void MainWindowController::restore()
{
    m_station.cfg().App_Restore();
}

QString MainWindowController::statusText(int panel) const
{
    return panel >= 0 && panel < int(m_statusText.size()) ? m_statusText[size_t(panel)] : QString();
}

int MainWindowController::statusImage(int panel) const
{
    // An unknown panel answers -1, the same as a panel without an image.
    return panel >= 0 && panel < int(m_statusImage.size()) ? m_statusImage[size_t(panel)] : -1;
}

// The reports window's decisions: which machine the combo means, which reports must reload, what
// the toolbar offers on each report and the order of the close. The window only shows them.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/engine/stationdata.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QWidget;
class TZR_WF;

class ReportHostLogic
{
public:
    // The report slots in docking order, with their tab pictures.
    struct DockedReport
    {
        int slot;
        int picture;
    };
    static constexpr std::array<DockedReport, 4> Reports{{{1, 0}, {2, 1}, {3, 5}, {4, 6}}};

    // What the toolbar offers while a report is on the active tab.
    struct Toolbar
    {
        bool find = true;
        bool exportData = true;
        bool print = true;
        bool timeRange = true;
        bool machine = true;
        bool operator==(const Toolbar &) const = default;
    };

    // The time-range selector's state as the reports read it.
    struct TimeFilter
    {
        bool active = false;
        TDateTime start;
        TDateTime stop;
        QString rangeAsStr;
    };

    // A report window command out to the report on the active tab: command number, argument.
    using Sender = std::function<void(int command, int argument)>;

    ReportHostLogic(TZR_WF &wf, Sender send);

    // The machine combo: "WSZYSTKIE", then the names of the list's positions that hold a
    // supervisor, in list order.
    void setMachines(const std::array<qint32, 65> &kolejnosc, const KonfigNadzorcow &konfig);
    QStringList machineItems() const;
    // The supervisor the combo's item stands for; "WSZYSTKIE", no item (-1, typed text) and
    // anything out of range mean all machines (0).
    int supervisorForItem(int item) const;

    // The toolbar with the report of that slot on the active tab; no report there (slot 0)
    // leaves everything on, as the events report has it.
    static Toolbar toolbarFor(int slot);
    // The report slot whose docked window sits in page; 0 for none.
    int slotOfPage(const QWidget *page) const;

    void firstActivation(const TimeFilter &filter);
    void tabChanged();
    void timeRangeChanged(const TimeFilter &filter);
    void machineChanged(int item);
    // "Odśwież": the report of that slot (the active tab's) reads its data again, whether or not
    // a filter changed. A slot of no report (0) marks nothing.
    void refresh(int activeSlot);
    // Navigation: tag 1 first, 2 prior, 3 next, 4 last record.
    void navigate(int tag) { m_send(11, tag); }
    void find() { m_send(12, 0); }
    void exportData() { m_send(13, 0); }
    void print() { m_send(14, 0); }
    // Locks the messages first, so no report hears anything while they go, then saves the
    // window's position, then undocks and frees the reports.
    void close(const std::function<void()> &savePosition);

    // What the reports print when no range applies.
    static QString filterOffText() { return QStringLiteral("Filtr czasu wyłączony"); }

private:
    void copyFilter(const TimeFilter &filter);
    void mark(int lastSlot);

    TZR_WF &m_wf;
    Sender m_send;
    // Combo item k (k >= 1) is m_machines[k - 1].
    std::vector<std::pair<int, QString>> m_machines;
};

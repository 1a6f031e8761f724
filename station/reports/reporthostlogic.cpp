/*
 * Turns toolbar and filter events into two things: state written to the shared TZR_WF and a
 * command sent to the active report. Filter changes mark the affected slots with FRefresh and then
 * send command 1, which loads only a report whose mark is set. The other reports keep their marks
 * and load when their tab is next opened. State is written before sending, because the report
 * reads it while handling the command.
 */
#include "station/reports/reporthostlogic.h"

#include "framework/windows/tzr_wf.h"

#include <QWidget>

ReportHostLogic::ReportHostLogic(TZR_WF &wf, Sender send) : m_wf(wf), m_send(std::move(send)) {}

void ReportHostLogic::setMachines(const std::array<qint32, 65> &kolejnosc, const KonfigNadzorcow &konfig)
{
    m_machines.clear();
    // Empty positions are skipped, so combo items are not list positions: with supervisors 5, none
    // and 9 at positions 1 to 3, item 2 means supervisor 9.
    for (int position = 1; position <= 64; ++position) {
        const int sv = kolejnosc[size_t(position)];
        if (sv >= 1 && sv <= 64)
            m_machines.emplace_back(sv, konfig[size_t(sv)].nazwa);
    }
}

QStringList ReportHostLogic::machineItems() const
{
    QStringList items{QStringLiteral("WSZYSTKIE")};
    for (const auto &m : m_machines)
        items.append(m.second);
    return items;
}

int ReportHostLogic::supervisorForItem(int item) const
{
    if (item < 1 || item > int(m_machines.size()))
        return 0;
    return m_machines[size_t(item - 1)].first;
}

ReportHostLogic::Toolbar ReportHostLogic::toolbarFor(int slot)
{
    // The flags are in the order find, exportData, print, timeRange, machine.
    switch (slot) {
    case 3: // working time: no find, no export
        return {false, false, true, true, false};
    case 4: // month: its own year and month, not the range
        return {false, false, true, false, true};
    default:
        return {};
    }
}

int ReportHostLogic::slotOfPage(const QWidget *page) const
{
    if (!page)
        return 0;
    for (const DockedReport &r : Reports) {
        // The docked window is a direct child of its tab page, so comparing the parent is enough.
        const TWindowsArrayRecord &rec = m_wf.L[size_t(r.slot)];
        if (rec.is_docked && rec.aF && rec.aF->parentWidget() == page)
            return r.slot;
    }
    return 0;
}

// Leaves SPF1 alone; the machine choice is set separately.
void ReportHostLogic::copyFilter(const TimeFilter &filter)
{
    TDTSFlag &d = m_wf.DTSet;
    d.time_active = filter.active;
    d.Time_start = filter.start;
    d.time_stop = filter.stop;
    // A range that applies to no report must not be printed in their titles.
    d.TimeAsStr = filter.active ? filter.rangeAsStr : filterOffText();
}

void ReportHostLogic::mark(int lastSlot)
{
    for (int slot = 1; slot <= lastSlot; ++slot)
        m_wf.L[size_t(slot)].FRefresh = true;
}

void ReportHostLogic::firstActivation(const TimeFilter &filter)
{
    mark(4);
    copyFilter(filter);
    // Each showing starts with all machines, as its combo does, whatever the last one chose.
    m_wf.DTSet.SPF1 = 0;
    m_send(1, 0);
}

// Marks nothing: a report already loaded with the current filter is not read again.
void ReportHostLogic::tabChanged()
{
    m_send(1, 0);
}

void ReportHostLogic::timeRangeChanged(const TimeFilter &filter)
{
    copyFilter(filter);
    // The month report keeps its own year and month.
    mark(3);
    m_send(1, 0);
}

void ReportHostLogic::machineChanged(int item)
{
    m_wf.DTSet.SPF1 = supervisorForItem(item);
    mark(4);
    m_send(1, 0);
}

void ReportHostLogic::refresh(int activeSlot)
{
    if (activeSlot >= 1 && activeSlot <= 4)
        m_wf.L[size_t(activeSlot)].FRefresh = true;
    m_send(1, 0);
}

void ReportHostLogic::close(const std::function<void()> &savePosition)
{
    m_wf.lock_message = true;
    if (savePosition)
        savePosition();
    for (const DockedReport &r : Reports)
        m_wf.DWUnDock(r.slot);
}

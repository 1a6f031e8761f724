/*
 * Runs the station's secondary windows modally, either built here as locals or made by installed
 * factories, and registers the report slots with the window manager. A registered slot looks its
 * factory up only when a window is requested.
 */
#include "station/ui/ttm_wf.h"

#include "framework/widgets/modalrunner.h"
#include "station/engine/stationdata.h"
#include "station/config/tkonstruktor.h"
#include "station/config/tkonstruktor_msv_edit.h"

// Five entries let slots 1 to 4 index the array directly; entry 0 stays unused, and all start
// empty.
TTM_WF::TTM_WF(const Services &services)
    : m_services(services), m_reportWindows(std::make_shared<std::array<TZR_WF::FormFactory, 5>>())
{
}

void TTM_WF::KonstruktorFG()
{
    // The callback captures this, which is sound while the form lives only inside this call.
    TKONSTRUKTOR form({m_services.dialog, m_services.config, m_services.tmdm, m_services.cfg, m_services.globalVar,
                       [this](int nr) { return EdytorNadzorcy(nr); }, m_services.recordingsAtWipe});
    form.showModalTag();
}

void TTM_WF::Raporty()
{
    if (!m_reports)
        return;
    // A factory may return null, and then nothing is shown.
    if (std::unique_ptr<QDialog> window = m_reports())
        fw::runModal(*window);
}

void TTM_WF::Raport_Register()
{
    for (const ReportSlot &r : ReportSlots) {
        // The registered function holds only a weak reference, so it doesn't keep the factories
        // alive; once the launcher is gone, the lock fails and it returns null.
        std::weak_ptr<std::array<TZR_WF::FormFactory, 5>> windows = m_reportWindows;
        const int slot = r.slot;
        // The window manager copes with a factory that makes nothing; it never sees an empty one.
        TZR_WF::FormFactory make = [windows, slot](QWidget *owner) -> QWidget * {
            const auto w = windows.lock();
            if (!w || !(*w)[size_t(slot)])
                return nullptr;
            return (*w)[size_t(slot)](owner);
        };
        m_services.wf.SimpleRegister(r.slot, r.windowId, std::move(make), QString::fromUtf16(r.caption),
                                     ReportDefaultWidth, ReportDefaultHeight);
    }
}

void TTM_WF::setReportWindowFactory(int slot, TZR_WF::FormFactory factory)
{
    // Slot 5 would already lie past the five entries, hence the limit of 4.
    if (slot >= 1 && slot <= int(ReportSlots.size()))
        (*m_reportWindows)[size_t(slot)] = std::move(factory);
}

void TTM_WF::TrendWydajnosci(int nsv)
{
    if (!m_efficiency)
        return;
    if (std::unique_ptr<QDialog> window = m_efficiency(nsv))
        fw::runModal(*window);
}

bool TTM_WF::EdytorNadzorcy(int nr)
{
    // A number out of range gives the same false as an editor closed without OK.
    if (nr < 1 || nr > SupervisorCount)
        return false;
    TKONSTRUKTOR_MSV_EDIT editor({m_services.dialog, m_services.config, m_services.tmdm}, nr);
    return editor.showModalTag() == fw::TagDialog::TagOk;
}

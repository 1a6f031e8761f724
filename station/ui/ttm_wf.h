// The one place where the station opens its secondary windows and registers its report windows.
#pragma once

#include "framework/windows/tzr_wf.h"
#include "station/app/datawipe.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class SupervisorConfig;
class TTMDM;
class TZRConfig;
class TZR_Dialog;
struct TGlobalVar;

// Not a global made at static initialisation: the program makes one after the framework has
// started (the window manager and the dialog facade exist by then) and keeps it for the run.
// Every window it opens is modal, made for that one showing and freed before the call returns.
class TTM_WF
{
public:
    struct Services
    {
        TZR_Dialog &dialog;
        SupervisorConfig &config;
        TTMDM &tmdm;
        TZRConfig &cfg;
        TGlobalVar &globalVar;
        TZR_WF &wf;
        // The station's recordings around a wipe; may be empty.
        std::function<void(DataWipe::Step)> recordingsAtWipe = {};
    };

    // The windows this launcher shows modally; each call makes a new one.
    using WindowFactory = std::function<std::unique_ptr<QDialog>()>;
    using EfficiencyWindowFactory = std::function<std::unique_ptr<QDialog>(int nsv)>;

    // The report slots, as the reports window docks them.
    struct ReportSlot
    {
        int slot;
        int windowId;
        const char16_t *caption;
    };
    static constexpr std::array<ReportSlot, 4> ReportSlots{{
        {1, 100, u"Zdarzenia"},
        {2, 200, u"Komentarze"},
        {3, 300, u"Czas pracy maszyn"},
        {4, 400, u"Raport miesięczny"},
    }};
    static constexpr int ReportDefaultWidth = 1010;
    static constexpr int ReportDefaultHeight = 710;

    explicit TTM_WF(const Services &services);

    // The configuration window.
    void KonstruktorFG();
    // The reports window; nothing while no factory is installed.
    void Raporty();
    // Registers the four report slots with the window manager. A slot whose window is not
    // installed yet is registered all the same and makes its window once one is installed.
    void Raport_Register();
    // The efficiency chart of supervisor nsv; nothing while no factory is installed.
    void TrendWydajnosci(int nsv);
    // The supervisor editor for supervisor nr (1..64); true only when it closed with OK.
    bool EdytorNadzorcy(int nr);

    void setReportsWindowFactory(WindowFactory factory) { m_reports = std::move(factory); }
    // slot: 1..4, as in ReportSlots; other numbers are ignored.
    void setReportWindowFactory(int slot, TZR_WF::FormFactory factory);
    void setEfficiencyWindowFactory(EfficiencyWindowFactory factory) { m_efficiency = std::move(factory); }
    bool hasReportsWindow() const { return bool(m_reports); }
    bool hasEfficiencyWindow() const { return bool(m_efficiency); }

private:
    Services m_services;
    WindowFactory m_reports;
    EfficiencyWindowFactory m_efficiency;
    // Shared with the registered slots, so a factory installed after registration still serves.
    std::shared_ptr<std::array<TZR_WF::FormFactory, 5>> m_reportWindows;
};

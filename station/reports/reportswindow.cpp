/*
 * Gives the launcher a factory that builds a new reports window on each call.
 */
#include "station/reports/reportswindow.h"

#include "framework/core/tzrconfig.h"
#include "station/reports/tr_host.h"
#include "station/ui/ttm_wf.h"

void installReportsWindow(TTM_WF &launcher, TZR_WF &wf, const SupervisorConfig &config, TZR_Dialog &dialog,
                          TZRConfig &cfg, QWidget *owner)
{
    // The references are kept inside the factory, so these objects must outlive its last use.
    launcher.setReportsWindowFactory([&wf, &config, &dialog, &cfg, owner]() -> std::unique_ptr<QDialog> {
        return std::make_unique<TR_HOST>(wf, config, &dialog, cfg.A.AppLIniFile.get(), Clock::system(), owner);
    });
}

// The main window with its window launcher and the reports window installed, over a station in a
// program folder of its own: what "Raporty" opens.
#pragma once

#include "framework/windows/tzr_wf.h"
#include "station/reports/reportswindow.h"
#include "station/ui/mainwindowcontroller.h"
#include "station/ui/tmtarvoform.h"
#include "station/ui/ttm_wf.h"
#include "station/ui/ttmg.h"
#include "tests/station/config/konstruktorstation.h"

#include <QPushButton>

struct ReportsMainWindow
{
    ReportsMainWindow()
        : wf(s.cfg, [this]() -> TZR_Dialog & { return s.dialog; }),
          launcher({s.dialog, s.config, *s.tmdm, s.cfg, s.globalVar, wf}),
          controller(*s.station, s.dialog),
          window(controller, painter)
    {
        launcher.Raport_Register();
        installReportsWindow(launcher, wf, s.config, s.dialog, s.cfg, &window);
    }

    // Hands the "Raporty" button its window, once any report factories are set.
    void connectRaporty()
    {
        TMTARVOFORM::Windows windows;
        windows.reports = [this] { launcher.Raporty(); };
        window.setWindows(std::move(windows));
    }

    QPushButton *raporty() const { return window.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1")); }

    KonstruktorStation s;
    TZR_WF wf;
    TTM_WF launcher;
    MainWindowController controller;
    const TTMG painter;
    TMTARVOFORM window;
};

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

#include <functional>
#include <vector>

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

    // Stores the machines (supervisor numbers in list order, each in use on the input of its
    // number and named by name(sv); more() sets anything else), then starts the station over
    // them with one main tick. False when a step failed.
    bool startWith(const std::vector<int> &order, const std::function<QString(int)> &name,
                   const std::function<void(TPPNadzorca &)> &more = {})
    {
        KonfigNadzorcow konfig{};
        TPPUstawienia ustawienia;
        for (size_t position = 0; position < order.size(); ++position) {
            TPPNadzorca &n = konfig[size_t(order[position])];
            n.Use = true;
            n.we = quint16(order[position]);
            n.nazwa = name(order[position]);
            if (more)
                more(n);
            ustawienia.kolejnosc[position + 1] = quint8(order[position]);
        }
        if (!s.exec(QStringLiteral("update msnv_sets set bl = ? where id = 1"), {encodeKonfigNadzorcow(konfig)})
            || !s.exec(QStringLiteral("update msnv_sets set bl = ? where id = 2"), {ustawienia.encode()})
            || controller.FormActivate() != MainWindowController::StartResult::Started)
            return false;
        controller.Timer1Timer();
        return true;
    }

    QPushButton *raporty() const { return window.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1")); }

    KonstruktorStation s;
    TZR_WF wf;
    TTM_WF launcher;
    MainWindowController controller;
    const TTMG painter;
    TMTARVOFORM window;
};

// Puts the reports window into the station's window launcher.
#pragma once

class SupervisorConfig;
class TTM_WF;
class TZRConfig;
class TZR_Dialog;
class TZR_WF;
class QWidget;

// Every "Raporty" makes a new reports window owned by owner (may be null). The local ini file is
// taken from cfg at each opening, as it exists only once the framework has started.
void installReportsWindow(TTM_WF &launcher, TZR_WF &wf, const SupervisorConfig &config, TZR_Dialog &dialog,
                          TZRConfig &cfg, QWidget *owner);

// The reports window: the time range, the machine and the toolbar over the docked report windows.
// Its decisions are ReportHostLogic's; this window lays out the controls and forwards to it.
#pragma once

#include "framework/helpers/clock.h"
#include "station/reports/reporthostlogic.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QTabWidget;
class SupervisorConfig;
class TIniFile;
class TZR_Dialog;
class TZR_WF;

namespace fw {
class TDTSelector;
class TXiButton;
}

class TR_HOST : public QDialog
{
    Q_OBJECT

public:
    // The clock, the facade and the ini file must outlive the window; dialog and localIni may be
    // null (the custom range then answers as cancelled, the range is not stored).
    TR_HOST(TZR_WF &wf, const SupervisorConfig &config, TZR_Dialog *dialog, TIniFile *localIni,
            const Clock &clock = Clock::system(), QWidget *parent = nullptr);
    ~TR_HOST() override;

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ReportHostLogic::TimeFilter timeFilter() const;
    void applyToolbar();
    void restoreDefaultSize();
    void fitMachineList();
    void showMachineStart();

    TZR_WF &m_wf;
    ReportHostLogic m_logic;
    QTabWidget *m_pages = nullptr;
    QComboBox *m_timeRange = nullptr;
    QComboBox *m_machine = nullptr;
    fw::TDTSelector *m_selector = nullptr;
    fw::TXiButton *m_find = nullptr;
    fw::TXiButton *m_export = nullptr;
    fw::TXiButton *m_print = nullptr;
    QList<fw::TXiButton *> m_navigation;
    bool m_first = false;
    bool m_closed = false;
};

// The station's configuration window: supervisors, machine-list order, port and shift settings,
// passwords and the data wipe; everything shown is saved whenever the window closes.
#pragma once

#include "framework/widgets/tagdialog.h"
#include "station/app/configurationsettings.h"
#include "station/app/datawipe.h"
#include "station/app/machinelist.h"

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class SupervisorConfig;
class TTMDM;
class TZRConfig;
class TZR_Dialog;
struct TGlobalVar;

namespace fw {
class HtmlLabel;
class TXiButton;
}

class TKONSTRUKTOR : public fw::TagDialog
{
    Q_OBJECT

public:
    struct Services
    {
        TZR_Dialog &dialog;
        SupervisorConfig &config;
        TTMDM &tmdm;
        TZRConfig &cfg;
        TGlobalVar &globalVar;
        // Opens the supervisor editor for a supervisor number; true when it closed with OK.
        std::function<bool(int)> editSupervisor;
        // The station's recordings around a wipe; may be empty.
        std::function<void(DataWipe::Step)> recordingsAtWipe = {};
    };

    explicit TKONSTRUKTOR(const Services &services, QWidget *parent = nullptr);
    ~TKONSTRUKTOR() override;

    // The controls have been filled (first activation).
    bool Nofirst = false;
    // The supervisor each item of the open "Nadzorca" drop-down stands for; item 0 is empty.
    std::array<int, 65> idsv{};

    void FormActivate();
    void wpisz();
    void sg1DblClick();
    // The drop-down item chosen for machine-list row `row` (0-based).
    void sggComboChange(int row, int itemIndex);
    void XiButton3Click();
    void XiButton4Click();
    void XiButton5Click();
    void XiButton6Click();
    void XiButton7Click();
    void sgg_save();
    void XiButton1Click();
    void XiButton2Click();
    // Saves everything the window shows; runs on every close once the controls were filled.
    void FormClose();

    const MachineList &machineList() const { return m_list; }

    void done(int r) override;

protected:
    void activated(bool first) override;

private:
    void FormCreate();
    QWidget *buildSupervisorsTab();
    QWidget *buildMachineListTab();
    QWidget *buildSettingsTab();
    QWidget *buildDatabaseTab();
    // Rebuilds the drop-down's items and idsv from the supervisors now in use.
    void fillSupervisorCombo(QComboBox &combo);
    // The drop-down item standing for supervisor sv; -1 when it has none.
    int comboItemOf(int sv) const;
    void showMachineList();
    // The machine-list position of the current row, 0 when there is none.
    int currentPosition() const;
    void selectPosition(int position);
    template <typename Step>
    void editList(Step step);
    QString settingsIniPath() const;
    void saveConfiguration();

    Services m_services;
    MachineList m_list;
    ConfigurationSettings::IniValues m_loadedIni;

    QTabWidget *AdvPageControl1 = nullptr;
    QTableWidget *sg1 = nullptr;
    QTableWidget *sgg = nullptr;
    fw::TXiButton *XiButton1 = nullptr;
    fw::TXiButton *XiButton2 = nullptr;
    QButtonGroup *m_portmodeGroup = nullptr;
    QButtonGroup *m_portGroup = nullptr;
    QButtonGroup *m_schemeGroup = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QCheckBox *m_lockBox = nullptr;
    QCheckBox *m_closePasswordBox = nullptr;
    QCheckBox *m_resetPasswordBox = nullptr;
    QLineEdit *m_closePasswordEdit = nullptr;
    QLineEdit *m_resetPasswordEdit = nullptr;
    QLineEdit *m_firmaEdit = nullptr;
    QLabel *m_databaseLabel = nullptr;
};

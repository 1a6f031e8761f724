// The station's main window "MTARVOFORM": machine grid, information panel, top bar and status bar
// over MainWindowController; only the "Zamknij" button closes it.
#pragma once

#include "station/ui/infopanel.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>

#include <functional>

class MainWindowController;
class PaintBox;
class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineSeries;
class QPushButton;
class QShowEvent;
class QSystemTrayIcon;
class MachineGridModel;
class QTableView;
class QTimer;
class QValueAxis;
class SigtermBridge;
class TTMG;
namespace fw {
class HtmlLabel;
class TXiButton;
}

class TMTARVOFORM : public QMainWindow
{
    Q_OBJECT

public:
    // What the buttons open. An empty function leaves its button disabled.
    struct Windows
    {
        std::function<void()> reports;       // "Raporty"
        std::function<void()> settings;      // "Ustawienia"
        std::function<void()> inputs;        // input monitor or simulator
        std::function<void()> about;         // "Info"
        std::function<void(int)> efficiency; // "Wykres", with the selected supervisor
    };

    // The controller and the painter outlive the window; maker is the line after the caption.
    TMTARVOFORM(MainWindowController &controller, const TTMG &painter, const QString &maker = QString(),
                QWidget *parent = nullptr);
    ~TMTARVOFORM() override;

    MainWindowController &controller() const { return m_controller; }
    void setWindows(Windows windows);
    // The maker's line after the caption (an installation setting).
    void setMaker(const QString &maker) { m_maker = maker; }

    // "Zamknij": asks the controller, then closes and ends the program.
    void AdvGlowButton3Click();
    // SIGTERM or the session's end: the same shutdown without asking.
    void terminate();

    // The panel refresh of every main tick.
    void refreshPanel();
    // Timer2: the input LEDs.
    void Timer2Timer();
    // "Do ikony": hidden only when a tray icon can bring the window back.
    void AdvGlowButton5Click();
    // The wide grid on or off.
    void AdvGlassButton3Click();
    bool wideGrid() const { return m_wide; }
    // The panel links "rst" and "pklp".
    void HTMLabelAnchorClick(const QString &link);
    // The pointer over the trend at x (-1: it left).
    void trendPointer(int x);

    // Opens a tool window (the input simulator) beside this window or below its top bar, on this
    // window's screen, so it never covers the commands; one already open is only raised.
    void openToolWindow(QWidget &tool) const;

    // The view the last refresh applied.
    const InfoPanelView &view() const { return m_view; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopBar(QWidget *central);
    void buildGrid(QWidget *central);
    void buildPanel(QWidget *central);
    void buildStatusBar();
    void buildTray();
    void FormActivate();
    void syncGrid();
    void updateChart(const TSVStan &stan);
    void updateStatusBar();
    QPushButton *glowButton(const QString &name, const QString &caption, QWidget *parent);

    MainWindowController &m_controller;
    const TTMG &m_painter;
    QString m_maker;
    Windows m_windows;
    InfoPanelView m_view;
    TSVStan m_stan;
    int m_shownPictureSv = -1;
    int m_panelSv = -1; // the machine the panel shows; -1: none yet
    bool m_wide = false;
    bool m_mayClose = false;
    bool m_activated = false;
    QList<int> m_chartPoints;

    // What the window shows above its status bar, in a scroll area of its own.
    QWidget *m_content = nullptr;
    QFrame *m_topBar = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_shift = nullptr;
    QPushButton *m_reportsButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_inputsButton = nullptr;
    QPushButton *m_trayButton = nullptr;
    QPushButton *m_infoButton = nullptr;

    QFrame *m_leftPanel = nullptr;
    MachineGridModel *m_gridModel = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_wideButton = nullptr;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QCheckBox *m_animuj = nullptr;

    QFrame *m_panel = nullptr;
    QLabel *m_panelCaption = nullptr;
    QLabel *m_picture = nullptr;
    PaintBox *m_lamp = nullptr;
    PaintBox *m_led1 = nullptr;
    PaintBox *m_led2 = nullptr;
    bool m_led1On = false;
    bool m_led2On = false;
    QLabel *m_label2 = nullptr;
    QLabel *m_label6 = nullptr;
    fw::HtmlLabel *m_html3 = nullptr;
    fw::HtmlLabel *m_html1 = nullptr;
    fw::HtmlLabel *m_html2 = nullptr;
    QCheckBox *m_switch = nullptr;
    PaintBox *m_distribution = nullptr;
    PaintBox *m_trend = nullptr;
    QLabel *m_trendLabel = nullptr;
    PaintBox *m_split = nullptr;
    QFrame *m_periodGroup = nullptr;
    QButtonGroup *m_period = nullptr;
    QChartView *m_chartView = nullptr;
    QChart *m_chart = nullptr;
    QLineSeries *m_series = nullptr;
    QValueAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    fw::TXiButton *m_efficiencyButton = nullptr;
    fw::TXiButton *m_commentButton = nullptr;

    QList<QLabel *> m_statusIcons;
    QList<QLabel *> m_statusTexts;
    QSystemTrayIcon *m_tray = nullptr;
    QTimer *m_trayTimer = nullptr;
    bool m_trayPhase = false;
    QTimer *m_timer2 = nullptr;
    SigtermBridge *m_sigterm = nullptr;
};

// The efficiency chart: one machine's last 240 efficiency samples as a line with time labels,
// opened from the main window's "Wykres" and printed through the report preview. What it shows
// is EfficiencyTrend's; this window lays out the controls, the chart and the printout.
#pragma once

#include "framework/helpers/clock.h"
#include "framework/report/reportlayout.h"
#include "framework/report/reporttable.h"
#include "station/engine/tsvstan.h"
#include "station/reports/logic/efficiencytrend.h"

#include <QColor>
#include <QDialog>
#include <QImage>

#include <functional>

class QCategoryAxis;
class QChart;
class QLabel;
class QLineSeries;
class QValueAxis;
class SupervisorConfig;

namespace fw {
class HtmlLabel;
class TXiButton;
} // namespace fw

class TWykresWydajnosci : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 949;
    static constexpr int ClientHeight = 515;
    // The printout's chart box, in report units.
    static constexpr int PictureWidth = 696;
    static constexpr int PictureHeight = 368;
    // The chart is drawn for the printout at this many pixels per report unit, so a printer's
    // resolution still finds sharp lines and text.
    static constexpr int PictureScale = 3;
    // The caption over the chart: 15 pixels while it fits the bar beside the buttons, smaller for
    // a long machine name down to this size, and cut at its end (the whole in its tooltip and the
    // window's title) only beyond that.
    static constexpr int HeaderPixels = 15;
    static constexpr int HeaderMinPixels = 10;
    static inline const QColor Background = QColor(0xFF, 0xDF, 0xDF); // $DFDFFF
    // The left axis ticks every this many pieces per hour, however high the line goes. Its
    // numbers and grid lines stand on an axis of their own beside it, at this step too or at the
    // smallest round multiple of it whose numbers fit the chart's height (Qt Charts would cut
    // crowded numbers to "...", and a line every 10 over thousands would grey the whole plot).
    static constexpr double LeftAxisStep = 10;

    // The step of the left axis's numbers for an axis from 0 to top, plotHeight pixels high,
    // whose numbers are textHeight pixels high: LeftAxisStep times 1, 2, 5, 10, 20, 50, ...
    static double labelStep(double top, double plotHeight, double textHeight);

    // The run-time record of a supervisor as it stands now.
    using StanReader = std::function<TSVStan(int nsv)>;
    // Shows the printout; by default the report preview through the modal runner.
    using PrintRunner = std::function<void(const fw::ReportDocument &pages, const fw::ReportTable &table)>;

    // Everything given must outlive the window.
    TWykresWydajnosci(const SupervisorConfig &config, StanReader stan, QString appName,
                      const Clock &clock = Clock::system(), QWidget *parent = nullptr);
    ~TWykresWydajnosci() override;

    // The supervisor shown; set before the window is shown.
    void setNsv(int nsv) { m_nsv = nsv; }
    int nsv() const { return m_nsv; }

    // Reads the machine's samples again and rebuilds the chart; runs on every activation.
    void FormActivate();
    // "Drukuj": the preview of the printout, the chart on white meanwhile.
    void XiButton1Click();

    void setPrintRunner(PrintRunner runner) { m_print = std::move(runner); }

    // The chart drawn into the printout's box.
    QImage chartPicture();
    // The printout: the caption in its bar (on as many lines as a long machine name needs, the
    // rest of the page moved down by the lines added), the information text, the chart, the
    // page number.
    static fw::ReportDocument printPages(const QString &caption, const QString &info, const QImage &chart);
    // What the preview's data exports hold: the caption and the information text.
    fw::ReportTable printTable() const;

    const EfficiencyTrend &trend() const { return m_trend; }
    QChart *chart() const { return m_chart; }
    QLineSeries *series() const { return m_series; }
    QCategoryAxis *bottomAxis() const { return m_bottom; }
    QValueAxis *leftAxis() const { return m_left; }
    QValueAxis *leftLabelsAxis() const { return m_leftLabels; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitLeftLabels();
    // Sets the caption in the header's font and width as they stand.
    void fitHeader();

    const SupervisorConfig &m_config;
    StanReader m_stan;
    QString m_appName;
    const Clock &m_clock;
    int m_nsv = 0;
    EfficiencyTrend m_trend;
    PrintRunner m_print;

    QLabel *m_header = nullptr;
    fw::HtmlLabel *m_info = nullptr;
    QChart *m_chart = nullptr;
    QLineSeries *m_series = nullptr;
    QCategoryAxis *m_bottom = nullptr;
    QValueAxis *m_left = nullptr;
    QValueAxis *m_leftLabels = nullptr;
};

class TTM_WF;
class TZRConfig;

// Every "Wykres" makes a new chart of the supervisor asked for, owned by owner (may be null). The
// program's name is taken from cfg at each opening, as it is known only once the framework has started.
void installEfficiencyWindow(TTM_WF &launcher, const SupervisorConfig &config, TWykresWydajnosci::StanReader stan,
                             const TZRConfig &cfg, QWidget *owner);

// The month report window: one machine's month in a grid and a stacked-bar chart of the shifts'
// work time, docked in the reports window. What it shows is MonthReport's table; this window lays
// out the controls, answers the window manager's commands and prints the table.
#pragma once

#include "framework/core/izr_wf_form_interface.h"
#include "framework/helpers/clock.h"
#include "framework/report/monthreportlayout.h"
#include "framework/report/reportlayout.h"
#include "framework/report/reporttable.h"
#include "framework/views/memorytablegridsource.h"
#include "station/reports/logic/monthreport.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSpinBox;
class QCategoryAxis;
class QChart;
class QStackedBarSeries;
class SupervisorConfig;
class TTZMR;
class TZR_WF;

namespace fw {
class ElidedLabel;
}

class TR_MIESIAC : public QWidget, public IZR_WF_Form_Interface
{
    Q_OBJECT
    Q_INTERFACES(IZR_WF_Form_Interface)

public:
    static constexpr int Slot = 4;
    // Wide enough for its bold title in the grid's font inside the list look's title margins
    // (TitleColMargin 4 and the line's pixel on either side).
    static constexpr int MicroPauseColumnWidth = 118;
    static inline const QString ChartTitle = QStringLiteral(
        "Rozkład efektywnego czasu pracy z podziałem na dni (kolumny) i na zamiany (jaśniejszy segment - zmiana 1, "
        "ciemniejszy segment - zmiana 3");

    // Shows the printout: its pages, and the table the data exports write. By default the
    // report preview through the modal runner.
    using PrintRunner = std::function<void(const fw::ReportTable &table, const fw::ReportDocument &pages)>;

    // Everything given must outlive the window.
    TR_MIESIAC(TZR_WF &wf, const SupervisorConfig &config, QString connectionName, const TTZMR &shifts,
               const Clock &clock = Clock::system(), QWidget *parent = nullptr);
    ~TR_MIESIAC() override;

    void BuildForm() override;
    // 1: reload when the slot is marked; 14: print when the table has rows. -1 otherwise.
    qint32 CommandGetSet(qint32 n1, qint32 n2) override;

    void setPrintRunner(PrintRunner runner) { m_print = std::move(runner); }

    // The printout's title: the machine, the month and the year of the edits; as one text.
    fw::MonthReportTitle printTitle() const;
    QString vHeader() const;
    // The table as loaded, for the data exports, and laid out as its own printout.
    fw::ReportTable printTable() const;
    fw::ReportDocument printPages() const;
    // The field of the column last clicked in the grid; empty before the first click.
    QString clickField() const { return click_field; }

    QSpinBox *yearEdit() const { return m_year; }
    QSpinBox *monthEdit() const { return m_month; }
    fw::ElidedLabel *machineLabel() const { return m_machine; }
    fw::TVQDBGrid *grid() const { return m_grid; }
    QChart *chart() const { return m_chart; }
    // The chart's title, over its left edge.
    QLabel *chartTitle() const { return m_chartTitle; }
    QStackedBarSeries *series() const { return m_series; }
    QCategoryAxis *dayAxis() const { return m_days; }
    const MemoryTable &vds() const { return m_report.table(); }

private:
    bool kontrolaM();
    void generate();
    void fillChart();
    void fitDayLabels();
    void sortTable(const QString &orderFields);

    TZR_WF &m_wf;
    const SupervisorConfig &m_config;
    QString m_connection;
    const TTZMR &m_shifts;
    const Clock &m_clock;
    MonthReport m_report;
    MemoryTableGridSource m_source{m_report.table()};
    QString click_field;
    PrintRunner m_print;

    QSpinBox *m_year = nullptr;
    QSpinBox *m_month = nullptr;
    fw::ElidedLabel *m_machine = nullptr;
    fw::TVQDBGrid *m_grid = nullptr;
    QLabel *m_chartTitle = nullptr;
    QChart *m_chart = nullptr;
    QStackedBarSeries *m_series = nullptr;
    QCategoryAxis *m_days = nullptr;
};

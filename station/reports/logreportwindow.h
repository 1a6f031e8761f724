// What the events and comments report windows share: one data-set slot over a log table shown in
// the shared grid through the column description, the record-count label, the reports window's
// commands (load, navigate, find, export, print) and the printout through the column template.
// The two windows add their own controls and say how their data set opens.
#pragma once

#include "framework/core/izr_wf_form_interface.h"
#include "framework/helpers/clock.h"
#include "framework/report/reporttable.h"
#include "framework/report/reportvariables.h"
#include "framework/report/tfrxcc.h"
#include "framework/views/tdsarray.h"
#include "framework/views/tvelmardataobject.h"
#include "station/reports/logic/logreport.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class SupervisorConfig;
class TZRConfig;
class TZR_WF;

namespace fw {
class HtmlLabel;
class TVQDBGrid;
}

class LogReportWindow : public QWidget, public IZR_WF_Form_Interface
{
    Q_OBJECT
    Q_INTERFACES(IZR_WF_Form_Interface)

public:
    // Picture of the record-count label.
    static constexpr int CountPicture = 30;
    static inline const QString PrintHeader = QStringLiteral("Zdarzenia");

    // Shows the printout; by default the report preview through the modal runner.
    using PrintRunner = std::function<void(const fw::ReportTable &table)>;

    ~LogReportWindow() override;

    void BuildForm() override;
    // 1: load when the slot is marked; 10: load (the argument kept as the detail id); 11: move to
    // the first, prior, next or last row; 12: the find box; 13: the export form; 14: print.
    // -1 for any other command.
    qint32 CommandGetSet(qint32 n1, qint32 n2) override;

    // Reads the rows again with the reports window's filter; no_scroll: without the scroll
    // handling of the first row. Nothing while loading is blocked.
    void GetData_1(bool no_scroll);
    void GoRefresh() { GetData_1(false); }

    void setPrintRunner(PrintRunner runner) { m_print = std::move(runner); }
    // The printout of the rows as loaded: titles, the footer setting and the printed columns.
    fw::ReportTable printTable();

    DataSet &dataSet() const { return *DSA.DS(1); }
    TDSARRAY &dsa() { return DSA; }
    const TVelmarDataObject &dataObject() const { return WDO; }
    fw::TVQDBGrid *grid() const { return m_grid; }
    fw::HtmlLabel *countLabel() const { return m_count; }
    // Why the last read failed; empty after a read that worked.
    QString message() const { return m_message; }
    QString inikey() const { return m_inikey; }
    QString clickField() const { return click_field; }
    qint32 detailId() const { return detail_id; }
    int loads() const { return m_loads; }

protected:
    struct Services
    {
        TZR_WF &wf;
        const SupervisorConfig &config;
        QString connectionName;
        // Its settings ini names the report footer ([raport] stopka) when the report prints.
        const TZRConfig &cfg;
        const Clock &clock;
    };

    LogReportWindow(const Services &services, int slot, const QString &table, QWidget *parent);

    // Opens the data set with the reports window's filter; false with the text to show.
    virtual bool openData(DataSet &ds, const LogReport::Filter &filter, QString *message) = 0;
    // The columns of the grid, the exports and the printout.
    virtual void defineColumns(TVelmarDataObject &d) = 0;
    // The grid's look, set by BuildForm before the columns.
    virtual void styleGrid(fw::TVQDBGrid &grid) = 0;
    // The current row changed.
    virtual void ds1_scroll(DataSet &) {}

    // The window's frame: the top panel (its layout takes the window's own controls after the
    // count label) above the grid; controls below the grid go into layout().
    QWidget *topPanel() const { return m_top; }
    QVBoxLayout *mainLayout() const { return m_layout; }
    int slot() const { return m_slot; }

    TZR_WF &m_wf;
    const SupervisorConfig &m_config;
    const TZRConfig &m_cfg;
    const Clock &m_clock;
    TDSARRAY DSA;
    TVelmarDataObject WDO;

private:
    void print();
    void exportData();
    QString footer() const;

    int m_slot;
    fw::ReportVariables m_vars;
    fw::TFRXCC FRXC;
    PrintRunner m_print;
    QString m_inikey;
    QString click_field;
    QString m_message;
    qint32 detail_id = 0;
    int m_loads = 0;

    QWidget *m_top = nullptr;
    QVBoxLayout *m_layout = nullptr;
    fw::TVQDBGrid *m_grid = nullptr;
    fw::HtmlLabel *m_count = nullptr;
    QLabel *m_messageLabel = nullptr;
};

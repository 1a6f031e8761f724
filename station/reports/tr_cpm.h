// The working-time report window: every listed machine's cycles and times over the reports
// window's range, and the current machine's split of time as a bar chart, docked in the reports
// window. What it shows is WorkingTimeReport's; this window lays out the controls and answers
// the window manager's commands.
#pragma once

#include "framework/core/izr_wf_form_interface.h"
#include "framework/helpers/clock.h"
#include "framework/report/reporttable.h"
#include "framework/views/memorytablegridsource.h"
#include "station/reports/logic/workingtimereport.h"
#include "station/reports/workingtimechart.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class SupervisorConfig;
class TIniFile;
class TZR_WF;

class TR_CPM : public QWidget, public IZR_WF_Form_Interface
{
    Q_OBJECT
    Q_INTERFACES(IZR_WF_Form_Interface)

public:
    static constexpr int Slot = 3;
    static inline const QString CheckBoxText =
        QStringLiteral("Dołącz urządzenia pracujące w trybie rejestracji zdarzeń              ");

    // Shows the printout; by default the report preview through the modal runner.
    using PrintRunner = std::function<void(const fw::ReportTable &table)>;

    // Everything given must outlive the window; localIni may be null (the order is not kept).
    TR_CPM(TZR_WF &wf, const SupervisorConfig &config, QString connectionName, TIniFile *localIni,
           const Clock &clock = Clock::system(), QWidget *parent = nullptr);
    ~TR_CPM() override;

    void BuildForm() override;
    // 1: reload when the slot is marked; 10: reload; 11: move to the first, prior, next or last
    // row; 14: print when the table has rows. -1 otherwise.
    qint32 CommandGetSet(qint32 n1, qint32 n2) override;

    // Reloads with the current range and check box.
    void GoRefresh();

    void setPrintRunner(PrintRunner runner) { m_print = std::move(runner); }
    // The printout of the table as loaded.
    fw::ReportTable printTable() const;

    QString inikey() const { return m_inikey; }
    // The grid's sort order as its title clicks left it ("t_p DESC"); empty for list order.
    QString orderFields() const;

    QCheckBox *checkBox() const { return m_checkBox; }
    fw::TVQDBGrid *grid() const { return m_grid; }
    QLabel *imageLabel() const { return m_imageLabel; }
    const QImage &image() const { return m_image; }
    const MemoryTable &vds() const { return m_report.table(); }
    // The markers of the chart drawn last.
    const WorkingTimeChart::Markers &markers() const { return m_markers; }
    QString message() const { return m_report.message(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    void ds1_scroll();
    // Puts the grid's current row where the table's is.
    void showCurrentRow();
    void sortTable(const QString &orderFields);

    TZR_WF &m_wf;
    const SupervisorConfig &m_config;
    QString m_connection;
    TIniFile *m_localIni;
    const Clock &m_clock;
    WorkingTimeReport m_report;
    MemoryTableGridSource m_source{m_report.table()};
    PrintRunner m_print;
    QString m_inikey;
    qint32 m_detailId = 0;
    bool m_first = false;
    // Set while the grid is moved to the table's row, so its echo is not taken as a click.
    bool m_following = false;
    int m_loads = 0;
    QImage m_image;
    WorkingTimeChart::Markers m_markers;

    QCheckBox *m_checkBox = nullptr;
    fw::TVQDBGrid *m_grid = nullptr;
    QLabel *m_imageLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
};

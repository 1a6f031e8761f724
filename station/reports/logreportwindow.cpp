/*
 * Carries one log table from the database to the grid, the exporter and the printer. The
 * constructor wires up the widgets and a single data-set slot, BuildForm then lets the derived
 * window describe its columns, and each load opens, formats and sorts the rows through that
 * description. Commands arrive as numbers, and the time range and machine come from the shared
 * DTSet, so a filter change has no effect here until a load command follows. A failed read ends in
 * a message beside the count, not in an exception.
 */
#include "station/reports/logreportwindow.h"

#include "framework/core/txzerdanplus.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/storedcolor.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tinifile.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/windows/tzr_wf.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The count label's picture list: a sheet of lines (rows read) at the count picture's index.
QList<QPixmap> countPictures()
{
    // The loop draws lines at y = 4, 7 and 10. The list has CountPicture + 1 = 31 entries, because
    // the label picks its picture by index; entries 0 to 29 stay null pixmaps.
    QPixmap sheet(16, 16);
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 11, 13);
    p.setPen(QColor(0x30, 0x60, 0xC0));
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(4, y, 11, y);
    p.end();
    QList<QPixmap> pictures(LogReportWindow::CountPicture + 1);
    pictures[LogReportWindow::CountPicture] = sheet;
    return pictures;
}

} // namespace

LogReportWindow::LogReportWindow(const Services &services, int slot, const QString &table, QWidget *parent)
    : QWidget(parent), m_wf(services.wf), m_config(services.config), m_cfg(services.cfg), m_clock(services.clock),
      m_slot(slot)
{
    resize(994, 672);

    m_top = new QWidget(this);
    m_top->setAutoFillBackground(true);
    QPalette pal = m_top->palette();
    pal.setColor(QPalette::Window, StoredColor::toQColor(0xEBEDF0));
    m_top->setPalette(pal);
    auto *topLayout = new QHBoxLayout(m_top);
    topLayout->setContentsMargins(6, 2, 6, 2);
    m_count = new fw::HtmlLabel(m_top);
    m_count->setObjectName(u"HTMLabel_count"_s);
    m_count->setMinimumWidth(150);
    m_count->setImages(countPictures());
    topLayout->addWidget(m_count);
    // A failed read says why here, so an empty grid is never taken for an empty log.
    m_messageLabel = new QLabel(m_top);
    m_messageLabel->setObjectName(u"messageLabel"_s);
    m_messageLabel->setStyleSheet(u"color: #C00000"_s);
    m_messageLabel->setTextFormat(Qt::PlainText);
    topLayout->addWidget(m_messageLabel, 1);

    m_grid = new fw::TVQDBGrid(this);
    m_grid->setObjectName(u"XDBGrid1"_s);
    // The columns stay where the report puts them.
    m_grid->horizontalHeader()->setSectionsMovable(false);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_top);
    m_layout->addWidget(m_grid, 1);

    DSA.DB = services.connectionName;
    // The lambda calls the virtual ds1_scroll at scroll time, so the derived window's override
    // runs once that window is constructed.
    DSA.CreateDS(1, [this](DataSet &ds) { ds1_scroll(ds); }, m_grid, table);

    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const auto &columns = m_grid->properties().Columns;
        if (index.column() >= 0 && index.column() < columns.size())
            click_field = columns[index.column()].FieldName;
    });
    // Before the first read there is no SELECT text and so nothing to sort; GetData_1 applies the
    // grid's order itself after each successful read.
    connect(m_grid, &fw::TVQDBGrid::orderChanged, this, [this] {
        if (!dataSet().selectSql().isEmpty())
            DSA.LocalSort(1, *m_grid);
    });

    m_print = [this](const fw::ReportTable &t) {
        fw::TFR_Tool tool(m_clock);
        fw::ReportPreviewWindow preview(t, tool, this);
        preview.run();
    };
}

// QWidget deletes its child widgets only after this class's members are gone, so the grid outlives
// DSA and WDO and must be detached from them here.
LogReportWindow::~LogReportWindow()
{
    // The grid lets go of the rows while they and the column view over them still exist.
    m_grid->setSource(nullptr);
    DSA.CloseAll();
}

// Must be called after construction, as it uses the pure virtual styleGrid and defineColumns.
// SelectDisable makes GetData_1 return at once, so no load can run over half-described columns.
void LogReportWindow::BuildForm()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    DSA.A[1].SelectDisable = true;
    // A slot outside the range has no record in L, and the ini key then stays empty.
    if (m_slot >= 1 && m_slot <= TZR_WF::SlotCount)
        m_inikey = QString::number(m_wf.L[size_t(m_slot)].window_ini_id);
    styleGrid(*m_grid);
    WDO.ResetF();
    defineColumns(WDO);

    // The grid shows the described columns in slot order, set up before the first read; the rest
    // of the row (the kind, the machine number) stays in the data set for the cell colours and
    // the calculated columns.
    WDO.GridCreateColumns(*m_grid);
    WDO.GridSetColumns(*m_grid);
    m_grid->setOrderFields(u"czas ASC"_s);
    DSA.A[1].SelectDisable = false;
    QGuiApplication::restoreOverrideCursor();
}

void LogReportWindow::GetData_1(bool no_scroll)
{
    if (DSA.A[1].SelectDisable)
        return;
    // Counts attempts, including failed ones; TR_COMMENT compares this number to tell whether a
    // command has already loaded the window on its first showing.
    ++m_loads;
    TXZerdanPlus::instance().Tools.pomiar_start();
    const TDTSFlag &d = m_wf.DTSet;
    // SPF1 is the supervisor number chosen in the reports window, 0 for all machines.
    const LogReport::Filter filter{d.time_active, d.Time_start, d.time_stop, d.SPF1};

    // Paired with E_SEvent below. Nothing returns between the two, so a failed read reaches the
    // closing call as well.
    DSA.D_SEvent(1);
    DataSet &ds = dataSet();
    QString message;
    bool ok = openData(ds, filter, &message);
    if (ok) {
        QString error;
        // Rows that opened but could not be formatted count as a failed read: the set is closed
        // and the reason goes to the message label.
        if (!WDO.AfterOpenSetFormat(ds, &error)) {
            ds.close();
            message = LogReport::ReadFailedText + error;
            ok = false;
        }
    }
    if (ok) {
        // Sorting comes before first(), so the current row is the first one in the grid's order,
        // not in the order the rows were read.
        DSA.LocalSort(1, *m_grid);
        ds.first();
    }
    m_message = message;
    m_messageLabel->setText(message);
    DSA.E_SEvent(1, !no_scroll);
    DSA.LabelCount(1, *m_count, CountPicture);
}

// A known command returns its own number even when it did nothing, so the result says
// "understood", not "loaded". Command 1 uses up the slot's FRefresh mark, so sending it again
// without a new mark reads nothing; command 10 loads regardless of the mark.
qint32 LogReportWindow::CommandGetSet(qint32 n1, qint32 n2)
{
    switch (n1) {
    case 1:
        if (m_slot >= 1 && m_slot <= TZR_WF::SlotCount && m_wf.L[size_t(m_slot)].FRefresh) {
            m_wf.L[size_t(m_slot)].FRefresh = false;
            GetData_1(false);
        }
        return 1;
    case 10:
        detail_id = n2;
        GetData_1(false);
        return 10;
    case 11:
        if (n2 >= 1 && n2 <= 4)
            DSA.DSNawigate(1, n2);
        return 11;
    case 12: {
        const int iniId = m_slot >= 1 && m_slot <= TZR_WF::SlotCount ? m_wf.L[size_t(m_slot)].window_ini_id : 0;
        WDO.Find(iniId, dataSet());
        return 12;
    }
    case 13:
        exportData();
        return 13;
    case 14:
        print();
        return 14;
    default:
        return -1;
    }
}

void LogReportWindow::exportData()
{
    WDO.PrepareExport(m_wf);
    // Only a valid slot supplies a caption and number; otherwise both stay as PrepareExport left
    // them.
    if (m_slot >= 1 && m_slot <= TZR_WF::SlotCount) {
        m_wf.DSE.w_name = m_wf.L[size_t(m_slot)].Caption;
        m_wf.DSE.w_nr = m_wf.L[size_t(m_slot)].window_ini_id;
    }
    m_wf.DSE.DS = &dataSet();
    DSA.DSE(1);
    m_wf.DS_Exporter();
    DSA.ESE(1);
}

QString LogReportWindow::footer() const
{
    if (m_cfg.A.SetIniFile.isEmpty())
        return {};
    return TIniFile(m_cfg.A.SetIniFile).ReadString(u"raport"_s, u"stopka"_s, QString());
}

// Works from the rows already loaded and does not query again. PreparePrint has to run before the
// loops, since they take the number and order of printed fields from FRXC.
fw::ReportTable LogReportWindow::printTable()
{
    FRXC.frx = &m_vars;
    FRXC.header = PrintHeader;
    FRXC.header2 = u"Zakees czasu: "_s + m_wf.DTSet.TimeAsStr + u"   wygenerowano: "_s +
                   FormatDateTime(u"c"_s, m_clock.now());
    FRXC.stopka = footer();
    // Fits the widths to the page and makes the variables the column template reads.
    WDO.PreparePrint(FRXC);

    QStringList fields;
    for (int i = 0; i < FRXC.ccount; ++i)
        fields << FRXC.cc[size_t(i)].field;
    QList<QStringList> records;
    const DataSet &ds = dataSet();
    if (ds.isOpen()) {
        QList<int> columns;
        // Field positions are looked up once, not per row. A field the data set lacks gets a
        // negative index and prints as an empty cell, which keeps the later cells under their own
        // titles.
        for (const QString &f : std::as_const(fields))
            columns << ds.fieldIndex(f);
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList record;
            for (const int c : std::as_const(columns))
                record << (c < 0 ? QString() : ds.displayText(r, c));
            records << record;
        }
    }
    return fw::columnTable(m_vars, fields, records);
}

void LogReportWindow::print()
{
    if (!m_print)
        return;
    // The table is a finished copy of the texts, taken before the DSE/ESE pair that surrounds the
    // preview.
    const fw::ReportTable table = printTable();
    DSA.DSE(1);
    m_print(table);
    DSA.ESE(1);
}

/*
 * Shows a month of one machine's work as a table over a stacked bar chart, and prints the table.
 * generate, run by the button or by the window manager's command 1, takes the machine from the
 * manager's DTSet and the year and month from the spin boxes, loads m_report, then refreshes the
 * grid and the chart. The grid, its row colours, the chart and the printouts all read that one
 * report, so it has to be loaded before any of them is refreshed.
 */
#include "station/reports/tr_miesiac.h"

#include "framework/helpers/storedcolor.h"
#include "framework/helpers/tmytime.h"
#include "framework/report/monthreportlayout.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/memorytablecelldelegate.h"
#include "framework/views/memorytablereportdataset.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/elidedlabel.h"
#include "framework/windows/tzr_wf.h"
#include "station/engine/supervisorconfig.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using CellColours = fw::GridPainter::CellColours;

// A row takes the look its label chooses; a selected cell is white on blue.
std::optional<CellColours> rowColours(const MemoryTable &table, int row, bool selected)
{
    // Tested first, so a selected cell loses its row's own colours.
    if (selected)
        return CellColours{StoredColor::toQColor(StoredColor::clBlue), StoredColor::toQColor(StoredColor::clWhite)};
    // A table without this column gives an empty label, and rowLook decides what that looks like.
    const int labelSlot = table.fieldIndex(u"zmiana"_s);
    const MonthReport::RowLook look =
        MonthReport::rowLook(labelSlot < 0 ? QString() : table.displayText(row, labelSlot));
    if (look.plain)
        return std::nullopt;
    return CellColours{StoredColor::toQColor(look.background), StoredColor::toQColor(look.text)};
}

} // namespace

// Builds the controls, the grid and the chart but loads no data. fitDayLabels and fillChart
// already run here, so both must work on a report that was never loaded and a chart that has no
// size.
TR_MIESIAC::TR_MIESIAC(TZR_WF &wf, const SupervisorConfig &config, QString connectionName, const TTZMR &shifts,
                       const Clock &clock, QWidget *parent)
    : QWidget(parent), m_wf(wf), m_config(config), m_connection(std::move(connectionName)), m_shifts(shifts),
      m_clock(clock)
{
    setObjectName(u"R_MIESIAC"_s);
    resize(994, 672);

    auto *top = new QWidget(this);
    top->setFixedHeight(33);
    top->setAutoFillBackground(true);
    QPalette pal = top->palette();
    pal.setColor(QPalette::Window, StoredColor::toQColor(0xEBEDF0));
    top->setPalette(pal);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 2, 6, 2);
    m_year = new QSpinBox(top);
    // These ranges are what limits the year and month that generate passes to load.
    m_year->setRange(MonthReport::MinYear, MonthReport::MaxYear);
    m_month = new QSpinBox(top);
    m_month->setRange(1, 12);
    auto *generuj = new QPushButton(u"Generuj"_s, top);
    // A long machine name is cut here, not given room the window's other controls need.
    m_machine = new fw::ElidedLabel(top);
    QFont f = m_machine->font();
    f.setPixelSize(16);
    m_machine->setFont(f);
    m_machine->setStyleSheet(u"color: #800000"_s);
    topLayout->addWidget(new QLabel(u"Rok"_s, top));
    topLayout->addWidget(m_year);
    topLayout->addWidget(new QLabel(u"Miesiąc"_s, top));
    topLayout->addWidget(m_month);
    topLayout->addWidget(generuj);
    topLayout->addWidget(new QLabel(u"Maszyna:"_s, top));
    topLayout->addWidget(m_machine, 1);

    m_grid = new fw::TVQDBGrid(this);
    m_grid->setObjectName(u"XDBGrid1"_s);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->setSource(&m_source);
    // Creates the columns the loop below adjusts; applyProperties follows the loop so that the
    // changed width is among what it applies.
    m_source.GridCreateColumns(*m_grid);
    // "Czas Mikropostojów" runs a few pixels past the 110 its twins take, even in Arial.
    for (fw::TXColumn &column : m_grid->properties().Columns) {
        if (column.FieldName == u"t_mp"_s)
            column.Width = MicroPauseColumnWidth;
    }
    m_grid->applyProperties();
    // The look is worked out from the table at painting time, so a load or a sort needs no new
    // delegate.
    m_grid->setItemDelegate(new MemoryTableCellDelegate(*m_grid, m_report.table(), [this](int row, bool selected) {
        return rowColours(m_report.table(), row, selected);
    }));
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const auto &columns = m_grid->properties().Columns;
        // A click outside the known columns leaves the field clicked before.
        if (index.column() >= 0 && index.column() < columns.size())
            click_field = columns[index.column()].FieldName;
    });
    connect(m_grid, &fw::TVQDBGrid::orderChanged, this, &TR_MIESIAC::sortTable);

    m_chart = new QChart;
    m_chart->setObjectName(u"Chart4"_s);
    m_chart->setBackgroundBrush(Qt::white);
    m_chart->legend()->hide();
    // The title label above takes the room the chart kept for a title of its own.
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    QMargins chartMargins = m_chart->margins();
    chartMargins.setTop(4);
    m_chart->setMargins(chartMargins);
    m_series = new QStackedBarSeries;
    // Three sets are appended in the order 1, 2, 3, and fillChart relies on it: set 0 takes a
    // day's value 0, and so on.
    for (int s = 1; s <= 3; ++s) {
        auto *set = new QBarSet(QString::number(s));
        set->setColor(StoredColor::toQColor(MonthReport::seriesColor(s)));
        m_series->append(set);
    }
    // The series must be in the chart before attachAxis can tie it to the chart's axes.
    m_chart->addSeries(m_series);
    // Labels on chosen days rather than a bar category axis: that axis gives each of the 31 days
    // a label of its own and cuts them all to dots when the chart is narrow.
    m_days = new QCategoryAxis;
    m_days->setObjectName(u"ChartDays"_s);
    m_days->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_days->setGridLineVisible(false);
    m_chart->addAxis(m_days, Qt::AlignBottom);
    m_series->attachAxis(m_days);
    fitDayLabels();
    connect(m_chart, &QChart::plotAreaChanged, this, &TR_MIESIAC::fitDayLabels);
    auto *value = new QValueAxis;
    // A fixed range keeps bars comparable between months: 43200 always reaches half the height.
    // The axis is hidden below but still scales the bars.
    value->setRange(0, 86400);
    m_chart->addAxis(value, Qt::AlignLeft);
    m_series->attachAxis(value);
    value->setVisible(false);
    // The chart's own title is always centred; a label on the chart's white, in the chart's
    // title font, puts it at the left.
    auto *chartPanel = new QWidget(this);
    chartPanel->setFixedHeight(196);
    chartPanel->setAutoFillBackground(true);
    QPalette white = chartPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, m_chart->titleBrush().color());
    chartPanel->setPalette(white);
    m_chartTitle = new QLabel(ChartTitle, chartPanel);
    m_chartTitle->setObjectName(u"Chart4Title"_s);
    m_chartTitle->setTextFormat(Qt::PlainText);
    m_chartTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_chartTitle->setFont(m_chart->titleFont());
    m_chartTitle->setContentsMargins(8, 4, 8, 0);
    // The view takes over the chart and deletes it.
    auto *chartView = new QChartView(m_chart, chartPanel);
    chartView->setFrameShape(QFrame::NoFrame);
    auto *chartLayout = new QVBoxLayout(chartPanel);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    chartLayout->addWidget(m_chartTitle);
    chartLayout->addWidget(chartView, 1);
    fillChart();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(chartPanel);

    connect(generuj, &QPushButton::clicked, this, &TR_MIESIAC::generate);

    m_print = [this](const fw::ReportTable &table, const fw::ReportDocument &pages) {
        // Declared before the preview, so it is destroyed after the window that uses it.
        fw::TFR_Tool tool(m_clock);
        fw::ReportPreviewWindow preview(pages, table, tool, this);
        preview.run();
    };
}

TR_MIESIAC::~TR_MIESIAC() = default;

void TR_MIESIAC::BuildForm()
{
    m_grid->SetStyl(1, false);
    // The clock is read once, so the year and month belong to the same moment; two readings around
    // New Year could pair the old year with January.
    const TDateTime now = m_clock.now();
    m_year->setValue(now.year());
    m_month->setValue(now.month());
}

// Answers 1 and 14 for the commands it knows, even when there was nothing to reload or print, and
// -1 for the rest.
qint32 TR_MIESIAC::CommandGetSet(qint32 n1, qint32 /*n2*/)
{
    switch (n1) {
    case 1: {
        const QVariant tag = property("Tag");
        // A Tag property, when set, replaces the built-in slot. A negative one turns into a huge
        // size_t, so the size test below rejects it too.
        const size_t slot = size_t(tag.isValid() ? tag.toInt() : Slot);
        if (slot < m_wf.L.size() && m_wf.L[slot].FRefresh) {
            // The mark is cleared before loading, so one set again during the load is kept for the
            // next command.
            m_wf.L[slot].FRefresh = false;
            generate();
        }
        return 1;
    }
    case 14:
        if (!m_report.table().NoRecord() && m_print)
            m_print(printTable(), printPages());
        return 14;
    default:
        return -1;
    }
}

// Puts the current machine's name in the label and tells whether there is one. Numbers 1 to 64
// index the snapshot directly, so machine 1 is element 1; 0 or 65 gives the no-machine text and
// false.
bool TR_MIESIAC::kontrolaM()
{
    const int sv = m_wf.DTSet.SPF1;
    if (sv > 0 && sv <= 64) {
        m_machine->setText((*m_config.snapshot())[size_t(sv)].nazwa);
        return true;
    }
    m_machine->setText(MonthReport::NoMachineText);
    return false;
}

void TR_MIESIAC::generate()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // kontrolaM rewrites the label first, which also drops a message left by the previous load.
    // Without a machine the load still runs, with 0.
    const int sv = kontrolaM() ? m_wf.DTSet.SPF1 : 0;
    m_report.load(m_connection, m_shifts, sv, m_year->value(), m_month->value());
    // With no machine the label already says so, and the message is left out.
    if (!m_report.message().isEmpty() && sv != 0)
        m_machine->setText(m_machine->text() + u" — "_s + m_report.message());

    m_grid->reload();
    // The row is chosen after the reload, since the index must come from the model with the new
    // rows.
    if (!m_report.table().NoRecord())
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    fillChart();
    // Override cursors stack, so a return added above would need its own restore.
    QGuiApplication::restoreOverrideCursor();
}

void TR_MIESIAC::fillChart()
{
    const MonthReport::ChartDays &days = m_report.chart();
    const QList<QBarSet *> sets = m_series->barSets();
    for (int s = 0; s < 3; ++s) {
        QList<qreal> values;
        for (const auto &day : days)
            values << day[size_t(s)];
        // The old values go first; otherwise a second load would append its days after the
        // first's, 62 bars instead of 31. The sets themselves stay, and with them their colours
        // and order.
        sets[s]->remove(0, sets[s]->count());
        sets[s]->append(values);
    }
}

// Chooses which days get a label at the plot's present width, and rebuilds the axis when that
// choice changes.
void TR_MIESIAC::fitDayLabels()
{
    // Qt Charts gives each label an equal share of the axis less a padding of 4 pixels either
    // side, and measures it as a text item (with the item's own margins); one pixel more for
    // rounding.
    QGraphicsTextItem widest;
    widest.setFont(m_days->labelsFont());
    widest.setPlainText(u"31"_s);
    const double room = widest.boundingRect().width() + 2 * 4 + 1;
    const double width = m_chart->plotArea().width();
    // Before the first layout the chart has no width: every day until it has one.
    const QStringList shown = MonthReport::chartLabels(width > 0 ? width : 32 * room, room);
    // Runs on every change of the plot area, and new labels can themselves move it; stopping on an
    // equal list ends that circle.
    if (shown == m_days->categoriesLabels())
        return;
    // categoriesLabels returns a copy, so removing from the axis does not disturb the loop.
    for (const QString &old : m_days->categoriesLabels())
        m_days->remove(old);
    // Bar n stands on the value n - 1; a label on the value stands under its bar's middle.
    for (const QString &day : shown)
        m_days->append(day, day.toInt() - 1);
    // Half a place is added at both ends so the outer bars are not cut: 31 days stand on 0 to 30,
    // and the axis runs from -0.5 to 30.5.
    m_days->setStartValue(-0.5);
    m_days->setRange(-0.5, MonthReport::chartCategories().size() - 0.5);
}

void TR_MIESIAC::sortTable(const QString &orderFields)
{
    // Sorts the report's own table in place, so the printouts follow the grid's order. The chart
    // is not refilled.
    m_report.table().Sort(MemoryTableGridSource::sortKeys(orderFields));
    m_grid->reload();
}

// Uses the same 1 to 64 rule as kontrolaM, but gives an empty name where the label shows the
// no-machine text.
fw::MonthReportTitle TR_MIESIAC::printTitle() const
{
    const int sv = m_wf.DTSet.SPF1;
    const QString name = sv > 0 && sv <= 64 ? (*m_config.snapshot())[size_t(sv)].nazwa : QString();
    return {name, Tmytime::MiesiacAsString(m_month->value()), m_year->value()};
}

QString TR_MIESIAC::vHeader() const
{
    // The text is made from printTitle, so printTable and printPages carry the same title.
    return printTitle().text();
}

fw::ReportTable TR_MIESIAC::printTable() const
{
    return fw::monthReportTable(vHeader(), MemoryTableReportDataSet(m_report.table()));
}

fw::ReportDocument TR_MIESIAC::printPages() const
{
    return fw::layoutMonthReport(printTitle(), MemoryTableReportDataSet(m_report.table()));
}

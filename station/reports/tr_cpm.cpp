/*
 * Shows working time per machine in a sortable grid, with a chart of the current machine below it.
 * A load sums the rows into the report's memory table, reapplies the chosen sort, selects the
 * first row and draws its chart. The table holds the current row and the grid selection mirrors
 * it: user selection moves the table, while code moves the table first and then the selection.
 * Printing reads the same table, so it follows the order on screen.
 */
#include "station/reports/tr_cpm.h"

#include "framework/helpers/storedcolor.h"
#include "framework/helpers/tinifile.h"
#include "framework/report/reportvariables.h"
#include "framework/report/tfr_tool.h"
#include "framework/report/tfrxcc.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/windows/tzr_wf.h"
#include "station/engine/supervisorconfig.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// The shown fields, whose titles sort the rows.
const QStringList GridFields{u"maszyna"_s, u"cm"_s, u"t_p"_s, u"t_mp"_s, u"t_n"_s};

// The printed columns: the grid's, the last one taking the rest of the page's width. The
// cycles column is wider than the grid's, as a printed title has one line and must fit it.
constexpr int PrintWidth = 692;
// The listed widths add up to 630, 62 short of PrintWidth; printTable passes that total to
// TableWidth for the fitting.
const fw::TFRX_C PrintColumns[] = {
    {u"maszyna"_s, u"Maszyna"_s, 200, 0},           {u"cm"_s, u"Cykle maszynowe"_s, 100, 1},
    {u"t_p"_s, u"Czas Pracy"_s, 110, 1},            {u"t_mp"_s, u"Czas Mikropostojów"_s, 110, 1},
    {u"t_n"_s, u"Czas Nieoznaczony"_s, 110, 1},
};

// The parent owns the returned strip. Without autoFillBackground a child widget would not paint
// its palette's window colour.
QWidget *panel(QWidget *parent, int height, StoredColor::TColor colour)
{
    auto *p = new QWidget(parent);
    p->setFixedHeight(height);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, StoredColor::toQColor(colour));
    p->setPalette(pal);
    return p;
}

} // namespace

TR_CPM::TR_CPM(TZR_WF &wf, const SupervisorConfig &config, QString connectionName, TIniFile *localIni,
               const Clock &clock, QWidget *parent)
    : QWidget(parent), m_wf(wf), m_config(config), m_connection(std::move(connectionName)), m_localIni(localIni),
      m_clock(clock)
{
    setObjectName(u"R_CPM"_s);
    resize(994, 672);

    QWidget *top = panel(this, 29, 0xEBEDF0);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 2, 6, 2);
    m_checkBox = new QCheckBox(CheckBoxText, top);
    m_checkBox->setObjectName(u"CheckBox1"_s);
    m_checkBox->setChecked(false);
    topLayout->addWidget(m_checkBox);
    // A failed read says so here, so an empty grid is never taken for machines without data.
    m_messageLabel = new QLabel(top);
    m_messageLabel->setObjectName(u"messageLabel"_s);
    m_messageLabel->setStyleSheet(u"color: #C00000"_s);
    m_messageLabel->setTextFormat(Qt::PlainText);
    topLayout->addWidget(m_messageLabel, 1);

    m_grid = new fw::TVQDBGrid(this);
    m_grid->setObjectName(u"XDBGrid1"_s);
    m_grid->SetTitleLines(2);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    // The source is set before the selection model is connected below, since a Qt view creates a
    // new selection model whenever its model is replaced.
    m_grid->setSource(&m_source);
    m_source.GridCreateColumns(*m_grid);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // While showCurrentRow moves the selection, the table is already on the right row;
                // the guard keeps that from moving it again and drawing the chart twice.
                if (m_following || !current.isValid())
                    return;
                m_report.table().MoveTo(current.row());
                ds1_scroll();
            });
    connect(m_grid, &fw::TVQDBGrid::orderChanged, this, &TR_CPM::sortTable);

    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(253);
    m_imageLabel = new QLabel(bottom);
    m_imageLabel->setObjectName(u"Image1"_s);
    m_imageLabel->setGeometry(8, 6, WorkingTimeChart::ImageSize.width(), WorkingTimeChart::ImageSize.height());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(bottom);

    // The clicked signal comes only from user action, so setting the box from code does not start
    // a load.
    connect(m_checkBox, &QCheckBox::clicked, this, [this] { load(); });

    m_print = [this](const fw::ReportTable &table) {
        fw::TFR_Tool tool(m_clock);
        fw::ReportPreviewWindow preview(table, tool, this);
        preview.run();
    };
}

TR_CPM::~TR_CPM() = default;

void TR_CPM::BuildForm()
{
    // A "Tag" property on the window overrides the default slot number; CommandGetSet applies the
    // same rule.
    const QVariant tag = property("Tag");
    const int slot = tag.isValid() ? tag.toInt() : Slot;
    if (slot >= 1 && slot <= TZR_WF::SlotCount)
        m_inikey = QString::number(m_wf.L[size_t(slot)].window_ini_id);
    m_grid->SetStyl(1, true);
    // Title clicks sort the rows (durations by their seconds); list order until the first click.
    m_grid->UseOrders(GridFields);
}

// Find and export (12 and 13) fall through to -1, matching the toolbar, which switches both off
// for slot 3. Handled commands return their number even when nothing was loaded, moved or printed.
qint32 TR_CPM::CommandGetSet(qint32 n1, qint32 n2)
{
    switch (n1) {
    case 1: {
        const QVariant tag = property("Tag");
        const int slot = tag.isValid() ? tag.toInt() : Slot;
        if (slot >= 1 && slot <= TZR_WF::SlotCount && m_wf.L[size_t(slot)].FRefresh) {
            m_wf.L[size_t(slot)].FRefresh = false;
            load();
        }
        return 1;
    }
    case 10:
        m_detailId = n2;
        load();
        return 10;
    case 11:
        if (n2 >= 1 && n2 <= 4) {
            // Moving the table does not move the grid, and showCurrentRow suppresses the selection
            // handler, so the chart needs its own call.
            m_report.table().DSNawigate(quint8(n2));
            showCurrentRow();
            ds1_scroll();
        }
        return 11;
    case 14:
        // With no rows there is no printout, and an empty print runner disables printing.
        if (!m_report.table().NoRecord() && m_print)
            m_print(printTable());
        return 14;
    default:
        return -1;
    }
}

void TR_CPM::GoRefresh()
{
    load();
}

// Runs on commands, on a click of the check box and on a first showing that no command has loaded.
// It uses the range from DTSet but not the chosen machine, as this report lists them all.
void TR_CPM::load()
{
    ++m_loads;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const TDTSFlag &d = m_wf.DTSet;
    const std::vector<WorkingTimeReport::Machine> machines = WorkingTimeReport::machines(
        m_config.ustawienia().kolejnosc, *m_config.snapshot(), m_checkBox->isChecked());
    m_report.load(m_connection, machines, {d.time_active, d.Time_start, d.time_stop});
    // The returned status is not needed here: the message is empty after a good read, which also
    // clears the text of an earlier failure.
    m_messageLabel->setText(m_report.message());

    // The rows come in list order; a sort chosen by a title click still holds.
    MemoryTable &table = m_report.table();
    if (!m_grid->OrderFields().isEmpty())
        table.Sort(MemoryTableGridSource::sortKeys(m_grid->OrderFields()));
    m_grid->reload();
    // Goes to the first row after the sort, so the top row on screen becomes current.
    table.DSNawigate(1);
    showCurrentRow();
    QGuiApplication::restoreOverrideCursor();
    ds1_scroll();
}

void TR_CPM::showCurrentRow()
{
    const int row = m_report.table().currentRow();
    QItemSelectionModel *selection = m_grid->selectionModel();
    m_following = true;
    // Without a current row the selection is cleared. Otherwise the cell stays in its column; with
    // no current cell the column is -1, which max turns into 0.
    if (row < 0)
        selection->clearCurrentIndex();
    else
        selection->setCurrentIndex(m_grid->model()->index(row, std::max(0, selection->currentIndex().column())),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_following = false;
}

void TR_CPM::sortTable(const QString &orderFields)
{
    // The current machine stays current, wherever the sort puts it.
    m_report.table().Sort(MemoryTableGridSource::sortKeys(orderFields));
    // The chart is not redrawn, because the same machine is still current and its times have not
    // changed.
    m_grid->reload();
    showCurrentRow();
}

void TR_CPM::ds1_scroll()
{
    const MemoryTable &t = m_report.table();
    // An empty table gets a blank white image of the usual size, so the last machine's chart does
    // not stay on screen.
    if (t.currentRow() < 0) {
        m_image = QImage(WorkingTimeChart::ImageSize, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        m_markers = {};
    } else {
        // The chart takes the numeric _i fields, while the grid and printout show their text
        // counterparts.
        m_markers = WorkingTimeChart::draw(m_image, t.FBN(u"maszyna"_s), t.FBNI(u"t_p_i"_s), t.FBNI(u"t_mp_i"_s),
                                           t.FBNI(u"t_n_i"_s));
    }
    m_imageLabel->setPixmap(QPixmap::fromImage(m_image));
    // A name too long even for the title's smallest letters reads whole over the chart.
    m_imageLabel->setToolTip(m_markers.title.whole ? QString()
                                                   : WorkingTimeChart::title(t.FBN(u"maszyna"_s)));
}

QString TR_CPM::orderFields() const
{
    return m_grid->OrderFields();
}

// Everything is built in local variables, so printing leaves the grid and table untouched. Widths
// and titles are set before GenerateVariable, which prepares the variables that columnTable
// receives.
fw::ReportTable TR_CPM::printTable() const
{
    fw::ReportVariables vars;
    fw::TFRXCC cc;
    cc.frx = &vars;
    cc.ccount = int(std::size(PrintColumns));
    for (int i = 0; i < cc.ccount; ++i)
        cc.cc[size_t(i)] = PrintColumns[i];
    cc.TableWidth(PrintWidth);
    cc.header = u"Czas pracy maszyn"_s;
    // With the range switched off, this holds the host's "filter off" text instead of dates.
    cc.header2 = m_wf.DTSet.TimeAsStr;
    cc.GenerateVariable();

    QStringList fields;
    for (const fw::TFRX_C &c : PrintColumns)
        fields << c.field;
    QList<QStringList> records;
    const MemoryTable &src = m_report.table();
    for (int r = 0; r < src.rowCount(); ++r) {
        QStringList record;
        for (const QString &f : std::as_const(fields))
            record << src.displayText(r, src.fieldIndex(f));
        records << record;
    }
    return fw::columnTable(vars, fields, records);
}

void TR_CPM::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_first)
        return;
    m_first = true;
    // The reports window's command that comes with the first showing is let through first; the
    // window loads itself only when no command loaded it.
    QTimer::singleShot(0, this, [this, loads = m_loads] {
        // If a command raised m_loads from 0 to 1 in the meantime, the captured 0 no longer
        // matches and the second read is skipped. With this as the timer's context, the call is
        // dropped if the window is destroyed first.
        if (m_loads == loads)
            load();
    });
}

void TR_CPM::closeEvent(QCloseEvent *event)
{
    // The order is saved under the window's ini id. It is skipped without a local ini file, or
    // when BuildForm found no valid slot and left the key empty.
    if (m_localIni && !m_inikey.isEmpty())
        m_localIni->WriteString(m_inikey, u"order"_s, orderFields());
    QWidget::closeEvent(event);
}

#include "station/reports/tr_miesiac.h"

#include "framework/helpers/delphicolor.h"
#include "framework/helpers/tmytime.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/views/tvelmarvds.h"
#include "framework/windows/tzr_wf.h"
#include "station/engine/supervisorconfig.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every cell of a row takes the look its label chooses; a selected cell is white on blue.
class RowLookDelegate : public QStyledItemDelegate
{
public:
    RowLookDelegate(const TVelmarVDS &vds, QObject *parent) : QStyledItemDelegate(parent), m_vds(vds) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        const MemoryTable &t = m_vds.table();
        const int labelSlot = t.fieldIndex(u"zmiana"_s);
        const MonthReport::RowLook look =
            MonthReport::rowLook(labelSlot < 0 ? QString() : t.displayText(index.row(), labelSlot));
        if (opt.state & QStyle::State_Selected) {
            opt.palette.setColor(QPalette::Highlight, Qt::blue);
            opt.palette.setColor(QPalette::HighlightedText, Qt::white);
        } else if (!look.plain) {
            painter->fillRect(opt.rect, DelphiColor::toQColor(look.background));
            opt.palette.setColor(QPalette::Text, DelphiColor::toQColor(look.text));
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    const TVelmarVDS &m_vds;
};

const QStringList TableFields{u"nrw"_s, u"zmiana"_s, u"count"_s, u"count_i"_s,
                              u"t_p"_s, u"t_p_i"_s,   u"t_mp"_s,  u"t_mp_i"_s};

} // namespace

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
    pal.setColor(QPalette::Window, DelphiColor::toQColor(0xEBEDF0));
    top->setPalette(pal);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 2, 6, 2);
    m_year = new QSpinBox(top);
    m_year->setRange(MonthReport::MinYear, MonthReport::MaxYear);
    m_month = new QSpinBox(top);
    m_month->setRange(1, 12);
    auto *generuj = new QPushButton(u"Generuj"_s, top);
    m_machine = new QLabel(top);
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

    m_grid = new QTableView(this);
    m_grid->setObjectName(u"XDBGrid1"_s);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionsMovable(false);

    m_vds = new TVelmarVDS(this);
    m_vds->MakeVDS({}, m_grid);
    // The report's own field list, so the grid shows exactly what the report fills.
    const MemoryTable &src = m_report.table();
    for (const QString &field : TableFields) {
        const TVelmarVDSFR &rf = src.RF(src.fieldIndex(field));
        if (rf.aTyp == MemoryTable::ftInteger)
            m_vds->AddInt(field);
        else if (rf.inGrid)
            m_vds->GAddStr(field, rf.aSize, rf.aName, rf.GridWidth);
        else
            m_vds->AddStr(field, rf.aSize);
        if (rf.inGrid && (rf.GridBold || rf.GridRightJustify))
            m_vds->SetGridFieldParam(rf.GridBold, rf.GridRightJustify, rf.GridFontColor);
    }
    m_vds->CreateDS();
    m_vds->GridCreateColumns(m_grid);
    m_grid->setItemDelegate(new RowLookDelegate(*m_vds, m_grid));

    m_chart = new QChart;
    m_chart->setObjectName(u"Chart4"_s);
    m_chart->setBackgroundBrush(Qt::white);
    m_chart->legend()->hide();
    m_chart->setTitle(ChartTitle);
    m_series = new QStackedBarSeries;
    for (int s = 1; s <= 3; ++s) {
        auto *set = new QBarSet(QString::number(s));
        set->setColor(DelphiColor::toQColor(MonthReport::seriesColor(s)));
        m_series->append(set);
    }
    m_chart->addSeries(m_series);
    auto *days = new QBarCategoryAxis;
    days->append(MonthReport::chartCategories());
    m_chart->addAxis(days, Qt::AlignBottom);
    m_series->attachAxis(days);
    auto *value = new QValueAxis;
    value->setRange(0, 86400);
    m_chart->addAxis(value, Qt::AlignLeft);
    m_series->attachAxis(value);
    value->setVisible(false);
    auto *chartView = new QChartView(m_chart, this);
    chartView->setFixedHeight(196);
    fillChart();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(chartView);

    connect(generuj, &QPushButton::clicked, this, &TR_MIESIAC::generate);

    m_print = [this](const fw::ReportTable &table) {
        fw::TFR_Tool tool(m_clock);
        fw::ReportPreviewWindow preview(table, tool, this);
        preview.run();
    };
}

TR_MIESIAC::~TR_MIESIAC() = default;

void TR_MIESIAC::BuildForm()
{
    const TDateTime now = m_clock.now();
    m_year->setValue(now.year());
    m_month->setValue(now.month());
}

qint32 TR_MIESIAC::CommandGetSet(qint32 n1, qint32 /*n2*/)
{
    switch (n1) {
    case 1: {
        const QVariant tag = property("Tag");
        const size_t slot = size_t(tag.isValid() ? tag.toInt() : Slot);
        if (slot < m_wf.L.size() && m_wf.L[slot].FRefresh) {
            m_wf.L[slot].FRefresh = false;
            generate();
        }
        return 1;
    }
    case 14:
        if (!m_vds->NoRecord() && m_print)
            m_print(printTable());
        return 14;
    default:
        return -1;
    }
}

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
    const int sv = kontrolaM() ? m_wf.DTSet.SPF1 : 0;
    m_report.load(m_connection, m_shifts, sv, m_year->value(), m_month->value());
    if (!m_report.message().isEmpty() && sv != 0)
        m_machine->setText(m_machine->text() + u" — "_s + m_report.message());

    m_vds->Disable();
    m_vds->ResetDS();
    const MemoryTable &src = m_report.table();
    for (int r = 0; r < src.rowCount(); ++r) {
        m_vds->Append();
        for (const QString &field : TableFields) {
            const int slot = src.fieldIndex(field);
            const QVariant v = src.value(r, slot);
            if (!v.isValid() || v.isNull())
                continue;
            if (src.RF(slot).aTyp == MemoryTable::ftInteger)
                m_vds->SInt(field, v.toInt());
            else
                m_vds->SStr(field, v.toString());
        }
    }
    m_vds->DSNawigate(1);
    m_vds->Enable();
    fillChart();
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
        sets[s]->remove(0, sets[s]->count());
        sets[s]->append(values);
    }
}

fw::ReportTable TR_MIESIAC::printTable() const
{
    fw::ReportTable t;
    const int sv = m_wf.DTSet.SPF1;
    const QString name = sv > 0 && sv <= 64 ? (*m_config.snapshot())[size_t(sv)].nazwa : QString();
    t.header = u"Zestawienie miesięczne dla maszyny "_s + name + u"  "_s + Tmytime::MiesiacAsString(m_month->value()) +
               u"  "_s + QString::number(m_year->value());
    t.columns = {fw::TFRX_C{u"nrw"_s, u"dzień"_s, 68, 1}, fw::TFRX_C{u"zmiana"_s, u"zmiana"_s, 96, 1},
                 fw::TFRX_C{u"count"_s, u"Licznik"_s, 132, 1}, fw::TFRX_C{u"t_p"_s, u"Czas pracy"_s, 132, 1},
                 fw::TFRX_C{u"t_mp"_s, u"Czas Mikropostojów"_s, 132, 1}};
    const MemoryTable &src = m_vds->table();
    for (int r = 0; r < src.rowCount(); ++r) {
        QStringList row;
        for (const fw::TFRX_C &c : t.columns)
            row << src.displayText(r, src.fieldIndex(c.field));
        t.rows << row;
    }
    return t;
}

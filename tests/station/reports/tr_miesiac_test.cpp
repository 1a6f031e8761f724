// The month report window over a seeded station database: its grid, chart, commands and printout,
// and its tab in the reports window opened from the main window.
#include "station/reports/tr_miesiac.h"

#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/tvelmarvds.h"
#include "framework/widgets/modalrunner.h"
#include "framework/windows/tzr_wf.h"
#include "station/data/ttmdm.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/ttzmr.h"
#include "station/reports/reportswindow.h"
#include "station/ui/mainwindowcontroller.h"
#include "station/ui/tmtarvoform.h"
#include "station/ui/ttm_wf.h"
#include "station/ui/ttmg.h"
#include "tests/station/config/konstruktorstation.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QValueAxis>

#include "tests/station/reports/reportsmainwindow.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const auto at = [](int y, int mo, int d, int h) { return TDateTime::encode(y, mo, d, h, 0, 0); };

class MonthWindow : public ::testing::Test
{
protected:
    MonthWindow()
    {
        KonfigNadzorcow konfig{};
        konfig[1].nazwa = u"Prasa Hydrauliczna"_s;
        config.publish(konfig);
        // Day 3: shifts 1 and 2; day 5: shift 3 (its hours run past midnight into day 6).
        std::vector<TTMDM::HourlyRow> rows{{at(2023, 3, 3, 7), 1, 1, 10, 0.0f, 3000, 0, 60},
                                           {at(2023, 3, 3, 15), 2, 1, 4, 0.0f, 1200, 0, 0},
                                           {at(2023, 3, 5, 23), 3, 1, 2, 0.0f, 500, 0, 30}};
        QSqlDatabase db = database.db();
        QString error;
        EXPECT_TRUE(TTMDM::writeHourlyRows(db, rows, &error)) << error.toStdString();
        clock.set(at(2023, 3, 20, 12));
        window.BuildForm();
    }

    // Marks the slot as the reports window does after a machine change, then sends command 1.
    qint32 reload(int sv)
    {
        wf.DTSet.SPF1 = sv;
        wf.L[TR_MIESIAC::Slot].FRefresh = true;
        return window.CommandGetSet(1, 0);
    }

    QString cell(int row, const QString &field) const
    {
        const MemoryTable &t = window.vds().table();
        return t.displayText(row, t.fieldIndex(field));
    }

    TempFolder folder;
    TestDatabase database;
    ManualClock clock;
    TTZMR shifts{clock, folder.path()};
    SupervisorConfig config;
    TZRConfig cfg;
    ScriptedDialog dialog;
    TZR_WF wf{cfg, [this]() -> TZR_Dialog & { return dialog; }};
    TR_MIESIAC window{wf, config, database.connectionName(), shifts, clock};
};

TEST_F(MonthWindow, BuildsWithTheCurrentMonthAndTheFixedChart)
{
    EXPECT_EQ(window.yearEdit()->value(), 2023);
    EXPECT_EQ(window.monthEdit()->value(), 3);
    EXPECT_EQ(window.yearEdit()->minimum(), 1900);
    EXPECT_EQ(window.yearEdit()->maximum(), 9999);
    EXPECT_EQ(window.monthEdit()->minimum(), 1);
    EXPECT_EQ(window.monthEdit()->maximum(), 12);

    EXPECT_EQ(window.chart()->title(), TR_MIESIAC::ChartTitle);
    EXPECT_FALSE(window.chart()->legend()->isVisible());
    ASSERT_EQ(window.series()->count(), 3);
    const auto days = window.chart()->axes(Qt::Horizontal);
    ASSERT_EQ(days.size(), 1);
    const QStringList categories = qobject_cast<QBarCategoryAxis *>(days.first())->categories();
    ASSERT_EQ(categories.size(), 31);
    EXPECT_EQ(categories.first(), u"1"_s);
    EXPECT_EQ(categories.last(), u"31"_s);
    const auto values = window.chart()->axes(Qt::Vertical);
    ASSERT_EQ(values.size(), 1);
    auto *value = qobject_cast<QValueAxis *>(values.first());
    EXPECT_FALSE(value->isVisible());
    EXPECT_EQ(value->min(), 0.0);
    EXPECT_EQ(value->max(), 86400.0);
}

TEST_F(MonthWindow, CommandOneLoadsOnlyWhenMarkedAndFillsGridAndChart)
{
    EXPECT_EQ(reload(1), 1);
    EXPECT_FALSE(wf.L[TR_MIESIAC::Slot].FRefresh);
    EXPECT_EQ(window.machineLabel()->text(), u"Prasa Hydrauliczna"_s);
    ASSERT_EQ(window.vds().rowCount(), 12);
    EXPECT_EQ(cell(0, u"nrw"_s), u"3"_s);
    EXPECT_EQ(cell(0, u"zmiana"_s), u"z1 "_s);
    EXPECT_EQ(cell(0, u"count"_s), u"10"_s);
    EXPECT_EQ(cell(10, u"zmiana"_s), u"narastająco "_s);
    EXPECT_EQ(cell(10, u"count"_s), u"16"_s) << "day 5's running total includes day 3";

    const QList<QBarSet *> sets = window.series()->barSets();
    for (QBarSet *set : sets)
        EXPECT_EQ(set->count(), 31);
    EXPECT_EQ(sets[0]->at(2), 3000.0);
    EXPECT_EQ(sets[1]->at(2), 1200.0);
    EXPECT_EQ(sets[2]->at(4), 500.0);
    EXPECT_EQ(sets[0]->at(30), 0.0);

    // Unmarked: the table is left as it is, even for another machine.
    wf.DTSet.SPF1 = 0;
    EXPECT_EQ(window.CommandGetSet(1, 0), 1);
    EXPECT_EQ(window.vds().rowCount(), 12);

    for (const int other : {0, 2, 11, 13, 99})
        EXPECT_EQ(window.CommandGetSet(other, 0), -1) << other;
}

TEST_F(MonthWindow, NoMachineEmptiesTheTableAndPrintsNothing)
{
    reload(1);
    ASSERT_GT(window.vds().rowCount(), 0);
    reload(0);
    EXPECT_EQ(window.machineLabel()->text(), u"Nie wybrano konkretnej maszyny"_s);
    EXPECT_EQ(window.vds().rowCount(), 0);
    int printed = 0;
    window.setPrintRunner([&](const fw::ReportTable &) { ++printed; });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);
    EXPECT_EQ(printed, 0);
}

TEST_F(MonthWindow, GenerateReadsTheEditedMonth)
{
    wf.DTSet.SPF1 = 1;
    window.monthEdit()->setValue(4);
    window.findChild<QPushButton *>()->click();
    EXPECT_EQ(window.vds().rowCount(), 0);
    window.monthEdit()->setValue(3);
    window.findChild<QPushButton *>()->click();
    EXPECT_EQ(window.vds().rowCount(), 12);
}

TEST_F(MonthWindow, PrintWritesAPdfWithTheMachineAndMonth)
{
    reload(1);
    const QString pdf = folder.filePath(u"miesiac.pdf"_s);
    fw::TFR_Tool tool(clock);
    window.setPrintRunner([&](const fw::ReportTable &table) {
        QString error;
        EXPECT_TRUE(tool.SaveAsPDF(table, pdf, &error)) << error.toStdString();
    });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);

    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(u"Zestawienie miesięczne dla maszyny Prasa Hydrauliczna"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"2023"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Czas Mikropostojów"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"narastająco"_s)) << text.toStdString();
}

TEST(MonthWindowInReportsWindow, RaportyOpensTheReportsWindowWithTheMonthTab)
{
    ReportsMainWindow m;
    m.launcher.setReportWindowFactory(TR_MIESIAC::Slot, [&m](QWidget *owner) -> QWidget * {
        return new TR_MIESIAC(m.wf, m.s.config, m.s.tmdm->connectionName(), m.s.station->zmr(), Clock::system(),
                              owner);
    });
    m.connectRaporty();

    QStringList tabs;
    int monthWindows = 0;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        d.show();
        if (auto *tw = d.findChild<QTabWidget *>())
            for (int i = 0; i < tw->count(); ++i)
                tabs << tw->tabText(i);
        monthWindows = int(d.findChildren<TR_MIESIAC *>().size());
        d.reject();
        return d.result();
    });
    m.raporty()->click();
    EXPECT_TRUE(tabs.contains(u"Raport miesięczny"_s)) << tabs.join(u',').toStdString();
    EXPECT_EQ(monthWindows, 1);
}

} // namespace

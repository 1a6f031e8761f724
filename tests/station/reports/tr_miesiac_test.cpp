// The month report window over a seeded station database: its grid, chart, commands and printout,
// and its tab in the reports window opened from the main window.
#include "station/reports/tr_miesiac.h"

#include "framework/core/tzrconfig.h"
#include "framework/helpers/arialfont.h"
#include "framework/helpers/clock.h"
#include "framework/report/reportexport.h"
#include "framework/views/memorytablecelldelegate.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/elidedlabel.h"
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
#include "tests/support/longtexts.h"
#include "tests/support/outsidereader.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QCategoryAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

#include "tests/station/reports/reportsmainwindow.h"
#include "tests/support/eventloopwait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Start of an hour as a date and time, the form in which the hourly rows are keyed.
const auto monthHour = [](int y, int mo, int d, int h) { return TDateTime::encode(y, mo, d, h, 0, 0); };

// Fixture with two machines and their hourly rows for March 2023, a clock standing at 20 March and
// a window that is built but not loaded. Machine 1 has few rows with easy sums; machine 2 has long
// hours for the duration tests.
class MonthWindow : public ::testing::Test
{
protected:
    MonthWindow()
    {
        KonfigNadzorcow konfig{};
        // The index is the machine number used in the hourly rows and in SPF1; the name is what
        // the window shows for it.
        konfig[1].nazwa = u"Prasa Hydrauliczna"_s;
        konfig[2].nazwa = u"Wtryskarka"_s;
        config.publish(konfig);
        // Day 3: shifts 1 and 2; day 5: shift 3 (its hours run past midnight into day 6).
        std::vector<TTMDM::HourlyRow> rows{{monthHour(2023, 3, 3, 7), 1, 1, 10, 0.0f, 3000, 0, 60},
                                           {monthHour(2023, 3, 3, 15), 2, 1, 4, 0.0f, 1200, 0, 0},
                                           {monthHour(2023, 3, 5, 23), 3, 1, 2, 0.0f, 500, 0, 30}};
        // Machine 2 works 23 full hours on day 1 and two more on day 2, so its running total
        // passes a whole day and its duration texts ("1D 01:00:00" < "23:00:00") sort unlike
        // their seconds.
        for (int h = 6; h < 6 + 23; ++h)
            rows.push_back({monthHour(2023, 3, 1, 0) + h / 24.0, h < 14 ? 1 : h < 22 ? 2 : 3, 2, 1, 0.0f, 3600, 0, 0});
        // The loop above runs h from 6 to 28, so its last five hours fall on day 2 by the calendar
        // but belong to shift 3 of day 1. Day 1 thus gets 8, 8 and 7 hours, 23 in all. These two
        // rows bring the running total to 25 hours, shown as 1D 01:00:00.
        rows.push_back({monthHour(2023, 3, 2, 6), 1, 2, 1, 0.0f, 3600, 0, 0});
        rows.push_back({monthHour(2023, 3, 2, 7), 1, 2, 1, 0.0f, 3600, 0, 0});
        QSqlDatabase db = database.db();
        QString error;
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(TTMDM::writeHourlyRows(db, rows, &error)) << error.toStdString();
        // Must come before BuildForm: the year and month boxes start from the clock's date.
        clock.set(monthHour(2023, 3, 20, 12));
        window.BuildForm();
    }

    // Marks the slot as the reports window does after a machine change, then sends command 1.
    qint32 reload(int sv)
    {
        wf.DTSet.SPF1 = sv;
        wf.L[TR_MIESIAC::Slot].FRefresh = true;
        return window.CommandGetSet(1, 0);
    }

    // Text of a cell as displayed, taken from the window's table and not from the grid, so it
    // works without showing the window.
    QString cell(int row, const QString &field) const
    {
        const MemoryTable &t = window.vds();
        return t.displayText(row, t.fieldIndex(field));
    }

    // A window laid out in the station's own font (the chart takes its fonts when made), which
    // the fixture's window is not.
    struct InStationFont
    {
        InStationFont() { ArialFont::installAsApplicationFont(); }
        ~InStationFont() { QApplication::setFont(before); }
        // Initialised before the constructor's body runs, whatever its place in the struct, so it
        // holds the font from before the change. The destructor puts it back, because the
        // application font is shared by the tests that follow.
        const QFont before = QApplication::font();
    };

    // Members are made in this order and destroyed in reverse. The shifts need the clock and the
    // folder, and the window refers to most of the others, so it stays last.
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

    EXPECT_EQ(window.chartTitle()->text(), TR_MIESIAC::ChartTitle);
    EXPECT_TRUE(window.chart()->title().isEmpty()) << "no second, centred copy";
    EXPECT_FALSE(window.chart()->legend()->isVisible());
    // One bar set for each of the three shifts, stacked into one bar per day.
    ASSERT_EQ(window.series()->count(), 3);
    const auto days = window.chart()->axes(Qt::Horizontal);
    ASSERT_EQ(days.size(), 1);
    // 31 days, each bar under its day's number (every day's while the chart has room).
    auto *dayAxis = qobject_cast<QCategoryAxis *>(days.first());
    ASSERT_NE(dayAxis, nullptr);
    // Bars stand at 0 to 30, so day d is at d - 1, and half a step on either side gives the outer
    // bars room. Day 31 therefore has its label at 30.
    EXPECT_EQ(dayAxis->min(), -0.5);
    EXPECT_EQ(dayAxis->max(), 30.5);
    const QStringList categories = dayAxis->categoriesLabels();
    ASSERT_EQ(categories.size(), 31);
    EXPECT_EQ(categories.first(), u"1"_s);
    EXPECT_EQ(categories.last(), u"31"_s);
    EXPECT_EQ(dayAxis->endValue(u"31"_s), 30.0);
    const auto values = window.chart()->axes(Qt::Vertical);
    ASSERT_EQ(values.size(), 1);
    auto *value = qobject_cast<QValueAxis *>(values.first());
    EXPECT_FALSE(value->isVisible());
    EXPECT_EQ(value->min(), 0.0);
    // A whole day in seconds, 24 * 3600. The fixed top keeps bars of different months and machines
    // comparable; the axis itself is hidden.
    EXPECT_EQ(value->max(), 86400.0);
}

// The title starts at the chart's left edge, as drawn, not in the middle of the chart.
TEST_F(MonthWindow, ChartTitleIsDrawnAtTheLeft)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLabel *title = window.chartTitle();
    EXPECT_EQ(title->objectName(), u"Chart4Title"_s);
    EXPECT_TRUE(title->alignment().testFlag(Qt::AlignLeft));
    const QImage picture = title->grab().toImage();
    // The first and last pixel columns that hold dark text; -1 means that none was found.
    int first = -1;
    int last = -1;
    // Scans column by column from the left. The break leaves only the inner loop, as one dark
    // pixel is enough for a column, so last ends at the rightmost one.
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (qGray(picture.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    ASSERT_GE(first, 0) << "the title is drawn";
    EXPECT_LE(first, 12);
    // Free columns right of the text: in a picture 400 wide with the last dark column at 199, the
    // room is 200. Centred text would leave about the same on both sides and fail the next check.
    const int room = picture.width() - 1 - last;
    EXPECT_GT(room, first + 20) << "the room is on the right: " << first << ".." << last << " of " << picture.width();
    const QPoint chartLeft = window.findChild<QChartView *>()->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(title->mapTo(&window, QPoint(0, 0)).x(), chartLeft.x()) << "over the chart's left edge";
}

// The day numbers under the chart as drawn: every one whole, fewer of them on a narrow window.
TEST_F(MonthWindow, ChartDayLabelsAreWholeAtEveryWidth)
{
    // Each day's label on a wide window; on a narrow one fewer (the widths between depend on the font).
    const struct Case
    {
        int width;
        std::optional<bool> everyDay;
    } cases[] = {{1600, true}, {994, std::nullopt}, {792, false}};
    // Made before the window, because the chart takes its fonts when it is created, and destroyed
    // after it. The local window hides the fixture's one.
    const InStationFont font;
    TR_MIESIAC window{wf, config, database.connectionName(), shifts, clock};
    window.BuildForm();
    // Collects the axis labels from the chart's scene as text items. The chart has no title and
    // its legend is hidden, so the visible, non-empty texts are the day numbers.
    const auto drawnLabels = [&window] {
        QStringList shown;
        for (QGraphicsItem *item : window.chart()->scene()->items(Qt::AscendingOrder)) {
            auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item);
            if (text && text->isVisible() && !text->toPlainText().isEmpty())
                shown << text->toPlainText();
        }
        return shown;
    };
    window.show();
    for (const Case c : cases) {
        SCOPED_TRACE(c.width);
        window.resize(c.width, 600);
        // A window cannot go below its minimum width; without this check a refused resize would
        // test the wrong width unnoticed.
        ASSERT_EQ(window.width(), c.width);
        // The resize only posts layout work. It has to be carried out before the labels are read.
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QStringList shown = drawnLabels();
        // The scene's order is not the order of the days, and sorting as text would put 10 before
        // 2.
        std::sort(shown.begin(), shown.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        ASSERT_GE(shown.size(), 2) << shown.join(u' ').toStdString();
        for (const QString &label : shown) {
            bool number = false;
            const int day = label.toInt(&number);
            // A shortened label, such as one ending in dots, does not convert to a number, so the
            // conversion is the test for a whole label.
            EXPECT_TRUE(number && day >= 1 && day <= 31) << "cut: " << label.toStdString();
        }
        EXPECT_EQ(shown.first(), u"1"_s);
        // Checked only where the case makes a claim; at 994 the number of labels depends on the
        // font.
        if (c.everyDay) {
            EXPECT_EQ(shown.size() == 31, *c.everyDay) << shown.join(u' ').toStdString();
        }
    }
}

TEST(MonthReportChartLabels, EveryDayWhereAllFitElseEveryFewDaysFromTheFirst)
{
    // With labels 25 wide, the tight cases allow one label width more than there are labels. All
    // 31 need 32 * 25 = 800; at 799 the step becomes 2, whose 16 labels need 17 * 25. Step 3 gives
    // 11 labels and 12 * 25, step 5 gives 7 and 8 * 25, step 15 gives 3 and 4 * 25. Below that
    // only day 1 is left, even at width 0.
    const struct Case
    {
        double width;
        int step;
    } cases[] = {{32 * 25.0, 1}, {32 * 25.0 - 1, 2}, {17 * 25.0, 2}, {12 * 25.0, 3}, {8 * 25.0, 5}, {4 * 25.0, 15},
                 {3 * 25.0, 31}, {0.0, 31}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.width);
        QStringList expected;
        for (int d = 1; d <= 31; d += c.step)
            expected << QString::number(d);
        EXPECT_EQ(MonthReport::chartLabels(c.width, 25.0), expected);
    }
}

// A long machine name is cut in the window's top row with its whole text as the tooltip; the
// window keeps the minimum width it has with a short one.
TEST_F(MonthWindow, ALongMachineNameKeepsTheWindowsMinimumWidth)
{
    const InStationFont font;
    TR_MIESIAC window{wf, config, database.connectionName(), shifts, clock};
    window.BuildForm();
    // Hides the fixture's reload, which would send the command to the fixture's window and not to
    // the local one.
    const auto reload = [&](int sv) {
        wf.DTSet.SPF1 = sv;
        wf.L[TR_MIESIAC::Slot].FRefresh = true;
        window.CommandGetSet(1, 0);
    };
    reload(2);
    window.resize(792, 600);
    window.show();
    QApplication::sendPostedEvents();
    const int least = window.minimumSizeHint().width();
    // The minimum must lie below the chosen width, or the window could not stand at 792 in the
    // first place.
    ASSERT_LT(least, 792);
    // A snapshot is not edited in place: copy it, change the name and publish the whole. The
    // window shows the new name after the next load.
    KonfigNadzorcow konfig = *config.snapshot();
    konfig[1].nazwa = longMachineName();
    config.publish(konfig);
    reload(1);
    // Carries out the layout requests that the new text has posted; before that the old minimum
    // would be measured.
    QApplication::sendPostedEvents();
    EXPECT_EQ(window.minimumSizeHint().width(), least);
    EXPECT_EQ(window.width(), 792);
    // text() gives the whole name even while the label draws it shortened.
    EXPECT_EQ(window.machineLabel()->text(), konfig[1].nazwa);
    EXPECT_TRUE(window.machineLabel()->isElided());
    EXPECT_EQ(window.machineLabel()->toolTip(), konfig[1].nazwa);
}

TEST_F(MonthWindow, CommandOneLoadsOnlyWhenMarkedAndFillsGridAndChart)
{
    EXPECT_EQ(reload(1), 1);
    EXPECT_FALSE(wf.L[TR_MIESIAC::Slot].FRefresh);
    EXPECT_EQ(window.machineLabel()->text(), u"Prasa Hydrauliczna"_s);
    // Only days with data get rows, six each: three shifts, the sum, the running total and an
    // empty row. Days 3 and 5 make 12, so row 10 is the running total of day 5: 10 + 4 + 2 = 16.
    ASSERT_EQ(window.vds().rowCount(), 12);
    EXPECT_EQ(cell(0, u"nrw"_s), u"3"_s);
    EXPECT_EQ(cell(0, u"zmiana"_s), u"z1 "_s);
    EXPECT_EQ(cell(0, u"count"_s), u"10"_s);
    EXPECT_EQ(cell(10, u"zmiana"_s), u"narastająco "_s);
    EXPECT_EQ(cell(10, u"count"_s), u"16"_s) << "day 5's running total includes day 3";

    const QList<QBarSet *> sets = window.series()->barSets();
    for (QBarSet *set : sets)
        EXPECT_EQ(set->count(), 31);
    // The set is the shift less one and the position is the day less one, with the work time in
    // seconds. Day 5's night shift is therefore sets[2] at 4.
    EXPECT_EQ(sets[0]->at(2), 3000.0);
    EXPECT_EQ(sets[1]->at(2), 1200.0);
    EXPECT_EQ(sets[2]->at(4), 500.0);
    // Days without data are present as zeros, so each set keeps 31 values and the bars stay under
    // their days.
    EXPECT_EQ(sets[0]->at(30), 0.0);

    // Unmarked: the table is left as it is, even for another machine.
    wf.DTSet.SPF1 = 0;
    EXPECT_EQ(window.CommandGetSet(1, 0), 1);
    EXPECT_EQ(window.vds().rowCount(), 12);

    // 11 and 13 are commands of the events window; this window answers them with -1 like any
    // unknown number.
    for (const int other : {0, 2, 11, 13, 99})
        EXPECT_EQ(window.CommandGetSet(other, 0), -1) << other;
}

TEST_F(MonthWindow, NoMachineEmptiesTheTableAndPrintsNothing)
{
    // Loads a machine first, so that the empty table afterwards shows a clearing and not just a
    // window that was never filled.
    reload(1);
    ASSERT_GT(window.vds().rowCount(), 0);
    reload(0);
    EXPECT_EQ(window.machineLabel()->text(), u"Nie wybrano konkretnej maszyny"_s);
    EXPECT_EQ(window.vds().rowCount(), 0);
    int printed = 0;
    window.setPrintRunner([&](const fw::ReportTable &, const fw::ReportDocument &) { ++printed; });
    // The command still answers with its number; only the runner is not called.
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);
    EXPECT_EQ(printed, 0);
}

TEST_F(MonthWindow, GenerateReadsTheEditedMonth)
{
    // Sets the machine but no mark: the button reads on its own, without command 1.
    wf.DTSet.SPF1 = 1;
    window.monthEdit()->setValue(4);
    window.findChild<QPushButton *>()->click();
    // April has no hourly rows, and a month without data gives an empty table, not a row for each
    // day.
    EXPECT_EQ(window.vds().rowCount(), 0);
    window.monthEdit()->setValue(3);
    window.findChild<QPushButton *>()->click();
    EXPECT_EQ(window.vds().rowCount(), 12);
}

using outsidereader::run;

TEST_F(MonthWindow, PrintShowsTheMonthLayoutOfTheTableAndItsDataForExports)
{
    reload(1);
    const QString pdf = folder.filePath(u"miesiac.pdf"_s);
    // Copied inside the runner, as the table is passed by reference for the length of the call.
    fw::ReportTable printed;
    window.setPrintRunner([&](const fw::ReportTable &table, const fw::ReportDocument &pages) {
        printed = table;
        QString error;
        EXPECT_TRUE(fw::exportPdf(pages, pdf, &error)) << error.toStdString();
    });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);

    // The month's layout for this data must fit on a single page.
    EXPECT_TRUE(run(u"pdfinfo"_s, {pdf}).contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
    const QString text = run(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    const QString header = u"Zestawienie miesięczne dla maszyny Prasa Hydrauliczna  Marzec  2023"_s;
    EXPECT_EQ(window.vHeader(), header);
    // The whole title is compared on the window above; here only its part before the double
    // spaces, which text read back from a PDF need not keep.
    EXPECT_TRUE(text.contains(u"Zestawienie miesięczne dla maszyny Prasa Hydrauliczna"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Czas Mikropostojów"_s)) << text.toStdString();
    // Day 3's first shift, and day 5's running total that includes day 3.
    EXPECT_TRUE(text.contains(QRegularExpression(u"\\b3\\s+z1\\s+10\\s+00:50:00\\s+00:01:00"_s))) << text.toStdString();
    // The running total of the machine: 3000 + 1200 + 500 = 4700 seconds of work, or 01:18:20, and
    // 60 + 0 + 30 = 90 seconds of short stops, or 00:01:30.
    EXPECT_TRUE(text.contains(QRegularExpression(u"\\b5\\s+narastająco\\s+16\\s+01:18:20\\s+00:01:30"_s)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"1 z 1"_s)) << text.toStdString();

    // The data exports write the same title and the table's cells, row for row.
    EXPECT_EQ(printed.header, header);
    ASSERT_EQ(printed.rows.size(), window.vds().rowCount());
    // The order of the printed columns. value(c) gives an empty text for a missing cell, so a
    // short row fails the comparison and does not crash.
    const QStringList fields{u"nrw"_s, u"zmiana"_s, u"count"_s, u"t_p"_s, u"t_mp"_s};
    for (int r = 0; r < printed.rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            EXPECT_EQ(printed.rows[r].value(c), cell(r, fields[c])) << r << "," << c;
}

TEST_F(MonthWindow, DrukujPreviewsTheMonthLayout)
{
    reload(1);
    const QString png = folder.filePath(u"miesiac.png"_s);
    qsizetype pages = 0;
    bool exported = false;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        auto *preview = qobject_cast<fw::ReportPreviewWindow *>(&d);
        if (!preview)
            return int(QDialog::Rejected);
        pages = preview->pageCount();
        // The asker takes the place of the save dialog. The PNG export adds the page number to the
        // name, so the picture is read back as miesiac_1.png.
        preview->setSaveFileAsker([&](fw::ExportFormat, const QString &) { return png; });
        exported = preview->exportAs(fw::ExportFormat::Png);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);
    EXPECT_EQ(pages, 1);
    ASSERT_TRUE(exported);

    // The month title box is maroon from (8, 8) of the title band; the column template's starts lower.
    const QImage page(folder.filePath(u"miesiac_1.png"_s));
    ASSERT_FALSE(page.isNull());
    // Picture pixels for one unit of the page. The sampled point, 10 units inside the margins,
    // lies 2 units within the box.
    const qreal scale = page.width() / fw::ReportGeometry::PageWidth;
    const qreal m = fw::ReportGeometry::Margin;
    EXPECT_EQ(QColor(page.pixel(int((m + 10) * scale), int((m + 10) * scale))).name().toStdString(), "#800000");
}

TEST_F(MonthWindow, GridShowsTheShownFieldsInTheListLook)
{
    reload(1);
    fw::TVQDBGrid *grid = window.grid();
    EXPECT_EQ(grid->objectName(), u"XDBGrid1"_s);
    const fw::GridProperties &props = grid->properties();
    EXPECT_EQ(props.Options, fw::TXDBGridOptions({fw::dgTitles, fw::dgColLines, fw::dgRowLines, fw::dgTabs,
                                                  fw::dgRowSelect, fw::dgRowScroll}));
    EXPECT_FALSE(props.DrawHeader);
    EXPECT_FALSE(grid->horizontalHeader()->sectionsMovable());

    struct Column
    {
        QString field;
        QString title;
        int width;
        bool right;
        bool bold;
    };
    const Column expected[] = {{u"nrw"_s, u"Dzień"_s, 50, false, false},
                               {u"zmiana"_s, u"Zmiana"_s, 90, false, false},
                               {u"count"_s, u"Licznik"_s, 110, true, true},
                               {u"t_p"_s, u"Czas Pracy"_s, 110, true, true},
                               {u"t_mp"_s, u"Czas Mikropostojów"_s, TR_MIESIAC::MicroPauseColumnWidth, true, true}};
    QAbstractItemModel *model = grid->model();
    ASSERT_EQ(model->columnCount(), 5) << "the hidden twins have no column";
    ASSERT_EQ(model->rowCount(), 12);
    auto *delegate = dynamic_cast<MemoryTableCellDelegate *>(grid->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    for (int c = 0; c < 5; ++c) {
        const Column &e = expected[c];
        SCOPED_TRACE(e.field.toStdString());
        EXPECT_EQ(props.Columns[c].FieldName, e.field);
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), e.title);
        EXPECT_EQ(grid->columnWidth(c), e.width);
        // The title background is compared in the stored colour form, not as a QColor.
        EXPECT_EQ(props.Columns[c].Title.Color, StoredColor::TColor(0xCEE0DF));
        const auto align = Qt::Alignment(model->index(0, c).data(Qt::TextAlignmentRole).toInt());
        EXPECT_EQ(align.testFlag(Qt::AlignRight), e.right);
        // The bold style comes from the delegate and not from the model, so it is asked for the
        // font it would draw with.
        EXPECT_EQ(delegate->font(model->index(0, c), grid->font()).bold(), e.bold);
    }
    EXPECT_EQ(model->index(3, 1).data().toString(), u"suma zmian "_s);
    // Row 3 is the sum of day 3's shifts: 3000 + 1200 = 4200 seconds.
    EXPECT_EQ(model->index(3, 3).data().toString(), u"01:10:00"_s);
}

TEST_F(MonthWindow, RowsAreColouredByTheirLabel)
{
    reload(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    fw::TVQDBGrid *grid = window.grid();
    // The current row is drawn in the selection's blue, which the first colour case counts on.
    ASSERT_EQ(grid->currentIndex().row(), 0) << "a load goes to the first row";
    QImage image(grid->size(), QImage::Format_RGB32);
    grid->render(&image);
    // The picture covers the whole grid with its title row, while visualRect counts from the
    // viewport's corner, so this offset is added to each position.
    const QPoint origin = grid->viewport()->geometry().topLeft();
    // Inside the day column, right of its short text.
    auto background = [&](int row) {
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        return QColor(image.pixel(origin + QPoint(r.right() - 6, r.center().y()))).name();
    };
    // Any pixel of the label's text in a colour close to `want`.
    auto textIn = [&](int row, QColor want) {
        const QRect r = grid->visualRect(grid->model()->index(row, 1)).translated(origin);
        for (int y = r.top(); y < r.bottom(); ++y)
            for (int x = r.left(); x < r.right(); ++x) {
                const QColor p(image.pixel(x, y));
                // Smoothed letters blend with the background, so an exact match could fail. Each
                // channel may differ by up to 39: for the dark red, whose red part is 198, that is
                // 159 to 237.
                if (std::abs(p.red() - want.red()) < 40 && std::abs(p.green() - want.green()) < 40
                    && std::abs(p.blue() - want.blue()) < 40)
                    return true;
            }
        return false;
    };
    struct Case
    {
        const char *name;
        int row;
        const char *background;
    };
    const Case cases[] = {{"selected", 0, "#0000ff"},     {"z2 ", 1, "#e1ffe1"},
                          {"z3 ", 2, "#e1ffe1"},          {"suma zmian ", 3, "#ffffb7"},
                          {"narastająco ", 4, "#ffffb7"}, {"empty sixth", 5, "#ffffff"}};
    for (const Case &c : cases)
        EXPECT_EQ(background(c.row).toStdString(), c.background) << c.name;
    EXPECT_TRUE(textIn(3, QColor(0, 0, 0xFF))) << "suma zmian: blue text";
    EXPECT_TRUE(textIn(4, QColor(0xC6, 0, 0))) << "narastająco: dark red text";
    // The counterpart of the checks above: it shows that the tolerance does not find blue in just
    // any row.
    EXPECT_FALSE(textIn(1, QColor(0, 0, 0xFF))) << "z2: plain text";
}

// The grid, not the window's own cell painter, gives a cut cell's whole text as a tooltip.
TEST_F(MonthWindow, ACutCellShowsItsWholeTextAsATooltip)
{
    reload(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    fw::TVQDBGrid *grid = window.grid();
    ASSERT_TRUE(grid->properties().ShowHint);
    // The index stays usable through the test because the table is not loaded again; only the
    // column's width changes.
    const QModelIndex sum = grid->model()->index(3, 1);
    ASSERT_EQ(sum.data().toString(), u"suma zmian "_s);
    const auto tooltip = [&] {
        // A tooltip leaves a moment after it is told to: the last one goes first.
        QToolTip::hideText();
        EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = grid->visualRect(sum).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltip(), QString()) << "whole at its width";
    grid->setColumnWidth(1, 30);
    EXPECT_EQ(tooltip(), u"suma zmian "_s);
    QToolTip::hideText();
}

TEST_F(MonthWindow, CellClickKeepsTheClickedField)
{
    reload(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    fw::TVQDBGrid *grid = window.grid();
    EXPECT_TRUE(window.clickField().isEmpty());
    // Real mouse clicks, so the window has to be on screen first. The second click, in another
    // column of the same row, must replace the field kept from the first.
    for (const auto &[column, field] : {std::pair{3, u"t_p"_s}, std::pair{0, u"nrw"_s}}) {
        const QRect r = grid->visualRect(grid->model()->index(2, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(window.clickField(), field);
    }
    EXPECT_EQ(grid->currentIndex().row(), 2);
}

TEST_F(MonthWindow, ADurationColumnSortsByItsSeconds)
{
    // Machine 2 is the one whose running total passes a day; with machine 1 the order of texts and
    // of seconds would agree.
    reload(2);
    ASSERT_EQ(window.vds().rowCount(), 12);
    fw::TVQDBGrid *grid = window.grid();
    // Title sorting is not part of the list look; a grid that allows it sorts the table itself.
    grid->UseOrders({u"t_p"_s});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QHeaderView *titles = grid->horizontalHeader();
    // A point inside the title of column 3, t_p. Within this test the name hides the function of
    // the same name.
    const QPoint monthHour(titles->sectionViewportPosition(3) + 10, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, monthHour);
    ASSERT_EQ(grid->OrderFields(), u"t_p"_s);

    // Blank cells are skipped: the two empty sixth rows and day 2's shifts without work. That
    // leaves 8 of the 12 rows.
    QStringList shown;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (const QString t = grid->model()->index(r, 3).data().toString(); !t.isEmpty())
            shown << t;
    // Ordered as text, 1D 01:00:00 would stand between 08:00:00 and 23:00:00. Its 90000 seconds
    // put it last.
    EXPECT_EQ(shown.join(u'|').toStdString(),
              "02:00:00|02:00:00|07:00:00|08:00:00|08:00:00|23:00:00|23:00:00|1D 01:00:00");

    // A second click on the same title turns the order round.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, monthHour);
    ASSERT_EQ(grid->OrderFields(), u"t_p DESC"_s);
    EXPECT_EQ(grid->model()->index(0, 3).data().toString().toStdString(), "1D 01:00:00");
}

TEST(MonthWindowInReportsWindow, RaportyOpensTheReportsWindowWithTheMonthTab)
{
    ReportsMainWindow m;
    // Only the month report's factory is set here. The new window is handed its owner as the
    // parent, which is how the search among the dialog's children finds it.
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
        // Counts the windows as well as the tab titles, to show that opening the dialog builds the
        // report exactly once.
        monthWindows = int(d.findChildren<TR_MIESIAC *>().size());
        d.reject();
        return d.result();
    });
    m.raporty()->click();
    EXPECT_TRUE(tabs.contains(u"Raport miesięczny"_s)) << tabs.join(u',').toStdString();
    EXPECT_EQ(monthWindows, 1);
}

} // namespace

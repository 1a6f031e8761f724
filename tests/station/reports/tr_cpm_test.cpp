// The working-time report window over a seeded station database: its rows, the chart of the
// current row, the commands, the order kept at close, the printout, and its tab in the reports
// window opened from the main window.
#include "station/reports/tr_cpm.h"

#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/tinifile.h"
#include "framework/report/reportlayout.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"
#include "framework/windows/tzr_wf.h"
#include "station/data/ttmdm.h"
#include "station/engine/supervisorconfig.h"
#include "tests/support/outsidereader.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include "tests/station/reports/reportsmainwindow.h"
#include "tests/support/qstringprinter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Qt::StringLiterals;

// The working-time rows are stored per hour, so minutes and seconds are always zero.
const auto cpmHour = [](int y, int mo, int d, int h) { return TDateTime::encode(y, mo, d, h, 0, 0); };

// These four tests accept a range of shades, so that smoothing or a slight change of tone doesn't
// fail a pixel check. Here green must lead both other channels by more than 60.
bool greenish(QRgb c) { return qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60; }
// Blue must stay under 160, otherwise white would pass as yellow.
bool yellowish(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 160; }
// Near-equal channels above 150 pass, which includes pure white. It therefore tells empty
// background from a coloured bar, not one grey from another.
bool grey(QRgb c) { return qAbs(qRed(c) - qGreen(c)) < 8 && qAbs(qGreen(c) - qBlue(c)) < 8 && qRed(c) > 150; }
bool black(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }

// Sets up three machines, their hourly rows and a May range, then builds the window without
// loading it. Tests load through reload(), the check box or the first showing, and read the result
// from the window's table, chart markers and grid.
class CpmWindow : public ::testing::Test
{
protected:
    CpmWindow()
    {
        // List: Prasa (1), Szlifierka (2, events only), Tokarka (3).
        KonfigNadzorcow konfig{};
        konfig[1].nazwa = u"Prasa"_s;
        konfig[2].nazwa = u"Szlifierka"_s;
        // MODE 2 makes this the machine that is left out of the list until the check box is
        // ticked.
        konfig[2].MODE = 2;
        konfig[3].nazwa = u"Tokarka"_s;
        config.publish(konfig);
        config.ustawienia().kolejnosc[1] = 1;
        config.ustawienia().kolejnosc[2] = 2;
        config.ustawienia().kolejnosc[3] = 3;
        // Prasa: 10 cycles, 30 min work, 15 min micro-pauses, 15 min undetermined; Szlifierka: 9
        // cycles; Tokarka: no rows in May at all.
        seed({{cpmHour(2024, 5, 3, 7), 1, 1, 4, 0.0f, 1000, 900, 0},
              {cpmHour(2024, 5, 3, 8), 1, 1, 6, 0.0f, 800, 0, 900},
              {cpmHour(2024, 5, 4, 8), 1, 2, 9, 0.0f, 100, 0, 0},
              {cpmHour(2024, 6, 4, 8), 1, 3, 99, 0.0f, 100, 0, 0}});
        // The window turns this number into its inikey "300", the section of the ini file where
        // its sort order is kept.
        wf.L[TR_CPM::Slot].window_ini_id = 300;
        window.setProperty("Tag", TR_CPM::Slot);
        window.BuildForm();
        wf.DTSet.time_active = true;
        wf.DTSet.Time_start = cpmHour(2024, 5, 1, 0);
        // The range runs to the last second of May, so the seeded row of 4 June with 99 cycles is
        // left out until a test switches the range off.
        wf.DTSet.time_stop = TDateTime::encode(2024, 5, 31, 23, 59, 59);
        wf.DTSet.TimeAsStr = u"Zakres od 2024-05-01 do 2024-05-31"_s;
    }

    // In each row the third value is the machine and the fourth its cycles; the last three are
    // seconds of work, micro-pause and undetermined time. For Prasa that gives 1000 + 800 = 1800 s
    // of work, shown as 00:30:00. This is a void method because ASSERT_TRUE leaves by a plain
    // return, which a constructor can't contain; a failure ends only this call, and the caller
    // goes on.
    void seed(const std::vector<TTMDM::HourlyRow> &rows)
    {
        QSqlDatabase db = database.db();
        QString error;
        ASSERT_TRUE(TTMDM::writeHourlyRows(db, rows, &error)) << error.toStdString();
    }

    // Marks the slot as the reports window does after a range change, then sends command 1.
    qint32 reload()
    {
        wf.L[TR_CPM::Slot].FRefresh = true;
        return window.CommandGetSet(1, 0);
    }

    // Returns the displayed texts in the table's present row order, so the same call checks both
    // the values and the sorting.
    QStringList column(const QString &field) const
    {
        QStringList out;
        const MemoryTable &t = window.vds();
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.displayText(r, t.fieldIndex(field));
        return out;
    }

    // Reads the field from the table's current row, the one the chart describes, and not from the
    // grid's selection.
    QString currentMachine() const { return window.vds().FBN(u"maszyna"_s); }

    // A click on the grid's title of column `column`, as the operator sorts.
    void clickTitle(int column)
    {
        // The click goes to the header's viewport, which receives the mouse events and whose
        // coordinates sectionViewportPosition uses. Ten pixels in from the left edge keeps it off
        // the border where a drag resizes columns. The window has to be on screen first.
        QHeaderView *titles = window.grid()->horizontalHeader();
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 10, titles->height() / 2));
    }

    // The order of the members matters: ini needs the folder's path, wf refers to cfg and dialog,
    // and window uses nearly all of them. Being last, the window is destroyed first, while
    // everything it refers to still exists.
    TempFolder folder;
    TestDatabase database;
    ManualClock clock;
    SupervisorConfig config;
    TZRConfig cfg;
    ScriptedDialog dialog;
    TIniFile ini{folder.filePath(u"local.ini"_s)};
    TZR_WF wf{cfg, [this]() -> TZR_Dialog & { return dialog; }};
    TR_CPM window{wf, config, database.connectionName(), &ini, clock};
};

TEST_F(CpmWindow, CommandOneLoadsWhenMarkedAndTheBoxAddsTheEventMachineInPlace)
{
    EXPECT_EQ(window.checkBox()->text(), TR_CPM::CheckBoxText);
    EXPECT_FALSE(window.checkBox()->isChecked());
    EXPECT_EQ(window.vds().rowCount(), 0);

    EXPECT_EQ(reload(), 1);
    // The command clears the mark once it has read, which is why the next command 1 leaves the
    // table alone.
    EXPECT_FALSE(wf.L[TR_CPM::Slot].FRefresh);
    // Tokarka has no hours in May and is listed all the same, with zeros.
    EXPECT_EQ(column(u"maszyna"_s), (QStringList{u"Prasa"_s, u"Tokarka"_s}));
    EXPECT_EQ(column(u"cm"_s), (QStringList{u"10"_s, u"0"_s}));
    // A zero time shows as a plain "0" in the table, while the chart's markers write it as
    // 00:00:00.
    EXPECT_EQ(column(u"t_p"_s), (QStringList{u"00:30:00"_s, u"0"_s}));

    // Unmarked: nothing is read again.
    seed({{cpmHour(2024, 5, 9, 8), 1, 1, 1000, 0.0f, 0, 0, 0}});
    EXPECT_EQ(window.CommandGetSet(1, 0), 1);
    EXPECT_EQ(column(u"cm"_s), (QStringList{u"10"_s, u"0"_s}));

    // Ticking the box reads the database again, so it adds Szlifierka and also picks up the row
    // seeded a moment ago: 10 + 1000 = 1010 cycles for Prasa.
    window.checkBox()->click();
    EXPECT_EQ(column(u"maszyna"_s), (QStringList{u"Prasa"_s, u"Szlifierka"_s, u"Tokarka"_s}));
    EXPECT_EQ(column(u"cm"_s), (QStringList{u"1010"_s, u"9"_s, u"0"_s}));
    window.checkBox()->click();
    EXPECT_EQ(column(u"maszyna"_s), (QStringList{u"Prasa"_s, u"Tokarka"_s}));

    // Command 10 reloads whatever the mark; find and export do nothing here.
    wf.DTSet.time_active = false;
    // With the range off, the June row counts too and Tokarka goes from 0 to 99. The box is
    // unticked again, so Szlifierka's 9 cycles stay out.
    EXPECT_EQ(window.CommandGetSet(10, 5), 10);
    EXPECT_EQ(column(u"cm"_s), (QStringList{u"1010"_s, u"99"_s})) << "no range: every hour counts";
    for (const int other : {0, 2, 12, 13, 99})
        EXPECT_EQ(window.CommandGetSet(other, 0), -1) << other;
}

TEST_F(CpmWindow, ChartShowsTheCurrentRowsSplitAndFollowsNavigation)
{
    reload();
    ASSERT_EQ(currentMachine(), u"Prasa"_s);
    // The shares are parts of the three times together: 1800 of 3600 seconds is 50%, and 900 of
    // 3600 is 25% for each of the others.
    EXPECT_EQ(window.markers().share, (std::array<QString, 3>{u"50.00%"_s, u"25.00%"_s, u"25.00%"_s}));
    EXPECT_EQ(window.markers().time, (std::array<QString, 3>{u"00:30:00"_s, u"00:15:00"_s, u"00:15:00"_s}));
    QImage img = window.image();
    ASSERT_EQ(img.size(), QSize(409, 243));
    EXPECT_EQ(window.imageLabel()->pixmap().size(), QSize(409, 243));
    EXPECT_TRUE(greenish(img.pixel(15, 205))) << "the work bar stands on the base";
    // The largest time fills the full height of the chart and the others scale to it, so y 75 is
    // still inside this bar and y 30 is already its marker.
    EXPECT_TRUE(greenish(img.pixel(15, 75))) << "and reaches the top line as the largest";
    EXPECT_TRUE(yellowish(img.pixel(15, 30))) << "its marker above it";
    EXPECT_TRUE(black(img.pixel(250, 211))) << "base line one pixel below the bars";
    EXPECT_TRUE(black(img.pixel(10, 211)));
    // The image is 409 pixels wide, so x 400 is inside it but to the right of the line's end.
    EXPECT_FALSE(black(img.pixel(400, 211))) << "the line ends with the last gap";

    // Next row: the machine without hours. No bars, every marker on the base, every share 0.
    EXPECT_EQ(window.CommandGetSet(11, 3), 11);
    ASSERT_EQ(currentMachine(), u"Tokarka"_s);
    // The three times add up to zero here, so there is no total to divide by; the shares must
    // still read 0.00%.
    EXPECT_EQ(window.markers().share, (std::array<QString, 3>{u"0.00%"_s, u"0.00%"_s, u"0.00%"_s}));
    EXPECT_EQ(window.markers().time, (std::array<QString, 3>{u"00:00:00"_s, u"00:00:00"_s, u"00:00:00"_s}));
    img = window.image();
    // One x for each of the three bars, 130 pixels apart.
    for (const int x : {15, 145, 275}) {
        EXPECT_TRUE(grey(img.pixel(x, 205))) << x << ": no bar";
        // With no bar under it the marker drops to the base: y 185 here, against y 30 above the
        // full bar earlier.
        EXPECT_TRUE(yellowish(img.pixel(x, 185))) << x << ": a marker all the same";
    }

    // As with the other moves, the argument selects the target: 1 first, 2 previous, 3 next, 4
    // last. The list has two rows, so the moves go back and forth between Prasa and Tokarka.
    EXPECT_EQ(window.CommandGetSet(11, 1), 11);
    EXPECT_EQ(currentMachine(), u"Prasa"_s);
    EXPECT_EQ(window.markers().share[0], u"50.00%"_s);
    window.CommandGetSet(11, 4);
    EXPECT_EQ(currentMachine(), u"Tokarka"_s);
    window.CommandGetSet(11, 2);
    EXPECT_EQ(currentMachine(), u"Prasa"_s);

    // A click in the grid moves the chart too.
    fw::TVQDBGrid *grid = window.grid();
    // Setting the current index on the selection model has the effect of a click without needing
    // the window on screen.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(currentMachine(), u"Tokarka"_s);
    EXPECT_EQ(window.markers().share[0], u"0.00%"_s);
    // And navigation moves the grid's row with the chart.
    window.CommandGetSet(11, 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(CpmWindow, GridIsTheHouseGridInTheListLookWithTheSelectionPainter)
{
    reload();
    // The grid is looked up by its object name as well, so renaming it breaks this test even if
    // grid() still works.
    auto *grid = window.findChild<fw::TVQDBGrid *>(u"XDBGrid1"_s);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid, window.grid());
    const fw::GridProperties &props = grid->properties();
    EXPECT_TRUE(props.DrawHeader);
    EXPECT_EQ(props.GridStyle.TitleRowSpace, 6);
    EXPECT_EQ(props.TitleLines, 2) << "titles two lines high";
    EXPECT_TRUE(props.Options.testFlag(fw::dgRowSelect));
    EXPECT_FALSE(props.Options.testFlag(fw::dgIndicator));
    EXPECT_FALSE(grid->horizontalHeader()->sectionsMovable());

    struct Column
    {
        QString field;
        QString title;
        int width;
    };
    const Column expected[] = {{u"maszyna"_s, u"Maszyna"_s, 200},
                               {u"cm"_s, u"Cykle maszynowe"_s, 80},
                               {u"t_p"_s, u"Czas Pracy"_s, 110},
                               {u"t_mp"_s, u"Czas Mikropostojów"_s, 110},
                               {u"t_n"_s, u"Czas Nieoznaczony"_s, 110}};
    QAbstractItemModel *model = grid->model();
    // Stopping here on a wrong count keeps the loop below from indexing columns that don't exist.
    ASSERT_EQ(model->columnCount(), 5) << "the hidden twins have no column";
    ASSERT_EQ(model->rowCount(), 2);
    for (int c = 0; c < 5; ++c) {
        const Column &e = expected[c];
        SCOPED_TRACE(e.field.toStdString());
        EXPECT_EQ(props.Columns[c].FieldName, e.field);
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), e.title);
        EXPECT_EQ(grid->columnWidth(c), e.width);
        EXPECT_EQ(props.Columns[c].Title.Color, StoredColor::TColor(0xCEE0DF));
        // Every visible column can be sorted by a click on its title; the sorting test relies on
        // this for columns 1 and 3.
        EXPECT_TRUE(props.sortsByTitle(c));
    }
    EXPECT_EQ(model->index(0, 0).data().toString(), u"Prasa"_s);
    EXPECT_EQ(model->index(0, 2).data().toString(), u"00:30:00"_s);
    EXPECT_EQ(model->index(1, 4).data().toString(), u"0"_s);
    EXPECT_EQ(grid->currentIndex().row(), 0) << "the loaded first row is the grid's current row";
}

TEST_F(CpmWindow, TitleOrderSortsBySecondsSurvivesReloadsAndIsWrittenAtClose)
{
    // Loads all three machines in list order, which gives the test an unsorted start of 10, 9 and
    // 0 cycles.
    window.checkBox()->click();
    ASSERT_EQ(column(u"cm"_s), (QStringList{u"10"_s, u"9"_s, u"0"_s}));
    window.show();
    // The title clicks need a window that is really on screen, with its header laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first click on a title sorts upwards. Compared as text, the cycles would come out as 0,
    // 10, 9.
    clickTitle(1);
    // As numbers: "9" before "10".
    EXPECT_EQ(column(u"cm"_s), (QStringList{u"0"_s, u"9"_s, u"10"_s}));
    EXPECT_EQ(window.orderFields(), u"cm"_s);
    // Prasa moves from row 0 to row 2, and the current row goes with it. Sorting keeps the
    // machine, not the row number.
    EXPECT_EQ(currentMachine(), u"Prasa"_s) << "the current machine stays current";
    EXPECT_EQ(window.grid()->currentIndex().row(), 2);
    // The first click on this title sorts upwards and the second turns the order round, hence the
    // DESC below. Prasa comes first as the only machine with micro-pauses.
    clickTitle(3);
    clickTitle(3);
    EXPECT_EQ(column(u"maszyna"_s).first(), u"Prasa"_s);
    EXPECT_EQ(window.orderFields(), u"t_mp DESC"_s);
    // Going back to the cycles column starts upwards again, so the order that is kept from here on
    // is plain "cm".
    clickTitle(1);

    // A reload fills the table anew but applies the order again. Unlike a sort it doesn't keep the
    // current machine: row 0 becomes current, which is now Tokarka with 0 cycles.
    reload();
    EXPECT_EQ(column(u"cm"_s), (QStringList{u"0"_s, u"9"_s, u"10"_s}));
    EXPECT_EQ(currentMachine(), u"Tokarka"_s) << "the first row after a reload is current";

    EXPECT_EQ(window.inikey(), u"300"_s);
    window.close();
    // The default "?" would come back if the key had not been written, so it can't be mistaken for
    // a stored order.
    EXPECT_EQ(ini.ReadString(u"300"_s, u"order"_s, u"?"_s), u"cm"_s);
}

TEST_F(CpmWindow, FirstShowingLoadsOnceUnlessACommandAlreadyDid)
{
    window.show();
    EXPECT_EQ(window.vds().rowCount(), 0) << "pending messages run first";
    QCoreApplication::processEvents();
    EXPECT_EQ(column(u"maszyna"_s), (QStringList{u"Prasa"_s, u"Tokarka"_s}));

    // This window gets its load from command 1 while the load queued by show() is still waiting.
    TR_CPM second{wf, config, database.connectionName(), &ini, clock};
    second.show();
    wf.L[TR_CPM::Slot].FRefresh = true;
    second.CommandGetSet(1, 0);
    ASSERT_EQ(second.vds().rowCount(), 2);
    // Added between the command's read and the queued one. A second read would show 1010 cycles,
    // so the 10 below proves that it didn't happen.
    seed({{cpmHour(2024, 5, 9, 8), 1, 1, 1000, 0.0f, 0, 0, 0}});
    QCoreApplication::processEvents();
    const MemoryTable &t = second.vds();
    EXPECT_EQ(t.displayText(0, t.fieldIndex(u"cm"_s)), u"10"_s) << "no second read after the command's";
}

TEST_F(CpmWindow, AFailedReadShowsWhyWithAnEmptyGrid)
{
    // The connection name is not registered, so the read fails before any row arrives; the reason
    // goes both to the label and to message().
    TR_CPM broken{wf, config, u"no-such-connection"_s, &ini, clock};
    broken.GoRefresh();
    EXPECT_EQ(broken.vds().rowCount(), 0);
    const QString shown = broken.findChild<QLabel *>(u"messageLabel"_s)->text();
    EXPECT_TRUE(shown.startsWith(WorkingTimeReport::ReadFailedText)) << shown.toStdString();
    EXPECT_EQ(broken.message(), shown);

    // The fixture's window reads the same range over a working connection, and its label stays
    // empty.
    reload();
    EXPECT_TRUE(window.findChild<QLabel *>(u"messageLabel"_s)->text().isEmpty());
}

TEST_F(CpmWindow, PrintsTheTableThroughTheColumnTemplateToAPdf)
{
    int printed = 0;
    // The runner takes the place of the real printing and gets the finished table. It isn't called
    // for an empty table, though the command still returns 14 as handled.
    window.setPrintRunner([&](const fw::ReportTable &) { ++printed; });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);
    EXPECT_EQ(printed, 0) << "nothing loaded, nothing printed";

    reload();
    const fw::ReportTable table = window.printTable();
    EXPECT_EQ(table.header, u"Czas pracy maszyn"_s);
    EXPECT_EQ(table.header2, wf.DTSet.TimeAsStr);
    ASSERT_EQ(table.columns.size(), 5);
    // The widths are added up because the table has to fill the page exactly: the last column gets
    // what the others leave of 692.
    int width = 0;
    for (const fw::TFRX_C &c : table.columns)
        width += c.width;
    EXPECT_EQ(width, 692) << "the last column takes the rest of the page";
    EXPECT_EQ(table.columns[0].width, 200);
    EXPECT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[0], (QStringList{u"Prasa"_s, u"10"_s, u"00:30:00"_s, u"00:15:00"_s, u"00:15:00"_s}));

    const QString pdf = folder.filePath(u"czas.pdf"_s);
    fw::TFR_Tool tool(clock);
    // Replaces the counting runner from above. The count was still 0, so the 1 expected below
    // comes from this call alone, and the PDF is known to have been written before its text is
    // read.
    window.setPrintRunner([&](const fw::ReportTable &t) {
        QString error;
        EXPECT_TRUE(tool.SaveAsPDF(t, pdf, &error)) << error.toStdString();
        ++printed;
    });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);
    ASSERT_EQ(printed, 1);

    // The PDF is read back as text, so the check covers what ended up in the file, Polish letters
    // included, and not just the table handed to the tool.
    const QString text = outsidereader::pdfText(pdf);
    for (const QString &expected : {u"Czas pracy maszyn"_s, wf.DTSet.TimeAsStr, u"Czas Mikropostojów"_s,
                                    u"Czas Nieoznaczony"_s, u"Prasa"_s, u"Tokarka"_s, u"00:30:00"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n" << text.toStdString();
}

TEST_F(CpmWindow, PrintedTextsFitTheirBoxes)
{
    reload();
    const fw::ReportDocument doc = fw::layoutColumnReport(window.printTable());
    // The loop below takes the first page, which must exist.
    ASSERT_FALSE(doc.pages.isEmpty());
    // Remembers what was measured. Without it the test would pass with nothing checked if the loop
    // skipped every item.
    QStringList checked;
    // Every one-line text of the page, the column titles first among them, is measured in the
    // font it prints with against its box less the box's inner gaps.
    for (const fw::ReportItem &item : doc.pages.first().items) {
        // Wrapped and rich texts may run over several lines, so a single width says nothing about
        // whether they fit.
        if (item.kind != fw::ReportItem::Kind::Box || item.wrap || item.richText || item.text.isEmpty())
            continue;
        // The gap is taken off on both sides of the box, as the text may use only what lies
        // between them.
        const qreal room = item.rect.width() - 2 * fw::ReportGeometry::GapX;
        EXPECT_LE(QFontMetricsF(item.font()).horizontalAdvance(item.text), room) << item.text.toStdString();
        checked << item.text;
    }
    for (const QString &title : {u"Maszyna"_s, u"Cykle maszynowe"_s, u"Czas Pracy"_s, u"Czas Mikropostojów"_s,
                                 u"Czas Nieoznaczony"_s})
        EXPECT_TRUE(checked.contains(title)) << title.toStdString();
}

TEST_F(CpmWindow, DrukujOpensTheTablesPreview)
{
    reload();
    int previews = 0;
    qsizetype pages = 0;
    // No print runner is set here, so the command opens its preview as a modal dialog. The scoped
    // runner handles that dialog in place of a real modal loop; rejecting it lets the command
    // return at once.
    fw::ScopedModalRunner runner([&](QDialog &d) {
        if (auto *preview = qobject_cast<fw::ReportPreviewWindow *>(&d)) {
            ++previews;
            pages = preview->pageCount();
        }
        d.reject();
        return d.result();
    });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(pages, 1);
}

TEST(CpmWindowInReportsWindow, RaportyDocksTheWorkingTimeTabWhichLoadsWhenShown)
{
    ReportsMainWindow m;
    // The factory makes the report for its slot when the reports window asks for one. The owner
    // becomes the Qt parent, which deletes the report; the ini file is passed as a plain pointer
    // and stays with the configuration.
    m.launcher.setReportWindowFactory(TR_CPM::Slot, [&m](QWidget *owner) -> QWidget * {
        return new TR_CPM(m.wf, m.s.config, m.s.tmdm->connectionName(), m.s.cfg.A.AppLIniFile.get(),
                          Clock::system(), owner);
    });
    m.connectRaporty();
    m.s.config.ustawienia().kolejnosc[1] = 5;
    m.s.config.ustawienia().kolejnosc[2] = 2;
    // The expected rows come from the report's own selection of machines, with false matching a
    // box that isn't ticked. The test therefore compares against this configuration and not
    // against fixed names.
    const auto listed = WorkingTimeReport::machines(m.s.config.ustawienia().kolejnosc, *m.s.config.snapshot(), false);
    ASSERT_EQ(listed.size(), 2u);

    QString tabText;
    // Starts at a value no table can have, so a report or tab widget that isn't found fails the
    // test below instead of passing as an empty list.
    int rows = -1;
    bool printOn = false;
    QString inikey;
    // Everything inside the reports window has to be read here, while it is open. The results go
    // to the locals above and are checked after it has closed.
    fw::ScopedModalRunner runner([&](QDialog &d) {
        d.show();
        QCoreApplication::processEvents();
        auto *cpm = d.findChild<TR_CPM *>();
        auto *tw = d.findChild<QTabWidget *>();
        if (cpm && tw) {
            // The report can sit deeper inside a tab's page, so the tab is found by ancestry and
            // not by comparing widgets.
            for (int i = 0; i < tw->count(); ++i)
                if (tw->widget(i)->isAncestorOf(cpm)) {
                    tabText = tw->tabText(i);
                    tw->setCurrentIndex(i);
                }
            // Read straight after the switch of tabs, with no further event processing, so the
            // load has to be finished by then.
            rows = cpm->vds().rowCount();
            inikey = cpm->inikey();
            printOn = d.findChild<fw::TXiButton *>(u"XiButton3"_s)->isEnabled();
        }
        d.reject();
        return d.result();
    });
    // The click returns only after the runner has handled the window, so the locals are filled in
    // by the next line.
    m.raporty()->click();
    EXPECT_EQ(tabText, u"Czas pracy maszyn"_s);
    EXPECT_EQ(rows, int(listed.size()));
    EXPECT_EQ(inikey, u"300"_s);
    EXPECT_TRUE(printOn);
    // Closing the reports window undocks the report, which keeps its (unsorted) order.
    ASSERT_TRUE(m.s.cfg.A.AppLIniFile);
    // An empty string means that the key was written with no order; a missing key would give "?".
    EXPECT_EQ(m.s.cfg.A.AppLIniFile->ReadString(u"300"_s, u"order"_s, u"?"_s), QString());
}

} // namespace

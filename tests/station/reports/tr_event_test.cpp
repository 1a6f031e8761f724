// The events report window over a seeded station database: its columns, the kind boxes, the
// commands, the colours by kind, the order, a failed read, the printout and the exports, and the
// reports window that "Raporty" opens with all four reports.
#include "station/reports/tr_event.h"

#include "framework/export/tds_export_form.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/qttranslation.h"
#include "framework/helpers/tinifile.h"
#include "framework/report/tfr_tool.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/tvqdbgrid.h"
#include "station/data/ttmdm.h"
#include "station/reports/tr_comment.h"
#include "station/reports/tr_cpm.h"
#include "station/reports/tr_miesiac.h"
#include "tests/station/reports/logwindowfixture.h"
#include "tests/station/reports/reportsmainwindow.h"
#include "tests/support/eventloopwait.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

namespace {

using namespace Qt::StringLiterals;

// Fixture with six seeded events, five in May 2024 and one in June, and a window built over them
// but not yet loaded: loads() stays 0 until a test sends a command that reads. The wf, config,
// cfg, clock and database it uses come from the base class.
class EventWindow : public LogWindowFixture
{
protected:
    EventWindow()
    {
        // Out of time order on purpose: the window sorts by time itself.
        addEvent(at(10, 12), 2, 2, u"Wyłączenie"_s);
        // The arguments are the time, the machine number, the mode and the text. Machine 1 is
        // shown as Prasa, 2 as Szlifierka Łódź and 0 as PROGRAM. Modes 1 and 2 go with the first
        // kind box, 3 with the second, 10 with the third and 20 with the fourth.
        addEvent(at(1), 1, 1, u"Włączenie"_s);
        // The last second of May, so the tests also prove that the end day of the range counts in
        // full.
        addEvent(at(31, 23, 59, 59), 1, 10, u"Kasowanie"_s);
        addEvent(at(15, 8), 1, 3, u"Wznowienie"_s);
        addEvent(at(20, 9), 0, 20, u"Start programu"_s);
        // The fifth argument of at() is the month. This June row lies outside the May range, so it
        // turns up only when the range is switched off, as the sixth row.
        addEvent(at(1, 0, 0, 0, 6), 1, 1, u"czerwiec"_s);
        // The same 100 comes back as inikey(), as the find box's ini_id and as the export set's
        // w_nr; the caption becomes the print title and the export's name.
        wf.L[TR_EVENT::Slot].window_ini_id = 100;
        wf.L[TR_EVENT::Slot].Caption = u"Zdarzenia"_s;
        window.BuildForm();
    }

    // Hides the three-argument reload of the base class, hence the qualified call; without it the
    // compiler would look no further than this one. The slot must be marked on the way, because
    // command 1 reads nothing for an unmarked slot.
    qint32 reload() { return LogWindowFixture::reload(wf, window, TR_EVENT::Slot); }
    QStringList events() const { return column(window, u"ev"_s); }
    // Finds the real check box by its object name, CheckBox1 to CheckBox4, so a test can click it
    // as a user would. The result is null for a number with no box.
    QCheckBox *box(int n) const { return window.findChild<QCheckBox *>(u"CheckBox"_s + QString::number(n)); }
    QString current() const { return window.dataSet().value(u"ev"_s).toString(); }

    // A member of the derived class is made after the whole base and destroyed before it, so the
    // objects handed over here by reference outlive the window.
    TR_EVENT window{wf, config, database.connectionName(), cfg, clock};
};

TEST_F(EventWindow, GridShowsTheDescribedColumnsInSlotOrderAndRefusesMoves)
{
    const fw::TVQDBGrid *grid = window.grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->objectName(), u"XDBGrid1"_s);
    struct Column
    {
        QString field;
        QString title;
        int width;
    };
    const Column expected[] = {{u"CICO"_s, u"ico"_s, 30},
                               {u"czas"_s, u"Czas"_s, 128},
                               {u"cTime"_s, u"Czas od.."_s, 100},
                               {u"CSV"_s, u"Maszyna"_s, 190},
                               {u"ev"_s, u"Zdarzenie"_s, 500}};
    reload();
    const auto &columns = grid->properties().Columns;
    // ASSERT, not EXPECT: the loop below indexes expected[] by the grid's column count, and a
    // longer grid would run past the array.
    ASSERT_EQ(columns.size(), qsizetype(std::size(expected))) << "id, sv and mode stay out of the grid";
    for (qsizetype i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].FieldName, expected[i].field) << i;
        EXPECT_EQ(columns[i].Title.Caption, expected[i].title) << i;
        EXPECT_EQ(columns[i].Width, expected[i].width) << i;
    }
    EXPECT_EQ(columns[0].Images, &window.pictures());
    EXPECT_EQ(window.pictures().size(), 5);
    EXPECT_FALSE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid->OrderFields(), u"czas ASC"_s);
    EXPECT_EQ(window.inikey(), u"100"_s);

    // What the grid shows of the first row (the earliest).
    const QAbstractItemModel *m = grid->model();
    // The first row is the 1 May event although it was added second, so the ascending time order
    // is at work. The grid puts two spaces between date and time; the export window puts one.
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), u"2024-05-01  00:00:00"_s);
    EXPECT_EQ(m->data(m->index(0, 3)).toString(), u"Prasa"_s);
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), u"Włączenie"_s);
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::DecorationRole).value<QPixmap>().isNull());

    const QString boxes[] = {TR_EVENT::OnOffText, TR_EVENT::ResumptionsText, TR_EVENT::ResetsText,
                             TR_EVENT::SystemText};
    // The loop below compares each box with the class's own constant, which would still pass if
    // the constant changed. This literal pins the first text itself.
    EXPECT_EQ(boxes[0], u"Zalączenia i wylączenia"_s);
    for (int n = 1; n <= 4; ++n) {
        ASSERT_NE(box(n), nullptr) << n;
        EXPECT_EQ(box(n)->text(), boxes[n - 1]);
        EXPECT_TRUE(box(n)->isChecked());
    }
}

TEST_F(EventWindow, CommandOneLoadsWhenMarkedInTimeOrderAndTheBoxesReloadAtOnce)
{
    // The command answers with its own number even when it skips the read, so the return value
    // says nothing about loading; loads() does.
    EXPECT_EQ(window.CommandGetSet(1, 0), 1);
    EXPECT_EQ(window.loads(), 0) << "unmarked: nothing read";

    EXPECT_EQ(reload(), 1);
    // The load uses up the mark: a second command 1 without a new mark would leave the rows alone.
    EXPECT_FALSE(wf.L[TR_EVENT::Slot].FRefresh);
    EXPECT_EQ(events(), (QStringList{u"Włączenie"_s, u"Wyłączenie"_s, u"Wznowienie"_s, u"Start programu"_s,
                                     u"Kasowanie"_s}));
    EXPECT_EQ(current(), u"Włączenie"_s) << "the first row is current";
    // The pattern allows padding before the number and ties the count to the end of the label's
    // text.
    const QRegularExpression five(u"<b>\\s*5</b> rec\\.$"_s);
    EXPECT_TRUE(window.countLabel()->HTMLText().contains(five)) << window.countLabel()->HTMLText().toStdString();
    EXPECT_TRUE(window.countLabel()->HTMLText().contains(u"idx:30"_s));
    // An embedded picture takes up one object replacement character in plain text, so finding it
    // shows that the image became part of the label's document.
    EXPECT_TRUE(window.countLabel()->plainText().contains(QChar::ObjectReplacementCharacter)) << "its picture shows";

    // One box covers two modes: clearing it drops both Włączenie (1) and Wyłączenie (2). The rows
    // change without a mark or a command, since the click itself reloads.
    box(1)->click();
    EXPECT_EQ(events(), (QStringList{u"Wznowienie"_s, u"Start programu"_s, u"Kasowanie"_s}));
    // Box 4 takes away Start programu and box 3 Kasowanie, which leaves only the resumption of box
    // 2.
    box(4)->click();
    box(3)->click();
    EXPECT_EQ(events(), QStringList{u"Wznowienie"_s});
    box(2)->click();
    EXPECT_TRUE(events().isEmpty()) << "every box cleared: no row";
    // An empty but successful read counts 0 and leaves no message. A failed read shows a dash
    // instead, as AFailedReadShowsWhyWithAnEmptyGridNotZeroRecords checks.
    EXPECT_TRUE(window.countLabel()->HTMLText().contains(QRegularExpression(u"<b>\\s*0</b> rec\\.$"_s)));
    EXPECT_TRUE(window.message().isEmpty());

    // Ticks the four boxes again; otherwise the kind filter would still hide what the machine
    // filter below is meant to let through.
    for (int n = 1; n <= 4; ++n)
        box(n)->click();
    // SPF1 is the machine filter: 2 leaves the single event of machine 2, and 0 further down lets
    // all machines through.
    wf.DTSet.SPF1 = 2;
    EXPECT_EQ(window.CommandGetSet(10, 77), 10) << "10 reloads whatever the mark";
    EXPECT_EQ(window.detailId(), 77);
    EXPECT_EQ(events(), QStringList{u"Wyłączenie"_s});
    wf.DTSet.SPF1 = 0;
    wf.DTSet.time_active = false;
    reload();
    EXPECT_EQ(events().size(), 6) << "no range: June too";

    // A number the window does not handle gives -1. 9 and 15 sit just outside the run of 10 to 14
    // that it does handle.
    for (const int other : {0, 2, 9, 15, 99})
        EXPECT_EQ(window.CommandGetSet(other, 0), -1) << other;
}

// Command 11 moves by its argument: 1 to the first row, 2 to the previous, 3 to the next, 4 to the
// last; 7 leaves the row as it is.
TEST_F(EventWindow, NavigationMovesTheCurrentRow)
{
    reload();
    struct Step
    {
        int arg;
        QString row;
    };
    // Each step starts where the one before ended. From the last row (4) two steps back lead to
    // rows 3 and 2, then to the first; one more step back stays on row 0, and 3 goes on to row 1.
    const Step steps[] = {{4, u"Kasowanie"_s}, {2, u"Start programu"_s}, {2, u"Wznowienie"_s},
                          {1, u"Włączenie"_s}, {2, u"Włączenie"_s},      {3, u"Wyłączenie"_s},
                          {7, u"Wyłączenie"_s}};
    for (const Step &s : steps) {
        EXPECT_EQ(window.CommandGetSet(11, s.arg), 11);
        EXPECT_EQ(current(), s.row) << s.arg;
        EXPECT_EQ(window.grid()->currentIndex().row(), window.dataSet().recNo()) << "the grid follows";
    }

    // A click remembers the field of its column.
    EXPECT_TRUE(window.clickField().isEmpty());
    // Emitting the signal directly needs no shown window. Column 3 of the grid is CSV.
    emit window.grid()->clicked(window.grid()->model()->index(1, 3));
    EXPECT_EQ(window.clickField(), u"CSV"_s);
}

TEST_F(EventWindow, CellsTakeTheColoursOfTheirKindAndSelectedRowsAreWhiteOnBlue)
{
    reload();
    const QStringList ev = events();
    // Rows are looked up by their text, so the cases do not depend on the sort order. An empty
    // result from cellLook means that the window sets no look of its own for the row.
    const auto look = [&](const QString &row, bool selected) { return window.cellLook(int(ev.indexOf(row)), selected); };
    struct Case
    {
        QString row;
        QColor text;
        QColor background;
        bool bold;
    };
    const Case cases[] = {
        {u"Włączenie"_s, Qt::black, QColor(0xEC, 0xFF, 0xEC), false},
        {u"Wyłączenie"_s, Qt::black, QColor(0xFF, 0xEA, 0xEA), false},
        {u"Wznowienie"_s, Qt::black, QColor(0xF2, 0xFF, 0xFF), false},
        {u"Kasowanie"_s, Qt::red, Qt::white, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        const auto l = look(c.row, false);
        ASSERT_TRUE(l.has_value());
        EXPECT_EQ(StoredColor::toQColor(l->text), c.text);
        EXPECT_EQ(StoredColor::toQColor(l->background), c.background);
        EXPECT_EQ(l->bold, c.bold);
        // Selection wins over the kind: even the red text of Kasowanie turns white on blue.
        const auto s = look(c.row, true);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(StoredColor::toQColor(s->text), QColor(Qt::white));
        EXPECT_EQ(StoredColor::toQColor(s->background), QColor(Qt::blue));
    }
    EXPECT_FALSE(look(u"Start programu"_s, false).has_value()) << "program events keep the grid's look";

    // On screen: the resumption row's background is the light one of its kind.
    window.resize(994, 672);
    window.show();
    QCoreApplication::processEvents();
    const int row = int(ev.indexOf(u"Wznowienie"_s));
    const QRect cell = window.grid()->visualRect(window.grid()->model()->index(row, 4));
    // The picture is of the viewport alone, so the rectangle from visualRect fits it without an
    // offset.
    const QImage shot = window.grid()->viewport()->grab().toImage();
    // Three pixels in from the right edge of a 500 wide column lies well past the short text, so
    // the pixel is pure background. The row is not the current one, which would be blue.
    EXPECT_EQ(QColor(shot.pixel(cell.right() - 3, cell.center().y())), QColor(0xF2, 0xFF, 0xFF));
}

// The tooltip the grid gives a cut cell (as a user hovering it sees it), although this window
// paints the cells itself.
QString eventGridTooltip(fw::TVQDBGrid &grid, int row, int column)
{
    // A tooltip leaves a moment after it is told to: the last one goes first.
    QToolTip::hideText();
    EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    // Sends the help event straight to the viewport, with the position in both viewport and screen
    // coordinates, instead of waiting for a real hover.
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid.viewport(), &help);
    // An empty string stands for no tooltip, which is what the cases compare against.
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(EventWindow, ACutEventShowsItsWholeTextAsATooltip)
{
    reload();
    window.resize(994, 672);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    fw::TVQDBGrid *grid = window.grid();
    const int ev = grid->properties().columnIndex(u"ev"_s);
    const QStringList rows = events();
    const int reset = int(rows.indexOf(u"Kasowanie"_s)); // drawn in bold
    const int resumption = int(rows.indexOf(u"Wznowienie"_s));
    // After a load the first row is current, while the reset is the last one. Were it selected, it
    // would be drawn without bold and the third case would test nothing.
    ASSERT_NE(grid->currentIndex().row(), reset) << "a selected row is not bold";
    QFont bold = grid->font();
    bold.setBold(true);
    const int plain = QFontMetrics(grid->font()).horizontalAdvance(u"Kasowanie"_s);
    // Guards the premise of the bold cases: if the font's bold were no wider than its plain style,
    // no column width could tell the two apart.
    ASSERT_GT(QFontMetrics(bold).horizontalAdvance(u"Kasowanie"_s), plain + 1);

    struct Case
    {
        const char *name;
        int width;
        int row;
        QString tooltip;
    };
    const Case cases[] = {
        {"whole in its wide column", 500, resumption, QString()},
        {"cut", 40, resumption, u"Wznowienie"_s},
        // Room for the text in the grid's font, not in the bold its kind is drawn in.
        {"cut only in bold", plain + 6, reset, u"Kasowanie"_s},
        {"whole in bold", plain + 40, reset, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->setColumnWidth(ev, c.width);
        EXPECT_EQ(eventGridTooltip(*grid, c.row, ev), c.tooltip);
    }
    QToolTip::hideText();
}

TEST_F(EventWindow, ATitleClickSortsInMemoryAndAReloadKeepsTheOrder)
{
    // Texts sort in the locale's order, and the station runs in the Polish one (set at start;
    // any earlier test that started a station in this process has set it too).
    QtTranslation::usePolishLocale();
    reload();
    fw::TVQDBGrid *grid = window.grid();
    // Section 3 is CSV, the machine's name. The signal stands in for a mouse click on the title.
    emit grid->horizontalHeader()->sectionClicked(3);
    ASSERT_TRUE(grid->OrderFields().startsWith(u"CSV"_s, Qt::CaseInsensitive)) << grid->OrderFields().toStdString();
    // By character code PROGRAM would come before Prasa, as a capital R precedes a small r. The
    // locale's order compares the letters first, so a comes before O.
    EXPECT_EQ(column(window, u"CSV"_s),
              (QStringList{u"Prasa"_s, u"Prasa"_s, u"Prasa"_s, u"PROGRAM"_s, u"Szlifierka Łódź"_s}));
    reload();
    EXPECT_EQ(column(window, u"CSV"_s).first(), u"Prasa"_s);
}

TEST_F(EventWindow, AFailedReadShowsWhyWithAnEmptyGridNotZeroRecords)
{
    reload();
    // A second window on the same wf, but with a connection name that is not registered, so its
    // read must fail while the fixture's window keeps its good rows.
    TR_EVENT broken{wf, config, u"no-such-connection"_s, cfg, clock};
    broken.BuildForm();
    broken.GoRefresh();
    // Only the prefix is compared; the rest of the text is the cause of the failure.
    EXPECT_TRUE(broken.message().startsWith(u"Nie udało się odczytać danych raportu: "_s))
        << broken.message().toStdString();
    EXPECT_EQ(broken.findChild<QLabel *>(u"messageLabel"_s)->text(), broken.message());
    EXPECT_EQ(broken.grid()->model()->rowCount(), 0);
    EXPECT_TRUE(broken.countLabel()->HTMLText().contains(QRegularExpression(u"<b>\\s*-</b> rec\\.$"_s)))
        << broken.countLabel()->HTMLText().toStdString();

    int printed = 0;
    // Printing still goes ahead after a failed read, with a table that has no rows.
    broken.setPrintRunner([&](const fw::ReportTable &t) {
        ++printed;
        EXPECT_TRUE(t.rows.isEmpty());
    });
    broken.CommandGetSet(14, 0);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(window.message().isEmpty());
}

TEST_F(EventWindow, FindAndExportHandTheirColumnsOver)
{
    reload();
    // No find box and no export form yet: both commands do nothing visible.
    EXPECT_EQ(window.CommandGetSet(12, 0), 12);
    EXPECT_EQ(window.CommandGetSet(13, 0), 13);
    // Command 13 fills the export set in wf even while no form is installed to receive it.
    EXPECT_EQ(wf.DSE.c_fields, 3);

    int found = 0;
    // The find box is set through the class, not through this window, so it would outlive the
    // test. It must be cleared below, because the lambda refers to local variables.
    TVelmarDataObject::setFindBox([&](int ini_id, DataSet &ds, const QStringList &fields, const QStringList &labels) {
        ++found;
        EXPECT_EQ(ini_id, 100);
        EXPECT_EQ(&ds, &window.dataSet());
        EXPECT_EQ(fields, (QStringList{u"CSV"_s, u"ev"_s}));
        EXPECT_EQ(labels, (QStringList{u"Maszyna"_s, u"Zdarzenie"_s}));
    });
    window.CommandGetSet(12, 0);
    TVelmarDataObject::setFindBox({});
    EXPECT_EQ(found, 1);

    int exported = 0;
    wf.setExportForm([&](const TDS_Export_set &set) {
        ++exported;
        EXPECT_EQ(set.w_name, u"Zdarzenia"_s);
        EXPECT_EQ(set.w_nr, 100);
        EXPECT_EQ(set.DS, &window.dataSet());
        // The entries f[0] to f[2] are read only once the count is known. A failed ASSERT here
        // leaves the lambda, not the test.
        ASSERT_EQ(set.c_fields, 3);
        EXPECT_EQ(set.f[0].field, u"czas"_s);
        EXPECT_EQ(set.f[1].field, u"CSV"_s);
        EXPECT_EQ(set.f[1].flabel, u"Maszyna"_s);
        EXPECT_EQ(set.f[2].field, u"ev"_s);
        EXPECT_EQ(set.DS->recordCount(), 5);
    });
    EXPECT_EQ(window.CommandGetSet(13, 0), 13);
    EXPECT_EQ(exported, 1);
}

TEST_F(EventWindow, ExportCommandOpensTheExportWindowOverTheShownRows)
{
    reload();
    // Moves off the first row on purpose: walking through the rows for the export would otherwise
    // change nothing that the last check could notice.
    window.dataSet().setRecNo(2);
    installExportForm(wf, [this]() -> TZR_Dialog & { return dialog; });
    int opened = 0;
    QList<QStringList> rows;
    QString title;
    // The runner takes the place of the blocking modal loop: it gets the dialog, reads what it
    // needs and returns the dialog's result.
    fw::ScopedModalRunner runner([&](QDialog &d) {
        auto *form = qobject_cast<TDS_Export_form *>(&d);
        if (!form)
            return int(QDialog::Rejected);
        ++opened;
        EXPECT_TRUE(form->isModal());
        d.show();
        QCoreApplication::processEvents();
        // Title and rows are copied out here, since the dialog is only certain to exist during
        // this call.
        title = d.windowTitle();
        rows = form->grid().textRows(true);
        d.reject();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(window.CommandGetSet(13, 0), 13);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(title, u"Zdarzenia"_s);
    ASSERT_EQ(rows.size(), 6) << "the header and the five events of May";
    EXPECT_EQ(rows[0], (QStringList{u"Czas"_s, u"Maszyna"_s, u"Zdarzenie"_s}));
    // Row 0 is the header, so row 4 is the fourth event. In the printed table below, which keeps
    // its titles apart, the same event is row 3.
    EXPECT_EQ(rows[4], (QStringList{u"2024-05-20 09:00:00"_s, u"PROGRAM"_s, u"Start programu"_s}));
    EXPECT_EQ(window.dataSet().recNo(), 2) << "the report keeps its current row";
}

TEST_F(EventWindow, PrintoutHasTheTitlesTheFooterSettingAndFittedColumns)
{
    reload();
    fw::ReportTable table = window.printTable();
    EXPECT_EQ(table.header, u"Zdarzenia"_s);
    EXPECT_EQ(table.header2, u"Zakees czasu: Zakres od 2024-05-01 do 2024-05-31   wygenerowano: "_s +
                                 FormatDateTime(u"c"_s, clock.now()));
    EXPECT_TRUE(table.stopka.isEmpty()) << "no footer without the setting";
    ASSERT_EQ(table.columns.size(), 3);
    const std::pair<QString, int> widths[] = {{u"Czas"_s, 165}, {u"Maszyna"_s, 180}, {u"Zdarzenie"_s, 347}};
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(table.columns[i].fname, widths[i].first);
        EXPECT_EQ(table.columns[i].width, widths[i].second);
    }
    ASSERT_EQ(table.rows.size(), 5);
    EXPECT_EQ(table.rows[3], (QStringList{u"2024-05-20  09:00:00"_s, u"PROGRAM"_s, u"Start programu"_s}));

    // Written after the first print table was made: the next call picks it up, so the footer is
    // read anew for each table and needs no reload.
    TIniFile(cfg.A.SetIniFile).WriteString(u"raport"_s, u"stopka"_s, u"Zakład Ćwiczebny sp. z o.o."_s);
    table = window.printTable();
    EXPECT_EQ(table.stopka, u"Zakład Ćwiczebny sp. z o.o."_s);

    const QString pdf = folder.filePath(u"zdarzenia.pdf"_s);
    fw::TFR_Tool tool(clock);
    window.setPrintRunner([&](const fw::ReportTable &t) {
        QString error;
        EXPECT_TRUE(tool.SaveAsPDF(t, pdf, &error)) << error.toStdString();
    });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);
    // An outside program reads the PDF back, so the check does not lean on the code that wrote it.
    // The layout option keeps the cells of a row on one line, which the pattern at the end relies
    // on.
    const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    for (const QString &expected : {u"Zdarzenia"_s, u"Zakees czasu: Zakres od 2024-05-01 do 2024-05-31"_s,
                                    u"Zakład Ćwiczebny sp. z o.o."_s, u"Szlifierka Łódź"_s, u"Wyłączenie"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in:\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"2024-05-31\\s+23:59:59\\s+Prasa\\s+Kasowanie"_s))) << text.toStdString();
}

TEST_F(EventWindow, DrukujPreviewsAndTheDataExportsToEveryFormat)
{
    reload();
    exportsEveryFormat(window, u"zdarzenia"_s, {u"Zdarzenia"_s, u"PROGRAM"_s, u"Szlifierka Łódź"_s, u"Wznowienie"_s});
}

// The preview's one-click PDF goes under the name its save dialog proposes for the events
// report: its title and the minute, never a fixed "Raport.pdf".
TEST_F(EventWindow, QuickExportFromThePreviewTakesTheNameTheSaveDialogProposes)
{
    reload();
    QString proposed;
    QString written;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        auto *preview = qobject_cast<fw::ReportPreviewWindow *>(&d);
        if (!preview)
            return int(QDialog::Rejected);
        // Keeps the proposed name and answers with an empty path, so the file checked below comes
        // from the quick button.
        preview->setSaveFileAsker([&](fw::ExportFormat, const QString &name) {
            proposed = name;
            return QString();
        });
        preview->exportAction(fw::ExportFormat::Pdf)->trigger();
        fw::ReportPreviewWindow::setLastExportFolder(folder.path());
        auto *quick = preview->findChild<QAction *>(u"QuickExportButton"_s);
        // ASSERT cannot be used in a lambda that returns a value, hence EXPECT followed by an if
        // against a null button.
        EXPECT_NE(quick, nullptr);
        if (quick)
            quick->trigger();
        written = preview->findChild<QLabel *>(u"StatusLabel"_s)->text();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(window.CommandGetSet(14, 0), 14);
    // The folder is set through the class and shared by later previews, so it is cleared before
    // the temporary folder goes away.
    fw::ReportPreviewWindow::setLastExportFolder(QString());
    EXPECT_EQ(proposed, u"Zdarzenia_2024_06_02_10_00.pdf"_s);
    const QString pdf = folder.filePath(proposed);
    EXPECT_TRUE(written.endsWith(pdf)) << written.toStdString();
    const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    EXPECT_TRUE(text.contains(u"Wyłączenie"_s)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"Raport.pdf"_s)));
}

TEST(ReportsWindowWithAllReports, RaportyOpensFourTabsAndTheEventsLoad)
{
    ReportsMainWindow m;
    const QString connection = m.s.tmdm->connectionName();
    // The connection name is captured by value and m by reference; m lives until the end of the
    // test, after the modal window is done. The owner is passed on as the parent of the new
    // report.
    m.launcher.setReportWindowFactory(TR_EVENT::Slot, [&m, connection](QWidget *owner) -> QWidget * {
        return new TR_EVENT(m.wf, m.s.config, connection, m.s.cfg, Clock::system(), owner);
    });
    m.launcher.setReportWindowFactory(TR_COMMENT::Slot, [&m, connection](QWidget *owner) -> QWidget * {
        return new TR_COMMENT(m.wf, m.s.config, connection, m.s.cfg, Clock::system(), owner);
    });
    m.launcher.setReportWindowFactory(TR_CPM::Slot, [&m, connection](QWidget *owner) -> QWidget * {
        return new TR_CPM(m.wf, m.s.config, connection, m.s.cfg.A.AppLIniFile.get(), Clock::system(), owner);
    });
    m.launcher.setReportWindowFactory(TR_MIESIAC::Slot, [&m, connection](QWidget *owner) -> QWidget * {
        return new TR_MIESIAC(m.wf, m.s.config, connection, m.s.station->zmr(), Clock::system(), owner);
    });
    m.connectRaporty();
    {
        // The event carries the database's present time, to match the system clock that the
        // reports here are given. The inner block ends the query before the window opens.
        QSqlQuery q(QSqlDatabase::database(connection));
        ASSERT_TRUE(q.exec(u"insert into log_ev (czas, sv, mode, ev) values (current_timestamp, 0, 20, 'teraz')"_s))
            << q.lastError().text().toStdString();
    }

    QStringList tabs;
    QStringList loaded;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        d.show();
        QCoreApplication::processEvents();
        if (auto *tw = d.findChild<QTabWidget *>()) {
            for (int i = 0; i < tw->count(); ++i)
                tabs << tw->tabText(i);
            if (auto *events = d.findChild<TR_EVENT *>())
                loaded = LogWindowFixture::column(*events, u"ev"_s);
        }
        d.reject();
        return d.result();
    });
    m.raporty()->click();
    EXPECT_EQ(tabs, (QStringList{u"Zdarzenia"_s, u"Komentarze"_s, u"Czas pracy maszyn"_s, u"Raport miesięczny"_s}));
    // Nothing here marks a slot or sends a command: opening the window is enough to load the one
    // event.
    EXPECT_EQ(loaded, QStringList{u"teraz"_s}) << "the first tab loads on the first showing";
}

} // namespace

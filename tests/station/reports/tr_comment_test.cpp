// The comments report window over a seeded station database: the memo that follows the current
// row, the two-line rows, the load at the first showing, the commands, the printout and the
// exports.
#include "station/reports/tr_comment.h"

#include "framework/dialogs/advmemo.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/tvqdbgrid.h"
#include "tests/station/reports/logwindowfixture.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRegularExpression>

namespace {

using namespace Qt::StringLiterals;

// The breaks are CR LF, while the expected memo texts below use a bare LF, so the constant also
// covers the conversion of line ends on the way to the memo.
const QString LongNote = u"Wymiana narzędzia\r\nczekano na ustawiacza\r\ntrzecia linia: koniec"_s;

// Seeds four notes and builds one window over them, but reads nothing: each test triggers its own
// load. The window is the last member and the other objects it is given come from the base class,
// so they are built before it and outlive it.
class CommentWindow : public LogWindowFixture
{
protected:
    CommentWindow()
    {
        // The notes go in out of time order, day 14 before day 2, so the tests also show that the
        // list sorts by time: 2, 14, then 20 May.
        addComment(at(14, 6), 1, LongNote);
        addComment(at(2, 7), 2, u"Brak materiału"_s);
        // Machine number 0 stands for the program itself, and its row shows PROGRAM in the machine
        // column.
        addComment(at(20, 9), 0, u"Uwaga programu"_s);
        // The fifth argument is the month. This June note lies outside the May range, so a normal
        // reload shows three rows, and the fourth appears only when the range is switched off.
        addComment(at(3, 0, 0, 0, 6), 1, u"czerwiec"_s);
        // The number and the caption given to the slot come back as w_nr and w_name in the export
        // set.
        wf.L[TR_COMMENT::Slot].window_ini_id = 200;
        wf.L[TR_COMMENT::Slot].Caption = u"Komentarze"_s;
        window.BuildForm();
    }

    qint32 reload() { return LogWindowFixture::reload(wf, window, TR_COMMENT::Slot); }
    QString memoText() const { return window.memo()->toPlainText(); }

    TR_COMMENT window{wf, config, database.connectionName(), cfg, clock};
};

TEST_F(CommentWindow, MemoShowsTheWholeNoteOfEveryRowTheListMovesTo)
{
    EXPECT_TRUE(window.memo()->isReadOnly());
    reload();
    ASSERT_EQ(column(window, u"note"_s).size(), 3);
    EXPECT_EQ(column(window, u"CSV"_s), (QStringList{u"Szlifierka Łódź"_s, u"Prasa"_s, u"PROGRAM"_s}));
    EXPECT_EQ(memoText(), u"Brak materiału"_s) << "the first row after a load";

    struct Step
    {
        int arg;
        QString memo;
    };
    // The argument of command 11 picks the move: 1 first, 2 previous, 3 next, 4 last. From row 0
    // the steps visit rows 1, 2, 1, 0 and 2, so both ends are reached from another row.
    const Step steps[] = {{3, u"Wymiana narzędzia\nczekano na ustawiacza\ntrzecia linia: koniec"_s},
                          {3, u"Uwaga programu"_s},
                          {2, u"Wymiana narzędzia\nczekano na ustawiacza\ntrzecia linia: koniec"_s},
                          {1, u"Brak materiału"_s},
                          {4, u"Uwaga programu"_s}};
    for (const Step &s : steps) {
        window.CommandGetSet(11, s.arg);
        EXPECT_EQ(memoText(), s.memo) << s.arg;
    }
    // The last step ended on the one-line note. A single block here makes the three blocks after
    // the click below proof that the memo changed.
    EXPECT_EQ(window.memo()->document()->blockCount(), 1);

    // A click in the list moves the memo too.
    fw::TVQDBGrid *grid = window.grid();
    grid->selectionModel()->setCurrentIndex(grid->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(window.memo()->document()->blockCount(), 3) << "every line of the note";
    EXPECT_EQ(memoText(), LogReport::noteText(LongNote));

    // An empty read leaves the memo empty.
    wf.DTSet.SPF1 = 64;
    reload();
    EXPECT_TRUE(memoText().isEmpty());
}

TEST_F(CommentWindow, GridHasItsColumnsInTwoLineRows)
{
    reload();
    const fw::TVQDBGrid *grid = window.grid();
    struct Column
    {
        QString field;
        QString title;
        int width;
    };
    // The trailing space in "Komentarz " is part of the title, and the printout and export checks
    // expect it as well.
    const Column expected[] = {
        {u"czas"_s, u"Czas"_s, 128}, {u"CSV"_s, u"Maszyna"_s, 190}, {u"note"_s, u"Komentarz "_s, 500}};
    const auto &columns = grid->properties().Columns;
    // This must stop the test on a mismatch, because the loop indexes expected by the grid's
    // column number.
    ASSERT_EQ(columns.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].FieldName, expected[i].field) << i;
        EXPECT_EQ(columns[i].Title.Caption, expected[i].title) << i;
        EXPECT_EQ(columns[i].Width, expected[i].width) << i;
    }
    EXPECT_TRUE(grid->properties().DrawHeader);
    EXPECT_FALSE(grid->horizontalHeader()->sectionsMovable());
    const int line = grid->fontMetrics().height();
    // The bounds follow the font of the machine running the test: with a line of 16 pixels, any
    // height from 32 to 47 passes.
    EXPECT_GE(grid->rowHeight(0), 2 * line);
    EXPECT_LT(grid->rowHeight(0), 3 * line);
    EXPECT_TRUE(window.dataObject().F[3].VGrid.Use);
}

TEST_F(CommentWindow, LoadsOnTheFirstShowingOnceAndCommandsWorkAsTheEventsOnes)
{
    window.show();
    EXPECT_EQ(window.loads(), 0) << "pending messages run first";
    QCoreApplication::processEvents();
    EXPECT_EQ(window.loads(), 1);
    EXPECT_EQ(column(window, u"note"_s).size(), 3);
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.loads(), 1) << "only the first showing";

    // Showing this window queues its first load, but the command reads before the queue runs. The
    // queued load must then notice that and do nothing.
    TR_COMMENT second{wf, config, database.connectionName(), cfg, clock};
    second.BuildForm();
    second.show();
    // The base version is named in full because the fixture's own reload() hides it and works only
    // on the first window.
    LogWindowFixture::reload(wf, second, TR_COMMENT::Slot);
    QCoreApplication::processEvents();
    EXPECT_EQ(second.loads(), 1) << "the command's read is the only one";

    wf.DTSet.time_active = false;
    // Without the range the June note joins the three from May. A handled command returns its own
    // number, an unknown one returns -1.
    EXPECT_EQ(window.CommandGetSet(10, 3), 10);
    EXPECT_EQ(column(window, u"note"_s).size(), 4);
    EXPECT_TRUE(window.countLabel()->HTMLText().contains(QRegularExpression(u"<b>\\s*4</b> rec\\.$"_s)));
    for (const int other : {0, 2, 15})
        EXPECT_EQ(window.CommandGetSet(other, 0), -1) << other;

    // The expectations inside the callback run only if it is called, so the counter proves that
    // they did.
    int exported = 0;
    wf.setExportForm([&](const TDS_Export_set &set) {
        ++exported;
        EXPECT_EQ(set.w_name, u"Komentarze"_s);
        EXPECT_EQ(set.w_nr, 200);
        ASSERT_EQ(set.c_fields, 3);
        EXPECT_EQ(set.f[2].field, u"note"_s);
        EXPECT_EQ(set.f[2].flabel, u"Komentarz "_s);
    });
    window.CommandGetSet(13, 0);
    EXPECT_EQ(exported, 1);
}

TEST_F(CommentWindow, AFailedReadShowsWhyWithAnEmptyList)
{
    TR_COMMENT broken{wf, config, u"no-such-connection"_s, cfg, clock};
    broken.BuildForm();
    broken.GoRefresh();
    EXPECT_TRUE(broken.message().startsWith(LogReport::ReadFailedText));
    EXPECT_EQ(broken.findChild<QLabel *>(u"messageLabel"_s)->text(), broken.message());
    EXPECT_EQ(broken.grid()->model()->rowCount(), 0);
    // A failed read must not look like a successful one that found nothing, so the label may not
    // show a count of 0.
    EXPECT_FALSE(broken.countLabel()->HTMLText().contains(QRegularExpression(u"<b>\\s*0</b>"_s)));
    EXPECT_TRUE(broken.memo()->toPlainText().isEmpty());
}

TEST_F(CommentWindow, PrintoutIsTitledAsTheEventsWithItsOwnColumns)
{
    reload();
    const fw::ReportTable table = window.printTable();
    EXPECT_EQ(table.header, u"Zdarzenia"_s);
    // Only the beginning is compared, up to the date of generation.
    EXPECT_TRUE(table.header2.startsWith(u"Zakees czasu: Zakres od 2024-05-01 do 2024-05-31   wygenerowano: 2024-06-02"_s))
        << table.header2.toStdString();
    ASSERT_EQ(table.columns.size(), 3);
    // The print widths are separate from the grid's 128, 190 and 500. They add up to 692, the same
    // total that the working-time printout fills.
    const std::pair<QString, int> widths[] = {{u"Czas"_s, 100}, {u"Maszyna"_s, 180}, {u"Komentarz "_s, 412}};
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(table.columns[i].fname, widths[i].first);
        EXPECT_EQ(table.columns[i].width, widths[i].second);
    }
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.rows[2], (QStringList{u"2024-05-20  09:00:00"_s, u"PROGRAM"_s, u"Uwaga programu"_s}));

    exportsEveryFormat(window, u"komentarze"_s, {u"Zdarzenia"_s, u"PROGRAM"_s, u"Szlifierka Łódź"_s, u"Brak materiału"_s});
}

} // namespace

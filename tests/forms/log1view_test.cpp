// The event-log viewer driven through its export on a fresh embedded database with a small log1:
// the kind filter over the current month, newest first; the delete that spares a row logged after
// the list was read; the delete button's visibility; the rows' colours; "Drukuj" to a PDF.
#include "forms/shell/qbnforms.h"

#include "formdriver.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"
#include "tests/support/outsidereader.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QComboBox>
#include <QImage>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <optional>

using namespace formtest;
using namespace Qt::StringLiterals;

namespace {

const QString Caption = u"Dziennik zdarzeń stacji"_s;

struct LogRow
{
    int te;
    QString usr;
    QString ev;
    TDateTime czas;
};

// What a user sees in one column of the grid, top to bottom.
QStringList columnTexts(qbn::TVQDBGrid &grid, const QString &field)
{
    QStringList texts;
    const int column = grid.properties().columnIndex(field);
    EXPECT_GE(column, 0) << field.toStdString();
    if (column < 0)
        return texts;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        texts << grid.model()->index(row, column).data().toString();
    return texts;
}

using outsidereader::pdfText;

// SetUp fills a new log1, block() packs the caption, kinds and colours the export takes, and run()
// opens the viewer and feeds its dialogs to the test's handlers. The member month ties them
// together: the rows, the expected texts and the check in TearDown all refer to the month read in
// SetUp.
class Log1Viewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every row but two falls in the month the viewer starts on; the day of the month is the
        // 1st, which every month has, and the times are fixed, so the order is known.
        const TDateTime now = Clock::system().now();
        month = {now.year(), now.month()};
        const TDateTime first = TDateTime::encodeDate(now.year(), now.month(), 1);
        const TDateTime nextMonth = first + TDateTime::monthDays(now.year(), now.month());
        // Stored in this order, which is the order storedEvents() returns. The viewer's order
        // differs: newest first, the four rows of the month have kinds 25, 2, 2, 1. The last two
        // lie just outside it, one on either side.
        for (const LogRow &r : {
                 LogRow{1, u"Anna"_s, u"Start programu"_s, at(first, 8, 0)},
                 LogRow{2, u"Jan"_s, u"Zmiana ustawień"_s, at(first, 9, 0)},
                 LogRow{2, u"Jan"_s, u"Kopia bazy"_s, at(first, 10, 30)},
                 LogRow{25, u"Ewa"_s, u"Rodzaj spoza listy"_s, at(first, 11, 0)},
                 LogRow{2, u"Jan"_s, u"Poprzedni miesiąc"_s, at(first - 1, 12, 0)},
                 LogRow{1, u"Anna"_s, u"Następny miesiąc"_s, at(nextMonth, 0, 30)},
             })
            log(r);
    }

    void TearDown() override
    {
        // A run that crossed into the next month compared its rows with another month's range.
        const TDateTime now = Clock::system().now();
        if (std::pair(now.year(), now.month()) != month)
            GTEST_SKIP() << "the month changed while the test ran";
    }

    static TDateTime at(TDateTime day, int hour, int minute)
    {
        // Days are whole numbers and times fractions of a day, so they add: 10:30 is 0.4375.
        // datePart() first drops any time the day already carries.
        return day.datePart() + TDateTime::encodeTime(hour, minute).days();
    }

    // id is not given, so the database assigns it; storedEvents() counts on ids growing with each
    // insert. A failed assertion returns from this helper alone, not from the test that called it.
    void log(const LogRow &r)
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.prepare(u"insert into log1 (te, usr, ev, czas) values (?, ?, ?, ?)"_s));
        q.addBindValue(r.te);
        q.addBindValue(r.usr);
        q.addBindValue(r.ev);
        q.addBindValue(r.czas.toQDateTime());
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    QStringList storedEvents()
    {
        QStringList evs;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(u"select ev from log1 order by id"_s)) << q.lastError().text().toStdString();
        while (q.next())
            evs << q.value(0).toString();
        return evs;
    }

    // Kind j named names[j-1], painted on backgrounds[j-1] in texts[j-1].
    TDLL_ParamsEx block(int n, const QStringList &kindNames, QList<quint32> backgrounds = {},
                        QList<quint32> texts = {})
    {
        TDLL_ParamsEx p;
        // The block is filled with pointers from constData(), so the caption and names are kept in
        // members, which live as long as the fixture. Calling block() again replaces them, so a
        // block from an earlier call must no longer be used.
        captionUtf8 = Caption.toUtf8();
        p.s[0] = captionUtf8.constData();
        p.i[0] = n;
        names.clear();
        for (const QString &name : kindNames)
            names.push_back(name.toUtf8());
        for (size_t j = 0; j < names.size() && j + 1 < 65; ++j)
            p.s[j + 1] = names[j].constData();
        for (qsizetype j = 0; j < backgrounds.size(); ++j)
            p.c[j + 1] = qint32(backgrounds.at(j));
        // Must come after the backgrounds: they start at c[1], the text colours at c[21]. With 25
        // of each, backgrounds reach c[25], and the first five text colours then overwrite c[21]
        // to c[25]. So c[21] ends up as kind 1's text colour, not kind 21's background.
        for (qsizetype j = 0; j < texts.size(); ++j)
            p.c[21 + j] = qint32(texts.at(j));
        return p;
    }

    // Opens the viewer through the export; viewer runs on it, and each question or preview it
    // opens goes to the handler given for it.
    void run(const TDLL_ParamsEx &p, bool allowDelete, const std::function<void(QDialog &)> &viewer,
             const std::function<void(QDialog &)> &other = {})
    {
        int viewers = 0;
        // A dialog opened by a click inside viewer enters this lambda again before the click
        // returns, and its object name sends it to other. With no other given, such a dialog fails
        // the test.
        FormDriver driver([&](QDialog &d) {
            if (d.objectName() == u"ZR_DLL_Log1View"_s) {
                ++viewers;
                viewer(d);
            } else if (other) {
                other(d);
            } else {
                ADD_FAILURE() << "unexpected form " << d.objectName().toStdString();
            }
        });
        const QByteArray handle = db.connectionName().toUtf8();
        ZDLLLog1View(handle.constData(), p, allowDelete);
        EXPECT_EQ(viewers, 1);
    }

    TestDatabase db;
    std::pair<int, int> month;
    QByteArray captionUtf8;
    std::vector<QByteArray> names;
    // Kind 3 has a name but no row, and kind 25 a row but no name, so both mismatches are covered.
    const QStringList threeKinds{u"Informacja"_s, u"Ustawienia"_s, u"Błąd"_s};
};

TEST_F(Log1Viewer, ListsTheChosenKindOfTheCurrentMonthNewestFirst)
{
    run(block(3, threeKinds), false, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), Caption);
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid2");
        auto *kinds = child<QComboBox>(d, "ComboBox1");
        ASSERT_TRUE(grid && kinds);
        QStringList items;
        for (int i = 0; i < kinds->count(); ++i)
            items << kinds->itemText(i);
        EXPECT_EQ(items, QStringList({u"wszystko"_s, u"Informacja"_s, u"Ustawienia"_s, u"Błąd"_s}));
        EXPECT_EQ(kinds->currentIndex(), 0);

        // The columns a user sees, in order, with their titles and widths.
        struct Shown
        {
            QString field, title;
            int width;
        };
        QList<Shown> shown;
        for (const qbn::TXColumn &c : grid->properties().Columns)
            if (c.Visible)
                shown.append({c.FieldName.toLower(), c.Title.Caption, c.Width});
        ASSERT_EQ(shown.size(), 4);
        const Shown expected[] = {{u"czas"_s, u"Czas"_s, 135},
                                  {u"usr"_s, u"Użytkownik"_s, 140},
                                  {u"typst"_s, u"Typ zdarzenia"_s, 180},
                                  {u"ev"_s, u"Zdarzenie"_s, 486}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shown[i].field, expected[i].field) << i;
            EXPECT_EQ(shown[i].title, expected[i].title) << i;
            EXPECT_EQ(shown[i].width, expected[i].width) << i;
        }
        // Day, month padded to two digits, then year: March 2026 gives 01.03.2026. value(0) yields
        // an empty string on an empty list, so a viewer without rows fails the comparison instead
        // of stopping the run.
        const QString day = u"01.%1.%2"_s.arg(month.second, 2, 10, QLatin1Char('0')).arg(month.first);
        EXPECT_EQ(columnTexts(*grid, u"czas"_s).value(0), day + u"    11:00"_s);

        struct FilterCase
        {
            int row;
            QStringList events;
            QStringList kindNames;
        };
        // Row 0 comes first and last: at first the box already stands there, so the list is
        // checked as it opened, and at the end the full list must come back after the filters. The
        // row of kind 25 appears there with an empty kind name, and row 3 gives an empty list.
        const FilterCase cases[] = {
            {0,
             {u"Rodzaj spoza listy"_s, u"Kopia bazy"_s, u"Zmiana ustawień"_s, u"Start programu"_s},
             {u""_s, u"Ustawienia"_s, u"Ustawienia"_s, u"Informacja"_s}},
            {2, {u"Kopia bazy"_s, u"Zmiana ustawień"_s}, {u"Ustawienia"_s, u"Ustawienia"_s}},
            {3, {}, {}},
            {1, {u"Start programu"_s}, {u"Informacja"_s}},
            {0,
             {u"Rodzaj spoza listy"_s, u"Kopia bazy"_s, u"Zmiana ustawień"_s, u"Start programu"_s},
             {u""_s, u"Ustawienia"_s, u"Ustawienia"_s, u"Informacja"_s}},
        };
        for (const FilterCase &c : cases) {
            kinds->setCurrentIndex(c.row);
            EXPECT_EQ(columnTexts(*grid, u"ev"_s), c.events) << "filter row " << c.row;
            EXPECT_EQ(columnTexts(*grid, u"typst"_s), c.kindNames) << "filter row " << c.row;
        }
    });
}

struct DeleteCase
{
    const char *name;
    int filterRow;
    LogRow late; // logged once the list is read; its time is an hour into the month
    // In id order, so the late row, inserted last, comes last. Of seven rows the first case loses
    // the four shown and keeps three; the second loses the two of kind 2 and keeps five.
    QStringList kept;
};

// googletest finds this overload by the argument's type and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.name;
}

class Log1ViewerDelete : public Log1Viewer, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(Log1ViewerDelete, RemovesTheRowsShownAndSparesOneLoggedAfterTheListWasRead)
{
    const DeleteCase &c = GetParam();
    int questions = 0;
    bool answerYes = false;
    // Reads answerYes at the moment a question opens, so one handler serves both answers:
    // XiButton1 of the question is yes, XiButton2 no.
    const auto answer = [&](QDialog &d) {
        ++questions;
        auto *question = d.findChild<QWidget *>(u"HTMLabel1"_s);
        EXPECT_NE(question, nullptr);
        EXPECT_EQ(d.objectName(), u"ZR_DLL_D_D1"_s);
        click(d, answerYes ? "XiButton1" : "XiButton2");
    };
    run(
        block(3, threeKinds), true,
        [&](QDialog &d) {
            auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid2");
            auto *kinds = child<QComboBox>(d, "ComboBox1");
            ASSERT_TRUE(grid && kinds);
            kinds->setCurrentIndex(c.filterRow);
            const QStringList shownBefore = columnTexts(*grid, u"ev"_s);

            // The late row is of a kind the filter shows and lies at 01:00 on the 1st, inside the
            // listed range. Neither its kind nor its time can therefore spare it; what sets it
            // apart is that it was stored after the list was read.
            LogRow late = c.late;
            const TDateTime first = TDateTime::encodeDate(month.first, month.second, 1);
            late.czas = at(first, 1, 0);
            log(late);

            // The viewer's delete button, though the question's yes has the same object name. The
            // question opens and is answered within this click, so the checks can follow at once.
            // Six rows from SetUp and the late one make seven.
            click(d, "XiButton1"); // "Nie": nothing goes
            EXPECT_EQ(questions, 1);
            EXPECT_EQ(storedEvents().size(), 7);
            EXPECT_EQ(columnTexts(*grid, u"ev"_s), shownBefore);

            answerYes = true;
            click(d, "XiButton1");
            EXPECT_EQ(questions, 2);
            // The list is read again: the late row is all that matches the filter now.
            EXPECT_EQ(columnTexts(*grid, u"ev"_s), QStringList{late.ev});
        },
        answer);
    EXPECT_EQ(storedEvents(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, Log1ViewerDelete,
    ::testing::Values(DeleteCase{"EveryKind",
                                 0,
                                 {1, u"Anna"_s, u"Zapisany po odczycie"_s, {}},
                                 {u"Poprzedni miesiąc"_s, u"Następny miesiąc"_s, u"Zapisany po odczycie"_s}},
                      DeleteCase{"KindTwo",
                                 2,
                                 {2, u"Jan"_s, u"Zapisany po odczycie"_s, {}},
                                 {u"Start programu"_s, u"Rodzaj spoza listy"_s, u"Poprzedni miesiąc"_s,
                                  u"Następny miesiąc"_s, u"Zapisany po odczycie"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

// The month's range ends in its last millisecond: the next month's midnight is neither listed
// nor deleted with the month, and the last moment of the month before stays out too.
TEST_F(Log1Viewer, TheMonthsEndsHoldItsOwnMomentsAndLeaveTheNextMonthsMidnight)
{
    const TDateTime first = TDateTime::encodeDate(month.first, month.second, 1);
    const TDateTime nextMonth = first + TDateTime::monthDays(month.first, month.second);
    // The last millisecond as a fraction of a day, 86399999/86400000. Added to a whole day it
    // gives that day's 23:59:59.999.
    const double lastMs = TDateTime::encodeTime(23, 59, 59, 999).days();
    log({1, u"Anna"_s, u"Ostatnia chwila poprzedniego"_s, (first - 1).datePart() + lastMs});
    log({1, u"Anna"_s, u"Pierwsza chwila miesiąca"_s, first});
    log({1, u"Anna"_s, u"Ostatnia chwila miesiąca"_s, (nextMonth - 1).datePart() + lastMs});
    log({1, u"Anna"_s, u"Północ następnego"_s, nextMonth});
    int questions = 0;
    run(
        block(3, threeKinds), true,
        [&](QDialog &d) {
            auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid2");
            ASSERT_TRUE(grid);
            const QStringList listed = columnTexts(*grid, u"ev"_s);
            EXPECT_EQ(listed.first(), u"Ostatnia chwila miesiąca"_s);
            EXPECT_EQ(listed.last(), u"Pierwsza chwila miesiąca"_s);
            EXPECT_FALSE(listed.contains(u"Północ następnego"_s));
            EXPECT_FALSE(listed.contains(u"Ostatnia chwila poprzedniego"_s));
            click(d, "XiButton1");
            // Nothing was logged after the list was read, so no row of the month is left. Ten rows
            // were stored: SetUp's six and four here. Six fall in the month, which leaves the four
            // checked at the end.
            EXPECT_TRUE(columnTexts(*grid, u"ev"_s).isEmpty());
        },
        [&](QDialog &d) {
            ++questions;
            click(d, "XiButton1"); // "Tak"
        });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(storedEvents(), QStringList({u"Poprzedni miesiąc"_s, u"Następny miesiąc"_s,
                                           u"Ostatnia chwila poprzedniego"_s, u"Północ następnego"_s}));
}

TEST_F(Log1Viewer, ShowsTheDeleteButtonOnlyWhenTheCallerAllowsIt)
{
    for (const bool allowed : {false, true}) {
        run(block(3, threeKinds), allowed, [&](QDialog &d) {
            auto *button = child<qbn::TXiButton>(d, "XiButton1");
            ASSERT_NE(button, nullptr);
            // isVisible() is true only if the parents are shown too; the driver shows the dialog
            // before the script runs, so false here means the button itself is hidden.
            EXPECT_EQ(button->isVisible(), allowed);
            EXPECT_EQ(button->caption(), u"Usuń wszytskie widoczne rekordy"_s);
        });
    }
    EXPECT_EQ(storedEvents().size(), 6);
}

// The colour of a row's "Zdarzenie" cell well right of its short text (the cell runs on past the
// window's edge).
QColor rowColour(qbn::TVQDBGrid &grid, const QImage &shot, int row)
{
    // visualRect is in viewport coordinates, so shot has to be a grab of the grid's viewport; a
    // grab of the whole grid would be offset by its header and frame.
    const QRect cell = grid.visualRect(grid.model()->index(row, grid.properties().columnIndex(u"ev"_s)));
    return shot.pixelColor(cell.left() + 200, cell.center().y());
}

// Whether the row's text is drawn in colour: some pixel of its "Zdarzenie" cell is close to it.
bool textDrawnIn(qbn::TVQDBGrid &grid, const QImage &shot, int row, const QColor &colour)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, grid.properties().columnIndex(u"ev"_s)));
    for (int x = cell.left(); x < cell.left() + 120; ++x)
        for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            // Smoothed glyph edges blend text and background, so an exact match is not asked for:
            // the three channel differences must add up to less than 60. Against yellow, (240,
            // 245, 20) gives 15 + 10 + 20 = 45 and matches, while a plain red background gives 255
            // and does not.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 60)
                return true;
        }
    return false;
}

struct ColourCase
{
    const char *name;
    int n;
    // Expected background of the rows, newest first (kinds 25, 2, 2, 1); none: the grid's own.
    std::optional<QColor> rows[4];
    // One entry for all kinds plus the kinds offered, which stop at 20: 0 gives 1, 20 gives 21 and
    // 25 still 21.
    int filterItems;
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

class Log1ViewerColours : public Log1Viewer, public ::testing::WithParamInterface<ColourCase>
{
};

TEST_P(Log1ViewerColours, PaintRowsInTheirKindsColoursAndTheSelectedRowWhiteOnBlue)
{
    const ColourCase &c = GetParam();
    // Twenty-five kinds offered (BGR): kind 1 yellow text on red, kind 2 white on green, the
    // others dark grey on grey; so a kind past 20 read from the text colours would show grey.
    QStringList kindNames;
    QList<quint32> backgrounds, texts;
    for (int j = 1; j <= 25; ++j) {
        kindNames << u"Rodzaj %1"_s.arg(j);
        backgrounds << (j == 1 ? 0x0000FFu : j == 2 ? 0x00C000u : 0x808080u);
        texts << (j == 1 ? 0x00FFFFu : j == 2 ? 0xFFFFFFu : 0x404040u);
    }
    run(block(c.n, kindNames, backgrounds, texts), false, [&](QDialog &d) {
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid2");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(child<QComboBox>(d, "ComboBox1")->count(), c.filterItems);
        ASSERT_EQ(grid->model()->rowCount(), 4);
        // A selected row is painted in the selection's colours, which would hide the colour of its
        // kind.
        grid->clearSelection();
        QImage shot = grid->viewport()->grab().toImage();
        // The grid's own colour for a row of no configured kind.
        const QColor plain = StoredColor::toQColor(qbn::clWindow, Qt::white);
        for (int row = 0; row < 4; ++row) {
            const QColor expected = c.rows[row].value_or(plain);
            EXPECT_EQ(rowColour(*grid, shot, row).name(), expected.name()) << "row " << row;
        }
        // If the plain colour were blue, the check of the selected row would prove nothing in the
        // case without kinds.
        EXPECT_NE(plain, QColor(Qt::blue));
        if (c.n > 0) {
            EXPECT_TRUE(textDrawnIn(*grid, shot, 3, QColor(255, 255, 0))) << "kind 1's text colour is c[21]";
        }

        grid->selectRow(3);
        // The first picture predates the selection, so a new one is needed. Row 3 must have turned
        // blue while row 1 keeps its colour.
        shot = grid->viewport()->grab().toImage();
        EXPECT_EQ(rowColour(*grid, shot, 3).name(), QColor(Qt::blue).name());
        EXPECT_TRUE(textDrawnIn(*grid, shot, 3, QColor(Qt::white)));
        EXPECT_EQ(rowColour(*grid, shot, 1).name(), c.rows[1].value_or(plain).name());
    });
}

const QColor Red(255, 0, 0);
const QColor Green(0, 0xC0, 0);

INSTANTIATE_TEST_SUITE_P(
    Kinds, Log1ViewerColours,
    ::testing::Values(ColourCase{"NoKinds", 0, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 1},
                      ColourCase{"Twenty", 20, {std::nullopt, Green, Green, Red}, 21},
                      ColourCase{"TwentyFiveHeldAtTwenty", 25, {std::nullopt, Green, Green, Red}, 21}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Log1Viewer, DrukujPrintsTheShownRowsUnderTheCaptionAndExportsAPdf)
{
    TempFolder folder;
    const QString path = folder.filePath(u"dziennik.pdf"_s);
    int previews = 0;
    run(
        block(3, threeKinds), false,
        [&](QDialog &d) {
            // Shows kind 2 alone, so a printout of the whole month would be told apart by the row
            // of kind 1.
            child<QComboBox>(d, "ComboBox1")->setCurrentIndex(2);
            click(d, "XiButton2");
        },
        [&](QDialog &d) {
            auto *preview = qobject_cast<qbn::ReportPreviewWindow *>(&d);
            ASSERT_NE(preview, nullptr) << d.objectName().toStdString();
            ++previews;
            preview->setSaveFileAsker([&](qbn::ExportFormat, const QString &) { return path; });
            EXPECT_TRUE(preview->exportAs(qbn::ExportFormat::Pdf));
        });
    EXPECT_EQ(previews, 1);

    const QString text = pdfText(path);
    ASSERT_FALSE(text.isEmpty()) << "no readable PDF at " << path.toStdString();
    QStringList lines;
    // simplified() turns each run of blanks into one, so a date and time set apart by several
    // spaces match the single-space texts below; blank lines are dropped.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    const QString day = u"01.%1.%2"_s.arg(month.second, 2, 10, QLatin1Char('0')).arg(month.first);
    EXPECT_TRUE(lines.contains(Caption)) << text.toStdString();
    EXPECT_TRUE(lines.contains(u"Czas Użytkownik Zdarzenie"_s)) << text.toStdString();
    // indexOf gives -1 for a line not found. newer must be at least 0 and older greater than
    // newer, so the two checks also prove that both rows were printed.
    const int newer = lines.indexOf(day + u" 10:30 Jan Kopia bazy"_s);
    const int older = lines.indexOf(day + u" 09:00 Jan Zmiana ustawień"_s);
    EXPECT_GE(newer, 0) << text.toStdString();
    EXPECT_GT(older, newer) << "newest first";
    EXPECT_FALSE(text.contains(u"Start programu"_s)) << "only the rows shown are printed";
    EXPECT_FALSE(text.contains(u"Typ zdarzenia"_s));
}

} // namespace

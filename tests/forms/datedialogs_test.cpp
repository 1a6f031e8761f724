// The number, duration, month, year and date dialogs and the browser-address list driven headless
// through their exports, by object name: what each writes back after OK, cancel and the border.
#include "forms/shell/qbnforms.h"

#include "formdriver.h"
#include "forms/dialogs/browserwindowlist.h"
#include "forms/dialogs/yearplanner.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace formtest;

namespace {

// The same helper as a dialog row needs it: leaving out the time means midnight.
TDateTime dayAt(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return TDateTime::encode(y, m, d, h, mi, s);
}

// Takes a plain number of days because that is how the dialogs' parameters and answers carry
// dates. Text to the second hides differences in the last bits of the fraction.
std::string shown(double days)
{
    return TDateTime(days).toQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
}

// A missing spin box gives -1, which none of the expected values in this file equals.
int spin(QDialog &form, const char *name)
{
    auto *s = child<QSpinBox>(form, name);
    return s ? s->value() : -1;
}

void setSpin(QDialog &form, const char *name, int value)
{
    if (auto *s = child<QSpinBox>(form, name))
        s->setValue(value);
}

// Clears a line edit and types text, as a user who deleted the old value first.
void retype(QLineEdit *edit, const QString &text)
{
    // The text is replaced through real key events and not by setText, so the editor reacts as it
    // does to a user. The selection makes one Backspace remove the whole old value.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

QSpinBox *yearField(QDialog &form)
{
    // Selects the whole field so that the next typed digits replace the year, and a single
    // Backspace empties it.
    auto *year = child<QSpinBox>(form, "SpinEdit_y");
    year->setFocus();
    year->selectAll();
    return year;
}

void clickRow(QDialog &form, const char *listName, int row, bool twice = false)
{
    auto *list = child<QListWidget>(form, listName);
    if (!list)
        return;
    // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and not to
    // the list widget itself.
    const QPoint p = list->visualItemRect(list->item(row)).center();
    // A double click is a click followed by the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, p);
}

void setCalendar(QDialog &form, const char *name, QDate date)
{
    if (auto *c = child<QCalendarWidget>(form, name))
        c->setSelectedDate(date);
}

QDate calendar(QDialog &form, const char *name)
{
    auto *c = child<QCalendarWidget>(form, name);
    return c ? c->selectedDate() : QDate();
}

void chooseFromCombo(QDialog &form, const char *name, int row)
{
    if (auto *combo = child<QComboBox>(form, name)) {
        combo->setCurrentIndex(row);
        // Setting the index in code does not emit activated, which Qt reserves for a user's pick.
        // It is emitted by hand so that handlers of a real choice run.
        Q_EMIT combo->activated(row);
    }
}

// Presses on one planner day and releases on another, dragging across.
void dragPlanner(QDialog &form, qbn::DateDialogLogic::PlannerCell from, qbn::DateDialogLogic::PlannerCell to)
{
    auto *planner = child<qbn::YearPlanner>(form, "yp1");
    if (!planner)
        return;
    // The middle of each cell is used, so the press and the release fall well inside the intended
    // days.
    const QPoint a = planner->cellRect(from).center();
    const QPoint b = planner->cellRect(to).center();
    QTest::mousePress(planner, Qt::LeftButton, {}, a);
    // The move is built by hand with the left button listed as held and no button as its cause.
    // That is what marks a drag as opposed to mere hovering.
    QMouseEvent move(QEvent::MouseMove, b, planner->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(planner, &move);
    QTest::mouseRelease(planner, Qt::LeftButton, {}, b);
}

// ---- ZDLLdialogTC -------------------------------------------------------------------------

struct DurationCase
{
    const char *name;
    // Wider than the 32 bits the dialog uses, so that a row can set high bits and show that they
    // are ignored.
    std::int64_t start;
    // The fields expected when the dialog opens, before act has changed anything.
    int days, hours, minutes;
    // Has to close the form itself, by a button or the border, since the test does nothing after
    // calling it.
    std::function<void(QDialog &)> act;
    std::int32_t expected;
};

void PrintTo(const DurationCase &c, std::ostream *os)
{
    *os << c.name;
}

class Duration : public ::testing::TestWithParam<DurationCase>
{
};

TEST_P(Duration, ShowsTheSplitStartAndAnswersTheFieldsHoweverItCloses)
{
    const DurationCase &c = GetParam();
    // The -1 values are outside what the fields can be expected to show, so a driver that was
    // never called fails the test instead of matching a zero row.
    int shownDays = -1, shownHours = -1, shownMinutes = -1;
    QString caption, columns;
    // Everything shown is read before act runs, because act edits the fields and ends the dialog.
    FormDriver driver([&](QDialog &d) {
        shownDays = spin(d, "SpinEdit1");
        shownHours = spin(d, "SpinEdit2");
        shownMinutes = spin(d, "SpinEdit3");
        caption = d.windowTitle();
        columns = child<qbn::HtmlLabel>(d, "HTMLabel2")->plainText();
        c.act(d);
    });
    TDLL_Params p;
    p.s1 = "Czas postoju";
    p.s2 = "<b>Podaj czas</b>";
    p.i1 = c.start;
    EXPECT_EQ(ZDLLdialogTC(p), c.expected);
    EXPECT_EQ(shownDays, c.days);
    EXPECT_EQ(shownHours, c.hours);
    EXPECT_EQ(shownMinutes, c.minutes);
    EXPECT_EQ(caption, QStringLiteral("Czas postoju"));
    for (const char *word : {"Dni", "Godzin", "Minut"})
        EXPECT_TRUE(columns.contains(QLatin1String(word))) << word;
}

// Shared by the rows that only accept what is shown.
const auto clickOkButton = [](QDialog &d) { click(d, "XiButton1"); };

// This dialog has no cancel: however it closes, it answers the fields. A start of 3725 seconds
// opens as 1 hour 2 minutes, and with the minutes set to 30 the border gives 5400. The seconds are
// not kept, so 90061 comes back as 90060, and a negative start opens with zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, Duration,
    ::testing::Values(
        DurationCase{"DayHourMinuteSecond", 90061, 1, 1, 1, clickOkButton, 90060},
        DurationCase{"UnderAMinute", 59, 0, 0, 0, clickOkButton, 0},
        DurationCase{"Negative", -7200, 0, 0, 0, clickOkButton, 0},
        DurationCase{"OnlyTheLow32BitsCount", (std::int64_t(5) << 32) | 3600, 0, 1, 0, clickOkButton, 3600},
        DurationCase{"ClosedByTheBorderGivesTheFields", 3725, 0, 1, 2,
                     [](QDialog &d) {
                         setSpin(d, "SpinEdit3", 30);
                         d.close();
                     },
                     3600 + 30 * 60},
        DurationCase{"XZeroesTheFieldsAndStaysOpen", 90061, 1, 1, 1,
                     [](QDialog &d) {
                         // The X button only zeroes the three fields and leaves the dialog open.
                         // The 2 hours set afterwards are then the whole answer, 7200 seconds.
                         click(d, "XiButton2");
                         EXPECT_TRUE(d.isVisible());
                         setSpin(d, "SpinEdit2", 2);
                         click(d, "XiButton1");
                     },
                     7200},
        DurationCase{"EveryFieldAtItsTopIsHeldAtTheCeiling", 0, 0, 0, 0,
                     [](QDialog &d) {
                         setSpin(d, "SpinEdit1", 99999);
                         setSpin(d, "SpinEdit2", 9999);
                         setSpin(d, "SpinEdit3", 9999);
                         // Confirms that the field really accepted 99999 days. That is over 8.6
                         // billion seconds, so the ceiling in the answer comes from the sum and
                         // not from a limit on the field.
                         EXPECT_EQ(spin(d, "SpinEdit1"), 99999);
                         click(d, "XiButton1");
                     },
                     std::numeric_limits<std::int32_t>::max()}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- ZDLLdialogGetNum ---------------------------------------------------------------------

qbn::TMultiEdit *editor(QDialog &d)
{
    return child<qbn::TMultiEdit>(d, "MultiEdit1");
}

TEST(GetNum, FloatModeAnswersTheSinglePrecisionValue)
{
    QString caption;
    FormDriver driver([&](QDialog &d) {
        caption = d.windowTitle();
        click(d, "XiButton1");
    });
    TDLL_Params p;
    p.s1 = "Waga";
    p.s2 = "kg";
    // This flag selects the floating-point mode, where the start is d1 and the answer is vfloat.
    p.b1 = true;
    p.d1 = 0.1;
    TDLL_NUMR r;
    ZDLLdialogGetNum(&r, p);
    EXPECT_TRUE(r.accept);
    // The answer is a double that has been through single precision: it equals 0.1f widened and
    // therefore differs from the double 0.1. The second check shows that the narrowing really
    // takes place.
    EXPECT_EQ(r.vfloat, double(0.1f));
    EXPECT_NE(r.vfloat, 0.1);
    EXPECT_EQ(caption, QStringLiteral("Waga"));
}

TEST(GetNum, IntegerModeAnswersTheTypedValueSignExtended)
{
    // Only the low 32 bits of the start are used, read as signed: 0xFFFFFFFB is -5 even with bits
    // set above it. An empty typed text means the start is accepted unchanged.
    struct Case
    {
        const char *name;
        std::int64_t start;
        QString typed;
        std::int64_t expected;
    } cases[] = {
        {"start kept, high bits ignored", (std::int64_t(7) << 40) | 0xFFFFFFFBu, QString(), -5},
        {"negative start kept", -10, QString(), -10},
        {"typed over a negative start", -3, QStringLiteral("9"), 9},
    };
    for (const Case &c : cases) {
        FormDriver driver([&](QDialog &d) {
            if (!c.typed.isEmpty())
                retype(editor(d)->Fedit(), c.typed);
            click(d, "XiButton1");
        });
        TDLL_Params p;
        p.b1 = false;
        p.i1 = c.start;
        // These two are the allowed minimum and maximum of the editor, here -10 to 10.
        p.i2 = -10;
        p.i3 = 10;
        TDLL_NUMR r;
        // Fills the answer with a junk pattern first. If only the low half of vint were written,
        // the junk in the upper half would make the comparison with -5 fail. The cast to void*
        // tells the compiler that the raw write is intended.
        std::memset(static_cast<void *>(&r), 0xA5, sizeof r);
        ZDLLdialogGetNum(&r, p);
        EXPECT_TRUE(r.accept) << c.name;
        EXPECT_EQ(r.vint, c.expected) << c.name;
    }
}

TEST(GetNum, OkIsRefusedWhileTheValueIsInError)
{
    bool openAfterBadOk = false;
    FormDriver driver([&](QDialog &d) {
        // 50 lies above the maximum of 10, so the editor reports -1 and OK must not close the
        // dialog.
        retype(editor(d)->Fedit(), QStringLiteral("50"));
        EXPECT_EQ(editor(d)->num_error(), -1);
        click(d, "XiButton1");
        // The state is noted right after the refused OK. After the second, valid entry the form
        // closes and the difference would be lost.
        openAfterBadOk = d.isVisible();
        retype(editor(d)->Fedit(), QStringLiteral("4"));
        click(d, "XiButton1");
    });
    TDLL_Params p;
    p.i1 = 1;
    p.i2 = 1;
    p.i3 = 10;
    TDLL_NUMR r;
    ZDLLdialogGetNum(&r, p);
    EXPECT_TRUE(openAfterBadOk);
    EXPECT_TRUE(r.accept);
    EXPECT_EQ(r.vint, 4);
}

TEST(GetNum, CancelAndTheBorderLeaveTheOtherFieldsUntouched)
{
    // In this dialog Enter and Esc count as leaving without an answer, just like the cancel button
    // and the border. Enter is not a shortcut for OK.
    const std::function<void(QDialog &)> closers[] = {[](QDialog &d) { click(d, "XiButton2"); },
                                                      [](QDialog &d) { d.close(); },
                                                      [](QDialog &d) { key(d, Qt::Key_Return); },
                                                      [](QDialog &d) { key(d, Qt::Key_Escape); }};
    for (const auto &closer : closers) {
        FormDriver driver([&](QDialog &d) {
            // A new value is typed before closing, so an answer written by mistake would show up
            // as 6 instead of 77.
            retype(editor(d)->Fedit(), QStringLiteral("6"));
            closer(d);
        });
        TDLL_Params p;
        p.i1 = 2;
        // Preset with recognisable values and with accept already true, so the test can tell a
        // cleared flag from one that was never written.
        TDLL_NUMR r{77, 1.5, true};
        ZDLLdialogGetNum(&r, p);
        EXPECT_FALSE(r.accept);
        EXPECT_EQ(r.vint, 77);
        EXPECT_EQ(r.vfloat, 1.5);
    }
}

TEST(GetNum, TheEditorsCalculatorButtonKeepsTheValueWhenTheCalculatorGivesItBack)
{
    int afterButton = 0;
    FormDriver driver([&](QDialog &d) {
        // The callback runs for each dialog, including the calculator that the editor's button
        // opens from inside the first one.
        if (d.objectName() != QLatin1String("ZR_DLL_D_GetNum"))
            return; // the calculator, closed unchanged
        if (auto *button = editor(d)->findChild<QWidget *>(QStringLiteral("Fbutton1")))
            QTest::mouseClick(button, Qt::LeftButton);
        // The click returns only after the calculator has gone, so this is the value it handed
        // back to the editor.
        afterButton = editor(d)->vInt();
        click(d, "XiButton1");
    });
    TDLL_Params p;
    p.i1 = 42;
    TDLL_NUMR r;
    ZDLLdialogGetNum(&r, p);
    EXPECT_EQ(afterButton, 42);
    EXPECT_EQ(r.vint, 42);
}

// ---- ZDLLdialog_get_mc --------------------------------------------------------------------

TEST(GetMonth, AClickedRowAnswersOtherwiseTheDefault)
{
    // The argument counts months from zero and the answer from one: 11 stands for December and
    // gives 12, and a click on row 2 gives 3. In 0x105 only the low byte, 5, is used, which gives
    // 6. A clickedRow of -1 means that no row is clicked.
    struct Case
    {
        const char *name;
        std::int32_t argument;
        int clickedRow;
        std::int32_t expected;
    } cases[] = {
        {"closed: default 11 gives 12", 11, -1, 12},
        {"only the low byte counts", 0x105, -1, 6},
        {"March clicked", 11, 2, 3},
        {"January clicked", 5, 0, 1},
    };
    for (const Case &c : cases) {
        QString caption;
        int rows = 0;
        int hovered = -1;
        FormDriver driver([&](QDialog &d) {
            caption = d.windowTitle();
            auto *list = child<QListWidget>(d, "HTMListBox1");
            rows = list->count();
            // The pointer passing over a row selects it; only a click answers.
            QTest::mouseMove(list->viewport(), list->visualItemRect(list->item(7)).center());
            // Row 7 is selected by hovering alone. The rows that then close the form still expect
            // the default month, so the selection must not be taken for the answer.
            hovered = list->currentRow();
            if (c.clickedRow >= 0)
                clickRow(d, "HTMListBox1", c.clickedRow);
            else
                d.close();
        });
        EXPECT_EQ(ZDLLdialog_get_mc(c.argument), c.expected) << c.name;
        EXPECT_EQ(caption, QStringLiteral("Mc"));
        EXPECT_EQ(rows, 12);
        EXPECT_EQ(hovered, 7) << c.name;
    }
}

// ---- ZDLLdialog_get_year ------------------------------------------------------------------

TEST(GetYear, OneDayWithoutRangeModeAndARangeWithIt)
{
    // Without range mode a drag counts as a pick of the day where it began, and the stop keeps the
    // value it had before the call. With range mode both ends are answered, the earlier one first.
    struct Case
    {
        const char *name;
        bool rangeMode;
        qbn::DateDialogLogic::PlannerCell from, to;
        TDateTime start, stop;
    } cases[] = {
        {"a drag picks only the pressed day", false, {3, 14}, {3, 20}, dayAt(2024, 3, 14), dayAt(1999, 1, 1)},
        {"range from a drag", true, {5, 3}, {5, 9}, dayAt(2024, 5, 3), dayAt(2024, 5, 9)},
        {"a backwards drag comes in date order", true, {6, 2}, {5, 30}, dayAt(2024, 5, 30), dayAt(2024, 6, 2)},
    };
    for (const Case &c : cases) {
        bool labelShown = false;
        QString caption;
        FormDriver driver([&](QDialog &d) {
            caption = d.windowTitle();
            labelShown = child<QLabel>(d, "Label1")->isVisible();
            EXPECT_EQ(child<QLabel>(d, "Label1")->text(), QStringLiteral("Zaznacz zakres czasu"));
            EXPECT_EQ(child<qbn::YearPlanner>(d, "yp1")->year(), 2024);
            dragPlanner(d, c.from, c.to);
            click(d, "XiButton1");
        });
        TDLL_Params p;
        // Sets a bit above the low 16 beside the year. The planner must still open for 2024, not
        // for 67560.
        p.i1 = (std::int64_t(1) << 16) | 2024;
        p.b1 = c.rangeMode;
        // Abort starts as true, so it has to be cleared on OK. The 1999 stop shows whether the
        // single-day mode leaves that field alone, and d_zero must come back unchanged in both
        // modes.
        TDLL_DTR r{0, dayAt(1999, 1, 1).days(), true, true};
        ZDLLdialog_get_year(&r, p);
        EXPECT_FALSE(r.abort) << c.name;
        EXPECT_EQ(shown(r.startdt), shown(c.start.days())) << c.name;
        EXPECT_EQ(shown(r.stopdt), shown(c.stop.days())) << c.name;
        EXPECT_TRUE(r.d_zero) << c.name;
        // The label asking for a range is visible only when a range can be marked, although its
        // text is set in either mode.
        EXPECT_EQ(labelShown, c.rangeMode) << c.name;
        EXPECT_EQ(caption, QStringLiteral("Rok"));
    }
}

TEST(GetYear, AYearThePlannerCannotShowIsRefusedAsACancel)
{
    // Collects the names of dialogs that open. The list must stay empty, which shows that the year
    // is refused before a window appears.
    QStringList shown;
    FormDriver driver([&](QDialog &d) {
        shown << d.objectName();
        click(d, "XiButton1");
    });
    // Both values lie just outside the years 1 to 9999. They are answered like a cancel: abort is
    // set and the start keeps its 3.0.
    for (std::int64_t year : {0, 10000}) {
        TDLL_Params p;
        p.i1 = year;
        TDLL_DTR r{3.0, 4.0, false, false};
        ZDLLdialog_get_year(&r, p);
        EXPECT_TRUE(r.abort) << year;
        EXPECT_EQ(r.startdt, 3.0) << year;
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST(GetYear, UntouchedPlannerAnswersTodayInThisYearElseTheFirstOfJanuary)
{
    const TDateTime today = TDateTime::today();
    // With nothing marked, range mode answers one day as both start and stop: today when the
    // planner shows the current year, otherwise 1 January of the shown year.
    struct Case
    {
        int year;
        TDateTime expected;
    } cases[] = {{today.year(), today}, {2020, dayAt(2020, 1, 1)}};
    for (const Case &c : cases) {
        FormDriver driver([&](QDialog &d) { click(d, "XiButton1"); });
        TDLL_Params p;
        p.i1 = c.year;
        p.b1 = true;
        TDLL_DTR r;
        ZDLLdialog_get_year(&r, p);
        EXPECT_FALSE(r.abort) << c.year;
        EXPECT_EQ(shown(r.startdt), shown(c.expected.days())) << c.year;
        EXPECT_EQ(shown(r.stopdt), shown(c.expected.days())) << c.year;
    }
}

TEST(GetYear, CancelSetsAbortAndLeavesBothDates)
{
    const std::function<void(QDialog &)> closers[] = {[](QDialog &d) { click(d, "XiButton2"); },
                                                      [](QDialog &d) { d.close(); }};
    for (const auto &closer : closers) {
        FormDriver driver([&](QDialog &d) {
            // A range is marked before leaving, so the test shows that a selection alone does not
            // reach the answer.
            dragPlanner(d, {5, 3}, {5, 9});
            closer(d);
        });
        TDLL_Params p;
        p.i1 = 2024;
        p.b1 = true;
        TDLL_DTR r{3.0, 4.0, false, false};
        ZDLLdialog_get_year(&r, p);
        EXPECT_TRUE(r.abort);
        EXPECT_EQ(r.startdt, 3.0);
        EXPECT_EQ(r.stopdt, 4.0);
    }
}

// ---- ZDLLdialog_get_dt --------------------------------------------------------------------

TEST(GetDate, ZeroStartIsNowAndWithoutTimeTheAnswerHasNoTimePart)
{
    bool timeHidden = false;
    int buttonTop = 0, formHeight = 0;
    double startWritten = -1;
    // Declared ahead of the driver because the callback reads it while the dialog is open.
    TDLL_DTR r;
    FormDriver driver([&](QDialog &d) {
        // The export writes the start into the answer before the dialog is shown. That is why a
        // cancelled dialog later still leaves a usable start there.
        startWritten = r.startdt;
        timeHidden = !child(d, "SpinEdit1")->isVisible() && !child(d, "ComboBox3")->isVisible() &&
                     !child(d, "XiButton5")->isVisible();
        buttonTop = child(d, "XiButton1")->y();
        formHeight = d.height();
        click(d, "XiButton1");
    });
    TDLL_Params p;
    p.s1 = "Data";
    p.b1 = false;
    p.t1 = 0;
    // The clock is read on both sides of the call, so the current time the dialog took can be
    // checked without knowing it exactly.
    const double before = TDateTime::now().days();
    ZDLLdialog_get_dt(&r, p);
    const double after = TDateTime::now().days();
    EXPECT_FALSE(r.abort);
    EXPECT_GE(startWritten, before);
    EXPECT_LE(startWritten, after);
    // Without the time fields the answer is cut to midnight, although the start written at opening
    // still had its time of day.
    EXPECT_EQ(r.startdt, TDateTime(startWritten).datePart().days());
    EXPECT_TRUE(timeHidden);
    // With the time row hidden the buttons move up and the form becomes shorter. The dates-only
    // range dialog puts its buttons at the same height.
    EXPECT_EQ(buttonTop, 295);
    EXPECT_EQ(formHeight, 360);
}

struct DateCase
{
    const char *name;
    bool withTime;
    TDateTime start;
    // Must leave the form open: the test itself clicks OK afterwards.
    std::function<void(QDialog &)> act;
    TDateTime expected;
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

class GetDateControls : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(GetDateControls, MoveTheAnswer)
{
    const DateCase &c = GetParam();
    FormDriver driver([&](QDialog &d) {
        // One row opens the year planner from the date dialog, and the callback is then called
        // again for that inner form while the outer one waits. It answers the planner and returns,
        // so act runs only for the date dialog.
        if (d.objectName() == QLatin1String("ZR_DLL_D_YEAR")) {
            // "Rok ": the planner opened for the year field's year, one day only.
            EXPECT_EQ(child<qbn::YearPlanner>(d, "yp1")->year(), 2023);
            EXPECT_FALSE(child<qbn::YearPlanner>(d, "yp1")->rangeMode());
            // A drag in single-day mode: only 15 August, the pressed day, is expected back.
            dragPlanner(d, {8, 15}, {8, 20});
            click(d, "XiButton1");
            return;
        }
        EXPECT_EQ(child<QLabel>(d, "Label1")->text(), QStringLiteral("Podaj datę"));
        // Changes one control, after which the click on OK turns the state of the whole dialog
        // into the answer.
        c.act(d);
        click(d, "XiButton1");
    });
    TDLL_Params p;
    p.s1 = "Podaj datę";
    p.b1 = c.withTime;
    p.t1 = c.start.days();
    TDLL_DTR r;
    ZDLLdialog_get_dt(&r, p);
    EXPECT_FALSE(r.abort);
    EXPECT_EQ(shown(r.startdt), shown(c.expected.days()));
}

// Moving to another month or year cuts the day to fit: 31 March becomes 28 February in 2023 and 29
// February in 2024, with the time kept. A double click on a month is different and gives its first
// day at midnight. A day taken from the year planner also loses its time.
const DateCase dateCases[] = {
        DateCase{"StartShownAsGiven", true, dayAt(2023, 3, 31, 7, 5, 9), [](QDialog &d) {
                     // Time fields show two digits, so 7 o'clock appears as "07".
                     EXPECT_EQ(child<QSpinBox>(d, "SpinEdit1")->text(), QStringLiteral("07"));
                     EXPECT_EQ(spin(d, "SpinEdit_y"), 2023);
                     EXPECT_EQ(child<QListWidget>(d, "HTMListBox1")->currentRow(), 2);
                 }, dayAt(2023, 3, 31, 7, 5, 9)},
        DateCase{"MonthClickCutsToFebruary", false, dayAt(2023, 3, 31), [](QDialog &d) { clickRow(d, "HTMListBox1", 1); },
                 dayAt(2023, 2, 28)},
        DateCase{"MonthClickInALeapYear", true, dayAt(2024, 3, 31, 10), [](QDialog &d) { clickRow(d, "HTMListBox1", 1); },
                 dayAt(2024, 2, 29, 10)},
        DateCase{"MonthDoubleClickGivesTheFirstAtMidnight", true, dayAt(2024, 3, 17, 10, 11, 12),
                 [](QDialog &d) { clickRow(d, "HTMListBox1", 5, true); }, dayAt(2024, 6, 1)},
        DateCase{"YearFieldMovesTheCalendar", false, dayAt(2024, 2, 29),
                 [](QDialog &d) { QTest::keyClicks(yearField(d), QStringLiteral("2023")); },
                 dayAt(2023, 2, 28)},
        DateCase{"EmptiedYearFieldTakesBackTheCalendarsYear", false, dayAt(2024, 5, 6),
                 [](QDialog &d) {
                     QSpinBox *year = yearField(d);
                     // The whole year is selected, so this empties the field. It must fill itself
                     // again from the calendar and not stay blank or fall to its minimum.
                     QTest::keyClick(year, Qt::Key_Backspace);
                     EXPECT_EQ(year->text(), QStringLiteral("2024"));
                 },
                 dayAt(2024, 5, 6)},
        DateCase{"YearDropDownSetsTheYear", false, dayAt(2024, 5, 6),
                 [](QDialog &d) {
                     auto *years = child<QComboBox>(d, "ComboBox4");
                     const int thisYear = TDateTime::today().year();
                     // An assertion because the rows are read by index next. The ten years run
                     // from seven back to two ahead, so row 9 is the last.
                     ASSERT_EQ(years->count(), 10);
                     EXPECT_EQ(years->itemText(0).toInt(), thisYear - 7);
                     EXPECT_EQ(years->itemText(9).toInt(), thisYear + 2);
                     chooseFromCombo(d, "ComboBox4", 0);
                     // Shows that the pick really reached the year field before the next step
                     // overwrites it with a fixed year.
                     EXPECT_EQ(spin(d, "SpinEdit_y"), thisYear - 7);
                     // Back to 2022 by the field, whatever year the drop-down started from.
                     child<QSpinBox>(d, "SpinEdit_y")->setValue(2022);
                 },
                 dayAt(2022, 5, 6)},
        DateCase{"TimeDropDownsStepHoursAndFiveMinutes", true, dayAt(2024, 5, 6, 1, 2, 3),
                 [](QDialog &d) {
                     // Rows are not values for all three lists: row 22 is hour 22, but in the
                     // minute and second lists each row is five, so row 11 is 55 and row 1 is 5.
                     chooseFromCombo(d, "ComboBox1", 22);
                     chooseFromCombo(d, "ComboBox2", 11);
                     chooseFromCombo(d, "ComboBox3", 1);
                 },
                 dayAt(2024, 5, 6, 22, 55, 5)},
        DateCase{"XZeroesTheTime", true, dayAt(2024, 5, 6, 1, 2, 3), [](QDialog &d) { click(d, "XiButton5"); },
                 dayAt(2024, 5, 6)},
        DateCase{"CalendarPick", true, dayAt(2024, 5, 6, 1, 2, 3),
                 [](QDialog &d) { setCalendar(d, "Calendar1", QDate(2024, 12, 24)); }, dayAt(2024, 12, 24, 1, 2, 3)},
        DateCase{"YearPlannerDayAtMidnight", true, dayAt(2023, 5, 6, 1, 2, 3), [](QDialog &d) { click(d, "XiButton4"); },
                 dayAt(2023, 8, 15)}};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Controls, GetDateControls, ::testing::ValuesIn(dateCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GetDate, TodayButtonTakesNow)
{
    FormDriver driver([&](QDialog &d) {
        click(d, "XiButton3");
        click(d, "XiButton1");
    });
    TDLL_Params p;
    p.b1 = true;
    // A start far in the past, so the answer can only fall in the checked span if the button
    // replaced it.
    p.t1 = dayAt(2001, 1, 1).days();
    TDLL_DTR r;
    // The answer is built from whole seconds and may lie up to a second before the moment of the
    // click, so the lower bound is moved back by one second.
    const double before = TDateTime::now().days() - 1.0 / 86400;
    ZDLLdialog_get_dt(&r, p);
    EXPECT_GE(r.startdt, before);
    EXPECT_LE(r.startdt, TDateTime::now().days());
}

TEST(GetDate, CancelAndTheBorderSetAbortAndKeepTheStart)
{
    const std::function<void(QDialog &)> closers[] = {[](QDialog &d) { click(d, "XiButton2"); },
                                                      [](QDialog &d) { d.close(); },
                                                      [](QDialog &d) { key(d, Qt::Key_Return); }};
    for (const auto &closer : closers) {
        FormDriver driver([&](QDialog &d) {
            // The calendar is moved first, so a cancel that took over the fields would answer 24
            // December instead of the start.
            setCalendar(d, "Calendar1", QDate(2024, 12, 24));
            closer(d);
        });
        TDLL_Params p;
        p.b1 = true;
        p.t1 = dayAt(2024, 5, 6, 7).days();
        TDLL_DTR r;
        ZDLLdialog_get_dt(&r, p);
        EXPECT_TRUE(r.abort);
        // Compared without rounding: the start is copied into the answer, not rebuilt from the
        // fields.
        EXPECT_EQ(r.startdt, p.t1);
    }
}

// The drop-down beside each year field shows that field's year (nothing when the year is not
// one of its ten), however the year was set.
TEST(DateForms, YearDropDownFollowsTheYearField)
{
    const int thisYear = TDateTime::today().year();
    auto listed = [](QDialog &d, const char *name) { return child<QComboBox>(d, name)->currentText(); };
    {
        // The inner block ends this driver before the second one below is set up, so only one is
        // active for each dialog.
        FormDriver driver([&](QDialog &d) {
            EXPECT_EQ(listed(d, "ComboBox4"), QString::number(thisYear - 1)) << "start value";
            QSpinBox *year = yearField(d);
            year->selectAll();
            // Typing is checked separately from setting the value in code, as the two reach the
            // field by different paths.
            QTest::keyClicks(year, QString::number(thisYear - 3));
            EXPECT_EQ(listed(d, "ComboBox4"), QString::number(thisYear - 3)) << "typed";
            year->setValue(1990);
            // 1990 is not among the ten listed years, so nothing is selected. The year field
            // itself still accepts it.
            EXPECT_EQ(child<QComboBox>(d, "ComboBox4")->currentIndex(), -1) << "a year off the list";
            click(d, "XiButton3");
            EXPECT_EQ(listed(d, "ComboBox4"), QString::number(thisYear)) << "dzisiaj";
            click(d, "XiButton2");
        });
        TDLL_Params p;
        p.t1 = dayAt(thisYear - 1, 6, 15).days();
        TDLL_DTR r;
        ZDLLdialog_get_dt(&r, p);
    }
    FormDriver driver([&](QDialog &d) {
        // In the range dialog each year field has its own drop-down, ComboBox4 for the start and
        // ComboBox8 for the stop. The two different years show that they do not follow each other.
        EXPECT_EQ(listed(d, "ComboBox4"), QString::number(thisYear - 2));
        EXPECT_EQ(listed(d, "ComboBox8"), QString::number(thisYear + 1));
        click(d, "XiButton2");
    });
    TDLL_Params p;
    p.t1 = dayAt(thisYear - 2, 12, 31).days();
    p.t2 = dayAt(thisYear + 1, 1, 1).days();
    TDLL_DTR r;
    ZDLLdialog_get_dtz(&r, p);
}

// ---- ZDLLdialog_get_dtz -------------------------------------------------------------------

// The range dialog as a report asks for it, over start..stop.
TDLL_DTR askRange(bool withTime, TDateTime start, TDateTime stop)
{
    // Returns the answer even after a cancel, so callers have to look at abort themselves.
    TDLL_Params p;
    p.s1 = "Podaj zakres czasu";
    p.b1 = withTime;
    p.t1 = start.days();
    p.t2 = stop.days();
    TDLL_DTR r;
    ZDLLdialog_get_dtz(&r, p);
    return r;
}

struct RangeCase
{
    const char *name;
    bool withTime;
    TDateTime start, stop;
    // Works on one control or menu entry and leaves the form open, since the test clicks OK
    // itself.
    std::function<void(QDialog &)> act;
    TDateTime expectedStart, expectedStop;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class GetRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(GetRange, ControlsAndQuickRangesMoveTheAnswer)
{
    const RangeCase &c = GetParam();
    FormDriver driver([&](QDialog &d) {
        if (d.objectName() == QLatin1String("ZR_DLL_D_YEAR")) {
            // Opened from the range dialog, the planner is in range mode, unlike the one opened
            // from the single-date dialog. The drag from 3 to 9 May therefore gives both ends.
            EXPECT_TRUE(child<qbn::YearPlanner>(d, "yp1")->rangeMode());
            dragPlanner(d, {5, 3}, {5, 9});
            click(d, "XiButton1");
            return;
        }
        EXPECT_EQ(child<QLabel>(d, "Label2")->text(), QStringLiteral("od"));
        EXPECT_EQ(child<QLabel>(d, "Label3")->text(), QStringLiteral("do"));
        c.act(d);
        click(d, "XiButton1");
    });
    const TDLL_DTR r = askRange(c.withTime, c.start, c.stop);
    EXPECT_FALSE(r.abort);
    EXPECT_EQ(shown(r.startdt), shown(c.expectedStart.days()));
    EXPECT_EQ(shown(r.stopdt), shown(c.expectedStop.days()));
}

// Triggers the quick-range entry with this caption, as a pick from the open menu.
std::function<void(QDialog &)> quick(const char *caption)
{
    // The returned function keeps only the pointer to the caption, so the caption must outlive it.
    // The string literals used here do.
    return [caption](QDialog &d) {
        click(d, "XiButton5");
        auto *menu = child<QMenu>(d, "PopupMenu1");
        for (QAction *a : menu->actions())
            if (a->text() == QString::fromUtf8(caption))
                a->trigger();
        // Triggering an action from code does not close the open menu, so it is closed explicitly
        // before the test goes on.
        menu->close();
    };
}

void stopToday(QDialog &d)
{
    click(d, "XiButton6");
    // Only the calendar's date is checked against today; the time fields are not, as they would
    // depend on the moment of the run.
    EXPECT_EQ(calendar(d, "Calendar2"), QDate::currentDate());
    // Back to a fixed stop, so the answer does not depend on the day the test runs.
    setCalendar(d, "Calendar2", QDate(2024, 2, 2));
    setSpin(d, "SpinEdit4", 3);
    setSpin(d, "SpinEdit5", 4);
    setSpin(d, "SpinEdit6", 5);
}

void datesOnly(QDialog &d)
{
    // Beyond the time fields, the quick-range button is hidden too, because those ranges are made
    // of hours.
    EXPECT_FALSE(child(d, "XiButton5")->isVisible());
    EXPECT_FALSE(child(d, "SpinEdit4")->isVisible());
    EXPECT_FALSE(child(d, "ComboBox7")->isVisible());
    EXPECT_EQ(child(d, "XiButton4")->y(), 295);
}

// Quick ranges are laid from the start's day and ignore the old stop: from 31 December, "22 - 06"
// replaces a stop in March by 1 January 05:59:59. Double clicks differ by side: on the start list
// they give the first of the month at midnight, on the stop list its last day at 23:59:59, leap
// years included. A planner range is also stretched to the end of its last day.
const RangeCase rangeCases[] = {
        RangeCase{"NightShiftOverTheNewYear", true, dayAt(2024, 12, 31, 9), dayAt(2025, 3, 3, 9), quick("22 - 06"),
                  dayAt(2024, 12, 31, 22), dayAt(2025, 1, 1, 5, 59, 59)},
        RangeCase{"DayShift", true, dayAt(2024, 5, 6, 9), dayAt(2024, 7, 3, 9), quick("6:30 - 14:30"), dayAt(2024, 5, 6, 6, 30),
                  dayAt(2024, 5, 6, 14, 29, 59)},
        RangeCase{"StopDoubleClickFebruaryLeap", true, dayAt(2024, 1, 5, 1), dayAt(2024, 6, 7, 8),
                  [](QDialog &d) { clickRow(d, "HTMListBox2", 1, true); }, dayAt(2024, 1, 5, 1), dayAt(2024, 2, 29, 23, 59, 59)},
        RangeCase{"StopDoubleClickFebruaryCommon", true, dayAt(2023, 1, 5, 1), dayAt(2023, 6, 7, 8),
                  [](QDialog &d) { clickRow(d, "HTMListBox2", 1, true); }, dayAt(2023, 1, 5, 1), dayAt(2023, 2, 28, 23, 59, 59)},
        RangeCase{"StartDoubleClickGivesTheFirst", true, dayAt(2023, 1, 5, 1), dayAt(2023, 6, 7, 8),
                  [](QDialog &d) { clickRow(d, "HTMListBox1", 3, true); }, dayAt(2023, 4, 1), dayAt(2023, 6, 7, 8)},
        RangeCase{"YearPlannerRange", true, dayAt(2024, 1, 5, 1), dayAt(2024, 1, 6, 8),
                  [](QDialog &d) { click(d, "XiButton4"); }, dayAt(2024, 5, 3), dayAt(2024, 5, 9, 23, 59, 59)},
        RangeCase{"StopTodayLeavesTheStart", true, dayAt(2024, 1, 5, 1), dayAt(2024, 1, 6, 8),
                  stopToday,
                  dayAt(2024, 1, 5, 1), dayAt(2024, 2, 2, 3, 4, 5)},
        // A range's stop lies 100 µs before midnight: the dialog shows and answers its own day.
        RangeCase{"StopAtTheDayEndStaysOnItsDay", true, dayAt(2026, 11, 1),
                  dayAt(2026, 11, 30) + (1.0 - 0.0001 / TDateTime::SecondsPerDay),
                  [](QDialog &d) {
                      // Rounding such a moment to the nearest second would give 1 December
                      // 00:00:00. The fields must cut it down to 30 November 23:59:59.
                      EXPECT_EQ(calendar(d, "Calendar2"), QDate(2026, 11, 30));
                      EXPECT_EQ(spin(d, "SpinEdit4"), 23);
                      EXPECT_EQ(spin(d, "SpinEdit6"), 59);
                  },
                  dayAt(2026, 11, 1), dayAt(2026, 11, 30, 23, 59, 59)},
        RangeCase{"DatesOnlyDropTheTimes", false, dayAt(2024, 1, 5, 1), dayAt(2024, 1, 6, 8),
                  datesOnly,
                  dayAt(2024, 1, 5), dayAt(2024, 1, 6)}};

INSTANTIATE_TEST_SUITE_P(Controls, GetRange, ::testing::ValuesIn(rangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(GetRangeDialog, QuickMenuHasElevenEntriesInThreeSeparatedGroups)
{
    QStringList entries;
    FormDriver driver([&](QDialog &d) {
        // The actions are read without opening the menu, so the entries have to exist as soon as
        // the form is shown.
        for (QAction *a : child<QMenu>(d, "PopupMenu1")->actions())
            entries << (a->isSeparator() ? QStringLiteral("|") : a->text());
        d.close();
    });
    TDLL_Params p;
    p.b1 = true;
    TDLL_DTR r;
    ZDLLdialog_get_dtz(&r, p);
    EXPECT_EQ(entries.join(QLatin1Char(',')),
              QStringLiteral("06 - 14,14 - 22,22 - 06,|,07 -15,15 - 23,23 - 07,|,6:30 - 14:30,14:30 - 22:30,"
                             "22:30 - 6:30,|,6:00 -18:00,18:00 - 6:00"));
}

TEST(GetRangeDialog, QuickRangeMovesTheWholeStopGroup)
{
    QDate stopAfter;
    FormDriver driver([&](QDialog &d) {
        // The helper returns a function, which is called here at once on this form.
        quick("23 - 07")(d);
        // Starting from 31 January the night shift ends on 1 February. The stop stood on 31 March,
        // so its calendar and its month list, where row 1 is February, both have to move.
        stopAfter = calendar(d, "Calendar2");
        EXPECT_EQ(child<QListWidget>(d, "HTMListBox2")->currentRow(), 1);
        click(d, "XiButton1");
    });
    TDLL_Params p;
    p.b1 = true;
    p.t1 = dayAt(2023, 1, 31, 9).days();
    p.t2 = dayAt(2023, 3, 31, 9).days();
    TDLL_DTR r;
    ZDLLdialog_get_dtz(&r, p);
    EXPECT_EQ(stopAfter, QDate(2023, 2, 1));
}

TEST(GetRangeDialog, StartValuesAreWrittenFirstAndCancelKeepsThem)
{
    const std::function<void(QDialog &)> closers[] = {[](QDialog &d) { click(d, "XiButton2"); },
                                                      [](QDialog &d) { d.close(); },
                                                      [](QDialog &d) { key(d, Qt::Key_Escape); }};
    for (const auto &closer : closers) {
        FormDriver driver([&](QDialog &d) {
            // Moves both ends before leaving, so the check below would notice if the fields were
            // written on a cancel.
            quick("06 - 14")(d);
            closer(d);
        });
        TDLL_Params p;
        p.b1 = true;
        // A zero start is passed through here and comes back as 0, whereas the single-date dialog
        // replaces it by the current time.
        p.t1 = 0;
        p.t2 = dayAt(2024, 1, 6, 8).days();
        // Start and stop are overwritten with the parameters before the dialog opens, so 11 and 12
        // disappear even on a cancel. The d_zero flag is left as the caller set it.
        TDLL_DTR r{11.0, 12.0, false, true};
        ZDLLdialog_get_dtz(&r, p);
        EXPECT_TRUE(r.abort);
        EXPECT_EQ(r.startdt, 0.0);
        EXPECT_EQ(r.stopdt, p.t2);
        EXPECT_TRUE(r.d_zero);
    }
}

// A stop before its start would select nothing and show an empty list with no reason: "OK" says
// why and keeps the window open; a range of one moment or one day is a range.
TEST(GetRangeDialog, AStopBeforeTheStartIsRefusedWithAMessage)
{
    struct Case
    {
        const char *name;
        bool withTime;
        TDateTime start, stop;
        bool refused;
    };
    // Equal ends are accepted. In the dates-only mode the comparison uses days alone: a start at
    // 8:00 and a stop at 7:00 on one day pass, though the same times would be refused with the
    // time fields shown.
    const Case cases[] = {
        {"OneSecondEarlier", true, dayAt(2026, 11, 30, 8), dayAt(2026, 11, 30, 7, 59, 59), true},
        {"DayEarlierDatesOnly", false, dayAt(2026, 11, 30), dayAt(2026, 11, 29), true},
        {"SameMoment", true, dayAt(2026, 11, 30, 8), dayAt(2026, 11, 30, 8), false},
        {"SameDayDatesOnlyWhateverTheHiddenTimes", false, dayAt(2026, 11, 30, 8), dayAt(2026, 11, 30, 7), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        bool openAfterOk = false;
        FormDriver driver([&](QDialog &d) {
            // The refusal opens a message over the range dialog, and this branch reads and closes
            // it.
            if (d.objectName() == QLatin1String("ZR_DLL_D_D1")) {
                messages << child<qbn::HtmlLabel>(d, "HTMLabel1")->plainText();
                click(d, "XiButton1");
                return;
            }
            // When this click returns, a message it raised has already been dismissed, so the
            // visibility read next tells whether the range dialog accepted the values.
            click(d, "XiButton1");
            openAfterOk = d.isVisible();
            // A refused dialog is still open and has to be cancelled, which is why abort is
            // expected to equal refused below.
            if (openAfterOk)
                click(d, "XiButton2");
        });
        const TDLL_DTR r = askRange(c.withTime, c.start, c.stop);
        EXPECT_EQ(openAfterOk, c.refused);
        EXPECT_EQ(r.abort, c.refused);
        EXPECT_EQ(messages, c.refused ? QStringList{QStringLiteral("Koniec zakresu czasu jest wcześniejszy niż jego początek !")}
                                      : QStringList{});
    }
}

// ---- ZDLLDGETIE ---------------------------------------------------------------------------

class FakeBrowsers : public qbn::BrowserWindowSource
{
public:
    // Takes the windows by value and keeps its own list, so the test may build it from
    // temporaries.
    explicit FakeBrowsers(QList<qbn::BrowserWindow> windows) : m_windows(std::move(windows)) {}
    QList<qbn::BrowserWindow> windows() const override { return m_windows; }

private:
    QList<qbn::BrowserWindow> m_windows;
};

class BrowserList : public ::testing::Test
{
protected:
    // The window source is shared by the whole process. Resetting it here restores the system
    // source after each test of this fixture, even when one stops early.
    void TearDown() override { qbn::setBrowserWindowSource(nullptr); }
};

TEST_F(BrowserList, WithoutBrowsersOnlyTheHeadingAndATypedAddressComesBackAsTyped)
{
    // Starts at -1 so that the expected zero rows can only come from a grid that was actually
    // read.
    int rows = -1;
    QString start, caption, headings;
    QSize size;
    QRect frame;
    FormDriver driver([&](QDialog &d) {
        auto *grid = child<QTableWidget>(d, "sg1");
        rows = grid->rowCount();
        // The headings belong to the grid's header and not to its rows, so they can be read
        // although there are no rows.
        headings = grid->horizontalHeaderItem(0)->text() + u'|' + grid->horizontalHeaderItem(1)->text();
        start = child<QLineEdit>(d, "Edit1")->text();
        caption = d.windowTitle();
        size = d.size();
        frame = d.frameGeometry();
        typeText(child<QLineEdit>(d, "Edit1"), QStringLiteral("HTTP://Intranet/Raport"));
        click(d, "XiButton1");
    });
    TDLL_IDR r;
    r.id = 99;
    ZDLLDGETIE(&r, "Strony WWW");
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(headings, QStringLiteral("Adres URL|Nazwa strony"));
    EXPECT_EQ(start, QString());
    EXPECT_EQ(caption, QStringLiteral("Strony WWW"));
    // Designed 810 x 335; on a narrower screen (the test's is 800 pixels) it keeps to the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(size.height(), 335);
    // The difference between frame and size is the window's border, which is added to the designed
    // 810 before comparing with the screen's usable width. The smaller of the two must be the
    // frame's width.
    EXPECT_EQ(frame.width(), std::min(810 + frame.width() - size.width(), area.width()));
    EXPECT_TRUE(area.contains(frame));
    // The id is reset from 99 to 0 even after OK; the answer itself travels in the texts.
    EXPECT_EQ(r.id, 0);
    // What was typed keeps its capitals; only addresses taken from the list are lower-cased.
    EXPECT_EQ(str(r.txt1), "HTTP://Intranet/Raport");
    EXPECT_EQ(str(r.txt2), "");
    EXPECT_EQ(str(r.txt3), "");
    EXPECT_EQ(str(r.txt4), "");
}

TEST_F(BrowserList, BrowsersAreListedLowerCasedAndARowClickFillsTheEdit)
{
    // The second window has no address and must not appear, so the grid's row 1 is the third
    // window given here.
    qbn::setBrowserWindowSource(std::make_unique<FakeBrowsers>(QList<qbn::BrowserWindow>{
        {QStringLiteral("HTTPS://Example.com/A"), QStringLiteral("Strona A")},
        {QString(), QStringLiteral("Pusta")},
        {QStringLiteral("http://Intranet/B"), QStringLiteral("Raport B")}}));
    struct Case
    {
        const char *name;
        std::function<void(QDialog &)> act;
        std::string address, page;
    } cases[] = {
        {"first row as it starts", [](QDialog &) {}, "https://example.com/a", "strona a"},
        {"second row clicked",
         [](QDialog &d) {
             auto *grid = child<QTableWidget>(d, "sg1");
             // This row clicks the address column and the next case the page-name column, showing
             // that a click on either cell selects the whole row.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 0)).center());
         },
         "http://intranet/b", "raport b"},
        {"typed over the second row",
         [](QDialog &d) {
             auto *grid = child<QTableWidget>(d, "sg1");
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 1)).center());
             // Typing replaces only the address. The page name still belongs to the clicked row,
             // so "raport b" is expected beside the new address.
             retype(child<QLineEdit>(d, "Edit1"), QStringLiteral("HTTP://Other"));
         },
         "HTTP://Other", "raport b"},
    };
    for (const Case &c : cases) {
        QStringList shownRows;
        QString start;
        FormDriver driver([&](QDialog &d) {
            auto *grid = child<QTableWidget>(d, "sg1");
            for (int row = 0; row < grid->rowCount(); ++row)
                shownRows << grid->item(row, 0)->text() + u'|' + grid->item(row, 1)->text();
            // Read before act: the dialog opens with the first row's address already in the edit,
            // so OK alone gives a complete answer.
            start = child<QLineEdit>(d, "Edit1")->text();
            c.act(d);
            click(d, "XiButton1");
        });
        TDLL_IDR r;
        ZDLLDGETIE(&r, "Adres");
        EXPECT_EQ(shownRows, (QStringList{QStringLiteral("https://example.com/a|strona a"),
                                          QStringLiteral("http://intranet/b|raport b")}))
            << c.name;
        EXPECT_EQ(start, QStringLiteral("https://example.com/a")) << c.name;
        EXPECT_EQ(str(r.txt1), c.address) << c.name;
        EXPECT_EQ(str(r.txt2), c.page) << c.name;
        EXPECT_EQ(str(r.txt3), "") << c.name;
    }
}

TEST_F(BrowserList, CancelAndTheBorderLeaveIdZeroAndEmptyTexts)
{
    qbn::setBrowserWindowSource(std::make_unique<FakeBrowsers>(
        QList<qbn::BrowserWindow>{{QStringLiteral("http://a"), QStringLiteral("A")}}));
    // Both ways out are tried on a list with one row, so there is an address in the edit that must
    // not be returned.
    const std::function<void(QDialog &)> closers[] = {[](QDialog &d) { click(d, "XiButton2"); },
                                                      [](QDialog &d) { d.close(); }};
    for (const auto &closer : closers) {
        FormDriver driver(closer);
        TDLL_IDR r;
        r.id = 5;
        // Leftover data in the caller's structure: a cancelled dialog must clear it, not just
        // refrain from writing.
        r.txt1 = "stale";
        ZDLLDGETIE(&r, "Adres");
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(str(r.txt1), "");
        EXPECT_EQ(str(r.txt2), "");
    }
}

TEST_F(BrowserList, ColumnsShareTheGridWidth)
{
    int first = 0, second = 0, expected = 0;
    FormDriver driver([&](QDialog &d) {
        auto *grid = child<QTableWidget>(d, "sg1");
        grid->resize(600, grid->height());
        // The space for a vertical scroll bar and 8 further pixels are taken off before the width
        // is halved. With a scroll bar of 16 pixels that is (600 - 16 - 8) / 2 = 288 for each
        // column. The bar's width is asked from the style, as it varies between platforms.
        expected = (600 - grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8) / 2;
        // Read straight after the resize, so the columns must be adjusted as part of it and not at
        // some later event.
        first = grid->columnWidth(0);
        second = grid->columnWidth(1);
        d.close();
    });
    TDLL_IDR r;
    ZDLLDGETIE(&r, "Adres");
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
}

} // namespace

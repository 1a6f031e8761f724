/*
 * Drives a combo box of time ranges the way an operator and the owning code would, and checks the
 * resulting start and stop, the captions and the number of OnChange events. A hand-set clock fixes
 * what "today" means, a scripted dialog answers the custom entry, and an ini file in a temporary
 * folder holds saved ranges. The shared fixture wires these to one selector; its pick() goes
 * through the popup list, so a test can tell a user's choice from a change made by code, which
 * must stay silent. Tests that need another policy or a second selector build their own.
 */
#include "framework/widgets/tdtselector.h"

#include "framework/helpers/tinifile.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

using namespace Qt::StringLiterals;
using fw::TDTSelector;
using fw::TimeRangeSelection;
using R = TimeRangeSelection;

namespace {

// Midnight at the start of the day. Expected range ends that cover a whole day are written as this
// value plus R::DayEnd.
TDateTime date(int y, int m, int d)
{
    return TDateTime::encodeDate(y, m, d);
}

// startsSeen and comboSignals start empty for each test, because googletest builds a fresh fixture
// every time. Tests read startsSeen.size() as the number of OnChange events so far.
class TDTSelectorTest : public ::testing::Test
{
protected:
    TDTSelectorTest()
    {
        window.resize(400, 60);
        combo->setGeometry(10, 10, 300, 20);
        selector.setDialog(&dialog);
        selector.setLocalIni(&ini);
        selector.Setup(combo, 3, 0);
        // Reading DTStart() inside the handler pins the order: if the signal came before the new
        // range was stored, startsSeen would hold the old start and the checks on its last entry
        // would fail.
        QObject::connect(&selector, &TDTSelector::OnChange, [this](QComboBox *sender) {
            EXPECT_EQ(sender, combo);
            // The owner reads the new range in its handler.
            startsSeen << selector.DTStart();
        });
        // Connected after Setup, so only index changes made by the test itself are counted.
        QObject::connect(combo, &QComboBox::currentIndexChanged, [this] { ++comboSignals; });
        window.show();
    }

    // What an operator does: open the list, move to the entry, press Enter.
    void pick(int entry)
    {
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        // This only moves the highlight in the list; the combo's own index changes when Return is
        // pressed.
        view->setCurrentIndex(view->model()->index(entry, 0));
        // Return commits the highlighted entry even if it is the current one. The combo then emits
        // activated but not currentIndexChanged, which is why choosing the same entry twice can be
        // tested through this path.
        QTest::keyClick(view, Qt::Key_Return);
    }

    // Reads the captions from the item role just after Qt::UserRole, where these tests also look
    // up single entries.
    QStringList shownCaptions() const
    {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list << combo->itemData(i, Qt::UserRole + 1).toString();
        return list;
    }

    // Members are built in this order and destroyed in reverse. The clock must exist before the
    // selector that is built on it, the folder before the ini file inside it, and the window
    // before the combo it owns. The selector goes first at the end, while its combo, dialog and
    // ini are still there. The date makes May 2024 the current month and 2023 the previous year.
    ManualClock clock{TDateTime::encode(2024, 5, 17, 10, 30, 0)};
    ScriptedDialog dialog;
    TempFolder folder;
    TIniFile ini{folder.filePath(u"TarvoVidaSVSetsLSets.ini"_s)};
    QList<TDateTime> startsSeen;
    int comboSignals = 0;
    QWidget window;
    QComboBox *combo = new QComboBox(&window);
    TDTSelector selector{clock};
};

TEST_F(TDTSelectorTest, SetupFillsNothingAndStylesTheCombo)
{
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->font().family(), u"Arial"_s);
    EXPECT_EQ(combo->font().pointSize(), 9);
    EXPECT_FALSE(combo->hasFrame());
}

TEST_F(TDTSelectorTest, ChangesFromCodeAreSilent)
{
    // Setup left the combo empty, so this first call is also what fills the list.
    selector.SetBM();
    EXPECT_EQ(combo->count(), 18);
    EXPECT_EQ(combo->currentIndex(), R::CurrentMonth);
    EXPECT_EQ(selector.DTStart(), date(2024, 5, 1));
    EXPECT_EQ(shownCaptions(), selector.selection().captions());
    EXPECT_EQ(combo->currentText(), u"Bieżący miesiac (Maj 2024)"_s);

    selector.SetBR();
    EXPECT_EQ(selector.DTStart(), date(2024, 1, 1));
    // Setting a custom range from code selects the Custom entry without opening the dialog, as the
    // empty call list below confirms.
    selector.SetZ(date(2024, 2, 3), date(2024, 2, 9));
    EXPECT_EQ(combo->currentIndex(), R::Custom);
    selector.SetOff();
    EXPECT_FALSE(selector.FActive());
    selector.SetNone();
    selector.OnClickHeader(combo);

    EXPECT_TRUE(startsSeen.isEmpty());
    EXPECT_EQ(comboSignals, 0) << "the combo's own change signals stay quiet too";
    EXPECT_EQ(dialog.calls().size(), 0);
}

TEST_F(TDTSelectorTest, EachUserChoiceCallsTheOwnerOnceWithTheNewRange)
{
    selector.SetBM();
    // Besides selecting 2023, this changes the year the month entries refer to. January + 2 is
    // March, so the next choice starts on 2023-03-01 although the clock says 2024.
    pick(R::PreviousYear);
    ASSERT_EQ(startsSeen.size(), 1);
    EXPECT_EQ(startsSeen.last(), date(2023, 1, 1));
    EXPECT_EQ(combo->currentIndex(), R::PreviousYear);

    // The month entries now mean last year's months, and their captions say so.
    EXPECT_TRUE(combo->itemData(R::January + 2, Qt::UserRole + 1).toString().endsWith(u"(2023)"_s));
    pick(R::January + 2);
    ASSERT_EQ(startsSeen.size(), 2);
    EXPECT_EQ(startsSeen.last(), date(2023, 3, 1));

    // Brings the month entries back to 2024. It is a choice of its own, so the two picks here
    // raise the event count from 2 to 4.
    pick(R::CurrentYear);
    pick(R::January + 1);
    ASSERT_EQ(startsSeen.size(), 4);
    EXPECT_EQ(selector.DTStart(), date(2024, 2, 1));
    EXPECT_EQ(selector.DTStop(), date(2024, 2, 29) + R::DayEnd) << "leap February";

    // Choosing the entry already shown is still a choice.
    pick(R::January + 1);
    EXPECT_EQ(startsSeen.size(), 5);

    // Keys on the closed combo are choices as well.
    combo->setFocus();
    // Up moves one entry back, from February (January + 1) to January, hence the start of
    // 2024-01-01 below.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(startsSeen.size(), 6);
    EXPECT_EQ(selector.DTStart(), date(2024, 1, 1));
}

TEST_F(TDTSelectorTest, FilterOffChoiceKeepsTheRangeAndTurnsTheFilterOff)
{
    selector.SetBM();
    // The owner is told once that the filter went off, while the start stays at 1 May, so the
    // range is still there to be read.
    pick(R::FilterOff);
    EXPECT_EQ(startsSeen.size(), 1);
    EXPECT_FALSE(selector.FActive());
    EXPECT_EQ(selector.DTStart(), date(2024, 5, 1));
}

TEST_F(TDTSelectorTest, WithoutTheFilterOffEntryNothingTurnsTheFilterOff)
{
    // Set before SetBM, which fills the list, so the list is built with 17 entries instead of 18.
    selector.setHideRes(true);
    selector.SetBM();
    EXPECT_EQ(combo->count(), 17);
    // With no such entry to select, the combo ends up with no current entry, yet the filter stays
    // active and the range is untouched.
    selector.SetOff();
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(selector.FActive());
    EXPECT_EQ(selector.DTStart(), date(2024, 5, 1));
}

// dateOnly decides which dialog operation is expected. The answer pair is what the scripted dialog
// returns; start and stop are what the selector must make of it.
struct CustomCase
{
    const char *name;
    bool dateOnly;
    const char *operation;
    TDateTime answerStart, answerStop;
    TDateTime start, stop;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CustomCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CustomCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface is used because the fixture already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class CustomRange : public TDTSelectorTest, public ::testing::WithParamInterface<CustomCase>
{
};

TEST_P(CustomRange, IsAskedForThroughTheFacade)
{
    const CustomCase &c = GetParam();
    selector.setDateOnly(c.dateOnly);
    selector.SetBM();
    // The answer has to be queued before the choice, since the dialog is asked while pick() is
    // still running.
    dialog.answer(QLatin1StringView(c.operation), TZR_DTR{c.answerStart, c.answerStop});
    pick(R::Custom);

    ASSERT_EQ(dialog.callCount(QLatin1StringView(c.operation)), 1);
    const ScriptedDialog::Call call = dialog.calls(QLatin1StringView(c.operation)).first();
    EXPECT_EQ(call.texts.value(0), u"Podaj zakres czasu"_s);
    EXPECT_EQ(call.values.value(0).toDouble(), date(2024, 5, 1).days()) << "starts from the range shown";
    EXPECT_EQ(selector.DTStart(), c.start);
    EXPECT_EQ(selector.DTStop(), c.stop);
    EXPECT_EQ(startsSeen.size(), 1);
    EXPECT_TRUE(combo->itemData(R::Custom, Qt::UserRole + 1).toString().contains(u"2024-03-08"_s));

    // Cancelled twice: the range stays, and each choice still reaches the owner.
    dialog.cancel(QLatin1StringView(c.operation)).cancel(QLatin1StringView(c.operation));
    pick(R::Custom);
    pick(R::Custom);
    EXPECT_EQ(selector.DTStart(), c.start);
    EXPECT_EQ(selector.DTStop(), c.stop);
    // One answered choice and two cancelled ones make three events.
    EXPECT_EQ(startsSeen.size(), 3);
}

// With dates only, an answer of 8 March at midnight becomes the end of that day. With times, 14:30
// stays 14:30 and is only carried to the end of its second by R::secondEnd. The lambda turns the
// names into test name suffixes, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, CustomRange,
    ::testing::Values(CustomCase{"DatesOnly", true, "GetDateZ", date(2024, 3, 4), date(2024, 3, 8), date(2024, 3, 4),
                                 date(2024, 3, 8) + R::DayEnd},
                      CustomCase{"DatesAndTimes", false, "GetDateTimeZ", TDateTime::encode(2024, 3, 4, 6, 0),
                                 TDateTime::encode(2024, 3, 8, 14, 30), TDateTime::encode(2024, 3, 4, 6, 0),
                                 R::secondEnd(TDateTime::encode(2024, 3, 8, 14, 30))}),
    [](const ::testing::TestParamInfo<CustomCase> &info) { return std::string(info.param.name); });

// The date dialog shows a month's range as ending 23:59:59 of its last day, and answers so when
// left as it was: OK then keeps the range where it was, not a second short nor on the next day.
TEST_F(TDTSelectorTest, CustomRangeLeftAsShownKeepsTheMonthsEnd)
{
    selector.SetBM();
    // January + 10 is November, a month of 30 days.
    pick(R::January + 10);
    ASSERT_EQ(selector.DTStop(), date(2024, 11, 30) + R::DayEnd);
    dialog.answer(u"GetDateTimeZ"_s, TZR_DTR{date(2024, 11, 1), TDateTime::encode(2024, 11, 30, 23, 59, 59)});
    pick(R::Custom);
    const ScriptedDialog::Call call = dialog.calls(u"GetDateTimeZ"_s).first();
    EXPECT_EQ(TDateTime(call.values.value(1).toDouble()).toQDateTime(),
              QDateTime(QDate(2024, 11, 30), QTime(23, 59, 59, 999)))
        << "the dialog is opened on the last millisecond of 30 November";
    EXPECT_EQ(selector.DTStart(), date(2024, 11, 1));
    EXPECT_EQ(selector.DTStop(), date(2024, 11, 30) + R::DayEnd);
}

TEST_F(TDTSelectorTest, CustomRangeWithNoRangeYetStartsFromTodayAndWithoutAFacadeIsCancelled)
{
    selector.setDialog(nullptr);
    selector.SetNone();
    pick(R::Custom);
    // Both ends are midnight of the clock's day: the 10:30 is dropped, and the stop is not moved
    // to the end of the day. The owner still gets its event, although no dialog could be asked.
    EXPECT_EQ(selector.DTStart(), date(2024, 5, 17));
    EXPECT_EQ(selector.DTStop(), date(2024, 5, 17));
    EXPECT_EQ(startsSeen.size(), 1);
}

TEST_F(TDTSelectorTest, ClickShowsTodaysCaptions)
{
    selector.SetBM();
    // Five minutes into a new month, so the captions for today and for the current month both have
    // to change, while the stored range still belongs to May.
    clock.set(TDateTime::encode(2024, 6, 1, 0, 5, 0));
    QTest::mouseClick(combo, Qt::LeftButton);
    EXPECT_TRUE(combo->itemData(R::Today, Qt::UserRole + 1).toString().contains(u"(2024-06-01)"_s));
    EXPECT_TRUE(combo->itemData(R::CurrentMonth, Qt::UserRole + 1).toString().contains(u"(Czerwiec 2024)"_s));
    EXPECT_EQ(combo->currentIndex(), R::CurrentMonth);
    EXPECT_EQ(selector.DTStart(), date(2024, 5, 1)) << "a click computes no range";
    // The click opened the list, so it is closed again before the last check.
    combo->hidePopup();
    EXPECT_TRUE(startsSeen.isEmpty());
}

TEST_F(TDTSelectorTest, SavedRangeLoadsSilentlyAndABadStoredDateChangesNothing)
{
    selector.SetBM();
    pick(R::January + 1);
    selector.DTSave(u"10"_s, 1);

    // A second selector on the same ini file shows that the range travels through the file and not
    // through shared state.
    TDTSelector other(clock);
    QComboBox otherCombo;
    other.setLocalIni(&ini);
    other.Setup(&otherCombo, 3, 0);
    int otherEvents = 0;
    QObject::connect(&other, &TDTSelector::OnChange, [&] { ++otherEvents; });
    ASSERT_TRUE(other.DTLoad(u"10"_s, 1));
    EXPECT_EQ(otherCombo.count(), 18);
    EXPECT_EQ(otherCombo.currentIndex(), R::January + 1);
    EXPECT_EQ(other.DTStart(), date(2024, 2, 1));
    EXPECT_EQ(other.DTStop(), selector.DTStop());
    EXPECT_EQ(otherEvents, 0);

    // 30 February does not exist, so this stop cannot be read as a date. The section is the first
    // argument of DTSave and the key ends in its second, which makes this the entry saved above.
    ini.WriteString(u"10"_s, u"dts_dtstop1"_s, u"202402302359"_s);
    // Moves away from the saved February range first; otherwise a failed load that still changed
    // the selection could go unnoticed.
    other.SetBM();
    auto captions = [&] {
        QStringList list;
        for (int i = 0; i < otherCombo.count(); ++i)
            list << otherCombo.itemData(i, Qt::UserRole + 1).toString();
        return list;
    };
    const QStringList before = captions();
    EXPECT_FALSE(other.DTLoad(u"10"_s, 1));
    EXPECT_EQ(captions(), before);
    EXPECT_EQ(otherCombo.currentIndex(), R::CurrentMonth);
    EXPECT_EQ(other.DTStart(), date(2024, 5, 1));
    EXPECT_EQ(otherEvents, 0);
}

// The fixture's ini file is still open, so its empty section list shows that DTSave did not write
// to it after being detached.
TEST_F(TDTSelectorTest, WithoutALocalIniNothingIsSavedOrLoaded)
{
    selector.setLocalIni(nullptr);
    selector.SetBM();
    selector.DTSave(u"10"_s, 1);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(selector.DTLoad(u"10"_s, 1));
}

// ---- the custom entry by policy -------------------------------------------------------------

struct PolicyCustomCase
{
    const char *name;
    TDTSelector::Policy policy;
    // The range before the choice; a zero start asks for SetZ(0, 0), anything else SetZ(start, stop).
    TDateTime startBefore, stopBefore;
    // Also decides whether an answer is queued: zero means the dialog must not be asked at all.
    int dialogCalls;
    TDateTime start, stop;
};

void PrintTo(const PolicyCustomCase &c, std::ostream *os)
{
    *os << c.name;
}

// Does not build on the fixture above, whose selector is created without naming a policy; here the
// policy is passed to the constructor for each case.
class CustomEntryByPolicy : public ::testing::TestWithParam<PolicyCustomCase>
{
};

TEST_P(CustomEntryByPolicy, AsksOnlyInTheProgram)
{
    const PolicyCustomCase &c = GetParam();
    ManualClock clock{TDateTime::encode(2024, 5, 17, 10, 30, 0)};
    ScriptedDialog dialog;
    if (c.dialogCalls > 0)
        dialog.answer(u"GetDateTimeZ"_s, TZR_DTR{date(2024, 3, 4), date(2024, 3, 8)});
    QComboBox combo;
    TDTSelector selector(clock, nullptr, c.policy);
    selector.setDialog(&dialog);
    selector.Setup(&combo, 3, 0);
    QList<TDateTime> stops;
    QObject::connect(&selector, &TDTSelector::OnChange, [&] { stops << selector.DTStop(); });
    selector.SetZ(c.startBefore, c.stopBefore);

    // Changing the index from code does not emit activated, so the signal is sent by hand to stand
    // for the user's choice. No window or popup is needed this way. The single stop expected below
    // also proves that neither SetZ nor this line reaches the owner.
    combo.setCurrentIndex(R::Custom);
    emit combo.activated(R::Custom);

    EXPECT_EQ(dialog.calls().size(), c.dialogCalls);
    EXPECT_EQ(selector.DTStart(), c.start);
    EXPECT_EQ(selector.DTStop(), c.stop);
    EXPECT_EQ(combo.currentIndex(), R::Custom);
    EXPECT_EQ(stops, QList<TDateTime>{c.stop}) << "the owner hears of the choice once, after the range";
}

const TDateTime may3 = TDateTime::encodeDate(2024, 5, 3);
const TDateTime may9 = TDateTime::encodeDate(2024, 5, 9);
// The day shown by the test's clock, which the library policy puts in place of an empty end.
const TDateTime may17 = TDateTime::encodeDate(2024, 5, 17);

// Only the program policy replaces 3 to 9 May with the dialog's answer. The library policy keeps a
// full range as it is and fills each empty end separately: with a start of 3 May and no stop, the
// range becomes 3 to 17 May, ending at midnight and not at the end of the day.
INSTANTIATE_TEST_SUITE_P(
    Policies, CustomEntryByPolicy,
    ::testing::Values(
        PolicyCustomCase{"ProgramAsks", TDTSelector::Policy::Program, may3, may9, 1, TDateTime::encodeDate(2024, 3, 4),
                         R::secondEnd(TDateTime::encodeDate(2024, 3, 8))},
        PolicyCustomCase{"LibraryKeepsTheRange", TDTSelector::Policy::FormsLibrary, may3, may9 + R::DayEnd, 0, may3,
                         may9 + R::DayEnd},
        PolicyCustomCase{"LibraryEmptyEndsBecomeToday", TDTSelector::Policy::FormsLibrary, TDateTime(), TDateTime(),
                         0, may17, may17},
        PolicyCustomCase{"LibraryEmptyStopBecomesToday", TDTSelector::Policy::FormsLibrary, may3, TDateTime(), 0,
                         may3, may17}),
    [](const ::testing::TestParamInfo<PolicyCustomCase> &info) { return std::string(info.param.name); });

TEST(TDTSelectorPolicy, LibrarySelectorStartsOnTheCurrentMonthInDatesAndKeepsNothing)
{
    ManualClock clock{TDateTime::encode(2024, 2, 10, 8, 0, 0)};
    TempFolder folder;
    TIniFile ini{folder.filePath(u"local.ini"_s)};
    QComboBox combo;
    TDTSelector selector(clock, nullptr, TDTSelector::Policy::FormsLibrary);
    selector.setLocalIni(&ini);
    EXPECT_TRUE(selector.DateOnly());
    // The range is there before Setup or any Set call, so the constructor has already computed it
    // from the clock: 10 February gives 1 to 29 February in leap year 2024.
    EXPECT_EQ(selector.DTStart(), date(2024, 2, 1));
    EXPECT_EQ(selector.DTStop(), date(2024, 2, 29) + R::DayEnd);

    selector.Setup(&combo, 3, 0);
    selector.SetBM();
    EXPECT_EQ(combo.currentIndex(), R::CurrentMonth);
    // Dates without their times.
    EXPECT_EQ(selector.RangeAsStr(), u"Zakres czasu od 2024-02-01(Cz) do 2024-02-29(Cz)"_s);
    // An ini file is attached here, unlike in the test without one, so it is the policy that keeps
    // anything from being saved or loaded.
    selector.DTSave(u"10"_s, 1);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(selector.DTLoad(u"10"_s, 1));
}

} // namespace

// The forms library's own copy of the shared controls, where it differs from the program's.
#include "framework/widgets/tdtselector.h"
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/txibutton.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Stops the build if the headers were not compiled as the forms copy, since the checks below hold
// for that copy alone.
static_assert(TARVO_WIDGETS_FORMS_COPY == 1);

// The library's time-range selector keeps nothing in ini files, asks no dialog and has no SetNone.
template <class S>
concept ProgramOnlySelector = requires(S &s) {
    s.SetNone();
} || requires(S &s) { s.setLocalIni(nullptr); } || requires(S &s) { s.setDialog(nullptr); } || requires(S &s) {
    s.DTLoad(QString(), 1);
};
// The concept is true as soon as one of the four calls compiles, so its negation demands that the
// selector has none of them.
static_assert(!ProgramOnlySelector<qbn::TDTSelector>);

TEST(QbnWidgets, StyleSevenIsNeoRed)
{
    qbn::TXiButton b;
    b.setstyl(7);
    EXPECT_EQ(b.colorScheme(), qbn::csNeoRed);
    b.setstyl(2);
    EXPECT_EQ(b.colorScheme(), qbn::csNeoSky);
}

TEST(QbnWidgets, FilterPanelKeepsTheHintAndShowsAZeroId)
{
    qbn::TMultiFiltr p;
    p.flabel1()->setToolTip(u"stara"_s);
    // The old hint is set first, so finding it afterwards shows that setting a filter leaves it
    // alone.
    p.set_filtr(u"Piła"_s, 5);
    EXPECT_EQ(p.flabel1()->toolTip(), u"stara"_s);
    p.reset_filtr();
    // An id of 0 counts as a real filter: the text appears and the button takes the rose scheme.
    p.ustaw_filtr(1, u"Zmiana 1"_s, 0);
    EXPECT_EQ(p.filtr_txt(), u"Zmiana 1"_s);
    EXPECT_EQ(p.idd(), 0);
    EXPECT_EQ(p.Fbutton2()->colorScheme(), qbn::csNeoRose);
}

TEST(QbnWidgets, TimeRangeSelectorStartsOnTheMonthAndItsCustomEntryAsksNothing)
{
    using R = qbn::TimeRangeSelection;
    // The tenth of February 2023 gives a month of 28 days, so the range runs from the first to the
    // end of the 28th.
    ManualClock clock{TDateTime::encode(2023, 2, 10, 8, 0, 0)};
    QComboBox combo;
    qbn::TDTSelector selector(clock);
    EXPECT_EQ(selector.policy(), R::Policy::FormsLibrary);
    EXPECT_TRUE(selector.DateOnly());
    EXPECT_EQ(selector.DTStart(), TDateTime::encodeDate(2023, 2, 1));
    EXPECT_EQ(selector.DTStop(), TDateTime::encodeDate(2023, 2, 28) + R::DayEnd);

    selector.Setup(&combo, 0, 0);
    selector.SetBM();
    int changes = 0;
    // Connected after Setup and SetBM, so only the custom choice is counted.
    QObject::connect(&selector, &qbn::TDTSelector::OnChange, [&] { ++changes; });
    combo.setCurrentIndex(R::Custom);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // by hand.
    emit combo.activated(R::Custom);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo.currentIndex(), R::Custom);
    EXPECT_EQ(selector.DTStart(), TDateTime::encodeDate(2023, 2, 1));
    EXPECT_EQ(selector.DTStop(), TDateTime::encodeDate(2023, 2, 28) + R::DayEnd);
}

} // namespace

// The forms library's own copy of the shared controls, where it differs from the program's.
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/txibutton.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

static_assert(TARVO_WIDGETS_FORMS_COPY == 1);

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
    p.set_filtr(u"Piła"_s, 5);
    EXPECT_EQ(p.flabel1()->toolTip(), u"stara"_s);
    p.reset_filtr();
    p.ustaw_filtr(1, u"Zmiana 1"_s, 0);
    EXPECT_EQ(p.filtr_txt(), u"Zmiana 1"_s);
    EXPECT_EQ(p.idd(), 0);
    EXPECT_EQ(p.Fbutton2()->colorScheme(), qbn::csNeoRose);
}

} // namespace

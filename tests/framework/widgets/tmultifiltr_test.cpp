/*
 * Checks a filter panel made of a caption button, an X button and a coloured frame with a label.
 * Tests set a filter through set_filtr() or ustaw_filtr(), then read it back from the panel and
 * from its inner widgets, found by object name. Removing a filter and enabling the buttons are
 * separate steps, and the signal tests rely on the X button clearing the filter before the owner
 * hears of the click.
 */
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/txibutton.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using fw::TMultiFiltr;
using fw::TXiButton;

namespace {

class TMultiFiltrTest : public ::testing::Test
{
protected:
    // Gives null when there is no child of that name, which the first test rules out before it
    // uses the parts.
    TXiButton *button(const char *name) { return panel.findChild<TXiButton *>(QLatin1StringView(name)); }
    QFrame *shape() { return panel.findChild<QFrame *>(u"fshape"_s); }
    QLabel *label() { return panel.findChild<QLabel *>(u"flabel1"_s); }
    QString frameColor() { return shape()->palette().color(QPalette::Window).name(); }

    TMultiFiltr panel;
};

TEST_F(TMultiFiltrTest, NewPanelIsLaidOutWithNoFilter)
{
    EXPECT_EQ(panel.size(), QSize(200, 20));
    ASSERT_NE(button("Fbutton1"), nullptr);
    ASSERT_NE(button("Fbutton2"), nullptr);
    ASSERT_NE(shape(), nullptr);
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(button("Fbutton1")->geometry(), QRect(1, 0, 75, 20));
    EXPECT_EQ(button("Fbutton1")->caption(), u"....."_s);
    EXPECT_EQ(button("Fbutton2")->geometry(), QRect(75, 0, 17, 20));
    EXPECT_EQ(button("Fbutton2")->caption(), u"X"_s);
    EXPECT_EQ(button("Fbutton2")->toolTip(), u"Usuń filtr"_s);
    for (const char *name : {"Fbutton1", "Fbutton2"}) {
        EXPECT_EQ(button(name)->colorScheme(), fw::csNeoDesert);
        EXPECT_FALSE(button(name)->tabStop());
    }
    // The frame starts one pixel inside the X button, at 75 + 17 - 1 = 91, and its width is 200 -
    // 75 - 17 = 108. The label sits 3 pixels further in, at 94.
    EXPECT_EQ(shape()->geometry(), QRect(91, 0, 108, 20));
    EXPECT_EQ(label()->pos(), QPoint(94, 3));
    EXPECT_EQ(frameColor(), u"#ffffff"_s);
    EXPECT_EQ(panel.FCaption(), u"....."_s);
    EXPECT_EQ(panel.FWidth(), 75);
    EXPECT_EQ(panel.idd(), 0);
    EXPECT_FALSE(panel.filtr_on());
}

// The label keeps the markup, while filtr_txt() returns the text without its tags.
TEST_F(TMultiFiltrTest, SetFiltrShowsTheFilter)
{
    panel.set_filtr(u"<b>Piła</b> <font color=\"clRed\">A1</font>"_s, 5);
    EXPECT_EQ(panel.idd(), 5);
    EXPECT_TRUE(panel.filtr_on());
    EXPECT_EQ(panel.filtr_txt(), u"Piła A1"_s);
    EXPECT_EQ(frameColor(), u"#ffffaa"_s);
    EXPECT_EQ(button("Fbutton2")->colorScheme(), fw::csNeoRose);
    EXPECT_TRUE(label()->text().contains(u"<b>Piła</b>"_s));
    EXPECT_EQ(label()->toolTip(), label()->text());
}

TEST_F(TMultiFiltrTest, EmptyTextAndZeroIdLeaveAShownFilterAlone)
{
    panel.set_filtr(u"Piła"_s, 5);
    panel.set_filtr(QString(), 0);
    EXPECT_EQ(panel.idd(), 5);
    EXPECT_EQ(panel.filtr_txt(), u"Piła"_s);
}

// The id alone is enough to store and colour the filter, but filtr_on() stays false without text.
// Only an empty text together with id 0 is ignored.
TEST_F(TMultiFiltrTest, EmptyTextWithAnIdShowsAnEmptyFilter)
{
    panel.set_filtr(QString(), 7);
    EXPECT_EQ(panel.idd(), 7);
    EXPECT_EQ(frameColor(), u"#ffffaa"_s);
    EXPECT_FALSE(panel.filtr_on());
}

// Modes 1 and 2 show the filter if the id is not 0, and mode 2 also disables both buttons. The old
// tooltip must survive, unlike with set_filtr(), which sets it to the label's text.
TEST_F(TMultiFiltrTest, UstawFiltrByMode)
{
    const struct
    {
        const char *name;
        quint8 mode;
        int sidd;
        bool shown, enabled;
    } cases[] = {
        {"Mode1", 1, 3, true, true},
        {"Mode2DisablesButtons", 2, 3, true, false},
        {"OtherModeDoesNothing", 3, 3, false, true},
        {"ZeroIdDoesNothing", 1, 0, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each row, as the disabled buttons of mode 2 would carry over to the
        // next.
        TMultiFiltr p;
        p.flabel1()->setToolTip(u"stara"_s);
        p.ustaw_filtr(c.mode, u"Zmiana 1"_s, c.sidd);
        EXPECT_EQ(p.idd(), c.shown ? c.sidd : 0);
        EXPECT_EQ(p.filtr_txt(), c.shown ? u"Zmiana 1"_s : QString());
        EXPECT_EQ(p.Fbutton2()->colorScheme(), c.shown ? fw::csNeoRose : fw::csNeoDesert);
        EXPECT_EQ(p.Fbutton1()->isEnabled(), c.enabled);
        EXPECT_EQ(p.Fbutton2()->isEnabled(), c.enabled);
        EXPECT_EQ(p.flabel1()->toolTip(), u"stara"_s);
    }
}

// reset_filtr() clears the id, text and colours but does not undo the disabling of mode 2;
// SetEnable() has to be called for that.
TEST_F(TMultiFiltrTest, ResetKeepsButtonsDisabledUntilSetEnable)
{
    panel.ustaw_filtr(2, u"Zmiana 1"_s, 3);
    panel.reset_filtr();
    EXPECT_EQ(panel.idd(), 0);
    EXPECT_FALSE(panel.filtr_on());
    EXPECT_EQ(frameColor(), u"#ffffff"_s);
    EXPECT_EQ(button("Fbutton2")->colorScheme(), fw::csNeoDesert);
    EXPECT_FALSE(button("Fbutton1")->isEnabled());
    EXPECT_FALSE(button("Fbutton2")->isEnabled());
    panel.SetEnable();
    EXPECT_TRUE(button("Fbutton1")->isEnabled());
    EXPECT_TRUE(button("Fbutton2")->isEnabled());
}

// Widening from 75 to 120 moves the parts after the button by 45, and the frame gives up the same
// 45, so its right edge stays in place.
TEST_F(TMultiFiltrTest, FirstButtonWidthMovesTheRest)
{
    panel.setFWidth(120);
    EXPECT_EQ(button("Fbutton1")->width(), 120);
    EXPECT_EQ(button("Fbutton2")->x(), 120);
    EXPECT_EQ(shape()->x(), 136);
    EXPECT_EQ(shape()->width(), 108 - 45);
    EXPECT_EQ(label()->x(), 139);
    panel.setFCaption(u"Maszyna"_s);
    EXPECT_EQ(button("Fbutton1")->caption(), u"Maszyna"_s);
}

TEST_F(TMultiFiltrTest, ResizeKeepsHeightAndStretchesTheFrame)
{
    // Qt holds back the resize event of a hidden widget until it is shown, so the panel must be
    // visible for the layout to follow at once.
    panel.show();
    panel.resize(300, 50);
    EXPECT_EQ(panel.height(), 20);
    EXPECT_EQ(shape()->width(), 300 - 75 - 17);
}

TEST_F(TMultiFiltrTest, ClicksReachTheOwnerAfterTheXButtonRemovesTheFilter)
{
    TMultiFiltr *b1Sender = nullptr;
    TMultiFiltr *b2Sender = nullptr;
    // Starts at -1, so the 0 expected later proves both that the handler ran and that the filter
    // was already gone by then.
    int iddAtB2 = -1;
    QObject::connect(&panel, &TMultiFiltr::OnB1Click, [&](TMultiFiltr *s) { b1Sender = s; });
    QObject::connect(&panel, &TMultiFiltr::OnB2Click, [&](TMultiFiltr *s) {
        b2Sender = s;
        iddAtB2 = s->idd();
    });
    panel.set_filtr(u"Piła"_s, 5);
    QTest::mouseClick(button("Fbutton1"), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(b1Sender, &panel);
    EXPECT_EQ(panel.idd(), 5);
    QTest::mouseClick(button("Fbutton2"), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(b2Sender, &panel);
    EXPECT_EQ(iddAtB2, 0);
    EXPECT_FALSE(panel.filtr_on());
}

} // namespace

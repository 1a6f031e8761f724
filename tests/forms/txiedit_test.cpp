/*
 * Checks how an edit's Base and Text palette colours follow its style and its focus. Focus changes
 * are made by sending the events straight to an edit that is never shown, so no window has to be
 * active, and the colours are read back from the palette as lower-case #rrggbb names. Each test
 * builds its own edit, so no colour carries over from one test to the next.
 */
#include "forms/dialogs/txiedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>

using namespace Qt::StringLiterals;
using qbn::TxiEdit;

namespace {

QString base(const TxiEdit &e)
{
    return e.palette().color(QPalette::Base).name();
}

QString text(const TxiEdit &e)
{
    return e.palette().color(QPalette::Text).name();
}

// sendEvent delivers before it returns, so the palette can be read on the next line. The reason
// matters on FocusOut, where a popup or a window switch is not a real leave.
void focus(TxiEdit &e, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent ev(type, reason);
    QApplication::sendEvent(&e, &ev);
}

TEST(TxiEdit, NewEditIsWhiteAndPaleYellowWhileFocused)
{
    TxiEdit e;
    EXPECT_EQ(e.fstyl(), 0);
    EXPECT_EQ(base(e), u"#ffffff"_s);
    EXPECT_EQ(text(e), u"#000000"_s);
    focus(e, QEvent::FocusIn);
    EXPECT_EQ(base(e), u"#ffffca"_s);
    EXPECT_EQ(text(e), u"#000000"_s);
    focus(e, QEvent::FocusOut);
    EXPECT_EQ(base(e), u"#ffffff"_s);
    EXPECT_EQ(text(e), u"#000000"_s);
}

// Colours as #rrggbb of the 00BBGGRR values.
TEST(TxiEdit, StylesColourTheEditByFocus)
{
    const struct
    {
        int styl;
        const char *color, *colorEnter, *fontColor, *fontColorEnter;
    } cases[] = {
        {0, "#ffffff", "#ffffca", "#000000", "#000000"}, {1, "#ebebeb", "#ffffca", "#000000", "#0000ff"},
        {2, "#dfffff", "#dfffff", "#000000", "#800000"}, {3, "#dfffff", "#dfffff", "#0000ff", "#ff0000"},
        {4, "#ffffbf", "#ebfe9e", "#000000", "#000000"}, {5, "#ffffbf", "#ebfe9e", "#000000", "#000080"},
        {6, "#a6ffa6", "#79ff79", "#000000", "#000000"}, {7, "#400000", "#400000", "#00ff00", "#00ffff"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.styl);
        TxiEdit e;
        e.setstyl(c.styl);
        EXPECT_EQ(base(e), QLatin1StringView(c.color));
        // setstyl() paints only the background at once. The font colour waits for a focus change:
        // style 7 still has black text here and gets #00ff00 only after FocusOut.
        EXPECT_EQ(text(e), u"#000000"_s);
        focus(e, QEvent::FocusIn);
        EXPECT_EQ(base(e), QLatin1StringView(c.colorEnter));
        EXPECT_EQ(text(e), QLatin1StringView(c.fontColorEnter));
        focus(e, QEvent::FocusOut);
        EXPECT_EQ(base(e), QLatin1StringView(c.color));
        EXPECT_EQ(text(e), QLatin1StringView(c.fontColor));
        EXPECT_EQ(e.fstyl(), 0);
    }
}

TEST(TxiEdit, StyleAboveSevenKeepsTheColoursAndRepaintsTheBackground)
{
    TxiEdit e;
    e.setstyl(6);
    // Red stands in for a foreign background, so the return to #a6ffa6 proves that setstyl(8)
    // repaints although it selects no new colours.
    QPalette p = e.palette();
    p.setColor(QPalette::Base, Qt::red);
    e.setPalette(p);
    e.setstyl(8);
    EXPECT_EQ(e.fcolor(), 0xA6FFA6u);
    EXPECT_EQ(e.ffontcolorenter(), 0x000000u);
    EXPECT_EQ(base(e), u"#a6ffa6"_s);
}

TEST(TxiEdit, DesignedColoursGiveWayAtTheFirstFocusChange)
{
    TxiEdit e;
    QPalette p = e.palette();
    p.setColor(QPalette::Base, Qt::red);
    p.setColor(QPalette::Text, Qt::blue);
    e.setPalette(p);
    focus(e, QEvent::FocusIn);
    EXPECT_EQ(base(e), u"#ffffca"_s);
    EXPECT_EQ(text(e), u"#000000"_s);
}

TEST(TxiEdit, MenuOrOtherWindowDoNotCountAsLeaving)
{
    TxiEdit e;
    focus(e, QEvent::FocusIn);
    // Both reasons are tried on the same edit, which therefore must still have its focused colour
    // when the second one comes.
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        focus(e, QEvent::FocusOut, reason);
        EXPECT_EQ(base(e), u"#ffffca"_s) << reason;
    }
}

} // namespace

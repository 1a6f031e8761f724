// A title carrying a machine's name is set whole in the largest font that holds it: its own size
// where it fits, smaller, then on more lines where the box is tall enough; cut at its end only
// where not even the smallest size holds it.
#include "framework/helpers/fittedtitle.h"

#include "framework/helpers/arialfont.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TitleFit, SetsTheTitleWholeInTheLargestFontTheBoxHolds)
{
    QFont font = ArialFont::make();
    font.setPixelSize(15);
    const QString shortTitle = u"Trend wydajności  dla Wtryskarka 3"_s;
    const QString longTitle =
        u"Trend wydajności  dla Szlifierka do wałków CNC Studer S33 - hala 2, linia montażowa łożysk tocznych"_s;
    // The width a text needs, with a pixel to spare against rounding.
    const auto width = [](const QString &text, int px) {
        QFont f = ArialFont::make();
        f.setPixelSize(px);
        return QFontMetrics(f).horizontalAdvance(text) + 1;
    };
    const auto lineHeight = [](int px, int lines) {
        QFont f = ArialFont::make();
        f.setPixelSize(px);
        return TitleFit::height(QFontMetrics(f), lines);
    };
    const struct
    {
        const char *name;
        QString text;
        QSize box;
        int minPixels;
        int pixels;
        QStringList lines;
        bool whole;
    } cases[] = {
        {"fits at its own size, blanks as written", shortTitle, QSize(width(shortTitle, 15), 0), 10, 15,
         {shortTitle}, true},
        {"narrower takes a smaller font", shortTitle, QSize(width(shortTitle, 15) - 2, 0), 10, 14,
         {shortTitle}, true},
        {"a box two lines high breaks at a blank before going smaller", longTitle,
         QSize(width(u"Trend wydajności  dla Szlifierka do wałków CNC Studer S33 - hala 2,"_s, 15), lineHeight(15, 2)),
         10, 15, {u"Trend wydajności  dla Szlifierka do wałków CNC Studer S33 - hala 2,"_s,
                  u"linia montażowa łożysk tocznych"_s}, true},
        {"a word wider than the box never fits", u"Trend dla Wtryskarkaplastikowa"_s,
         QSize(width(u"Wtryskarkaplastikowa"_s, 10) - 2, lineHeight(10, 3)), 10, 10,
         {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FittedTitle fitted = TitleFit::fit(c.text, font, c.box, c.minPixels);
        EXPECT_EQ(fitted.font.pixelSize(), c.pixels);
        EXPECT_EQ(fitted.whole, c.whole);
        if (c.whole) {
            EXPECT_EQ(fitted.lines, c.lines);
        }
        const QFontMetrics fm(fitted.font);
        for (const QString &line : fitted.lines)
            EXPECT_LE(fm.horizontalAdvance(line), c.box.width()) << line.toStdString();
        EXPECT_LE(TitleFit::height(fm, int(fitted.lines.size())), std::max(c.box.height(), fm.height()));
    }
}

TEST(TitleFit, WhatNotEvenTheSmallestSizeHoldsIsCutAtItsEndOnTheLastLine)
{
    QFont font = ArialFont::make();
    font.setPixelSize(13);
    const QString title = u"Podział czasu dla Szlifierka "_s + QString(100, u'W');
    const auto fitIn = [&](int lines) {
        QFont small = font;
        small.setPixelSize(9);
        return TitleFit::fit(title, font, QSize(394, TitleFit::height(QFontMetrics(small), lines)), 9);
    };
    const FittedTitle one = fitIn(1);
    EXPECT_FALSE(one.whole);
    EXPECT_EQ(one.font.pixelSize(), 9);
    ASSERT_EQ(one.lines.size(), 1);
    EXPECT_TRUE(one.lines[0].startsWith(u"Podział czasu dla Szlifierka W"_s)) << one.lines[0].toStdString();
    EXPECT_TRUE(one.lines[0].endsWith(QChar(0x2026))) << one.lines[0].toStdString();

    // With room for more lines the words that fit stay whole on theirs; the word too wide for
    // any line is cut on its own.
    const FittedTitle two = fitIn(2);
    EXPECT_FALSE(two.whole);
    ASSERT_EQ(two.lines.size(), 2);
    EXPECT_EQ(two.lines[0], u"Podział czasu dla Szlifierka"_s);
    EXPECT_TRUE(two.lines[1].endsWith(QChar(0x2026))) << two.lines[1].toStdString();
    for (const QString &line : two.lines)
        EXPECT_LE(QFontMetrics(two.font).horizontalAdvance(line), 394);
}

} // namespace

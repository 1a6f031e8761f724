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

// A title around a name: smaller, then on more lines, and where even that fails only the name's
// middle goes; the texts around it and both ends of the name stay, no letter split in two.
TEST(TitleFit, ANamedTitleLosesOnlyTheMiddleOfItsName)
{
    QFont font = ArialFont::make();
    font.setPixelSize(13);
    QFont smallest = font;
    smallest.setPixelSize(9);
    const QSize box(300, TitleFit::height(QFontMetrics(smallest), 2));
    const QString astral = QString::fromUcs4(U"\U0001D538");
    const struct
    {
        const char *name;
        TitleFit::Named title;
        bool shortened;
    } cases[] = {
        {"fits whole", {u"Zestawienie dla "_s, u"Prasa"_s, u"  Maj  2024"_s}, false},
        {"wide letters without a blank", {u"Zestawienie dla "_s, QString(200, u'W'), u"  Maj  2024"_s}, true},
        // The cut falls at either half of a letter as its first or last letter shifts it.
        {"letters of two UTF-16 units", {u"Zestawienie dla "_s, astral.repeated(201), u"  Maj  2024"_s}, true},
        {"the same, one narrow letter first", {u"Zestawienie dla "_s, u"i"_s + astral.repeated(201), u"  Maj  2024"_s},
         true},
        {"the same, one narrow letter last", {u"Zestawienie dla "_s, astral.repeated(201) + u"i"_s, u"  Maj  2024"_s},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FittedTitle fitted = TitleFit::fitName(c.title, font, box, 11, 9);
        const QString shown = fitted.lines.join(u' ').simplified();
        EXPECT_EQ(fitted.whole, !c.shortened);
        EXPECT_LE(fitted.lines.size(), 2);
        const QFontMetrics fm(fitted.font);
        for (const QString &line : fitted.lines)
            EXPECT_LE(fm.horizontalAdvance(line), box.width()) << line.toStdString();
        EXPECT_TRUE(shown.isValidUtf16()) << "a letter split";
        if (!c.shortened) {
            EXPECT_EQ(shown, c.title.text().simplified());
            continue;
        }
        EXPECT_EQ(fitted.font.pixelSize(), 9);
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        ASSERT_GE(cut, 0) << shown.toStdString();
        const QString head = shown.left(cut);
        const QString tail = shown.mid(cut + 1);
        EXPECT_TRUE(head.startsWith(c.title.before.simplified() + u' ')) << head.toStdString();
        EXPECT_TRUE(c.title.name.startsWith(head.mid(c.title.before.size()))) << head.toStdString();
        EXPECT_TRUE(tail.endsWith(c.title.after.simplified())) << tail.toStdString();
        const QString nameEnd = tail.chopped(c.title.after.simplified().size()).trimmed();
        EXPECT_FALSE(nameEnd.isEmpty());
        EXPECT_TRUE(c.title.name.endsWith(nameEnd)) << tail.toStdString();
    }
}

} // namespace

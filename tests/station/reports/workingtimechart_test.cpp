// The working-time chart's title carries the machine's name whole: at (10, 4) in Arial 10 while
// it fits, in smaller letters for a longer name, then on two lines, always inside the frame and
// above the tallest bar's marker.
#include "station/reports/workingtimechart.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Rows of dark pixels (text) between the frame's edges above the bars, each with its ink's span.
struct TitleInk
{
    int top, bottom, left, right;
};

QList<TitleInk> titleInk(const QImage &image)
{
    QList<TitleInk> rows;
    bool inRow = false;
    for (int y = 1; y < WorkingTimeChart::TopLine; ++y) {
        int left = -1, right = -1;
        for (int x = 1; x < image.width() - 1; ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        if (left < 0) {
            inRow = false;
            continue;
        }
        if (!inRow)
            rows.append({y, y, left, right});
        rows.last().bottom = y;
        rows.last().left = std::min(rows.last().left, left);
        rows.last().right = std::max(rows.last().right, right);
        inRow = true;
    }
    return rows;
}

TEST(WorkingTimeChartTitle, AMachinesNameShowsWholeInsideTheFrameAboveTheMarkers)
{
    const struct
    {
        const char *name;
        QString machine;
        int pixels;
        int lines;
    } cases[] = {
        {"a short name: Arial 10 at (10, 4)", u"Prasa"_s, 13, 1},
        {"a longer one: smaller letters", u"Szlifierka do wałków CNC Studer S33 - hala 2, linia A"_s, 12, 1},
        {"the longest: two lines", u"Szlifierka do wałków CNC Studer S33 - hala 2, linia montażowa łożysk tocznych nr 4"_s,
         9, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image;
        // No time at all: the markers stand on the base line, so the ink above the bars is the title's.
        const WorkingTimeChart::Markers drawn = WorkingTimeChart::draw(image, c.machine, 0, 0, 0);
        const FittedTitle &title = drawn.title;
        EXPECT_TRUE(title.whole);
        EXPECT_EQ(title.font.pixelSize(), c.pixels);
        EXPECT_EQ(title.lines.join(u' '), WorkingTimeChart::title(c.machine));
        const QList<TitleInk> ink = titleInk(image);
        ASSERT_EQ(ink.size(), c.lines);
        const QFontMetrics fm(title.font);
        for (qsizetype i = 0; i < ink.size(); ++i) {
            EXPECT_GE(ink[i].left, WorkingTimeChart::TitleAt.x()) << "line " << i;
            EXPECT_LE(ink[i].right, WorkingTimeChart::TitleAt.x() + WorkingTimeChart::TitleWidth) << "line " << i;
            // Ink spans a line's advance less its side bearings.
            EXPECT_NEAR(ink[i].right - ink[i].left + 1, fm.horizontalAdvance(title.lines[i]), 3) << "line " << i;
        }
        EXPECT_LT(ink.last().bottom, WorkingTimeChart::TitleBottom) << "the title runs into the tallest marker";
        if (c.lines == 1) {
            EXPECT_GE(ink.first().top, WorkingTimeChart::TitleAt.y());
        }
    }
}

// The title's room ends where the tallest bar's marker begins.
TEST(WorkingTimeChartTitle, TheTallestBarsMarkerBeginsWhereTheTitlesRoomEnds)
{
    QImage image;
    WorkingTimeChart::draw(image, u"Prasa"_s, 3600, 0, 0);
    const auto marker = [&image](int y) {
        // The marker's yellow gradient, across the bar's middle.
        for (int x = 40; x < 80; ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 160)
                return true;
        }
        return false;
    };
    int first = -1;
    for (int y = 1; y < WorkingTimeChart::TopLine && first < 0; ++y) {
        if (marker(y))
            first = y;
    }
    EXPECT_GE(first, WorkingTimeChart::TitleBottom);
    EXPECT_LE(first, WorkingTimeChart::TitleBottom + 2);
}

} // namespace

// The bar chart of one machine's split of time (work, micro-pauses, undetermined) as the
// working-time report shows it for its current row.
#pragma once

#include "framework/helpers/fittedtitle.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>

class WorkingTimeChart
{
public:
    static constexpr QSize ImageSize{409, 243};
    static constexpr int BaseLine = 210; // the bars stand on this row
    static constexpr int TopLine = 71;   // the tallest bar reaches it
    static constexpr int FirstBarX = 10;
    static constexpr int BarWidth = 100;
    static constexpr int BarGap = 30;

    // The title's place: at (10, 4) in Arial 10 on one line while it fits ImageSize's width
    // within the frame; a longer one in a smaller font, down to TitleOneLineMin pixels, then on
    // two lines from y 1, down to TitleTwoLinesMin, always above the tallest bar's marker
    // (TopLine less the marker's 40 and its 10 of stem).
    static constexpr QPoint TitleAt{10, 4};
    static constexpr int TitleWidth = ImageSize.width() - TitleAt.x() - 5;
    static constexpr int TitleBottom = TopLine - 40 - 10;
    static constexpr int TitleOneLineMin = 9;
    static constexpr int TitleTwoLinesTop = 1;
    static constexpr int TitleTwoLinesMin = 8;

    // What the chart writes: the markers above the three bars (the share of the whole, the
    // time) and the title as set.
    struct Markers
    {
        std::array<QString, 3> share;
        std::array<QString, 3> time;
        FittedTitle title;
    };

    // "Podział czasu dla " and the machine's name.
    static QString title(const QString &name);
    // The title set as the chart draws it, and where its first line's top stands.
    static FittedTitle fitTitle(const QString &title, int *top = nullptr);

    // Makes image a fresh picture of ImageSize with the chart of the three values (seconds) of
    // the machine named name; returns the texts it wrote.
    static Markers draw(QImage &image, const QString &name, int work, int microPauses, int undetermined);
};

// The bar chart of one machine's split of time (work, micro-pauses, undetermined) as the
// working-time report shows it for its current row.
#pragma once

#include <QImage>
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

    // What the markers above the three bars say: the share of the whole, the time.
    struct Markers
    {
        std::array<QString, 3> share;
        std::array<QString, 3> time;
    };

    // Makes image a fresh picture of ImageSize with the chart of the three values (seconds) of
    // the machine named name; returns the marker texts.
    static Markers draw(QImage &image, const QString &name, int work, int microPauses, int undetermined);
};

// The crop control as a widget: its defaults, what a drag with the mouse cuts out, and what it
// paints where.
#include "forms/photos/tcropimage.h"

#include "tests/forms/photos/photomouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using phototest::send;
using qbn::TCropImage;

namespace {

// Like the shared drag, but with a stop halfway. The line must end at the last position and not
// add up the moves. The first move, without a button, is the hover that comes before a real press.
void drag(QWidget &w, QPoint from, QPoint to)
{
    send(w, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A picture whose every pixel tells where it came from.
QImage coordinatePicture(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    // Red and green hold x and y modulo 256, and blue holds the two quotients. The pixel at 300,
    // 260 becomes 44, 4, 17. Positions stay distinct up to 4095 on both axes.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return img;
}

// As the load dialog sets it up.
void dialogLook(TCropImage &c)
{
    c.resize(353, 345);
    c.setBorder(true);
    c.setToolColor(Qt::blue);
    c.setToolWidth(3);
}

TEST(TCropImageWidget, StartsAsTheControlDoes)
{
    TCropImage c;
    EXPECT_EQ(c.size(), QSize(100, 100));
    EXPECT_EQ(c.minimumSize(), QSize(50, 50));
    EXPECT_EQ(c.toolColor(), QColor(255, 0, 0));
    EXPECT_EQ(c.toolWidth(), 1);
    EXPECT_EQ(c.borderWidth(), 3);
    EXPECT_FALSE(c.border());
    EXPECT_FALSE(c.noFlicker());
    // Without a picture there is nothing to scale, so the scale is 0 and the region is null.
    EXPECT_DOUBLE_EQ(c.scale(), 0.0);
    EXPECT_TRUE(c.GetRegion().isNull());
    // Values out of range are refused with an exception and not clamped.
    EXPECT_THROW(c.setToolWidth(4), std::invalid_argument);
    EXPECT_THROW(c.setBorderWidth(11), std::invalid_argument);
}

// Compares whole cut-outs pixel by pixel with copies of the source, so a region taken from the
// thumbnail or shifted by one pixel fails.
TEST(TCropImageWidget, DraggedLinesCutOutThePictureAtFullResolution)
{
    TCropImage c;
    dialogLook(c);
    const QImage picture = coordinatePicture({1000, 500});
    c.setPicture(picture);
    EXPECT_EQ(c.GetRegion(), picture.copy(17, 17, 976, 460));

    QSignalSpy clicks(&c, &TCropImage::clicked);
    // The key changes if the thumbnail is built anew, so it is taken before the first drag.
    const qint64 thumbnail = c.thumbnail().cacheKey();
    send(c, QEvent::MouseMove, {9, 150}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(c.cursor().shape(), Qt::SizeHorCursor);
    drag(c, {9, 150}, {100, 150});    // left inset 97
    drag(c, {200, 251}, {200, 200});  // bottom inset 57
    // Each release counts as one click, which the dialog relies on to refresh its preview.
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(c.thumbnail().cacheKey(), thumbnail) << "a drag never scales the picture again";
    // 97 / 0.3435 = 282.4; (170 - 57) / 0.3435 = 329.0
    EXPECT_EQ(c.GetRegion(), picture.copy(QRect(QPoint(282, 17), QPoint(992, 328))));

    c.setPicture({});
    EXPECT_TRUE(c.GetRegion().isNull());
}

TEST(TCropImageWidget, PictureIsKeptOpaque)
{
    QImage translucent(40, 30, QImage::Format_ARGB32);
    // Fully transparent, yet the colour values are still there. Keeping the picture opaque must
    // drop the alpha and not blend the colour away.
    translucent.fill(qRgba(10, 200, 30, 0));
    TCropImage c;
    c.setPicture(translucent);
    EXPECT_FALSE(c.picture().hasAlphaChannel());
    EXPECT_FALSE(c.GetRegion().hasAlphaChannel());
    EXPECT_EQ(c.GetRegion().pixel(10, 10), qRgb(10, 200, 30));
}

TEST(TCropImageWidget, PaintsTheThumbnailAndTheLinesOverIt)
{
    TCropImage c;
    dialogLook(c);
    // One flat colour survives scaling unchanged, so exact comparisons are possible.
    QImage green(1000, 500, QImage::Format_RGB32);
    green.fill(qRgb(0, 160, 0));
    c.setPicture(green);
    QImage shot(c.size(), QImage::Format_RGB32);
    c.render(&shot);
    struct Point
    {
        const char *name;
        QPoint at;
        QRgb colour;
    };
    const QRgb face = c.palette().color(QPalette::Button).rgb();
    // The thumbnail is 170 high and centred in 345, so it starts near y 87 and y 40 lies above it.
    // The lines cross the whole control: at that height x 344 (3 + 347 - 6) is blue, while x 200
    // shows the bare face.
    const Point points[] = {
        {"inside the cut-out", {200, 150}, qRgb(0, 160, 0)},
        {"left line", {9, 150}, qRgb(0, 0, 255)},
        {"right line, over the face above the picture", {344, 40}, qRgb(0, 0, 255)},
        {"bottom line", {200, 251}, qRgb(0, 0, 255)},
        {"above the picture", {200, 40}, face},
    };
    for (const Point &p : points) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(shot.pixel(p.at), p.colour);
    }
}

} // namespace

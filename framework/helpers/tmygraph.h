// Graphics helpers: two-colour gradients in fourteen styles, lighter and darker colours, grey
// images, thumbnails and random colours.
#pragma once

#include "framework/helpers/storedcolor.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

enum TGradientStyle {
    gsHorizontal1,
    gsHorizontal2,
    gsHorizontal3,
    gsVertical1,
    gsVertical2,
    gsVertical3,
    gsElliptic1,
    gsElliptic2,
    gsElliptic3,
    gsRectangle,
    gsDiamond1,
    gsDiamond2,
    gsTopLeft,
    gsTopRight
};

class TmyGraph
{
public:
    using TColor = StoredColor::TColor;

    // The colour as a plain 00BBGGRR value: system colours take their desktop value (an unknown
    // one is black), any other high byte is dropped.
    static TColor ColorToRGB(TColor Color);
    // 00BBGGRR to a Qt colour, system colours resolved.
    static QColor toQColor(TColor Color);

    // Paints r (right and bottom exclusive: r.width() x r.height() pixels) in one step from a
    // private bitmap; nothing outside r changes. An empty rectangle paints nothing.
    static void Gradient(QPainter &can, const QRect &r, TColor ColFrom, TColor ColTo, TGradientStyle Style);
    // Gradient on (x1, y1)..(x2, y2), right and bottom exclusive. aFrame: a one-pixel black frame
    // inside that rectangle, and the painter's brush is left solid white.
    static void GradientXY(QPainter &can, int x1, int y1, int x2, int y2, TColor ColFrom, TColor ColTo,
        TGradientStyle Style, bool aFrame);

    // Percent 0..100 of each channel's way to 255 (Lighter) or to 0 (Darker), rounded to nearest.
    static TColor Lighter(TColor Color, int Percent);
    static TColor Darker(TColor Color, int Percent);

    // In place: 24 bits per pixel, every pixel (r*77 + g*150 + b*29) div 256 in all channels.
    static void GrayScale(QImage &Bitmap);

    // Where a picture of size `picture` lands in a control of size `control`: shrunk to fit with
    // its proportions kept, never enlarged, centred. Empty for a picture without width or height.
    static QRect miniaturkaRect(QSize picture, QSize control);
    // DoImage stands for the image control's picture (its size is the control's size): filled with
    // bg, then the picture drawn into miniaturkaRect. Decoding a JPEG is the caller's work.
    static void miniaturka(const QImage &Zjpg, QImage &DoImage, TColor bg);
    static void miniaturkabmp(const QImage &Zbmp, QImage &DoImage, TColor bg);

    // An existing file (not a folder) named *.jpg, *.jpeg or *.bmp in any letter case.
    static bool FileExistAndGraph(const QString &path);
    // Lime, red, blue, green or teal, each with equal chance.
    static TColor randomcolor();
};

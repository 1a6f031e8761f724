/*
 * Scales up to 32 values to pixel lengths and paints them as vertical, horizontal or stacked bars
 * with labels and markers. The owner sets the canvas, the geometry, aMax and the data, then runs
 * one of the Calculate methods, which fill aYData or aXData. The bar-drawing methods read those
 * arrays, so a calculation has to come first after each change of data or geometry. vpos and hpos
 * are the shared running positions: drawing a bar leaves them alone and the Inc methods move them
 * on. Without a canvas the drawing calls do nothing.
 */
#include "framework/views/tvelmarch.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using TColor = StoredColor::TColor;

// To nearest, halves to the even neighbour, as every rounding of the chart does; a value that
// is no number (a division gone wrong upstream) counts as 0.
int roundEven(double v)
{
    // 2.5 gives 2 and 3.5 gives 4. The finite test also keeps infinity out of the conversion to
    // int, where it has no defined result.
    return std::isfinite(v) ? int(std::nearbyint(v)) : 0;
}

// A one-pixel frame inside r, as the canvas's FrameRect draws it.
void frame(QPainter &p, const QRect &r, const QColor &c)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    // Filled strips leave the painter's pen alone, which matters because LineDown, LineUP and
    // LineLeft take their colour from it. QRect's right() and bottom() are the last pixels inside
    // r, so nothing is painted outside.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

QRect fromCorners(int x1, int y1, int x2, int y2)
{
    // The second corner is left out: x from 10 to 30 gives a width of 20, columns 10 to 29.
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

} // namespace

TVelmarCh::TVelmarCh()
{
    // The negative percentage makes the far end of each gradient 35 percent darker than its start.
    SetAllBar(0x00FF00, -35);
    Bar.empty_hsb = true;
    Bar.VB_Style = gsVertical1;
    Bar.HSB_Style = gsHorizontal1;
    Bar.BarFrame = true;
    markers.caption_size = 10;
    markers.caption2_size = 8;
    markers.caption3_size = 8;
    markers.color = 0x00FFFF;
    markers.LD = 40;
    Labels.fSize = 8;
}

TVelmarCh::~TVelmarCh() = default;

void TVelmarCh::PrepareImage(QImage &I, QSize size)
{
    // The old painter has to end before the image it paints on is replaced. aCanvas is cleared
    // with it, so if the new image cannot be made the drawing calls find no canvas instead of a
    // dead one.
    ownPainter_.reset();
    aCanvas = nullptr;
    I = QImage(size, QImage::Format_RGB32);
    if (I.isNull())
        return;
    I.fill(Qt::white);
    ownPainter_ = std::make_unique<QPainter>(&I);
    aCanvas = ownPainter_.get();
}

void TVelmarCh::AddD(int aNr, double xData, TColor aColor, const QString &aLabel)
{
    // Slot 0 is accepted and stored, but the calculations start at 1 and pass it over. aMax is not
    // raised here: a bar numbered above it gets no length.
    if (aNr < 0 || aNr > kVelmarChBars)
        return;
    aData[aNr] = xData;
    Bar.Colors[aNr] = aColor;
    Labels.names[aNr] = aLabel;
}

void TVelmarCh::SetAllBar(TColor aColor, int aLD)
{
    for (int i = 1; i <= kVelmarChBars; ++i) {
        Bar.Colors[i] = aColor;
        Bar.LD[i] = aLD;
    }
}

int TVelmarCh::barCount() const
{
    // aMax is a public field, so it is bounded here before it drives a loop over the arrays: 40
    // counts as 32 and -1 as 0.
    return std::clamp(aMax, 0, kVelmarChBars);
}

void TVelmarCh::percentOfSum()
{
    double sum = 0;
    for (int i = 1; i <= barCount(); ++i)
        sum += aData[i];
    // A second pass, since the whole sum is needed first: 1, 1 and 2 give 25, 25 and 50 percent.
    for (int i = 1; i <= barCount(); ++i)
        vDProcent[i] = sum == 0 ? 0 : aData[i] * 100 / sum;
}

void TVelmarCh::VBCalculate()
{
    const int n = barCount();
    const int h = VB_line_down - VB_line_up;
    MaxValue = 0;
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        if (aData[i] > MaxValue)
            MaxValue = aData[i];
        sum += aData[i];
    }
    // Three scales: the sum, the fixed ceiling VBAbMax, or the largest value. With 200 pixels and
    // the values 10 and 30, the sum gives heights 50 and 150, the largest value gives 67 and 200,
    // and a ceiling of 20 gives 100 and 200, the second one cut at 100 percent.
    const double divisor = vb_proporcjonalny ? sum : (VBAbMax != 0 ? double(VBAbMax) : MaxValue);
    for (int i = 1; i <= n; ++i) {
        const double p = divisor == 0 ? 0 : std::min(aData[i] * 100 / divisor, 100.0);
        aYData[i] = roundEven(h * p / 100);
    }
    // The shares of the sum are filled in whichever scale the heights used.
    percentOfSum();
}

void TVelmarCh::DrawVBar(int IDX)
{
    if (IDX < 0 || IDX > kVelmarChBars || !aCanvas)
        return;
    const int height = aYData[IDX];
    // The middle of the bar's top edge, kept so that the owner can pass it to a DrawMarker method
    // as x and y.
    vb_up_x[IDX] = vpos + V_width / 2;
    vb_up_y[IDX] = VB_line_down - height;
    const TColor colour = Bar.Colors[IDX];
    if (height >= 1) {
        TmyGraph::GradientXY(*aCanvas, vpos, VB_line_down - height, vpos + V_width, VB_line_down, colour,
            Lighter_Darker(colour, Bar.LD[IDX]), Bar.VB_Style, Bar.BarFrame);
    } else if (aData[IDX] != 0) {
        // Too small to show as a bar, yet not nothing: the bar's colour on its bottom row.
        fillLine(vpos, VB_line_down - 1, vpos + V_width, VB_line_down - 1, TmyGraph::toQColor(colour));
    }
    // Where the next bar starts; GetIdxAtCursor reads it, so it finds bars that have been drawn.
    // With vpos 10, width 20 and space 5 this is 35.
    aYStep[IDX] = vpos + V_width + V_space;
    if (Labels.use) {
        // SetFont takes a quint8, so without the clamp a size of 300 would wrap to 44.
        SetFont(quint8(std::clamp(Labels.fSize, 0, 255)), StoredColor::clBlack);
        text(vpos, VB_line_down + 2, Labels.names[IDX]);
        if (Labels.use_n2)
            text(vpos, VB_line_down + 2 + textHeight(), Labels.names2[IDX]);
    }
}

int TVelmarCh::IncVBCPos()
{
    vpos += V_width + V_space;
    return vpos;
}

void TVelmarCh::markerBox(int x1, int y1, int x2, int y2)
{
    TmyGraph::GradientXY(*aCanvas, x1, y1, x2, y2, markers.color, Lighter_Darker(markers.color, markers.LD),
        gsHorizontal1, true);
}

void TVelmarCh::DrawMarker(int x, int y, const QString &caption, int mw)
{
    if (!aCanvas)
        return;
    // The box ends 10 pixels above the point and a stem joins them. For y 100 and mw 30 the box
    // runs from 60 to 90 and the stem covers rows 91 to 100.
    markerBox(x - V_width / 2, y - mw - 10, x + V_width / 2, y - 10);
    fillLine(x, y, x, y - 10, Qt::black);
    // textHeight measures the current font, so the caption's font must be set before the height is
    // used for centring.
    SetFont(markers.caption_size, StoredColor::clBlack);
    centredText(x, y - mw - 10 + (mw - textHeight()) / 2, caption, markers.caption_size);
}

void TVelmarCh::DrawMarker2(int x, int y, const QString &caption1, const QString &caption2, int mw)
{
    if (!aCanvas)
        return;
    markerBox(x - V_width / 2, y - mw - 10, x + V_width / 2, y - 10);
    fillLine(x, y, x, y - 10, Qt::black);
    // Fixed offsets from the box top: the captions start 3 and 19 pixels below it, and the third
    // one of DrawMarker3 34 below. The box does not grow with them, so mw has to leave room.
    centredText(x, y - mw - 7, caption1, markers.caption_size);
    centredText(x, y - mw + 9, caption2, markers.caption2_size);
}

void TVelmarCh::DrawMarker3(
    int x, int y, const QString &caption1, const QString &caption2, const QString &caption3, int mw)
{
    if (!aCanvas)
        return;
    DrawMarker2(x, y, caption1, caption2, mw);
    centredText(x, y - mw + 24, caption3, markers.caption3_size);
}

void TVelmarCh::centredText(int x, int top, const QString &txt, quint8 size)
{
    SetFont(size, StoredColor::clBlack);
    text(x - aCanvas->fontMetrics().horizontalAdvance(txt) / 2, top, txt);
}

void TVelmarCh::Tlo(int Styl)
{
    if (!aCanvas || !aCanvas->device())
        return;
    QPainter &p = *aCanvas;
    // With a clip set, only its bounding rectangle is painted and framed; otherwise the whole
    // device is.
    const QRect clip = p.hasClipping() ? p.clipBoundingRect().toAlignedRect()
                                       : QRect(0, 0, p.device()->width(), p.device()->height());
    switch (Styl) {
    case -1: {
        p.fillRect(clip, Qt::white);
        const QColor silver = TmyGraph::toQColor(StoredColor::clSilver);
        const int right = clip.x() + clip.width(), bottom = clip.y() + clip.height();
        // Grid lines sit on multiples of 10 in the painter's coordinates, not counted from the
        // clip's corner, so areas painted under different clips line up.
        for (int k = 0; k < right / 10; ++k)
            fillLine(k * 10, clip.top(), k * 10, bottom, silver);
        for (int k = 1; k <= bottom / 10; ++k)
            fillLine(clip.left(), k * 10, right, k * 10, silver);
        frame(p, clip, Qt::black);
        break;
    }
    case 0:
        p.fillRect(clip, Qt::white);
        frame(p, clip, Qt::black);
        break;
    case 1:
        p.fillRect(clip, Qt::white);
        break;
    case 2:
        TmyGraph::Gradient(p, clip, StoredColor::clWhite, StoredColor::clSilver, gsHorizontal1);
        frame(p, clip, Qt::black);
        break;
    default:
        return;
    }
    // LineDown, LineUP and LineLeft draw in the pen's colour, so after a background they come out
    // black. An unknown style has returned before this and keeps the pen.
    p.setPen(QPen(Qt::black, 1));
}

void TVelmarCh::SetFont(quint8 aSize, TColor aColor)
{
    if (!aCanvas)
        return;
    // Adding 36, half of 72, makes the integer division round to nearest: size 8 gives 804 / 72 =
    // 11 and size 10 gives 996 / 72 = 13. Size 0 would give 0, which Qt does not accept as a pixel
    // size.
    QFont font(u"Arial"_s);
    // Points at 96 dpi, rounded as the canvas rounds a font height.
    font.setPixelSize(std::max(1, (aSize * 96 + 36) / 72));
    aCanvas->setFont(font);
    fontColor_ = TmyGraph::toQColor(aColor);
}

void TVelmarCh::text(int x, int y, const QString &txt)
{
    if (!aCanvas || txt.isEmpty())
        return;
    aCanvas->save();
    aCanvas->setPen(fontColor_);
    // drawText places the baseline, so the ascent is added to make y the top of the text.
    aCanvas->drawText(QPoint(x, y + aCanvas->fontMetrics().ascent()), txt);
    aCanvas->restore();
}

// The font's line height, whatever the text, as the canvas's TextHeight measures it.
int TVelmarCh::textHeight() const
{
    return aCanvas ? aCanvas->fontMetrics().height() : 0;
}

// Axis-parallel lines as the canvas's LineTo draws them: from the first point, the end point left out.
void TVelmarCh::fillLine(int x1, int y1, int x2, int y2, const QColor &c)
{
    if (!aCanvas)
        return;
    // Going backwards keeps the same rule: from 10 to 5 the pixels 6 to 10 are filled. Two equal
    // points draw nothing.
    if (y1 == y2) {
        if (x1 < x2)
            aCanvas->fillRect(QRect(x1, y1, x2 - x1, 1), c);
        else if (x1 > x2)
            aCanvas->fillRect(QRect(x2 + 1, y1, x1 - x2, 1), c);
    } else if (x1 == x2) {
        if (y1 < y2)
            aCanvas->fillRect(QRect(x1, y1, 1, y2 - y1), c);
        else
            aCanvas->fillRect(QRect(x1, y2 + 1, 1, y1 - y2), c);
    } else {
        aCanvas->save();
        aCanvas->setPen(QPen(c, 1));
        aCanvas->drawLine(x1, y1, x2, y2);
        aCanvas->restore();
    }
}

void TVelmarCh::LineDown(int x1, int x2)
{
    if (aCanvas)
        fillLine(x1, VB_line_down + 1, x2, VB_line_down + 1, aCanvas->pen().color());
}

void TVelmarCh::LineUP(int x1, int x2)
{
    if (aCanvas)
        fillLine(x1, VB_line_up - 1, x2, VB_line_up - 1, aCanvas->pen().color());
}

void TVelmarCh::LineLeft(int y1, int y2)
{
    if (aCanvas)
        fillLine(HB_Line_left - 1, y1, HB_Line_left - 1, y2, aCanvas->pen().color());
}

void TVelmarCh::DrawLineH(int x1, int x2, int y, int width, TColor color)
{
    if (!aCanvas || x1 == x2)
        return;
    const int w = std::max(width, 1);
    // Leaves out the end point as fillLine does. The thickness is centred on y: 3 covers y - 1 to
    // y + 1, 2 covers y - 1 and y.
    const int left = x1 < x2 ? x1 : x2 + 1;
    aCanvas->fillRect(QRect(left, y - w / 2, std::abs(x2 - x1), w), TmyGraph::toQColor(color));
}

int TVelmarCh::GetIdxAtCursor(int x) const
{
    // Takes the first bar whose step ends right of x, so the gap after a bar belongs to it and a
    // point left of the chart gives 1. With steps 35 and 60, x 34 gives 1, x 35 gives 2 and x 60
    // gives 0.
    for (int i = 1; i <= barCount(); ++i) {
        if (aYStep[i] > x)
            return i;
    }
    return 0;
}

TVelmarCh::TColor TVelmarCh::Lighter(TColor c, int p)
{
    return TmyGraph::Lighter(c, p);
}

TVelmarCh::TColor TVelmarCh::Darker(TColor c, int p)
{
    return TmyGraph::Darker(c, p);
}

TVelmarCh::TColor TVelmarCh::Lighter_Darker(TColor c, int p)
{
    if (p > 0)
        return Lighter(c, p);
    if (p < 0)
        return Darker(c, -p);
    return c;
}

void TVelmarCh::HBCalculate(bool use_pr)
{
    const int n = barCount();
    const int w = HB_Line_Right - HB_Line_left;
    // Must run before the loop below, which reads vDProcent when use_pr is set.
    percentOfSum();
    double largest = 0;
    for (int i = 1; i <= n; ++i)
        largest = std::max(largest, aData[i]);
    for (int i = 1; i <= n; ++i) {
        // All values 0 (or below): every bar has length 0 rather than a division by zero.
        const double q = use_pr ? vDProcent[i] : (largest == 0 ? 0 : aData[i] * 100 / largest);
        aXData[i] = roundEven(w * q / 100);
    }
}

void TVelmarCh::HSBCalculate()
{
    const int w = HB_Line_Right - HB_Line_left;
    percentOfSum();
    // Each length is rounded by itself, so the sum can miss the full width: three equal values
    // over 100 pixels give 33 each, 99 together. DrawHSBar makes up the difference.
    for (int i = 1; i <= barCount(); ++i)
        aXData[i] = roundEven(w * vDProcent[i] / 100);
}

void TVelmarCh::DrawHBar(int idx)
{
    if (idx < 0 || idx > kVelmarChBars || !aCanvas)
        return;
    const int length = aXData[idx];
    const TColor colour = Bar.Colors[idx];
    if (length >= 1) {
        // Horizontal bars take Bar.VB_Style too and are framed whatever Bar.BarFrame says;
        // Bar.HSB_Style serves the stacked and the simple bar.
        TmyGraph::GradientXY(*aCanvas, HB_Line_left, hpos, HB_Line_left + length, hpos + H_height, colour,
            Lighter_Darker(colour, Bar.LD[idx]), Bar.VB_Style, true);
    } else if (aData[idx] != 0) {
        fillLine(HB_Line_left + 1, hpos, HB_Line_left + 1, hpos + H_height, TmyGraph::toQColor(colour));
    }
    SetFont(quint8(std::clamp(Labels.fSize, 0, 255)), StoredColor::clBlack);
    text(Labels.HBLeft, hpos + H_height - textHeight(), Labels.names[idx]);
    if (markers.hm_use && !(aData[idx] == 0 && markers.hm_no_mark_if_zero)) {
        // A negative length counts as 0, so the marker never starts left of the base line.
        const int end = HB_Line_left + std::max(length, 0);
        fillLine(end, hpos + H_height / 2, end + 10, hpos + H_height / 2, Qt::black);
        markerBox(end + 10, hpos, end + 10 + markers.hm_width, hpos + H_height);
        SetFont(markers.caption_size, StoredColor::clBlack);
        const QString &txt = markers.hm_txt[idx];
        text(end + 10 + 4, hpos + (H_height - textHeight()) / 2, txt);
    }
}

int TVelmarCh::IncHBPos()
{
    hpos += H_height + H_space;
    return hpos;
}

void TVelmarCh::DrawHSBar()
{
    if (!aCanvas)
        return;
    const int n = barCount();
    // The last segment that shows takes up what the rounding of the others left over.
    int last = 0;
    for (int i = 1; i <= n; ++i) {
        if (aXData[i] > 0)
            last = i;
    }
    int x = HB_Line_left;
    for (int i = 1; i <= n; ++i) {
        const int length = aXData[i];
        if (length <= 0)
            continue;
        // With the left edge at 10, the right at 110 and three lengths of 33, the segments end at
        // 43, 76 and 110.
        const int x2 = i == last ? HB_Line_Right : x + length;
        // GradientXYC makes the same test for 0 itself; repeating it here keeps out the dividing
        // line as well.
        if (x != 0 && x2 != 0 && VB_line_up != 0 && VB_line_down != 0) {
            const TColor colour = Bar.Colors[i];
            GradientXYC(*aCanvas, x, VB_line_up, x2, VB_line_down, colour, Lighter_Darker(colour, Bar.LD[i]),
                StoredColor::clBlack, false, Bar.HSB_Style, false);
            fillLine(x, VB_line_up, x, VB_line_down, Qt::black);
        }
        x = x2;
    }
    const QRect whole = fromCorners(HB_Line_left, VB_line_up, HB_Line_Right, VB_line_down);
    // Drawn last because the segments would cover it: black outside, white one pixel further in.
    frame(*aCanvas, whole, Qt::black);
    frame(*aCanvas, whole.adjusted(1, 1, -1, -1), Qt::white);
}

void TVelmarCh::DrawSimpleHBar(int x, int y, double aValue, double aValueMax)
{
    if (!aCanvas)
        return;
    // Slot 1 gives the look of the empty bar and slot 2 that of the filled part.
    TmyGraph::GradientXY(*aCanvas, x, y, x + SB_width, y + SB_Height, Bar.Colors[1],
        Lighter_Darker(Bar.Colors[1], Bar.LD[1]), Bar.HSB_Style, true);
    // No maximum (0 or below) leaves the bar empty instead of dividing by it.
    if (aValue == 0 || aValueMax <= 0)
        return;
    // A value above the maximum fills the bar and no more: with a width of 120, 30 of 40 gives 90
    // pixels and 50 of 40 gives 120.
    const int length = roundEven(SB_width * std::min(aValue, aValueMax) / aValueMax);
    if (length <= 0)
        return;
    TmyGraph::GradientXY(*aCanvas, x, y, x + length, y + SB_Height, Bar.Colors[2],
        Lighter_Darker(Bar.Colors[2], Bar.LD[2]), Bar.HSB_Style, true);
}

void TVelmarCh::GradientXYC(QPainter &can, int x1, int y1, int x2, int y2, TColor ColFrom, TColor ColTo,
    TColor ColorFrame, bool use_frame, TGradientStyle Style, bool disable_control)
{
    // A coordinate of 0 suppresses the drawing unless disable_control is set, so a caller painting
    // at the very edge has to set it.
    if (!disable_control && (x1 == 0 || y1 == 0 || x2 == 0 || y2 == 0))
        return;
    if (x1 > x2 || y1 > y2)
        return;
    const QRect r = fromCorners(x1, y1, x2, y2);
    TmyGraph::Gradient(can, r, ColFrom, ColTo, Style);
    if (use_frame)
        frame(can, r, TmyGraph::toQColor(ColorFrame));
}

/*
 * Paints two-colour gradients and does small colour, grey-scale and thumbnail work on Qt images.
 * Gradient builds the whole picture off screen: gradientImage makes a GradientCanvas, one paint
 * function per style family fills it with colours from step(), and the finished image is drawn
 * once at the target. The paint functions divide by the canvas size and mostly by n(), so Gradient
 * rejects empty rectangles and gradientImage handles equal colours before any of them runs. Stored
 * colours have red in the low byte, unlike QRgb, and channelsOf is where they are taken apart.
 */
#include "framework/helpers/tmygraph.h"

#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

using TColor = StoredColor::TColor;

// Rounding as the stored figures were rounded: to nearest, halves to the even neighbour (the default floating-point mode).
int roundEven(double v)
{
    // Halves go to the even side: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// Holds either a colour, with channels 0..255, or the difference of two colours, with channels
// -255..255.
struct Channels
{
    int r, g, b;
};

Channels channelsOf(TColor c)
{
    // System colours must be resolved first, since their low bytes are not channels. After that
    // 0x00FF8000 splits into r 0, g 128, b 255.
    c = TmyGraph::ColorToRGB(c);
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

// The colours between two end colours, step by step, on the work bitmap.
class GradientCanvas
{
public:
    GradientCanvas(int w, int h, TColor from, TColor to)
        : image_(w, h, QImage::Format_RGB32), c1_(channelsOf(from)), c2_(channelsOf(to))
    {
        d_ = {c2_.r - c1_.r, c2_.g - c1_.g, c2_.b - c1_.b};
        // The largest channel difference is the number of distinct steps worth drawing: from
        // (0,0,0) to (10,200,50) gives 200. It is 0 only when both colours are equal.
        n_ = std::max({std::abs(d_.r), std::abs(d_.g), std::abs(d_.b)});
    }

    QImage &image() { return image_; }
    int W() const { return image_.width(); }
    int H() const { return image_.height(); }
    int n() const { return n_; }
    QRgb from() const { return qRgb(c1_.r, c1_.g, c1_.b); }
    QRgb to() const { return qRgb(c2_.r, c2_.g, c2_.b); }

    // Step i of q; the quotient d / q is single precision on purpose, as the stored pictures
    // were made with it (20 * 2.55f truncates to 50, not 51).
    QRgb step(double i, int q, bool truncate = false) const
    {
        // Step 0 gives the first colour and step q the second. With truncate the fraction is cut
        // after the base is added; otherwise the offset is rounded by itself and then added.
        const auto channel = [&](int base, int d) {
            const double v = i * double(float(d) / float(q));
            const int c = truncate ? int(std::trunc(base + v)) : base + roundEven(v);
            return std::clamp(c, 0, 255);
        };
        return qRgb(channel(c1_.r, d_.r), channel(c1_.g, d_.g), channel(c1_.b, d_.b));
    }

    void fill(QRgb c) { image_.fill(c); }

    // Right and bottom exclusive; clipped to the bitmap.
    void fillRect(int x1, int y1, int x2, int y2, QRgb c)
    {
        x1 = std::max(x1, 0);
        y1 = std::max(y1, 0);
        x2 = std::min(x2, W());
        y2 = std::min(y2, H());
        for (int y = y1; y < y2; ++y) {
            // Format_RGB32 keeps each pixel as one 32-bit QRgb, which is what makes this cast
            // valid here and in pixel().
            QRgb *row = reinterpret_cast<QRgb *>(image_.scanLine(y));
            // Clipping can leave x2 below x1, for instance x1 = 50 on a bitmap 40 wide. The max
            // turns that into an empty range, as std::fill must not get an end before its start.
            std::fill(row + x1, row + std::max(x1, x2), c);
        }
    }
    void row(int y, QRgb c) { fillRect(0, y, W(), y + 1, c); }
    void column(int x, QRgb c) { fillRect(x, 0, x + 1, H(), c); }

    void pixel(int x, int y, QRgb c)
    {
        if (x >= 0 && y >= 0 && x < W() && y < H())
            reinterpret_cast<QRgb *>(image_.scanLine(y))[x] = c;
    }

    // From (x1, y1) towards (x2, y2), the end point left out, as the canvas's LineTo does.
    void line(int x1, int y1, int x2, int y2, QRgb c)
    {
        // Integer Bresenham stepping, where err tells which axis moves next. From (0,0) to (3,1)
        // it sets (0,0), (1,0) and (2,1) and stops on reaching (3,1). Equal end points draw
        // nothing.
        const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int err = dx + dy;
        while (x1 != x2 || y1 != y2) {
            pixel(x1, y1, c);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x1 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y1 += sy;
            }
        }
    }

    // A filled ellipse inside the box (x1, y1)..(x2, y2), right and bottom exclusive.
    void ellipse(int x1, int y1, int x2, int y2, QRgb c)
    {
        if (x2 <= x1 || y2 <= y1)
            return;
        QPainter p(&image_);
        p.setPen(QPen(QColor(c), 1));
        p.setBrush(QColor(c));
        // A one-pixel outline reaches one pixel past the rectangle given to drawEllipse, so the
        // size is reduced by 1 to stay inside the exclusive box.
        p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    }

private:
    QImage image_;
    Channels c1_, c2_, d_{};
    int n_ = 0;
};

void paintBands(GradientCanvas &g, bool horizontal)
{
    const int extent = horizontal ? g.H() : g.W();
    int q = std::min(g.n(), extent);
    const int b = extent / q;
    // The band count is worked out again from the whole-pixel width b. For extent 301 and n 70, b
    // is 4 and q becomes 75. The loop runs to q inclusive, so band 75 starts at 300 and covers the
    // leftover pixel; fillRect clips the rest.
    q = std::max(extent / b, 1);
    for (int i = 0; i <= q; ++i) {
        const QRgb c = g.step(i, q, true);
        if (horizontal)
            g.fillRect(0, i * b, g.W(), i * b + b, c);
        else
            g.fillRect(i * b, 0, i * b + b, g.H(), c);
    }
}

void paintMirrored(GradientCanvas &g, bool horizontal)
{
    const int extent = horizontal ? g.H() : g.W();
    const auto draw = [&](int at, QRgb c) { horizontal ? g.row(at, c) : g.column(at, c); };
    const int m = std::max(extent / 2, 1);
    draw(m, g.from());
    for (int i = 1; i <= m; ++i) {
        const QRgb c = g.step(i, m);
        draw(m + i, c);
        draw(m - i, c);
    }
}

void paintThirds(GradientCanvas &g, bool horizontal)
{
    const int extent = horizontal ? g.H() : g.W();
    const auto draw = [&](int at, QRgb c) { horizontal ? g.row(at, c) : g.column(at, c); };
    // The first colour lies a third of the way in, and q spans the longer side. For extent 100, t
    // is 33 and q is 67, so the far edge nears the second colour while the near edge, reached at i
    // = 33, stops about halfway.
    const int q = std::max(roundEven(extent * 0.67), 1);
    const int t = extent / 3;
    draw(t, g.from());
    for (int i = 1; i <= q; ++i) {
        const QRgb c = g.step(i, q);
        draw(t + i, c);
        if (t - i >= 0)
            draw(t - i, c);
    }
}

void paintElliptic(GradientCanvas &g, double factor, bool shifted)
{
    const int n = g.n();
    // The ellipses need not reach the corners, so the background takes the second colour first.
    g.fill(g.to());
    int cx = g.W() / 2, cy = g.H() / 2;
    if (shifted) {
        cx = cx - g.W() / 4 + 1;
        cy = cy - g.H() / 4 + 1;
    }
    const double sx = double(g.W()) / n * factor;
    const double sy = double(g.H()) / n * factor;
    // Largest first: each smaller ellipse covers the middle of the one before and leaves a ring
    // visible. Counting upwards would leave only the last, largest one.
    for (int i = n; i >= 1; --i) {
        const int rx = roundEven(i * sx), ry = roundEven(i * sy);
        g.ellipse(cx - rx, cy - ry, cx + rx, cy + ry, g.step(i, n));
    }
}

void paintRectangle(GradientCanvas &g)
{
    const int n = g.n();
    const int cx = g.W() / 2, cy = g.H() / 2;
    const double sx = double(g.W()) / n / 2, sy = double(g.H()) / n / 2;
    // The outermost rectangle already covers the bitmap, so no background fill is needed. At i = 0
    // the radii are 0 and the + 1 still paints the centre pixel in the first colour.
    for (int i = n; i >= 0; --i) {
        const int rx = roundEven(i * sx), ry = roundEven(i * sy);
        g.fillRect(cx - rx, cy - ry, cx + rx + 1, cy + ry + 1, g.step(i, n));
    }
}

void paintDiamond(GradientCanvas &g, bool large)
{
    g.fill(g.to());
    const int side = std::max(g.W(), g.H());
    const int q = std::max({large ? side : side / 2, g.n(), 1});
    const double div = large ? 1.0 : 2.0;
    // At i = q the small diamond reaches half the width and height, touching the middle of each
    // edge. The large one reaches the full width and height, so its sides pass through the corners
    // and its tips are clipped.
    const double sx = double(g.W()) / q / div, sy = double(g.H()) / q / div;
    const int cx = g.W() / 2, cy = g.H() / 2;
    for (int i = q; i >= 1; --i) {
        const int rx = roundEven(i * sx), ry = roundEven(i * sy);
        const QRgb c = g.step(i, q);
        // The four sides run head to tail: each leaves out its end point and the next one starts
        // there, so the order of the points matters.
        g.line(cx, cy - ry, cx + rx, cy, c);
        g.line(cx + rx, cy, cx, cy + ry, c);
        g.line(cx, cy + ry, cx - rx, cy, c);
        g.line(cx - rx, cy, cx, cy - ry, c);
    }
    // When both radii round to 0 the four lines are empty, so the centre has to be set by itself.
    g.pixel(cx, cy, g.from());
}

void paintDiagonal(GradientCanvas &g, bool fromLeft)
{
    const int W = g.W(), H = g.H();
    const int q = std::max({W, H, 1});
    const double sx = double(W) / q, sy = double(H) / q;
    // Mirrors x for the top-right style.
    const auto X = [&](int x) { return fromLeft ? x : W - x; };
    for (int i = 0; i <= q; ++i) {
        const int rx = roundEven(i * sx), ry = roundEven(i * sy);
        // The upper half runs from step 0 to q / 2 and the lower half from q back to q / 2, so
        // both meet at the middle colour on the diagonal. The lines aim at rows -1 and H because
        // line() leaves out its end point; rows 0 and H - 1 are then still drawn.
        g.line(X(0), ry, X(rx), -1, g.step(i / 2.0, q));
        g.line(X(W), H - ry, X(W - rx), H, g.step(q - i / 2.0, q));
    }
}

QImage gradientImage(int w, int h, TColor ColFrom, TColor ColTo, TGradientStyle Style)
{
    GradientCanvas g(w, h, ColFrom, ColTo);
    // With equal colours n() is 0, and paintBands, paintElliptic and paintRectangle would divide
    // by it.
    if (g.n() == 0) {
        g.fill(g.from());
        return g.image();
    }
    switch (Style) {
    case gsHorizontal1: paintBands(g, true); break;
    case gsVertical1: paintBands(g, false); break;
    case gsHorizontal2: paintMirrored(g, true); break;
    case gsVertical2: paintMirrored(g, false); break;
    case gsHorizontal3: paintThirds(g, true); break;
    case gsVertical3: paintThirds(g, false); break;
    case gsElliptic1: paintElliptic(g, 0.5, false); break;
    case gsElliptic2: paintElliptic(g, 0.695, false); break;
    case gsElliptic3: paintElliptic(g, 0.82, true); break;
    case gsRectangle: paintRectangle(g); break;
    case gsDiamond1: paintDiamond(g, false); break;
    case gsDiamond2: paintDiamond(g, true); break;
    case gsTopLeft: paintDiagonal(g, true); break;
    case gsTopRight: paintDiagonal(g, false); break;
    }
    return g.image();
}

// Windows' MulDiv for non-negative operands: the product divided with rounding to nearest,
// halves up.
int mulDiv(int a, int b, int c)
{
    // Adding half the divisor rounds halves up: 255 * 50 / 100 is (12750 + 50) / 100 = 128. The
    // callers here pass at most 255 and 100, so the product stays well within int.
    return (a * b + c / 2) / c;
}

TColor fromChannels(int r, int g, int b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

} // namespace

TmyGraph::TColor TmyGraph::ColorToRGB(TColor Color)
{
    // Only a high byte of exactly 0x80 marks a system colour. toRgb gives red in the high
    // position, so the channels are swapped back into stored order.
    if ((Color & 0xFF000000) == 0x80000000) {
        const quint32 rgb = StoredColor::toRgb(Color).value_or(0);
        return fromChannels(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }
    return Color & 0x00FFFFFF;
}

QColor TmyGraph::toQColor(TColor Color)
{
    const Channels c = channelsOf(Color);
    return QColor(c.r, c.g, c.b);
}

void TmyGraph::Gradient(QPainter &can, const QRect &r, TColor ColFrom, TColor ColTo, TGradientStyle Style)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    can.drawImage(r.topLeft(), gradientImage(r.width(), r.height(), ColFrom, ColTo, Style));
}

void TmyGraph::GradientXY(QPainter &can, int x1, int y1, int x2, int y2, TColor ColFrom, TColor ColTo,
    TGradientStyle Style, bool aFrame)
{
    const QRect r(x1, y1, x2 - x1, y2 - y1);
    // x2 and y2 are exclusive, so the last painted column is x2 - 1; the frame below uses the same
    // bounds.
    Gradient(can, r, ColFrom, ColTo, Style);
    if (!aFrame)
        return;
    if (r.width() > 0 && r.height() > 0) {
        // The four one-pixel edges inside the rectangle, as the canvas's FrameRect draws them.
        can.fillRect(QRect(x1, y1, r.width(), 1), Qt::black);
        can.fillRect(QRect(x1, y2 - 1, r.width(), 1), Qt::black);
        can.fillRect(QRect(x1, y1, 1, r.height()), Qt::black);
        can.fillRect(QRect(x2 - 1, y1, 1, r.height()), Qt::black);
    }
    // This stands outside the size check, so with aFrame the brush changes even when the rectangle
    // is empty.
    can.setBrush(QBrush(Qt::white, Qt::SolidPattern));
}

TmyGraph::TColor TmyGraph::Lighter(TColor Color, int Percent)
{
    const Channels c = channelsOf(Color);
    const int p = std::clamp(Percent, 0, 100);
    // Channel 100 at 20 percent: 155 * 20 / 100 is 31, giving 131. At 100 percent every channel
    // reaches 255, never more.
    const auto up = [p](int x) { return x + mulDiv(255 - x, p, 100); };
    return fromChannels(up(c.r), up(c.g), up(c.b));
}

TmyGraph::TColor TmyGraph::Darker(TColor Color, int Percent)
{
    const Channels c = channelsOf(Color);
    const int p = std::clamp(Percent, 0, 100);
    // Channel 100 at 20 percent loses 20 and gives 80; at 100 percent it reaches exactly 0.
    const auto down = [p](int x) { return x - mulDiv(x, p, 100); };
    return fromChannels(down(c.r), down(c.g), down(c.b));
}

void TmyGraph::GrayScale(QImage &Bitmap)
{
    if (Bitmap.isNull())
        return;
    // RGB888 puts the bytes in r, g, b order, which the weights below rely on; any alpha channel
    // is lost.
    Bitmap.convertTo(QImage::Format_RGB888);
    for (int y = 0; y < Bitmap.height(); ++y) {
        // The pointer is fetched anew for each row because rows are padded to four bytes: 5 pixels
        // take 15 bytes but occupy 16.
        uchar *p = Bitmap.scanLine(y);
        for (int x = 0; x < Bitmap.width(); ++x, p += 3) {
            // The weights add up to 256, so white stays 255; pure red gives 19635 / 256 = 76. The
            // grey is worked out before any channel is overwritten.
            const uchar grey = uchar((p[0] * 77 + p[1] * 150 + p[2] * 29) / 256);
            p[0] = p[1] = p[2] = grey;
        }
    }
}

QRect TmyGraph::miniaturkaRect(QSize picture, QSize control)
{
    double w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0)
        return {};
    const double ratio = w / h;
    if (control.width() < w) {
        w = control.width();
        h = w / ratio;
    }
    // This tests the height left by the width step. A 200 x 400 picture in a 100 x 100 control
    // first becomes 100 x 200, then 50 x 100, placed at (25, 0).
    if (control.height() < h) {
        h = control.height();
        w = h * ratio;
    }
    // A very thin picture would round to nothing on its short side; it still shows as a line.
    const int rw = std::max(1, roundEven(w)), rh = std::max(1, roundEven(h));
    return QRect((control.width() - rw) / 2, (control.height() - rh) / 2, rw, rh);
}

void TmyGraph::miniaturka(const QImage &Zjpg, QImage &DoImage, TColor bg)
{
    if (DoImage.isNull())
        return;
    // The fill comes before the target check, so a picture without size still leaves a clean
    // background.
    DoImage.fill(toQColor(bg));
    const QRect target = miniaturkaRect(Zjpg.size(), DoImage.size());
    if (target.isEmpty())
        return;
    QPainter p(&DoImage);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, Zjpg);
}

void TmyGraph::miniaturkabmp(const QImage &Zbmp, QImage &DoImage, TColor bg)
{
    miniaturka(Zbmp, DoImage, bg);
}

bool TmyGraph::FileExistAndGraph(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    // Only the text after the last dot counts; the file is not opened, so its content may still
    // fail to decode.
    const QString ext = info.suffix().toUpper();
    return ext == u"JPG" || ext == u"JPEG" || ext == u"BMP";
}

TmyGraph::TColor TmyGraph::randomcolor()
{
    static constexpr std::array<TColor, 5> colours{
        StoredColor::clLime, StoredColor::clRed, StoredColor::clBlue, StoredColor::clGreen, StoredColor::clTeal};
    // bounded() excludes its upper limit, so the index stays within 0..4.
    return colours[QRandomGenerator::global()->bounded(int(colours.size()))];
}

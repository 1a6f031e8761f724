/*
 * Paints a machine's state and counters onto a QPainter: two grid tiles, lamps, a trend strip, bar
 * charts, an efficiency plot, and a line of marked-up text. The lamp and trend pictures are built
 * once in the constructor and then just copied. Both tile methods paint into an off-screen image
 * and then copy it into the cell; the first uses the small lamp, the second the trend. The bar
 * charts hand their values to a TVelmarCh, which is filled, then calculated, then drawn. The
 * rectangle helpers leave out the right and bottom ends, and the layout numbers rely on that.
 */
#include "station/ui/ttmg.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/tmytime.h"
#include "framework/views/tvelmarch.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QFont arial(int points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// Text with its top-left corner at (x, y), always plain (never interpreted as markup).
void textOut(QPainter &p, int x, int y, const QString &text)
{
    p.drawText(QRect(x, y, 4000, 400), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// Pixels x1..x2-1, y1..y2-1, as the canvas rectangles of the original drawing count them.
void fill(QPainter &p, int x1, int y1, int x2, int y2, QColor c)
{
    if (x2 > x1 && y2 > y1)
        p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), c);
}

void frame(QPainter &p, int x1, int y1, int x2, int y2, QColor c, int thickness = 1)
{
    fill(p, x1, y1, x2, y1 + thickness, c);
    fill(p, x1, y2 - thickness, x2, y2, c);
    fill(p, x1, y1, x1 + thickness, y2, c);
    fill(p, x2 - thickness, y1, x2, y2, c);
}

// Vertical or horizontal one-pixel line that, like the original, leaves out its end point.
void lineTo(QPainter &p, int x1, int y1, int x2, int y2, QColor c)
{
    // From 5 to 10 covers pixels 5..9; from 10 to 5 covers 6..10, so the start is painted in both
    // directions and the end is not. Equal points paint nothing.
    if (x1 == x2)
        fill(p, x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1, y2) + (y2 < y1 ? 1 : 0), c);
    else
        fill(p, std::min(x1, x2 + 1), y1, std::max(x1, x2) + (x2 < x1 ? 1 : 0), y1 + 1, c);
}

QImage solidPicture(int w, int h, QRgb colour, QRgb border)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QPainter p(&img);
    frame(p, 0, 0, w, h, QColor(border));
    return img;
}

// A slot at 6 with height 25 is painted on rows 7..29, so the segment picture laid over it, rows
// 6..30, hides it completely.
QImage lampBody(int w, int h, const std::array<int, 3> &slotTops, int slotHeight)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(TTMG::LampBodyColor);
    QPainter p(&img);
    frame(p, 0, 0, w, h, Qt::black);
    for (int top : slotTops)
        fill(p, 2, top + 1, w - 2, top + slotHeight - 1, QColor(TTMG::LampSlotColor));
    return img;
}

// The reset mark: a downward arrow head over the sample it marks.
QImage resetMark()
{
    QImage img(9, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    for (int row = 0; row < 12; ++row) {
        const int half = row < 5 ? 4 : std::max(0, 4 - (row - 4) / 2);
        fill(p, 4 - half, row, 5 + half, row + 1, QColor(TTMG::TrendResetColor));
    }
    return img;
}

// Negative entries mean "no data" (-1 after a break): they get an empty bar, not a sliver.
double barValue(qint32 v)
{
    return v > 0 ? double(v) : 0.0;
}

void drawDistribution(QPainter &p, const QRect &area, const TSVStan &stan, bool cycles)
{
    p.save();
    p.setClipRect(area);
    p.translate(area.topLeft());

    TVelmarCh ch;
    ch.aCanvas = &p;
    ch.aMax = TSVStan::Lista24hCount;
    ch.VB_line_down = 80;
    ch.VB_line_up = 16;
    ch.V_width = 25;
    ch.V_space = 6;
    ch.Bar.VB_Style = gsVertical2;
    ch.Labels.use = true;
    ch.Labels.fSize = 7;
    const StoredColor::TColor colour = cycles ? StoredColor::clLime : StoredColor::clFuchsia;
    if (!cycles)
        ch.VBAbMax = 3600;
    for (int n = 1; n <= ch.aMax; ++n) {
        const TLista24hItem &e = stan.lista24h[n - 1];
        ch.AddD(n, barValue(cycles ? e.cykle : e.praca), colour,
                QString::number(e.godzina) + QLatin1Char('-') + QString::number(e.godzina + 1));
    }
    ch.VBCalculate();

    ch.Tlo(2);
    ch.SetFont(8, StoredColor::clBlack);
    ch.text(10, 2,
            cycles ? QStringLiteral("Rozkład cykli z ostatnich 24 godzin, maksimum: ") + FormatFloat(QStringLiteral("0"), ch.MaxValue)
                   : QStringLiteral("Rozkład efektywnego czasu pracy z ostatnich 24 godzin"));

    ch.vpos = 10;
    for (int n = 1; n <= ch.aMax; ++n) {
        const TLista24hItem &e = stan.lista24h[n - 1];
        ch.DrawVBar(n);
        // The raw value is tested because barValue turns -1 into 0, and an hour that truly counted
        // 0 must not get the mark. The text goes in before IncVBCPos moves vpos to the next bar.
        if ((cycles ? e.cykle : e.praca) == -1) {
            ch.SetFont(9, StoredColor::clRed);
            ch.text(ch.vpos, 63, QStringLiteral("b.d."));
        }
        ch.IncVBCPos();
    }
    p.restore();
}

} // namespace

// The slot tops 6, 34, 62 and 5, 20, 35 are also the offsets at which rysujlampe and rysujMlampe
// lay the segments, and the slot heights 25 and 12 are the segments' heights, so these numbers
// have to change together.
TTMG::TTMG()
    : m_image4(lampBody(33, 95, {6, 34, 62}, 25))
    , m_image1(solidPicture(33, 25, LampStoppedColor, qRgb(128, 0, 0)))
    , m_image2(solidPicture(33, 25, LampMicroPauseColor, qRgb(128, 128, 0)))
    , m_image3(solidPicture(33, 25, LampWorkingColor, qRgb(0, 128, 0)))
    , m_image5(lampBody(24, 53, {5, 20, 35}, 12))
    , m_image6(solidPicture(24, 12, LampStoppedColor, qRgb(128, 0, 0)))
    , m_image7(solidPicture(24, 12, LampMicroPauseColor, qRgb(128, 128, 0)))
    , m_image8(solidPicture(24, 12, LampWorkingColor, qRgb(0, 128, 0)))
    , m_image16(1, 18, QImage::Format_RGB32)
    , m_image22(resetMark())
{
    m_image16.fill(TrendWorkingColor);
}

// panel_kolor picks which flag tints the tile: 1 looks at st_postoj, 2 and 3 look at b1 and give
// red or green. Without the flag, and for 0, the result is white.
QRgb TTMG::backgroundColor(const TPPNadzorca &config, const TSVStan &stan)
{
    const QRgb white = qRgb(255, 255, 255);
    switch (config.panel_kolor) {
    case 1:
        return stan.st_postoj ? qRgb(226, 226, 226) : white;
    case 2:
        return stan.b1 ? qRgb(255, 129, 125) : white;
    case 3:
        return stan.b1 ? qRgb(170, 255, 170) : white;
    default:
        return white;
    }
}

QString TTMG::sinceLastEdge(const TSVStan &stan, TDateTime now)
{
    if (stan.t_zbocze.days() == 0.0)
        return QString();
    return Tmytime::SecTcDGM(Tmytime::SekundOdDo(stan.t_zbocze, now));
}

QString TTMG::modeText(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("licznik cykli i czasu");
    case 1:
        return QStringLiteral("licznik czasu");
    case 2:
        return QStringLiteral("tylko zdarzenia");
    default:
        return {};
    }
}

void TTMG::VidaRysuj(QPainter &canvas, const QRect &cell, bool selected, const TPPNadzorca &config,
                     const TSVStan &stan, TDateTime now) const
{
    // One pixel is left free on each side of the cell: a 100 by 60 cell gets a 98 by 58 image at
    // offset 1, 1. Below three pixels either way nothing is drawn.
    const int w = cell.width() - 2, h = cell.height() - 2;
    if (w < 1 || h < 1)
        return;
    // Drawn off screen first so the grid never shows a half-painted tile.
    QImage bmp(w, h, QImage::Format_RGB32);
    const QColor bg(backgroundColor(config, stan));
    bmp.fill(bg);
    {
        // The block ends this painter before bmp is copied to the canvas, so that all its drawing
        // is finished by then.
        QPainter p(&bmp);
        frame(p, 2, 2, w - 2, h - 2, selected ? Qt::red : Qt::black, 2);
        // Painted after the frame, the title strip covers its top and the upper part of its sides,
        // so the red of a selected tile shows from row 20 down.
        fill(p, 2, 2, w - 2, 20, Qt::black);
        p.setPen(QColor(255, 255, 0));
        p.setFont(arial(8, true));
        textOut(p, 5, 3, config.nazwa);

        if (!config.lampa_off)
            rysujMlampe(p, 5, 22, stan.st_postoj, stan.st_praca, stan.st_mp);

        // The small lamp is 24 pixels wide and starts at column 5, so it ends at 28 and the text
        // at 33 clears it; without the lamp the text takes its place.
        const int x = config.lampa_off ? 5 : 33;
        p.setFont(arial(8));
        p.setPen(Qt::black);
        p.setBackground(bg);
        // Opaque mode paints the box behind the letters, so the background brush must be the
        // tile's own tint or each line would show as a patch.
        p.setBackgroundMode(Qt::OpaqueMode);
        const QString oc = QStringLiteral("OC:") + sinceLastEdge(stan, now);
        const QString cp = QStringLiteral("CP:") + Tmytime::SecTcDGM(stan.praca_pr);
        // Mode 1 has no piece count, so the time moves up to row 38, where mode 0 puts the count.
        // An unknown mode leaves just the name and the lamp, if it is on.
        switch (config.MODE) {
        case 0:
            textOut(p, x, 21, oc);
            textOut(p, x, 38, QStringLiteral("LC:") + FormatFloat(QStringLiteral("# ##0"), stan.sztuki_pr).trimmed());
            textOut(p, x, 53, cp);
            break;
        case 1:
            textOut(p, x, 21, oc);
            textOut(p, x, 38, cp);
            break;
        case 2:
            textOut(p, x, 21, oc);
            break;
        default:
            break;
        }
    }
    canvas.drawImage(cell.left() + 1, cell.top() + 1, bmp);
}

void TTMG::VidaRysujC2(QPainter &canvas, const QRect &cell, int sv, const TPPNadzorca &config,
                       const TSVStan &stan) const
{
    const int w = cell.width() - 2, h = cell.height() - 2;
    if (w < 1 || h < 1)
        return;
    QImage bmp(w, h, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    {
        QPainter p(&bmp);
        frame(p, 2, 2, w - 2, h - 2, Qt::black);
        DrawTrend(p, bmp.rect(), stan, true);
        // The line sits on the trend's grey panel, so it keeps the trend's white font.
        p.setPen(Qt::white);
        p.setFont(arial(8));
        p.setBackgroundMode(Qt::TransparentMode);
        textOut(p, 5, 10,
                QStringLiteral("SV") + QString::number(sv) + QStringLiteral(" Tryb:") + modeText(config.MODE) +
                    QStringLiteral("   Opis:") + config.Opis);
    }
    canvas.drawImage(cell.left() + 1, cell.top() + 1, bmp);
}

// The body is drawn first and the lit segments over its slots. The three flags are tested apart,
// so two or three segments can be lit at once, and with none set the bare body shows.
void TTMG::rysujlampe(QPainter &canvas, int x, int y, bool stopped, bool working, bool microPause) const
{
    canvas.drawImage(x, y, m_image4);
    if (stopped)
        canvas.drawImage(x, y + 6, m_image1);
    if (microPause)
        canvas.drawImage(x, y + 34, m_image2);
    if (working)
        canvas.drawImage(x, y + 62, m_image3);
}

void TTMG::rysujMlampe(QPainter &canvas, int x, int y, bool stopped, bool working, bool microPause) const
{
    canvas.drawImage(x, y, m_image5);
    if (stopped)
        canvas.drawImage(x, y + 5, m_image6);
    if (microPause)
        canvas.drawImage(x, y + 20, m_image7);
    if (working)
        canvas.drawImage(x, y + 35, m_image8);
}

// y walks down the strip: in a tile the caption stands at 30, the reset marks at 42, the bars at
// 54 and the white base line at 73; in the other layout the same rows are 5, 17, 29 and 48. One
// sample takes one column, with the bar of sample n at x0 + n.
void TTMG::DrawTrend(QPainter &canvas, const QRect &area, const TSVStan &stan, bool tile) const
{
    QPainter &p = canvas;
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    p.translate(area.topLeft());
    const QColor grey(TrendGrey);
    int x0 = 0, y = 0;
    if (tile) {
        x0 = 6;
        y = 30;
        fill(p, 4, 4, 743, 78, grey);
    } else {
        x0 = 20;
        y = 5;
        fill(p, 0, 0, area.width(), area.height(), grey);
        frame(p, 0, 0, area.width(), area.height(), QColor(TrendPanelFrame));
    }
    p.setPen(Qt::white);
    p.setFont(arial(8));
    p.setBackground(grey);
    p.setBackgroundMode(Qt::OpaqueMode);
    textOut(p, x0, y, QStringLiteral("Trend ostatnich 48 godzin"));
    y += 12;

    // Bit 128 is separate from the low three bits, so a sample of 135 (128 + 7) gets both the mark
    // here and a bar in the next loop.
    for (int n = 1; n <= TSVStan::TrendCount; ++n)
        if (stan.trend[n - 1] & 128)
            p.drawImage(x0 + n - 5, y, m_image22);
    y += 12;

    for (int n = 1; n <= TSVStan::TrendCount; ++n) {
        switch (stan.trend[n - 1] & 7) {
        case 7:
            p.drawImage(x0 + n, y, m_image16);
            break;
        case 6:
            lineTo(p, x0 + n, y - 34, x0 + n, y + 55, QColor(TrendStartColor));
            break;
        default:
            break; // 0 (off) and 5 (no data) keep the grey panel
        }
    }
    y += 19;
    lineTo(p, x0, y, 741, y, Qt::white);
    p.restore();
}

void TTMG::RozkladCP(QPainter &canvas, const QRect &area, const TSVStan &stan)
{
    drawDistribution(canvas, area, stan, false);
}

void TTMG::RozkladCM(QPainter &canvas, const QRect &area, const TSVStan &stan)
{
    drawDistribution(canvas, area, stan, true);
}

// Any period other than Month or Shift falls to the counters since the last reset. secs, names,
// names2 and colours share one order, so a change to one needs the same change in the others.
void TTMG::StatusCP(QPainter &canvas, const QRect &area, const TSVStan &stan, int period)
{
    QPainter &p = canvas;
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    p.translate(area.topLeft());

    TVelmarCh ch;
    ch.aCanvas = &p;
    ch.aMax = 3;
    ch.VB_line_up = 71;
    ch.VB_line_down = 210;
    ch.V_width = 90;
    ch.V_space = 20;
    // The same mirrored bars as the distributions, brightest in the middle.
    ch.Bar.VB_Style = gsVertical2;
    ch.Labels.use = true;
    ch.Labels.use_n2 = true;
    ch.Labels.fSize = 9;
    ch.markers.caption_size = 9;
    ch.markers.caption2_size = 9;
    std::array<qint32, 3> secs{};
    QString title;
    switch (period) {
    case Month:
        secs = {stan.praca_mc, stan.mp_mc, stan.postoj_mc};
        title = QStringLiteral("Podział czasu od początku miesiąca");
        break;
    case Shift:
        secs = {stan.praca_zm, stan.mp_zm, stan.postoj_zm};
        title = QStringLiteral("Podział czasu od początku zmiany roboczej");
        break;
    default:
        secs = {stan.praca_pr, stan.mp_pr, stan.postoj_pr};
        title = QStringLiteral("Podział czasu od ostatniego kasowania");
        break;
    }
    const std::array<QString, 3> names{QStringLiteral("Efektywna"), QStringLiteral("Mikro"), QStringLiteral("Czas")};
    const std::array<QString, 3> names2{QStringLiteral("PRACA"), QStringLiteral("Postoje"),
                                        QStringLiteral("Nieoznaczony")};
    const std::array<StoredColor::TColor, 3> colours{StoredColor::clLime, StoredColor::clYellow, StoredColor::clWhite};
    for (int i = 1; i <= 3; ++i) {
        // A counter that went negative counts as nothing, so the shares stay within 0..100.
        ch.AddD(i, barValue(secs[i - 1]), colours[i - 1], names[i - 1]);
        ch.Labels.names2[i] = names2[i - 1];
    }
    ch.VBCalculate();

    ch.Tlo(2);
    ch.SetFont(10, StoredColor::clBlack);
    ch.text(10, 4, title);

    ch.vpos = 10;
    for (int i = 1; i <= 3; ++i) {
        ch.DrawVBar(i);
        ch.IncVBCPos();
    }
    // The markers wait for a second loop so that no later bar can be painted over them.
    for (int i = 1; i <= 3; ++i)
        ch.DrawMarker2(ch.vb_up_x[i], ch.vb_up_y[i], FormatFloat(QStringLiteral("##0.00%"), ch.vDProcent[i]),
                       Tmytime::SecTcDGM(secs[i - 1]), 40);
    p.setPen(Qt::black);
    ch.LineDown(10, ch.vpos - ch.V_space);
    p.restore();
}

QList<int> TTMG::efficiencyPoints(const TSVStan &stan)
{
    QList<int> points;
    points.reserve(TSVStan::WydProbkiCount);
    for (float v : stan.wyd_probki) {
        // A damaged counters file can hold NaN or huge values; they must not reach the axis.
        const double r = std::isfinite(v) ? std::nearbyint(double(v)) : 0.0;
        // The clamp comes before the cast because turning a double outside the range of int into
        // an int is undefined. nearbyint normally rounds halves to the even side, so 2.5 gives 2
        // and 3.5 gives 4.
        points.append(int(std::clamp(r, -1e9, 1e9)));
    }
    return points;
}

double TTMG::efficiencyAxisMax(const QList<int> &points)
{
    if (points.isEmpty())
        return 0;
    const int m = *std::max_element(points.begin(), points.end());
    // A largest sample of 200 gives 220, which keeps the top point off the frame. If all samples
    // are negative the result is negative too, and WydajnoscVida then puts them on the base.
    return m + m / 10.0;
}

void TTMG::WydajnoscVida(QPainter &canvas, const QRect &area, const TSVStan &stan)
{
    const QList<int> points = efficiencyPoints(stan);
    const double axisMax = efficiencyAxisMax(points);
    QPainter &p = canvas;
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    p.fillRect(area, Qt::white);
    frame(p, area.left(), area.top(), area.right() + 1, area.bottom() + 1, Qt::black);
    if (area.width() > 4 && area.height() > 4) {
        // Points spread over the inner width; with a zero axis (all samples 0) they sit on the base.
        const int left = area.left() + 2, bottom = area.bottom() - 2;
        // For an area 50 high starting at row 0, bottom is 47 and span 45, so points keep to rows
        // 2..47, one clear row inside the frame.
        const int span = area.height() - 5;
        // Divides by the gaps and not the points: 240 samples at width 244 give 239 / 239, one
        // pixel a step. A single point would divide by zero, hence the test.
        const double dx = points.size() > 1 ? double(area.width() - 5) / (points.size() - 1) : 0.0;
        const QColor blue(EfficiencyPointColor);
        for (int i = 0; i < points.size(); ++i) {
            const double frac = axisMax > 0 ? std::clamp(points[i] / axisMax, 0.0, 1.0) : 0.0;
            const int x = left + int(std::lround(i * dx));
            const int y = bottom - int(std::lround(frac * span));
            fill(p, x, y, x + 1, y + 1, blue);
        }
    }
    p.restore();
}

// Joins the count, the unit at size 8 and the working time, with count and time in bold at
// fontSize; timeOnly returns the time alone, and indent then goes unused. As in StatusCP, an
// unknown period reads the counters since the reset.
QString TTMG::CHtml(const TPPNadzorca &config, const TSVStan &stan, int period, bool timeOnly, int indent,
                    int fontSize)
{
    float pieces = 0;
    qint32 work = 0;
    switch (period) {
    case Month:
        pieces = stan.sztuki_mc;
        work = stan.praca_mc;
        break;
    case Shift:
        pieces = stan.sztuki_zm;
        work = stan.praca_zm;
        break;
    default:
        pieces = stan.sztuki_pr;
        work = stan.praca_pr;
        break;
    }
    const QString size = QString::number(fontSize);
    const QString duration = QStringLiteral("<b><font size=\"") + size + QStringLiteral("\">") +
                             Tmytime::SecTcDGM(work) + QStringLiteral("</font></b>");
    if (timeOnly)
        return duration;
    return QStringLiteral("<b><font size=\"") + size + QStringLiteral("\">") +
           FormatFloat(QStringLiteral("# ##0"), pieces).trimmed() +
           // The size of the count ends with it, so the lines after it keep their own size.
           QStringLiteral("</font></b><font size=\"8\"> ") +
           HouseMarkup::escapeOperatorText(config.jednostka) + QStringLiteral("</font><ind=\"") +
           QString::number(indent) + QStringLiteral("\">") + duration;
}

#include "station/ui/ttmg.h"

#include "framework/helpers/delphiformat.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/tmytime.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int Nbars = 32;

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
    if (x1 == x2)
        fill(p, x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1, y2) + (y2 < y1 ? 1 : 0), c);
    else
        fill(p, std::min(x1, x2 + 1), y1, std::max(x1, x2) + (x2 < x1 ? 1 : 0), y1 + 1, c);
}

int channelTowards(int c, int target, int percent)
{
    // Integer multiply-divide rounded to nearest.
    const int diff = target - c;
    const int num = diff * percent;
    return c + (num >= 0 ? (num + 50) / 100 : -((-num + 50) / 100));
}

QRgb lighterDarker(QRgb c, int p)
{
    if (p == 0)
        return c;
    const int target = p > 0 ? 255 : 0;
    const int pct = std::abs(p);
    return qRgb(channelTowards(qRed(c), target, pct), channelTowards(qGreen(c), target, pct),
                channelTowards(qBlue(c), target, pct));
}

int stepCount(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(b) - qRed(a)), std::abs(qGreen(b) - qGreen(a)), std::abs(qBlue(b) - qBlue(a))});
}

QRgb step(QRgb a, QRgb b, int i, int q, bool truncate)
{
    auto ch = [&](int ca, int cb) {
        const float d = float(cb - ca) / float(q);
        const float v = float(i) * d;
        return ca + int(truncate ? std::trunc(v) : std::nearbyint(v));
    };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

// Horizontal bands from top to bottom, `from` at the top.
void gradientHorizontal1(QPainter &p, int x1, int y1, int x2, int y2, QRgb from, QRgb to)
{
    const int w = x2 - x1, h = y2 - y1;
    if (w < 1 || h < 1)
        return;
    const int n = stepCount(from, to);
    if (n == 0) {
        fill(p, x1, y1, x2, y2, QColor(from));
        return;
    }
    int q = std::min(n, h);
    const int b = h / q;
    q = std::max(1, h / b);
    p.save();
    p.setClipRect(QRect(x1, y1, w, h), Qt::IntersectClip);
    for (int i = 0; i <= q; ++i)
        fill(p, x1, y1 + i * b, x2, y1 + i * b + b, QColor(step(from, to, i, q, true)));
    p.restore();
}

// Mirrored around the middle column: `from` in the middle, `to` at the left and right edges.
void gradientVertical2(QPainter &p, int x1, int y1, int x2, int y2, QRgb from, QRgb to)
{
    const int w = x2 - x1, h = y2 - y1;
    if (w < 1 || h < 1)
        return;
    if (from == to) {
        fill(p, x1, y1, x2, y2, QColor(from));
        return;
    }
    const int m = std::max(1, w / 2);
    fill(p, x1 + m, y1, x1 + m + 1, y2, QColor(from));
    for (int i = 1; i <= m; ++i) {
        const QColor c(step(from, to, i, m, false));
        if (m + i < w)
            fill(p, x1 + m + i, y1, x1 + m + i + 1, y2, c);
        if (m - i >= 0)
            fill(p, x1 + m - i, y1, x1 + m - i + 1, y2, c);
    }
}

QImage solidPicture(int w, int h, QRgb colour, QRgb border)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QPainter p(&img);
    frame(p, 0, 0, w, h, QColor(border));
    return img;
}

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

// The vertical-bar subset of the framework's bar-chart painter that the machine view uses:
// bar heights, gradient bars, two-line labels, markers and the white-to-silver background.
struct VBars
{
    int aMax = 0;
    std::array<double, Nbars + 1> aData{};
    std::array<QRgb, Nbars + 1> colors{};
    int LD = -35;
    int lineDown = 0, lineUp = 0, width = 0, space = 0;
    int absMax = 0;
    int vpos = 0;
    double maxValue = 0;
    std::array<int, Nbars + 1> yData{};
    std::array<double, Nbars + 1> procent{};
    std::array<int, Nbars + 1> upX{}, upY{};

    void calculate()
    {
        const int h = lineDown - lineUp;
        maxValue = 0;
        double sum = 0;
        for (int i = 1; i <= aMax; ++i) {
            maxValue = std::max(maxValue, aData[i]);
            sum += aData[i];
        }
        const double ref = absMax != 0 ? double(absMax) : maxValue;
        for (int i = 1; i <= aMax; ++i) {
            const double pc = ref != 0 ? std::min(100.0, aData[i] * 100.0 / ref) : 0.0;
            yData[i] = int(std::nearbyint(h * pc / 100.0));
            procent[i] = sum != 0 ? aData[i] * 100.0 / sum : 0.0;
        }
    }

    void drawBar(QPainter &p, int idx) const
    {
        const int height = yData[idx];
        if (height < 1) {
            if (aData[idx] != 0)
                fill(p, vpos, lineDown - 1, vpos + width, lineDown, QColor(colors[idx]));
            return;
        }
        gradientVertical2(p, vpos, lineDown - height, vpos + width, lineDown, colors[idx],
                          lighterDarker(colors[idx], LD));
        frame(p, vpos, lineDown - height, vpos + width, lineDown, Qt::black);
    }

    void place(int idx)
    {
        upX[idx] = vpos + width / 2;
        upY[idx] = lineDown - yData[idx];
    }

    static void background(QPainter &p, const QRect &area)
    {
        gradientHorizontal1(p, area.left(), area.top(), area.right() + 1, area.bottom() + 1, qRgb(255, 255, 255),
                            qRgb(192, 192, 192));
        frame(p, area.left(), area.top(), area.right() + 1, area.bottom() + 1, Qt::black);
    }

    // Box from y - mw - 10 to y - 10 in the marker's yellow gradient, a stem down to (x, y).
    void marker2(QPainter &p, int x, int y, const QString &c1, const QString &c2, int mw, int fontSize) const
    {
        const int x1 = x - width / 2, x2 = x + width / 2;
        gradientHorizontal1(p, x1, y - mw - 10, x2, y - 10, qRgb(255, 255, 0), lighterDarker(qRgb(255, 255, 0), 40));
        frame(p, x1, y - mw - 10, x2, y - 10, Qt::black);
        lineTo(p, x, y, x, y - 10, Qt::black);
        p.setPen(Qt::black);
        p.setFont(arial(fontSize));
        p.drawText(QRect(x1, y - mw - 7, x2 - x1, 100), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, c1);
        p.drawText(QRect(x1, y - mw + 9, x2 - x1, 100), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, c2);
    }
};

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
    const QRect local(QPoint(0, 0), area.size());

    VBars ch;
    ch.aMax = TSVStan::Lista24hCount;
    ch.lineDown = 80;
    ch.lineUp = 16;
    ch.width = 25;
    ch.space = 6;
    const QRgb colour = cycles ? qRgb(0, 255, 0) : qRgb(255, 0, 255);
    if (!cycles)
        ch.absMax = 3600;
    for (int n = 1; n <= ch.aMax; ++n) {
        const TLista24hItem &e = stan.lista24h[n - 1];
        ch.aData[n] = barValue(cycles ? e.cykle : e.praca);
        ch.colors[n] = colour;
    }
    ch.calculate();

    VBars::background(p, local);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(Qt::black);
    p.setFont(arial(8));
    textOut(p, 10, 2,
            cycles ? QStringLiteral("Rozkład cykli z ostatnich 24 godzin, maksimum: ") + FormatFloat(QStringLiteral("0"), ch.maxValue)
                   : QStringLiteral("Rozkład efektywnego czasu pracy z ostatnich 24 godzin"));

    ch.vpos = 10;
    for (int n = 1; n <= ch.aMax; ++n) {
        const TLista24hItem &e = stan.lista24h[n - 1];
        ch.place(n);
        ch.drawBar(p, n);
        p.setPen(Qt::black);
        p.setFont(arial(7));
        textOut(p, ch.vpos, 82, QString::number(e.godzina) + QLatin1Char('-') + QString::number(e.godzina + 1));
        if ((cycles ? e.cykle : e.praca) == -1) {
            p.setPen(QColor(255, 0, 0));
            p.setFont(arial(9));
            textOut(p, ch.vpos, 63, QStringLiteral("b.d."));
        }
        ch.vpos += ch.width + ch.space;
    }
    p.restore();
}

} // namespace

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
    const int w = cell.width() - 2, h = cell.height() - 2;
    if (w < 1 || h < 1)
        return;
    // Drawn off screen first so the grid never shows a half-painted tile.
    QImage bmp(w, h, QImage::Format_RGB32);
    const QColor bg(backgroundColor(config, stan));
    bmp.fill(bg);
    {
        QPainter p(&bmp);
        frame(p, 2, 2, w - 2, h - 2, selected ? Qt::red : Qt::black, 2);
        fill(p, 2, 2, w - 2, 20, Qt::black);
        p.setPen(QColor(255, 255, 0));
        p.setFont(arial(8, true));
        textOut(p, 5, 3, config.nazwa);

        if (!config.lampa_off)
            rysujMlampe(p, 5, 22, stan.st_postoj, stan.st_praca, stan.st_mp);

        const int x = config.lampa_off ? 5 : 33;
        p.setFont(arial(8));
        p.setPen(Qt::black);
        p.setBackground(bg);
        p.setBackgroundMode(Qt::OpaqueMode);
        const QString oc = QStringLiteral("OC:") + Tmytime::SecTcDGM(Tmytime::SekundOdDo(stan.t_zbocze, now));
        const QString cp = QStringLiteral("CP:") + Tmytime::SecTcDGM(stan.praca_pr);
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

void TTMG::StatusCP(QPainter &canvas, const QRect &area, const TSVStan &stan, int period)
{
    QPainter &p = canvas;
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    p.translate(area.topLeft());

    VBars ch;
    ch.aMax = 3;
    ch.lineUp = 71;
    ch.lineDown = 210;
    ch.width = 90;
    ch.space = 20;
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
    const std::array<QRgb, 3> colours{qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(255, 255, 255)};
    for (int i = 1; i <= 3; ++i) {
        // A counter that went negative counts as nothing, so the shares stay within 0..100.
        ch.aData[i] = barValue(secs[i - 1]);
        ch.colors[i] = colours[i - 1];
    }
    ch.calculate();

    VBars::background(p, QRect(QPoint(0, 0), area.size()));
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(Qt::black);
    p.setFont(arial(10));
    textOut(p, 10, 4, title);

    ch.vpos = 10;
    const QFont labelFont = arial(9);
    const int lineHeight = QFontMetrics(labelFont, p.device()).height();
    for (int i = 1; i <= 3; ++i) {
        ch.place(i);
        ch.drawBar(p, i);
        p.setPen(Qt::black);
        p.setFont(labelFont);
        textOut(p, ch.vpos, ch.lineDown + 2, names[i - 1]);
        textOut(p, ch.vpos, ch.lineDown + 2 + lineHeight, names2[i - 1]);
        ch.vpos += ch.width + ch.space;
    }
    for (int i = 1; i <= 3; ++i)
        ch.marker2(p, ch.upX[i], ch.upY[i], FormatFloat(QStringLiteral("##0.00%"), ch.procent[i]),
                   Tmytime::SecTcDGM(secs[i - 1]), 40, 9);
    lineTo(p, 10, ch.lineDown + 1, ch.vpos - ch.space, ch.lineDown + 1, Qt::black);
    p.restore();
}

QList<int> TTMG::efficiencyPoints(const TSVStan &stan)
{
    QList<int> points;
    points.reserve(TSVStan::WydProbkiCount);
    for (float v : stan.wyd_probki) {
        // A damaged counters file can hold NaN or huge values; they must not reach the axis.
        const double r = std::isfinite(v) ? std::nearbyint(double(v)) : 0.0;
        points.append(int(std::clamp(r, -1e9, 1e9)));
    }
    return points;
}

double TTMG::efficiencyAxisMax(const QList<int> &points)
{
    if (points.isEmpty())
        return 0;
    const int m = *std::max_element(points.begin(), points.end());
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
        const int span = area.height() - 5;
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
           FormatFloat(QStringLiteral("# ##0"), pieces).trimmed() + QStringLiteral("</b><font size=\"8\"> ") +
           HouseMarkup::escapeOperatorText(config.jednostka) + QStringLiteral("</font><ind=\"") +
           QString::number(indent) + QStringLiteral("\">") + duration;
}

/*
 * Draws a three-bar picture of how one machine's seconds split up and hands back the texts it
 * wrote. draw() first gives TVelmarCh its geometry and data and lets it calculate, then paints the
 * background, the title, the bars with their markers and the base line, in that order. The title
 * goes through fitTitle(), which settles font, line breaks and top row before its text is drawn.
 */
#include "station/reports/workingtimechart.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tmytime.h"
#include "framework/views/tvelmarch.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

QString WorkingTimeChart::title(const QString &name)
{
    return u"Podział czasu dla "_s + name;
}

FittedTitle WorkingTimeChart::fitTitle(const QString &title, int *top)
{
    // Arial 10 as the chart's canvas sets it: points at 96 dpi.
    QFont font(u"Arial"_s);
    // The added 36 is half of 72 and rounds to the nearest pixel: 996 / 72 gives 13.
    font.setPixelSize((10 * 96 + 36) / 72);
    FittedTitle oneLine = TitleFit::fit(title, font, QSize(TitleWidth, TitleBottom - TitleAt.y()), TitleOneLineMin);
    if (top)
        *top = TitleAt.y();
    if (oneLine.whole && oneLine.lines.size() <= 1)
        return oneLine;
    font.setPixelSize(TitleOneLineMin);
    if (top)
        *top = TitleTwoLinesTop;
    // The box here is 394 by 20 pixels (21 less 1); the one-line try had 17 rows (21 less 4).
    return TitleFit::fit(title, font, QSize(TitleWidth, TitleBottom - TitleTwoLinesTop), TitleTwoLinesMin);
}

WorkingTimeChart::Markers WorkingTimeChart::draw(QImage &image, const QString &name, int work, int microPauses,
                                                 int undetermined)
{
    Markers out;
    TVelmarCh ch;
    ch.PrepareImage(image, ImageSize);
    ch.aMax = 3;
    ch.VB_line_up = TopLine;
    ch.VB_line_down = BaseLine;
    ch.V_width = BarWidth;
    ch.V_space = BarGap;
    ch.Labels.use = true;
    ch.Labels.use_n2 = true;
    ch.Labels.fSize = 9;
    ch.markers.caption_size = 10;
    ch.markers.caption2_size = 9;
    ch.AddD(1, work, 0x00FF00, u"Efektywna"_s);
    ch.Labels.names2[1] = u"PRACA"_s;
    ch.AddD(2, microPauses, 0x00FFFF, u"Mikro"_s);
    ch.Labels.names2[2] = u"Postoje"_s;
    ch.AddD(3, undetermined, 0xFFFFFF, u"Czas"_s);
    ch.Labels.names2[3] = u"Nieoznaczony"_s;
    ch.VBCalculate();
    ch.vpos = FirstBarX;

    ch.Tlo(2);
    ch.SetFont(10, StoredColor::clBlack);
    int top = TitleAt.y();
    out.title = fitTitle(title(name), &top);
    if (ch.aCanvas) {
        // Saved and restored around the title, so its font and pen do not carry over into the
        // marker texts.
        ch.aCanvas->save();
        ch.aCanvas->setFont(out.title.font);
        ch.aCanvas->setPen(Qt::black);
        const QFontMetrics fm(out.title.font);
        // drawText() places the baseline, so the ascent is added to the top of the line.
        for (qsizetype i = 0; i < out.title.lines.size(); ++i)
            ch.aCanvas->drawText(QPoint(TitleAt.x(), top + int(i) * fm.lineSpacing() + fm.ascent()), out.title.lines[i]);
        ch.aCanvas->restore();
    }

    for (int i = 1; i <= 3; ++i) {
        ch.DrawVBar(i);
        // The chart counts its bars from 1, the returned arrays from 0.
        out.share[size_t(i - 1)] = FormatFloat(u"##0.00%"_s, ch.vDProcent[i]);
        out.time[size_t(i - 1)] = Tmytime::SecTcDGM(int(std::lround(ch.aData[i])));
        ch.DrawMarker2(ch.vb_up_x[i], ch.vb_up_y[i], out.share[size_t(i - 1)], out.time[size_t(i - 1)], 40);
        ch.IncVBCPos();
    }
    if (ch.aCanvas)
        ch.aCanvas->setPen(Qt::black);
    ch.LineDown(FirstBarX, ch.vpos);
    return out;
}

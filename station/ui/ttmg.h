// The station's machine view painter: grid tiles, lamps, trend, distributions, time split, efficiency and counter lines.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvstan.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>

class QPainter;

// Keeps no state but its pictures: every drawing takes the supervisor's configuration and a
// snapshot of its counters (TSVBase::stan), and paints on any QPainter, so the same code serves
// the window, the grid and the tests (which render into a QImage).
class TTMG
{
public:
    // Colours of the pictures, fixed so callers and tests can tell the marks apart.
    static constexpr QRgb LampBodyColor = qRgb(64, 64, 64);
    static constexpr QRgb LampSlotColor = qRgb(32, 32, 32);
    static constexpr QRgb LampStoppedColor = qRgb(255, 0, 0);
    static constexpr QRgb LampMicroPauseColor = qRgb(255, 255, 0);
    static constexpr QRgb LampWorkingColor = qRgb(0, 255, 0);
    static constexpr QRgb TrendWorkingColor = qRgb(0, 220, 0);
    static constexpr QRgb TrendResetColor = qRgb(255, 200, 0);
    static constexpr QRgb TrendGrey = qRgb(97, 97, 97);
    static constexpr QRgb TrendStartColor = qRgb(255, 0, 0);
    static constexpr QRgb TrendPanelFrame = qRgb(0, 0, 206);
    static constexpr QRgb EfficiencyPointColor = qRgb(0, 0, 255);

    enum Period { Month = 0, Shift = 1, Reset = 2 };

    TTMG();

    // Tile and window background by panel_kolor; white for values above 3.
    static QRgb backgroundColor(const TPPNadzorca &config, const TSVStan &stan);

    // Grid column 1: the machine tile, drawn inside `cell`. `now` is the clock for "OC:".
    void VidaRysuj(QPainter &canvas, const QRect &cell, bool selected, const TPPNadzorca &config,
                   const TSVStan &stan, TDateTime now) const;
    // Grid column 2: the wide tile with the trend and the description line of supervisor `sv`.
    void VidaRysujC2(QPainter &canvas, const QRect &cell, int sv, const TPPNadzorca &config, const TSVStan &stan) const;

    void rysujlampe(QPainter &canvas, int x, int y, bool stopped, bool working, bool microPause) const;
    void rysujMlampe(QPainter &canvas, int x, int y, bool stopped, bool working, bool microPause) const;

    // The 48-hour trend; `area` is the canvas (the tile bitmap or the trend image).
    void DrawTrend(QPainter &canvas, const QRect &area, const TSVStan &stan, bool tile) const;

    // The 24-hour distributions of effective time and of cycles.
    static void RozkladCP(QPainter &canvas, const QRect &area, const TSVStan &stan);
    static void RozkladCM(QPainter &canvas, const QRect &area, const TSVStan &stan);

    // The split of time for `period` (Month, Shift, Reset).
    static void StatusCP(QPainter &canvas, const QRect &area, const TSVStan &stan, int period);

    // The efficiency history: the 240 samples rounded, oldest first, and the left-axis maximum
    // (largest sample plus a tenth of it; 0 when all are 0). WydajnoscVida plots them as blue points.
    static QList<int> efficiencyPoints(const TSVStan &stan);
    static double efficiencyAxisMax(const QList<int> &points);
    static void WydajnoscVida(QPainter &canvas, const QRect &area, const TSVStan &stan);

    // One counters line in the house label dialect; the unit is escaped as operator text.
    static QString CHtml(const TPPNadzorca &config, const TSVStan &stan, int period, bool timeOnly, int indent,
                         int fontSize);

    // The time since the last rising edge as a duration; empty while no edge has been seen
    // (a date-time of 0 would read as 125 years).
    static QString sinceLastEdge(const TSVStan &stan, TDateTime now);

    // "licznik cykli i czasu", "licznik czasu", "tylko zdarzenia" for counting modes 0..2.
    static QString modeText(int mode);

private:
    QImage m_image4; // large lamp body
    QImage m_image1, m_image2, m_image3; // large segments: stopped, micro-pause, working
    QImage m_image5; // small lamp body
    QImage m_image6, m_image7, m_image8; // small segments
    QImage m_image16; // trend bar of a working sample
    QImage m_image22; // trend mark of a counter reset
};

// The information panel's texts and layout for the selected machine, composed without widgets.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/engine/stationdata.h"
#include "station/engine/tsvstan.h"

#include <QRgb>
#include <QString>

// What the panel shows for one supervisor at one tick. Markup is the house label dialect; every
// operator text in it (names, descriptions, units, event texts) is escaped.
struct InfoPanelView
{
    QRgb windowColor = 0;
    QString caption;     // panel caption
    QString label2;      // number, mode and description (plain text)
    QString label6;      // "[" + main input + "]"
    QString htmlLabel3;  // cycle time and time since the last cycle
    QString htmlLabel1;  // last events, link "pklp"
    QString htmlLabel2;  // counters, link "rst"
    bool lampVisible = true;

    // Layout by counting mode.
    int trendTop = 453;
    int trendLabelTop = 439;
    bool distributionVisible = true;
    bool distributionOfCycles = false; // else of effective time
    bool switchVisible = true;
    bool splitVisible = true;
    int htmlLabel1Left = 441;
    int htmlLabel1Width = 338;
    int htmlLabel1Height = 243;
    bool efficiencyVisible = true;
    QString efficiencyCaption; // "Wydajność " + value + " /h"

    bool operator==(const InfoPanelView &) const = default;
};

class InfoPanel
{
public:
    // Pixel x range of the trend that maps to the last 48 hours (4 minutes per pixel).
    static constexpr int TrendLeft = 20;
    static constexpr int TrendRight = 740;

    // cyclesSwitch: the distribution switch (on = cycles).
    static InfoPanelView compose(int sv, const TPPNadzorca &config, const TSVStan &stan, TDateTime now,
                                 bool cyclesSwitch);

    static QString cycleLine(const TPPNadzorca &config, const TSVStan &stan, TDateTime now);
    static QString eventsHtml(const TPPNadzorca &config, const TSVStan &stan);
    static QString countersHtml(const TPPNadzorca &config, const TSVStan &stan);

    // The time under the mouse at x on the trend, or the hint outside it.
    static QString trendCursorText(int x, TDateTime now);
    static QString trendHint();
};

/*
 * Turns one supervisor's configuration and counters into the ready texts and layout of the
 * information panel, without touching a widget. compose() starts from the view's default values,
 * fills the texts through the helpers below it and then lets the counting mode move or hide parts.
 * The methods keep no state of their own: the current time comes in as now. trendCursorText()
 * stands apart from compose() and answers for a mouse position.
 */
#include "station/ui/infopanel.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/tmytime.h"
#include "station/ui/ttmg.h"

#include <cmath>

InfoPanelView InfoPanel::compose(int sv, const TPPNadzorca &config, const TSVStan &stan, TDateTime now,
                                 bool cyclesSwitch)
{
    InfoPanelView v;
    v.windowColor = TTMG::backgroundColor(config, stan);
    v.htmlLabel3 = cycleLine(config, stan, now);
    v.label6 = QStringLiteral("[") + QString::number(config.we) + QStringLiteral("]");
    v.caption = QStringLiteral("   ") + config.nazwa;
    v.label2 = QStringLiteral("SV") + QString::number(sv) + QStringLiteral(" Tryb:") + TTMG::modeText(config.MODE)
               + QStringLiteral("   Opis:") + config.Opis;
    v.lampVisible = !config.lampa_off;
    v.htmlLabel1 = eventsHtml(config, stan);
    v.htmlLabel2 = countersHtml(config, stan);

    // Mode 0 keeps the default layout and lets the switch choose the distribution. Mode 1 hides
    // the switch, and distributionOfCycles stays false, so it shows effective time.
    switch (config.MODE) {
    case 0:
        v.distributionOfCycles = cyclesSwitch;
        v.efficiencyVisible = config.tryb_wydajnosc != 3;
        break;
    case 1:
        v.switchVisible = false;
        v.efficiencyVisible = false;
        break;
    default:
        // With the distribution and the split hidden, the event list moves from x 441 to 12 and
        // grows from 243 to 355 pixels in height.
        v.trendTop = 565;
        v.trendLabelTop = 551;
        v.distributionVisible = false;
        v.switchVisible = false;
        v.splitVisible = false;
        v.htmlLabel1Left = 12;
        v.htmlLabel1Width = 345;
        v.htmlLabel1Height = 355;
        v.efficiencyVisible = false;
        break;
    }
    v.efficiencyCaption = QStringLiteral("Wydajność ") + QString::number(stan.wydajnosc) + QStringLiteral(" /h");
    return v;
}

QString InfoPanel::cycleLine(const TPPNadzorca &config, const TSVStan &stan, TDateTime now)
{
    QString text;
    // The cycle time is held in tenths of a second: 125 is formatted as 12.5. Other modes show
    // only the time since the last cycle.
    if (config.MODE == 0)
        text = QStringLiteral("czas cyklu: <b>") + FormatFloat(QStringLiteral("0.0s"), stan.czas_cyklu / 10.0)
               + QStringLiteral("</b>   ");
    return text + QStringLiteral("czas od ostatniego cyklu: <b>") + TTMG::sinceLastEdge(stan, now);
}

QString InfoPanel::eventsHtml(const TPPNadzorca &config, const TSVStan &stan)
{
    QString html = QStringLiteral(
        "<i>Ostatnie zdarzenia<ind=\"250\"></i><a href=\"pklp\"><IMG src=\"idx:0\">wyczyść</a><br>");
    // Walked from the back, so the last entry of eventlist comes out on top.
    for (auto it = stan.eventlist.rbegin(); it != stan.eventlist.rend(); ++it) {
        // A zero time marks an entry without an event; it is skipped and leaves no blank line.
        if (it->czas.days() == 0.0)
            continue;
        html += Tmytime::CzasToStr(it->czas, 8) + QStringLiteral("<ind=\"120\">");
        switch (it->typ) {
        case 1:
            html += QStringLiteral("Start po ") + Tmytime::SecTcDGM(it->wartosc);
            break;
        case 2:
            // The event texts come from the configuration, so they are escaped; a "<" in one would
            // otherwise be read as markup.
            html += QStringLiteral("<font color=\"clblue\">") + HouseMarkup::escapeOperatorText(config.DB.ev_txt_on) + QStringLiteral("</font>");
            break;
        case 3:
            html += QStringLiteral("<font color=\"clred\">") + HouseMarkup::escapeOperatorText(config.DB.ev_txt_off) + QStringLiteral("</font>");
            break;
        case 4:
            html += QStringLiteral("<font color=\"clred\"><b>Skasowano liczniki </b></font>");
            break;
        // An unknown type still gets its line, with the time alone.
        default:
            break;
        }
        html += QStringLiteral("<br>");
    }
    return html;
}

QString InfoPanel::countersHtml(const TPPNadzorca &config, const TSVStan &stan)
{
    // Modes other than 0 and 1 get two event totals and return here, so their text has neither the
    // counter table nor the "rst" link.
    if (config.MODE != 0 && config.MODE != 1)
        return QStringLiteral("ilość zdarzeń<br>") + QStringLiteral("do początku mesiąca:<ind=\"150\"><b>")
               + QString::number(stan.cykle_mc) + QStringLiteral("</b><br>")
               + QStringLiteral("od początku zmiany:<ind=\"150\"><b>") + QString::number(stan.cykle_zm);

    const bool timeOnly = config.MODE == 1;
    // In mode 0 the heading also names gniazd as a whole number: 2.6 reads 3, while 2.5 reads 2,
    // since nearbyint() by default takes a tie to the even neighbour.
    QString html = timeOnly ? QStringLiteral("<font color=\"clGray\">Liczniki<ind=\"70\">Efektywny czas pracy</font><hr><br>")
                            : QStringLiteral("<font color=\"clGray\">Liczniki<ind=\"70\">Cykle*Krotość [ ")
                                  + QString::number(qint64(std::nearbyint(config.gniazd)))
                                  + QStringLiteral(" ]<ind=\"210\">Efektywny czas pracy</font><hr><br>");
    html += QStringLiteral("b. miesiąc:<ind=\"70\">") + TTMG::CHtml(config, stan, TTMG::Month, timeOnly, 210, 9)
            + QStringLiteral("<br>");
    html += QStringLiteral("b. zmiana:<ind=\"70\">") + TTMG::CHtml(config, stan, TTMG::Shift, timeOnly, 210, 9)
            + QStringLiteral("<br>");
    html += QStringLiteral("Kasowane:<ind=\"70\">") + TTMG::CHtml(config, stan, TTMG::Reset, timeOnly, 210, 13)
            + QStringLiteral("<br>");
    // Never reset: no date (a date-time of 0 would read as 1899 and 125 years ago).
    html += QStringLiteral("<ind=\"20\">Skasowano: ")
            + (stan.t_reset.days() == 0.0 ? QString() : Tmytime::CzasToStr(stan.t_reset, 9)) + QStringLiteral("<br>");
    html += QStringLiteral("<ind=\"20\"><a href=\"rst\"><IMG src=\"idx:0\"><b>Skasuj liczniki</b></a>");
    return html;
}

QString InfoPanel::trendCursorText(int x, TDateTime now)
{
    // Both edges belong to the trend: x 20 and 740 give a time, 19 and 741 the hint.
    if (x < TrendLeft || x > TrendRight)
        return trendHint();
    // A TDateTime counts days, hence the division by the 1440 minutes of a day. x 725 is 15 * 4 =
    // 60 minutes before now, and x 20 is 2880 minutes, the full 48 hours.
    const TDateTime at = now - double(TrendRight - x) * 4.0 / (24.0 * 60.0);
    return QStringLiteral("Czas w pozycji kursora : ") + Tmytime::CzasToStr(at, 0);
}

QString InfoPanel::trendHint()
{
    return QStringLiteral("najedz kursorem na wykres aby odczytać czas");
}

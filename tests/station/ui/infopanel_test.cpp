// The information panel's texts and layout by counting mode, and the trend cursor.
#include "station/ui/infopanel.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tmytime.h"

#include <gtest/gtest.h>

namespace {

// Checks the texts and layout numbers the information panel gives for one machine, without opening
// a window. Two helpers build a supervisor record and a set of counters, each test changes what it
// needs, and InfoPanel turns them into a view, an event list or a cursor text that is compared
// with literal strings and pixels. This fixed moment is passed in as the current time, so
// durations and cursor times come out the same on each run. The expected dates and durations go
// through Tmytime, so its formatting is not what is tested here.
const TDateTime Now = TDateTime::encode(2026, 5, 14, 10, 30, 0);

TPPNadzorca machine(int mode)
{
    // The name, unit and event texts carry markup characters on purpose, so a text that reaches
    // the HTML unescaped shows up as a failed comparison. gniazd has a fraction, while the heading
    // expected in mode 0 reads "Krotość [ 2 ]".
    TPPNadzorca c;
    c.Use = true;
    c.MODE = quint8(mode);
    c.we = 12;
    c.nazwa = QStringLiteral("Prasa <a href=\"x\">1</a>");
    c.Opis = QStringLiteral("hala B");
    c.jednostka = QStringLiteral("szt<b>");
    c.gniazd = 2.5;
    c.DB.ev_txt_on = QStringLiteral("Start <i>");
    c.DB.ev_txt_off = QStringLiteral("Stop & koniec");
    return c;
}

TSVStan counters()
{
    TSVStan s;
    s.czas_cyklu = 123;
    s.cykle_mc = 1500;
    s.cykle_zm = 42;
    s.sztuki_mc = 3000;
    s.wydajnosc = 77;
    // Dates count in days, so 65 seconds is 65 / 86400 of a day; the tests expect this back as
    // SecTcDGM(65).
    s.t_zbocze = Now - 65.0 / 86400.0;
    s.t_reset = TDateTime::encode(2026, 5, 1, 6, 0, 0);
    return s;
}

} // namespace

TEST(InfoPanel, LayoutByCountingMode)
{
    struct Case
    {
        int mode;
        int tryb_wydajnosc;
        bool cyclesSwitch;
        int trendTop, trendLabelTop;
        bool distribution, ofCycles, toggle, split, efficiency;
        int eventsLeft, eventsWidth, eventsHeight;
    };
    // The first two rows differ in the cycles switch alone, which changes what the distribution
    // shows and nothing else. The third differs from the first in the efficiency base, where 3
    // hides the efficiency. Mode 1 ignores the switch and shows a distribution that is not of
    // cycles. Mode 2 hides the five optional parts, moves the trend from 453 to 565 and widens the
    // events from 338 to 345.
    const Case cases[] = {
        {0, 0, true, 453, 439, true, true, true, true, true, 441, 338, 243},
        {0, 0, false, 453, 439, true, false, true, true, true, 441, 338, 243},
        {0, 3, true, 453, 439, true, true, true, true, false, 441, 338, 243},
        {1, 0, true, 453, 439, true, false, false, true, false, 441, 338, 243},
        {2, 0, true, 565, 551, false, false, false, false, false, 12, 345, 355},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " efficiency base " << c.tryb_wydajnosc
                                        << " switch " << c.cyclesSwitch);
        TPPNadzorca m = machine(c.mode);
        m.tryb_wydajnosc = quint8(c.tryb_wydajnosc);
        const InfoPanelView v = InfoPanel::compose(5, m, counters(), Now, c.cyclesSwitch);
        EXPECT_EQ(v.trendTop, c.trendTop);
        EXPECT_EQ(v.trendLabelTop, c.trendLabelTop);
        EXPECT_EQ(v.distributionVisible, c.distribution);
        // What the distribution is made of matters only while it is shown, so mode 2 leaves that
        // field unchecked.
        if (c.distribution) {
            EXPECT_EQ(v.distributionOfCycles, c.ofCycles);
        }
        EXPECT_EQ(v.switchVisible, c.toggle);
        EXPECT_EQ(v.splitVisible, c.split);
        EXPECT_EQ(v.efficiencyVisible, c.efficiency);
        EXPECT_EQ(v.htmlLabel1Left, c.eventsLeft);
        EXPECT_EQ(v.htmlLabel1Width, c.eventsWidth);
        EXPECT_EQ(v.htmlLabel1Height, c.eventsHeight);
    }
}

TEST(InfoPanel, Texts)
{
    // The program's number format: a decimal comma.
    const FormatSettings saved = formatSettings();
    FormatSettings polish = saved;
    polish.decimalSeparator = QLatin1Char(',');
    setFormatSettings(polish);
    struct Restore
    {
        FormatSettings f;
        // The number format is shared by the whole process. Restoring it in a destructor covers
        // each way out of the test, so later tests do not inherit the decimal comma.
        ~Restore() { setFormatSettings(f); }
    } restore{saved};

    const TSVStan s = counters();
    const InfoPanelView v0 = InfoPanel::compose(5, machine(0), s, Now, true);
    EXPECT_EQ(v0.caption, QStringLiteral("   Prasa <a href=\"x\">1</a>")) << "plain text, shown as such";
    EXPECT_EQ(v0.label2, QStringLiteral("SV5 Tryb:licznik cykli i czasu   Opis:hala B"));
    EXPECT_EQ(v0.label6, QStringLiteral("[12]"));
    EXPECT_EQ(v0.efficiencyCaption, QStringLiteral("Wydajność 77 /h"));
    // 123 tenths of a second in the program's number format, then the time since the last edge.
    EXPECT_EQ(v0.htmlLabel3, QStringLiteral("czas cyklu: <b>12,3s</b>   czas od ostatniego cyklu: <b>")
                                 + Tmytime::SecTcDGM(65));
    EXPECT_TRUE(v0.htmlLabel2.startsWith(
        QStringLiteral("<font color=\"clGray\">Liczniki<ind=\"70\">Cykle*Krotość [ 2 ]<ind=\"210\">Efektywny czas "
                       "pracy</font><hr><br>b. miesiąc:<ind=\"70\">")));
    EXPECT_TRUE(v0.htmlLabel2.endsWith(QStringLiteral(
        "<ind=\"20\"><a href=\"rst\"><IMG src=\"idx:0\"><b>Skasuj liczniki</b></a>")));
    EXPECT_TRUE(v0.htmlLabel2.contains(QStringLiteral("<ind=\"20\">Skasowano: ") + Tmytime::CzasToStr(s.t_reset, 9)
                                       + QStringLiteral("<br>")));
    EXPECT_FALSE(v0.htmlLabel2.contains(QStringLiteral("szt<b>"))) << "the unit is escaped";

    const InfoPanelView v1 = InfoPanel::compose(5, machine(1), s, Now, true);
    EXPECT_EQ(v1.label2, QStringLiteral("SV5 Tryb:licznik czasu   Opis:hala B"));
    EXPECT_EQ(v1.htmlLabel3, QStringLiteral("czas od ostatniego cyklu: <b>") + Tmytime::SecTcDGM(65));
    EXPECT_TRUE(v1.htmlLabel2.startsWith(QStringLiteral(
        "<font color=\"clGray\">Liczniki<ind=\"70\">Efektywny czas pracy</font><hr><br>b. miesiąc:<ind=\"70\">")));
    EXPECT_FALSE(v1.htmlLabel2.contains(QStringLiteral("szt"))) << "time only";

    // Events only: the two counts and nothing else.
    const InfoPanelView v2 = InfoPanel::compose(5, machine(2), s, Now, true);
    EXPECT_EQ(v2.label2, QStringLiteral("SV5 Tryb:tylko zdarzenia   Opis:hala B"));
    EXPECT_EQ(v2.htmlLabel2, QStringLiteral("ilość zdarzeń<br>do początku mesiąca:<ind=\"150\"><b>1500</b><br>"
                                            "od początku zmiany:<ind=\"150\"><b>42"));

    // No edge seen yet: no duration at all.
    TSVStan fresh = s;
    // A default date stands for "no edge yet". The text must then end right after the opening bold
    // tag, with no duration counted from the zero date.
    fresh.t_zbocze = TDateTime();
    EXPECT_TRUE(InfoPanel::compose(5, machine(0), fresh, Now, true)
                    .htmlLabel3.endsWith(QStringLiteral("czas od ostatniego cyklu: <b>")));
}

TEST(InfoPanel, EventsNewestFirstWithEscapedTexts)
{
    TSVStan s = counters();
    const TDateTime t1 = TDateTime::encode(2026, 5, 14, 8, 0, 0);
    const TDateTime t2 = TDateTime::encode(2026, 5, 14, 9, 0, 0);
    const TDateTime t3 = TDateTime::encode(2026, 5, 14, 9, 30, 0);
    const TDateTime t4 = TDateTime::encode(2026, 5, 14, 10, 0, 0);
    auto &list = s.eventlist;
    // The newest event sits at the end of the list, index 19, and the HTML runs backwards from
    // there. Type 1 carries a duration, here 600 seconds; 2 is a start, 3 a stop and 4 a counter
    // reset. The slots below 16 are left unset and must add no lines.
    list[16] = {1, 600, t1};
    list[17] = {2, 0, t2};
    list[18] = {3, 0, t3};
    list[19] = {4, 0, t4};
    const QString html = InfoPanel::eventsHtml(machine(0), s);
    const QString ind = QStringLiteral("<ind=\"120\">");
    EXPECT_EQ(html,
              QStringLiteral("<i>Ostatnie zdarzenia<ind=\"250\"></i><a href=\"pklp\"><IMG src=\"idx:0\">wyczyść</a><br>")
                  + Tmytime::CzasToStr(t4, 8) + ind
                  + QStringLiteral("<font color=\"clred\"><b>Skasowano liczniki </b></font><br>")
                  + Tmytime::CzasToStr(t3, 8) + ind + QStringLiteral("<font color=\"clred\">Stop &amp; koniec</font><br>")
                  + Tmytime::CzasToStr(t2, 8) + ind + QStringLiteral("<font color=\"clblue\">Start &lt;i&gt;</font><br>")
                  + Tmytime::CzasToStr(t1, 8) + ind + QStringLiteral("Start po ") + Tmytime::SecTcDGM(600)
                  + QStringLiteral("<br>"));
}

TEST(InfoPanel, TrendCursor)
{
    const QString hint = QStringLiteral("najedz kursorem na wykres aby odczytać czas");
    struct Case
    {
        int x;
        QString text;
    };
    // The chart spans x = 20 to 740, 720 pixels for two days, which is 15 pixels an hour. So 740
    // is the current time, 725 is one hour back and 20 is two days back. One pixel beyond either
    // end gives the hint instead.
    const Case cases[] = {
        {740, QStringLiteral("Czas w pozycji kursora : ") + Tmytime::CzasToStr(Now, 0)},
        {20, QStringLiteral("Czas w pozycji kursora : ") + Tmytime::CzasToStr(Now - 2.0, 0)},
        {725, QStringLiteral("Czas w pozycji kursora : ") + Tmytime::CzasToStr(Now - 1.0 / 24.0, 0)},
        {19, hint},
        {741, hint},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(InfoPanel::trendCursorText(c.x, Now), c.text);
    }
}

/*
 * Formats, parses and compares TDateTime values, which count days as a floating-point number, and
 * can set the system clock. Many of the texts are built from decode() parts padded to two digits,
 * while spans go through SekundOdDo to whole seconds and then through the duration formatters. A
 * value of exactly 0 stands for "no date" in several places: it is shown as a placeholder or an
 * empty text, and it is returned for input that cannot be used. Functions that depend on the
 * present have a second form taking that moment as an argument, and the short form just supplies
 * the current one.
 */
#include "framework/helpers/tmytime.h"

#include "framework/helpers/formatpatterns.h"

#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

// A truncated 1/86400 (0.0000115740740...): stored durations were always computed with it, so spans
// beyond about 13.5 days come out a second or more short, and must stay that way.
constexpr double SecondFraction = 0.000011574079;

// Converting NaN or an out-of-range double to int is undefined, so NaN becomes 0 and values beyond
// either end are held at that end.
int saturatedInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Writes v with at least two digits, the sign in front of them, and returns the end. Durations
// are formatted for every row of a report, so this stays off the heap.
char *putAtLeastTwoDigits(char *out, qint64 v)
{
    if (v < 0)
        *out++ = '-';
    // The magnitude is taken in unsigned arithmetic because negating the lowest qint64 would
    // overflow.
    quint64 u = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    char digits[20];
    int n = 0;
    // Digits are produced lowest first and written back in reverse, so a zero appended for padding
    // comes out in front: 7 gives "07" and -5 gives "-05". The do-while makes 0 yield a digit too.
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 2)
        digits[n++] = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// "hh:mm:ss" of s with the hours held at 999, after prefix.
QString hoursMinutesSeconds(int s, const char *prefix = "", qint64 prefixNumber = -1)
{
    // Only the hours are capped, minutes and seconds are kept: 3600061 seconds give "999:01:01".
    const int hours = std::min(s / 3600, 999);
    const int minutes = (s % 3600) / 60;
    const int seconds = s % 60;
    // Nothing below checks this size, so the prefix has to stay a short literal such as "D ".
    char text[64];
    char *p = text;
    // The default of -1 means no prefix at all.
    if (prefixNumber >= 0) {
        p += std::snprintf(p, 24, "%lld", static_cast<long long>(prefixNumber));
        while (*prefix)
            *p++ = *prefix++;
    }
    p = putAtLeastTwoDigits(p, hours);
    *p++ = ':';
    p = putAtLeastTwoDigits(p, minutes);
    *p++ = ':';
    p = putAtLeastTwoDigits(p, seconds);
    return QString::fromLatin1(text, p - text);
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

QString dateText(TDateTime t)
{
    return FormatDateTime(formatSettings().shortDateFormat, t);
}

QString timeText(TDateTime t)
{
    return FormatDateTime(formatSettings().longTimeFormat, t);
}

// A whole number as the code's parts are written: optional sign, then decimal digits only.
bool parseWhole(QStringView s, int &value)
{
    // value is written only on success. There is no overflow check, which is enough for the pieces
    // of two to four characters that decode_date_time passes.
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    // An empty piece or a sign alone is not a number.
    if (i == s.size())
        return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
            return false;
        v = v * 10 + (s[i].unicode() - '0');
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

QString Tmytime::CzasToStr(TDateTime aDT, int Styl)
{
    return CzasToStr(aDT, Styl, TDateTime::now());
}

QString Tmytime::CzasToStr(TDateTime aDT, int Styl, TDateTime now)
{
    const QString sep2 = QStringLiteral("  ");
    auto W = [&] { return DzienTshort(aDT.dayOfWeek()); };
    // A lambda, so the span is worked out just for the styles that show it. For an aDT later than
    // now the span is negative and SecTcDGM shows 00:00:00.
    auto elapsed = [&] { return QStringLiteral("  [ ") + SecTcDGM(SekundOdDo(aDT, now)) + QStringLiteral(" ]"); };
    switch (Styl) {
    case 0:
        return dateText(aDT) + sep2 + timeText(aDT);
    case 1:
        return DateToDM(aDT) + QLatin1Char('/') + TimeToGM(aDT);
    case 2:
        return DateToDM(aDT) + QLatin1Char(' ') + TimeToGM(aDT);
    case 3:
        return DateToDM(aDT) + QLatin1Char('_') + TimeToGM(aDT);
    case 4:
        return dateText(aDT) + QLatin1Char('(') + W() + QStringLiteral(") ") + timeText(aDT);
    case 5:
        return DateToDM(aDT) + QStringLiteral(" [") + DzienT(aDT.dayOfWeek()) + QStringLiteral("] ") + TimeToGM(aDT);
    case 6:
        return MiesiacAsString(Mies(aDT)) + sep2 + QString::number(Rok(aDT));
    case 7:
        return dateText(aDT) + QLatin1Char('(') + W() + QLatin1Char(')');
    case 8:
        return DateToDM(aDT) + QLatin1Char('(') + W() + QStringLiteral(") ") + timeText(aDT);
    case 9:
        return DateToDM(aDT) + QLatin1Char('(') + W() + QStringLiteral(") ") + timeText(aDT) + elapsed();
    case 10:
        return dateText(aDT) + QLatin1Char('(') + W() + QStringLiteral(") ") + timeText(aDT) + elapsed();
    case 11:
        // Style 11 is style 4 with an empty text for the zero date; now is passed on so that both
        // calls use the same moment.
        return aDT.days() == 0.0 ? QString() : CzasToStr(aDT, 4, now);
    default:
        return QString();
    }
}

QString Tmytime::TTostr(TDateTime dt)
{
    return dt.days() == 0.0 ? QStringLiteral("-- -- --") : CzasToStr(dt, 0);
}

QString Tmytime::TimeToGM(TDateTime t)
{
    const TDateTime::Parts p = t.decode();
    return twoDigits(p.hour) + QLatin1Char(':') + twoDigits(p.minute);
}

QString Tmytime::DateToDM(TDateTime t)
{
    const TDateTime::Parts p = t.decode();
    return twoDigits(p.day) + QLatin1Char('-') + twoDigits(p.month);
}

QString Tmytime::DateToDzienT(TDateTime d)
{
    return DzienT(d.dayOfWeek());
}

QString Tmytime::MiesiacAsString(int nr)
{
    static const char16_t *const names[] = {u"Styczeń", u"Luty", u"Marzec", u"Kwiecień", u"Maj", u"Czerwiec",
                                            u"Lipiec", u"Sierpień", u"Wrzesień", u"Październik", u"Listopad",
                                            u"Grudzień"};
    return nr >= 1 && nr <= 12 ? QString::fromUtf16(names[nr - 1]) : QString();
}

QString Tmytime::DzienT(int d)
{
    static const char16_t *const names[] = {u"Niedziela", u"Poniedziałek", u"Wtorek", u"Środa",
                                            u"Czwartek", u"Piątek", u"Sobota"};
    // Day 1 is Sunday and day 7 Saturday, the numbering dayOfWeek() results are passed in with;
    // the short names use the same order.
    return d >= 1 && d <= 7 ? QString::fromUtf16(names[d - 1]) : QString();
}

QString Tmytime::DzienTshort(int d)
{
    static const char16_t *const names[] = {u"Nd", u"Pn", u"Wt", u"Śr", u"Cz", u"Pt", u"So"};
    return d >= 1 && d <= 7 ? QString::fromUtf16(names[d - 1]) : QString();
}

QString Tmytime::SecToGMS(int s)
{
    return hoursMinutesSeconds(s);
}

QString Tmytime::SecTcDGM(int s)
{
    if (s <= 0)
        return QStringLiteral("00:00:00");
    // Exactly one day still prints as "24:00:00"; 86401 seconds print as "1D 00:00:01".
    if (s <= 86400)
        return SecToGMS(s);
    return hoursMinutesSeconds(s % 86400, "D ", s / 86400);
}

QString Tmytime::SecTcDGM2(int s)
{
    return s <= 0 ? QStringLiteral("0") : SecTcDGM(s);
}

QString Tmytime::LhToLhStr(int sec)
{
    // Dividing by a double keeps the fraction: 5400 seconds are 1.5 hours.
    return FormatFloat(QStringLiteral("#,##0.00"), sec / 3600.0);
}

float Tmytime::LhToLh(int sec)
{
    return static_cast<float>(sec / 3600.0);
}

QString Tmytime::date_time_code(TDateTime dt)
{
    // Parts run from year to minute at fixed width, so codes with four-digit years sort as text in
    // time order: 5 March 2024 07:09 gives "202403050709". Seconds are lost.
    const TDateTime::Parts p = dt.decode();
    return QString::number(p.year).rightJustified(4, QLatin1Char('0')) + twoDigits(p.month) + twoDigits(p.day)
        + twoDigits(p.hour) + twoDigits(p.minute);
}

TDateTime Tmytime::decode_date_time(const QString &sx)
{
    // The pieces are cut at fixed positions, so any other length is refused with the zero date.
    if (sx.size() != 12)
        return TDateTime(0.0);
    const QStringView v(sx);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (!parseWhole(v.mid(0, 4), year) || !parseWhole(v.mid(4, 2), month) || !parseWhole(v.mid(6, 2), day)
        || !parseWhole(v.mid(8, 2), hour) || !parseWhole(v.mid(10, 2), minute))
        return TDateTime(0.0);
    // Not a plain sum of date and time: before 1899-12-30 the time of day counts away from zero.
    return TDateTime::encode(year, month, day, hour, minute);
}

QString Tmytime::DateFileName(TDateTime t, bool sec)
{
    const TDateTime::Parts p = t.decode();
    const QChar u = QLatin1Char('_');
    QString s = QString::number(p.year) + u + twoDigits(p.month) + u + twoDigits(p.day) + u + twoDigits(p.hour) + u
        + twoDigits(p.minute);
    if (sec)
        s += u + twoDigits(p.second);
    return s;
}

// Positive when t2 is the later one. The divisor shows in long spans: 14 days give 1209599 instead
// of 1209600.
int Tmytime::SekundOdDo(TDateTime t1, TDateTime t2)
{
    // Half to even, as the default rounding mode does it.
    return saturatedInt(std::nearbyint((t2 - t1) / SecondFraction));
}

quint16 Tmytime::Rok(TDateTime t)
{
    return static_cast<quint16>(t.decode().year);
}

quint16 Tmytime::Mies(TDateTime t)
{
    return static_cast<quint16>(t.decode().month);
}

quint16 Tmytime::Dzien(TDateTime t)
{
    return static_cast<quint16>(t.decode().day);
}

quint16 Tmytime::Godzina(TDateTime t)
{
    return static_cast<quint16>(t.decode().hour);
}

quint16 Tmytime::Minuta(TDateTime t)
{
    return static_cast<quint16>(t.decode().minute);
}

int Tmytime::Dni_w_miesiacu(int mc, int rok)
{
    // The argument order differs: month first here, year first in monthDays.
    return TDateTime::monthDays(rok, mc);
}

TDateTime Tmytime::EncodeDateEnd(int rok, int mc)
{
    return TDateTime::encodeDate(rok, mc, Dni_w_miesiacu(mc, rok));
}

TDateTime Tmytime::RokMcToDate(int rok, int mc)
{
    // A zero year or month means no date was chosen and gives the zero date.
    if (rok == 0 || mc == 0 || mc > 12)
        return TDateTime(0.0);
    return TDateTime::encodeDate(rok, mc, 1);
}

int Tmytime::DniOdDoTeraz(TDateTime D)
{
    return DniOdDoTeraz(D, TDateTime::today());
}

int Tmytime::DniOdDoTeraz(TDateTime D, TDateTime today)
{
    // Truncation is toward zero, so part of a day never counts: a difference of 1.75 gives 1 and
    // -1.75 gives -1. Past dates come out positive here and negative in DniOdTerazDo.
    return saturatedInt(std::trunc(today - D));
}

int Tmytime::DniOdTerazDo(TDateTime D)
{
    return DniOdTerazDo(D, TDateTime::today());
}

int Tmytime::DniOdTerazDo(TDateTime D, TDateTime today)
{
    return saturatedInt(std::trunc(D - today));
}

bool Tmytime::GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM)
{
    // Times are compared as minutes since midnight with both ends included: 10:30 is 630. The
    // start must not be later than the end, since a range such as 22:00 to 6:00 contains no
    // minute.
    const int x = G * 60 + M;
    return x >= OdG * 60 + OdM && x <= DoG * 60 + DoM;
}

bool Tmytime::CzasWZakresie(TDateTime t, int OdG, int OdM, int DoG, int DoM)
{
    const TDateTime::Parts p = t.decode();
    // Seconds are ignored, so 10:30:59 still lies within a range ending at 10:30.
    return GMwZakresie(p.hour, p.minute, OdG, OdM, DoG, DoM);
}

bool Tmytime::SetSystemTime(int Y, int M, int D, int G, int Mi)
{
    if (!TDateTime::isValidDate(Y, M, D) || !TDateTime::isValidTime(G, Mi, 0, 0))
        return false;
    // The caller gives no seconds, so the running clock's seconds and milliseconds are carried
    // over.
    const QTime current = QTime::currentTime();
    const QDateTime target(QDate(Y, M, D), QTime(G, Mi, current.second(), current.msec()));
    if (!target.isValid())
        return false;
    const qint64 ms = target.toMSecsSinceEpoch();
    timespec ts{};
    // Rounds down for times before 1970 as well, because tv_nsec must not be negative: -1 ms
    // becomes -1 second plus 999000000 ns.
    ts.tv_sec = static_cast<time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    ts.tv_nsec = static_cast<long>((ms - static_cast<qint64>(ts.tv_sec) * 1000) * 1000000);
    // The system refuses this to a process without the right to set the clock, and the result is
    // then false.
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

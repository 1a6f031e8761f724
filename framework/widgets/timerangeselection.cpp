/*
 * Computes the start and stop of a time range from an entry's index, words the entries' captions
 * and stores the range in an ini file. choose() selects an entry and sets its range; select() only
 * marks the entry, for ranges that come from elsewhere, such as takeCustom or DTLoad. A value of 0
 * in DTStart or DTStop means that end is not set. Today's date is read from the clock at each
 * call, so captions made on another day can differ while a range already set stays put.
 */
#include "framework/widgets/timerangeselection.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmytime.h"

#include <cmath>

using namespace Qt::StringLiterals;

TARVO_WIDGETS_BEGIN

namespace {

// Floors to whole steps. 10 µs of slack: a date-time of today's dates carries about 1 µs of
// rounding, so a whole step must not fall one short, while the day end lies 100 µs before midnight
// and must stay on its own day.
TDateTime floorTo(TDateTime t, double stepsPerDay)
{
    // Values below 0 are returned as they are, here and in shown() and secondEnd().
    if (t.days() < 0)
        return t;
    constexpr double Slack = 1e-5 / TDateTime::SecondsPerDay;
    // With steps of one second, a stop at 23:59:59.9999 stays below the next step even with the
    // slack added, and gives 23:59:59.
    return TDateTime(std::floor((t.days() + Slack) * stepsPerDay) / stepsPerDay);
}

QString yearSuffix(int year)
{
    return u"<IND x=\"130\">("_s + QString::number(year) + u')';
}

} // namespace

TimeRangeSelection::TimeRangeSelection(const Clock &clock, Policy policy) : m_clock(&clock), m_policy(policy)
{
    // This policy begins with a range already set. choose() reads the clock, so m_clock must be
    // set before this body runs.
    if (m_policy == Policy::FormsLibrary) {
        DateOnly = true;
        choose(CurrentMonth);
    }
}

TDateTime TimeRangeSelection::shown(TDateTime t)
{
    // The moment decode() and toQDateTime() read, so what is shown, stored and bound agree.
    if (t.days() < 0)
        return t;
    // The parts go no finer than milliseconds, so smaller fractions do not survive the round trip.
    const TDateTime::Parts p = t.decode();
    return TDateTime::encode(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
}

QString TimeRangeSelection::prefix(int icon) const
{
    // The number is the picture's position in the image list of whoever draws the caption.
    return u"<IMG src=\"idx:"_s + QString::number(icon) + u"\" align=\"top\">  "_s;
}

QString TimeRangeSelection::rangeText(TDateTime t) const
{
    return Tmytime::CzasToStr(shown(t), DateOnly ? 7 : 4, m_clock->now());
}

QString TimeRangeSelection::caption(int index) const
{
    // One reading serves the whole caption, so its month and year cannot come from two sides of
    // midnight.
    const TDateTime now = m_clock->now();
    const int year = now.year();
    const QString p = prefix(iconid);
    switch (index) {
    case CurrentYear:
        return p + u"Bieżący <b>rok</b>"_s + yearSuffix(year);
    case CurrentMonth:
        return p + u"Bieżący <b>miesiac</b><IND x=\"130\">("_s + Tmytime::MiesiacAsString(now.month()) + u' '
            + QString::number(year) + u')';
    case Today:
        return p + u"Bieżąca <b>doba</b><IND x=\"130\">("_s
            + FormatDateTime(formatSettings().shortDateFormat, now.datePart()) + u')';
    case Custom:
        return p + u"<b>OdDo</b>  <b>od </b><font color=\"clgreen\">"_s + rangeText(DTStart)
            + u"</font>  <b>do</b> <font color=\"clred\">"_s + rangeText(DTStop) + u"</font>"_s;
    case PreviousYear:
        return p + u"<b>Miniony Rok</b>"_s + yearSuffix(year - 1);
    case FilterOff:
        // The one entry that carries iconc instead of iconid.
        return prefix(iconc) + u"<b><font color=\"clred\">Filtr czasu wyłączony</font></b>"_s;
    default:
        break;
    }
    if (index >= January && index <= December) {
        // The month entries lie in a row from January: index January + 2 is month 3, shown as 03.
        const int month = index - January + 1;
        return p + u"<b>"_s + QString::number(month).rightJustified(2, u'0') + u"</b>  <i>"_s
            + Tmytime::MiesiacAsString(month) + u"</i>"_s + yearSuffix(monthYear());
    }
    return QString();
}

QStringList TimeRangeSelection::captions() const
{
    QStringList list;
    // An entry's place in this list is its index, so a list filled in this order can hand its row
    // number straight to choose() or select().
    for (int i = 0; i < entryCount(); ++i)
        list << caption(i);
    return list;
}

void TimeRangeSelection::select(int index)
{
    // An index outside the entries becomes -1, nothing selected. The range itself is not touched.
    m_index = index >= 0 && index < entryCount() ? index : -1;
}

int TimeRangeSelection::monthYear() const
{
    // A start of 0 is no range yet, not a range of 1899.
    return DTStart.days() == 0.0 ? m_clock->now().year() : shown(DTStart).year();
}

bool TimeRangeSelection::choose(int index)
{
    // The selection changes even when false is returned. False means only that the entry has no
    // range to compute, as with Custom and FilterOff, and that DTStart and DTStop are as before.
    select(index);
    const TDateTime today = m_clock->now().datePart();
    const int year = today.year();
    auto wholeMonth = [this](int y, int m) {
        DTStart = TDateTime::encodeDate(y, m, 1);
        // Dni_w_miesiacu takes the month first, then the year. February 2024 runs from the 1st at
        // midnight to the end of the 29th.
        DTStop = dayEnd(TDateTime::encodeDate(y, m, Tmytime::Dni_w_miesiacu(m, y)));
    };
    switch (index) {
    case CurrentYear:
        DTStart = TDateTime::encodeDate(year, 1, 1);
        DTStop = dayEnd(TDateTime::encodeDate(year, 12, 31));
        return true;
    case CurrentMonth:
        wholeMonth(year, today.month());
        return true;
    case Today:
        DTStart = today;
        DTStop = dayEnd(today);
        return true;
    case PreviousYear:
        DTStart = TDateTime::encodeDate(year - 1, 1, 1);
        DTStop = dayEnd(TDateTime::encodeDate(year - 1, 12, 31));
        return true;
    default:
        break;
    }
    if (index >= January && index <= December) {
        // monthYear() reads DTStart, and is evaluated before wholeMonth overwrites it.
        wholeMonth(monthYear(), index - January + 1);
        return true;
    }
    return false;
}

void TimeRangeSelection::prepareCustom()
{
    const TDateTime today = m_clock->now().datePart();
    // Each end is tested by itself, so one that is already set survives. A filled stop is today's
    // midnight, not the day's end; takeCustom extends the stop once a range is answered.
    if (DTStart.days() == 0.0)
        DTStart = today;
    if (DTStop.days() == 0.0)
        DTStop = today;
}

TDateTime TimeRangeSelection::secondEnd(TDateTime t)
{
    if (t.days() < 0)
        return t;
    // Built as dayEnd is, so the last second of a day ends exactly where the day does.
    const TDateTime::Parts p = t.decode();
    // Milliseconds are dropped: 14:30:15 is second 52,215 of the day, and the end becomes
    // 52,215.9999. For 23:59:59 it is 86,399.9999.
    const double second = (p.hour * 60.0 + p.minute) * 60.0 + p.second;
    return t.datePart() + (second + 0.9999) / TDateTime::SecondsPerDay;
}

void TimeRangeSelection::takeCustom(TDateTime start, TDateTime stop)
{
    DTStart = start;
    // With dates only, the whole stop day belongs to the range; otherwise the whole stop second
    // does. The start is taken as given.
    DTStop = DateOnly ? dayEnd(stop) : secondEnd(stop);
}

QString TimeRangeSelection::RangeAsStr() const
{
    return u"Zakres czasu od "_s + rangeText(DTStart) + u" do "_s + rangeText(DTStop);
}

int TimeRangeSelection::RangeAsSec() const
{
    const TDateTime now = m_clock->now();
    // A stop later than today's midnight makes the count end at the present moment: on the 10th,
    // the current month gives the seconds since the 1st, not the length of the month.
    if (now.datePart() < DTStop)
        return Tmytime::SekundOdDo(DTStart, now);
    // Counted to the stop's whole second, so a day still gives 86,401 as it did when the range
    // ended at 23:59:59.136.
    return Tmytime::SekundOdDo(DTStart, floorTo(DTStop, TDateTime::SecondsPerDay)) + 2;
}

void TimeRangeSelection::DTSave(TIniFile &ini, const QString &section, int no) const
{
    if (m_policy == Policy::FormsLibrary)
        return;
    // The number is appended to each key, so several ranges can share a section: 2 gives
    // dts_dtstart2, dts_dtstop2 and dt_index2. DTLoad must build the same names.
    const QString n = QString::number(no);
    ini.WriteString(section, u"dts_dtstart"_s + n, Tmytime::date_time_code(shown(DTStart)));
    ini.WriteString(section, u"dts_dtstop"_s + n, Tmytime::date_time_code(shown(DTStop)));
    ini.WriteInteger(section, u"dt_index"_s + n, m_index);
}

bool TimeRangeSelection::DTLoad(const TIniFile &ini, const QString &section, int no)
{
    if (m_policy == Policy::FormsLibrary)
        return false;
    const QString n = QString::number(no);
    // Read into locals first: DTStart and DTStop are assigned only after every check has passed,
    // so a failed load leaves the range as it was.
    TDateTime start, stop;
    try {
        start = Tmytime::decode_date_time(ini.ReadString(section, u"dts_dtstart"_s + n, QString()));
        stop = Tmytime::decode_date_time(ini.ReadString(section, u"dts_dtstop"_s + n, QString()));
    } catch (const EInvalidDate &) {
        // A date code that cannot be decoded counts as no stored range.
        return false;
    }
    if (start.days() == 0.0 || stop.days() == 0.0)
        return false;
    const int year = m_clock->now().year();
    // Both ends must lie in the current year, so a stored PreviousYear range is refused, and so is
    // a December range once January has come.
    if (start.year() != year || stop.year() != year)
        return false;
    // The stored code holds minutes only: a stop in the day's last minute stood for the day's end.
    const TDateTime::Parts p = stop.decode();
    if (p.hour == 23 && p.minute == 59)
        stop = dayEnd(stop);
    DTStart = start;
    DTStop = stop;
    // select(), not choose(), which would compute the range anew from today's date and overwrite
    // the stored ends. An index outside the entries becomes -1.
    select(ini.ReadInteger(section, u"dt_index"_s + n, 0));
    return true;
}

TARVO_WIDGETS_END

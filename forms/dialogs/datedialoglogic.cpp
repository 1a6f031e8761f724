#include "forms/dialogs/datedialoglogic.h"

#include <algorithm>
#include <limits>

namespace qbn::DateDialogLogic {

namespace {
constexpr std::int64_t SecondsPerDay = 86400;

void requireMonth(int year, int month)
{
    if (month < 1 || month > 12)
        throw EDateDialogInput("no month " + std::to_string(month));
    if (year < 1 || year > 9999)
        throw EDateDialogInput("no year " + std::to_string(year));
}
} // namespace

DurationFields splitDuration(std::int32_t seconds)
{
    DurationFields f;
    if (seconds <= 0)
        return f;
    std::int32_t rest = seconds;
    if (rest >= SecondsPerDay) {
        f.days = int(rest / SecondsPerDay);
        rest -= std::int32_t(f.days * SecondsPerDay);
    }
    f.hours = int(rest / 3600);
    f.minutes = int((rest - f.hours * 3600) / 60);
    return f;
}

std::int32_t durationSeconds(const DurationFields &fields)
{
    if (fields.days < 0 || fields.hours < 0 || fields.minutes < 0)
        throw EDateDialogInput("a duration field below 0");
    const std::int64_t total =
        std::int64_t(fields.days) * SecondsPerDay + std::int64_t(fields.hours) * 3600 + std::int64_t(fields.minutes) * 60;
    return std::int32_t(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

const std::array<QuickRange, 11> &quickRanges()
{
    static const std::array<QuickRange, 11> ranges = {{
        {1, "06 - 14", 6, 0, 13, 59, false},
        {2, "14 - 22", 14, 0, 21, 59, false},
        {3, "22 - 06", 22, 0, 5, 59, true},
        {4, "07 -15", 7, 0, 14, 59, false},
        {5, "15 - 23", 15, 0, 22, 59, false},
        {6, "23 - 07", 23, 0, 6, 59, true},
        {7, "6:30 - 14:30", 6, 30, 14, 29, false},
        {8, "14:30 - 22:30", 14, 30, 22, 29, false},
        {9, "22:30 - 6:30", 22, 30, 6, 29, true},
        {10, "6:00 -18:00", 6, 0, 17, 59, false},
        {11, "18:00 - 6:00", 18, 0, 5, 59, true},
    }};
    return ranges;
}

bool separatorAfter(int tag)
{
    return tag == 3 || tag == 6 || tag == 9;
}

Range quickRange(int tag, TDateTime startDay)
{
    const auto &ranges = quickRanges();
    const auto it = std::find_if(ranges.begin(), ranges.end(), [tag](const QuickRange &r) { return r.tag == tag; });
    if (it == ranges.end())
        throw EDateDialogInput("no quick range " + std::to_string(tag));
    const TDateTime day = startDay.datePart();
    // The next calendar day through its parts, so 31 December gives 1 January of the next year.
    const TDateTime stopDay = it->nextDay ? day + 1.0 : day;
    const TDateTime::Parts s = day.decode();
    const TDateTime::Parts e = stopDay.decode();
    return {TDateTime::encode(s.year, s.month, s.day, it->startHour, it->startMinute, 0),
            TDateTime::encode(e.year, e.month, e.day, it->stopHour, it->stopMinute, 59)};
}

TDateTime moveToMonth(int year, int month, int day)
{
    requireMonth(year, month);
    return TDateTime::encodeDate(year, month, std::clamp(day, 1, TDateTime::monthDays(year, month)));
}

TDateTime firstOfMonth(int year, int month)
{
    requireMonth(year, month);
    return TDateTime::encodeDate(year, month, 1);
}

TDateTime lastOfMonth(int year, int month)
{
    requireMonth(year, month);
    return TDateTime::encode(year, month, TDateTime::monthDays(year, month), 23, 59, 59);
}

TDateTime dayStart(TDateTime day)
{
    return day.datePart();
}

TDateTime dayEnd(TDateTime day)
{
    const TDateTime::Parts p = day.decode();
    return TDateTime::encode(p.year, p.month, p.day, 23, 59, 59);
}

QList<int> yearChoices(int thisYear)
{
    QList<int> years;
    for (int y = thisYear - 7; y <= thisYear + 2; ++y)
        years << y;
    return years;
}

int fiveMinuteStep(int row)
{
    return row * 5;
}

QString twoDigits(const QString &text)
{
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

bool plannerCellIsDay(int year, PlannerCell cell)
{
    return cell.month >= 1 && cell.month <= 12 && cell.day >= 1 && cell.day <= TDateTime::monthDays(year, cell.month);
}

Range plannerRange(int year, PlannerCell a, PlannerCell b)
{
    const TDateTime first = moveToMonth(year, a.month, a.day);
    const TDateTime second = moveToMonth(year, b.month, b.day);
    return {std::min(first, second), std::max(first, second)};
}

} // namespace qbn::DateDialogLogic

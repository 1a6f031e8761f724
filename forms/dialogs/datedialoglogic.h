// The arithmetic behind the number, duration and date dialogs: durations split into fields and
// back, the shift ranges of the quick menu, month and year moves of the calendars, the year
// planner's grid. No widgets, so all of it is tested without a screen.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace qbn {

// A date dialog was asked for something that names no date or range (month 13, menu tag 12).
class EDateDialogInput : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

namespace DateDialogLogic {

// The duration dialog's three fields.
struct DurationFields
{
    int days = 0;
    int hours = 0;
    int minutes = 0;
    bool operator==(const DurationFields &) const = default;
};

// Field limits of the duration dialog.
constexpr int MaxDays = 99999;
constexpr int MaxHours = 9999;
constexpr int MaxMinutes = 9999;

// A start value not above 0 gives zeros; the seconds below a minute are dropped.
DurationFields splitDuration(std::int32_t seconds);
// days x 86400 + hours x 3600 + minutes x 60, held at 2,147,483,647: 99,999 days alone pass
// the 32-bit range. Negative fields are refused.
std::int32_t durationSeconds(const DurationFields &fields);

// One entry of the quick shift-range menu.
struct QuickRange
{
    int tag;
    const char *caption;
    int startHour, startMinute;
    int stopHour, stopMinute;
    // The shift ends on the calendar day after its start.
    bool nextDay;
};
const std::array<QuickRange, 11> &quickRanges();
// Tags after which the menu puts a separator.
bool separatorAfter(int tag);

struct Range
{
    TDateTime start;
    TDateTime stop;
};
// The range of menu entry `tag` for the start day `startDay` (its time of day is ignored); the
// stop ends at second 59 of the minute before the next shift. Throws EDateDialogInput for a tag
// off the menu.
Range quickRange(int tag, TDateTime startDay);

// The calendar moved to `month` of `year`, keeping `day` or cut to the month's last day.
TDateTime moveToMonth(int year, int month, int day);
// The 1st of the month at 00:00:00 and its last day at 23:59:59.
TDateTime firstOfMonth(int year, int month);
TDateTime lastOfMonth(int year, int month);
// A whole day: its 00:00:00 and its 23:59:59.
TDateTime dayStart(TDateTime day);
TDateTime dayEnd(TDateTime day);

// The years of the year drop-downs: thisYear - 7 .. thisYear + 2.
QList<int> yearChoices(int thisYear);
// Row `row` of the minute and second drop-downs ("00", "05" .. "55").
int fiveMinuteStep(int row);
// A time field's text with a "0" in front when it has one character.
QString twoDigits(const QString &text);

// The year planner: one row per month, one column per day of the month.
struct PlannerCell
{
    int month = 1;
    int day = 1;
    bool operator==(const PlannerCell &) const = default;
};
constexpr int PlannerColumns = 31;
// Whether the cell names a day of that year (31 April does not).
bool plannerCellIsDay(int year, PlannerCell cell);
// The picked range between two cells, in date order; a cell past a month's end counts as that
// month's last day.
Range plannerRange(int year, PlannerCell a, PlannerCell b);

} // namespace DateDialogLogic
} // namespace qbn

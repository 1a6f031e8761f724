// The time-range selector without a screen: its entries' captions, the range each entry stands for,
// the text forms of a range, and keeping a range in the local ini file.
#pragma once

#include "framework/helpers/clock.h"
#include "framework/helpers/tdatetime.h"
#include "framework/widgets/widgetscopy.h"

#include <QString>
#include <QStringList>

class TIniFile;

TARVO_WIDGETS_BEGIN

class TimeRangeSelection
{
public:
    static constexpr int CurrentYear = 0;
    static constexpr int CurrentMonth = 1;
    static constexpr int Today = 2;
    static constexpr int January = 3;
    static constexpr int December = 14;
    static constexpr int Custom = 15;
    static constexpr int PreviousYear = 16;
    static constexpr int FilterOff = 17;

    // A range ends 100 µs before midnight: the finest step a database timestamp can hold. It is
    // shown as the day's last millisecond and bound as the first one past it ("czas < :stop",
    // TDateTime::stopBound), so no moment of the last day falls outside the range.
    static constexpr double DayEnd = (TDateTime::SecondsPerDay - 0.0001) / TDateTime::SecondsPerDay;
    static TDateTime dayEnd(TDateTime day) { return day.datePart() + DayEnd; }
    // The last moment of t's whole second, by the same step: a stop asked for in whole seconds
    // ("do 13:59:59") takes in that whole second.
    static TDateTime secondEnd(TDateTime t);

    // Program: ranges kept in the local ini file, the custom range asked for in a date dialog, and
    // no range until the owner chooses one. FormsLibrary: the library has neither the program's
    // ini files nor its dialog facade, so nothing is kept, the custom entry asks nothing (an empty
    // end becomes today, a set range stays), ranges are dates only and it starts on the current
    // month.
    enum class Policy { Program, FormsLibrary };
    static constexpr Policy ThisCopy = TARVO_WIDGETS_FORMS_COPY ? Policy::FormsLibrary : Policy::Program;

    // The clock must outlive the selection.
    explicit TimeRangeSelection(const Clock &clock = Clock::system(), Policy policy = ThisCopy);

    Policy policy() const { return m_policy; }
    // Whether the custom entry asks for its range, or only fills in empty ends.
    bool asksCustomRange() const { return m_policy == Policy::Program; }

    TDateTime DTStart;
    TDateTime DTStop;
    bool DateOnly = false;
    // No filter-off entry.
    bool hideRes = false;
    int iconid = 0;
    int iconc = 0;

    const Clock &clock() const { return *m_clock; }

    // 18 entries, 17 with hideRes.
    int entryCount() const { return hideRes ? FilterOff : FilterOff + 1; }
    // The captions of every entry offered, in house markup, from the range and the date now.
    QStringList captions() const;
    QString caption(int index) const;

    // The selected entry; -1 for none. Selecting an entry that is not offered selects none.
    int index() const { return m_index; }
    void select(int index);

    // Sets the range of entry `index` (0..14, 16) and selects it. The custom range and the
    // filter-off entry (and any other index) keep the range as it is; false then.
    bool choose(int index);
    // The year the month entries mean: that of DTStart, or the current year while DTStart is 0.
    int monthYear() const;

    // Before the custom range is asked for: an empty start or stop becomes today.
    void prepareCustom();
    // The custom range as the date dialog gave it; the stop is the end of its day with DateOnly,
    // else the end of its second.
    void takeCustom(TDateTime start, TDateTime stop);

    // Whether a filter is on: entry 17 is not the one selected.
    bool FActive() const { return m_index != FilterOff; }
    QString RangeAsStr() const;
    int RangeAsSec() const;

    // Keys "dts_dtstart"N, "dts_dtstop"N and "dt_index"N of `section`; nothing with the FormsLibrary
    // policy.
    void DTSave(TIniFile &ini, const QString &section, int no) const;
    // True when a range of the current year was stored; it is then taken with its index as stored.
    // False, with nothing changed, for a missing, foreign-year or unreadable range, and always with
    // the FormsLibrary policy.
    bool DTLoad(const TIniFile &ini, const QString &section, int no);

    // A moment as it is shown and stored: whole milliseconds, never rounded up into the next day.
    static TDateTime shown(TDateTime t);

private:
    QString prefix(int icon) const;
    QString rangeText(TDateTime t) const;

    const Clock *m_clock;
    Policy m_policy;
    int m_index = -1;
};

TARVO_WIDGETS_END

// One date-and-time group of the date dialogs: year field and drop-down, month list, calendar,
// three time fields with their drop-downs and "dzisiaj". The range dialog has two of them.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QObject>
#include <QPoint>
#include <QSpinBox>

#include <functional>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QListWidgetItem;

namespace qbn {

class HtmlListBox;
class TXiButton;

// A spin field showing at least two digits ("07"), so the time reads as a clock does.
class ClockSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;
    using QSpinBox::lineEdit;

    bool twoDigits = false;

protected:
    QString textFromValue(int value) const override;
};

class DateGroup : public QObject
{
    Q_OBJECT

public:
    // The controls' object names, which differ between the start and the stop group.
    struct Names
    {
        const char *year, *yearList, *monthList, *calendar;
        const char *hour, *minute, *second, *hourList, *minuteList, *secondList;
        const char *today;
    };
    enum class MonthDoubleClick { FirstDayStart, LastDayEnd };

    // Builds the controls on parent with their top left corner at origin. While *held is true,
    // the month list's clicks and the year field change nothing.
    DateGroup(QWidget *parent, QPoint origin, const Names &names, MonthDoubleClick doubleClick,
              const bool *held, int thisYear);

    // Year field, calendar, month list and time fields from one moment.
    void setDateTime(TDateTime value);
    void setTime(int hour, int minute, int second);
    // The calendar's date, plus the time fields when withTime.
    TDateTime dateTime(bool withTime) const;
    int yearField() const;
    TDateTime calendarDate() const;

    void setTimeVisible(bool visible);

    // Where the group's controls end, for laying out what follows.
    static constexpr int Width = 380;
    static constexpr int TimeRowTop = 240;
    static constexpr int Height = 266;

private:
    void yearTextChanged(const QString &text);
    void yearChanged(int year);
    // The drop-down shows the year field's year, or nothing when that year is not on it.
    void showYearInList(int year);
    void monthClicked(QListWidgetItem *item);
    void monthDoubleClicked(QListWidgetItem *item);
    void setCalendarDate(TDateTime date);
    ClockSpinBox *addTimeField(QWidget *parent, const char *name, int maximum, QRect geometry);
    QComboBox *addTimeList(QWidget *parent, const char *name, const QStringList &rows, QRect geometry,
                           std::function<void(int)> chosen);

    const bool *m_held;
    MonthDoubleClick m_doubleClick;
    ClockSpinBox *m_year;
    QComboBox *m_yearList;
    HtmlListBox *m_months;
    QCalendarWidget *m_calendar;
    ClockSpinBox *m_hour;
    ClockSpinBox *m_minute;
    ClockSpinBox *m_second;
    QComboBox *m_hourList;
    QComboBox *m_minuteList;
    QComboBox *m_secondList;
    QLabel *m_colon1;
    QLabel *m_colon2;
    TXiButton *m_today;
};

} // namespace qbn

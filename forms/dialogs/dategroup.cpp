/*
 * Builds one set of linked date and time controls and keeps them in step. The calendar's selected
 * date is the date the group reports: the year field and the month list work out a new date and
 * pass it to setCalendarDate, and the year drop-down gets there by setting the year field. The
 * time drop-downs write into the time fields, which dateTime() adds to the calendar's date on
 * request. setDateTime() runs the other way and fills the controls from one moment. The owner
 * shares a flag through m_held, read afresh at each year or month event.
 */
#include "forms/dialogs/dategroup.h"

#include "forms/dialogs/datedialoglogic.h"
#include "forms/dialogs/htmllistbox.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/arialfont.h"
#include "framework/widgets/txibutton.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextCharFormat>

namespace qbn {

using namespace DateDialogLogic;

QString ClockSpinBox::textFromValue(int value) const
{
    // The qualified name is needed: inside the class, plain twoDigits is the bool member, which
    // hides the function.
    const QString text = QSpinBox::textFromValue(value);
    return twoDigits ? DateDialogLogic::twoDigits(text) : text;
}

namespace {
QDate toQDate(TDateTime day)
{
    const TDateTime::Parts p = day.decode();
    return QDate(p.year, p.month, p.day);
}
} // namespace

// Only the pointer held is kept, so the bool must outlive the group. The controls become children
// of parent, not of the group, and sit at fixed positions counted from origin.
DateGroup::DateGroup(QWidget *parent, QPoint origin, const Names &names, MonthDoubleClick doubleClick,
                     const bool *held, int thisYear)
    : QObject(parent), m_held(held), m_doubleClick(doubleClick)
{
    const int x = origin.x();
    const int y = origin.y();

    m_year = new ClockSpinBox(parent);
    m_year->setObjectName(QLatin1String(names.year));
    m_year->setRange(1, 9999);
    m_year->setGeometry(x, y, 70, 22);

    m_yearList = new QComboBox(parent);
    m_yearList->setObjectName(QLatin1String(names.yearList));
    // The year is stored as item data as well as text; showYearInList finds a row by it and the
    // activated handler reads it back.
    for (int year : yearChoices(thisYear))
        m_yearList->addItem(QString::number(year), year);
    m_yearList->setGeometry(x + 76, y, 80, 22);

    m_today = new TXiButton(parent);
    m_today->setObjectName(QLatin1String(names.today));
    m_today->setCaption(QStringLiteral("dzisiaj"));
    m_today->setGeometry(x + 290, y, 90, 22);

    m_months = new HtmlListBox(parent);
    m_months->setObjectName(QLatin1String(names.monthList));
    m_months->setGeometry(x, y + 28, 121, 201);
    FillMonthList(*m_months);

    m_calendar = new QCalendarWidget(parent);
    m_calendar->setObjectName(QLatin1String(names.calendar));
    m_calendar->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The Polish short day names run to six letters ("niedz."), more than a seventh of the
    // calendar holds in the forms' size, so they are a point smaller.
    QTextCharFormat dayNames = m_calendar->headerTextFormat();
    dayNames.setFont(ArialFont::make(ArialFont::FormPoints - 1));
    m_calendar->setHeaderTextFormat(dayNames);
    m_calendar->setGeometry(x + 127, y + 28, 253, 201);

    const int t = y + TimeRowTop;
    m_hour = addTimeField(parent, names.hour, 23, QRect(x, t, 44, 22));
    // The lambda is called on the spot to make the rows "00" to "23". Row number and hour are
    // equal, so choosing row 7 sets the hour to 7 without a conversion.
    m_hourList = addTimeList(parent, names.hourList, [] {
        QStringList rows;
        for (int h = 0; h < 24; ++h)
            rows << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
        return rows;
    }(), QRect(x + 46, t, 56, 22), [this](int row) { m_hour->setValue(row); });
    QStringList fives;
    // Row text and chosen value both come from fiveMinuteStep, so what the list shows is what the
    // field gets. Minutes and seconds share these rows.
    for (int row = 0; row < 12; ++row)
        fives << QStringLiteral("%1").arg(fiveMinuteStep(row), 2, 10, QLatin1Char('0'));
    m_colon1 = new QLabel(QStringLiteral(":"), parent);
    m_colon1->setGeometry(x + 106, t, 8, 22);
    m_minute = addTimeField(parent, names.minute, 59, QRect(x + 116, t, 44, 22));
    m_minuteList = addTimeList(parent, names.minuteList, fives, QRect(x + 162, t, 56, 22),
                               [this](int row) { m_minute->setValue(fiveMinuteStep(row)); });
    m_colon2 = new QLabel(QStringLiteral(":"), parent);
    m_colon2->setGeometry(x + 222, t, 8, 22);
    m_second = addTimeField(parent, names.second, 59, QRect(x + 232, t, 44, 22));
    m_secondList = addTimeList(parent, names.secondList, fives, QRect(x + 278, t, 56, 22),
                               [this](int row) { m_second->setValue(fiveMinuteStep(row)); });

    // The signals are connected last because setRange(1, 9999) already moves the year from 0 to 1;
    // an earlier connection would run yearChanged before m_calendar is set.
    connect(m_year, &QSpinBox::valueChanged, this, &DateGroup::yearChanged);
    // The field's own text too: the spin box stays silent while its text is no number (emptied).
    connect(m_year->lineEdit(), &QLineEdit::textChanged, this, &DateGroup::yearTextChanged);
    // activated comes only from a user's choice. The new value then reaches the calendar through
    // the year field's valueChanged.
    connect(m_yearList, &QComboBox::activated, this,
            [this](int index) { m_year->setValue(m_yearList->itemData(index).toInt()); });
    connect(m_months, &QListWidget::itemClicked, this, &DateGroup::monthClicked);
    connect(m_months, &QListWidget::itemDoubleClicked, this, &DateGroup::monthDoubleClicked);
    connect(m_today, &TXiButton::clicked, this, [this] { setDateTime(TDateTime::now()); });
}

ClockSpinBox *DateGroup::addTimeField(QWidget *parent, const char *name, int maximum, QRect geometry)
{
    auto *spin = new ClockSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->twoDigits = true;
    spin->setRange(0, maximum);
    spin->setGeometry(geometry);
    return spin;
}

QComboBox *DateGroup::addTimeList(QWidget *parent, const char *name, const QStringList &rows, QRect geometry,
                                  std::function<void(int)> chosen)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(rows);
    list->setGeometry(geometry);
    // With this as context object the connection ends with the group, so chosen, which uses the
    // group's fields, is not called after that.
    connect(list, &QComboBox::activated, this, std::move(chosen));
    return list;
}

void DateGroup::yearTextChanged(const QString &text)
{
    // The setText below raises textChanged again; that nested call stops here because the text is
    // no longer empty.
    if (*m_held || !text.trimmed().isEmpty())
        return;
    // An emptied field takes back the calendar's year at once.
    m_year->lineEdit()->setText(QString::number(m_calendar->selectedDate().year()));
}

void DateGroup::showYearInList(int year)
{
    // findData gives -1 for a year without a row, and index -1 leaves the drop-down blank. The
    // blocker keeps this update from being reported as an index change.
    const QSignalBlocker block(m_yearList);
    m_yearList->setCurrentIndex(m_yearList->findData(year));
}

void DateGroup::yearChanged(int year)
{
    // The drop-down follows the field even while *m_held is true; only the calendar is left as it
    // was.
    showYearInList(year);
    if (*m_held)
        return;
    const QDate shown = m_calendar->selectedDate();
    setCalendarDate(moveToMonth(year, shown.month(), shown.day()));
}

void DateGroup::monthClicked(QListWidgetItem *item)
{
    if (*m_held)
        return;
    // Rows count from 0 and months from 1, so row 1 is month 2. The year comes from the field,
    // while the day comes from the calendar's present selection.
    setCalendarDate(moveToMonth(yearField(), m_months->row(item) + 1, m_calendar->selectedDate().day()));
}

void DateGroup::monthDoubleClicked(QListWidgetItem *item)
{
    if (*m_held)
        return;
    // Unlike a single click, this sets the time fields too: the chosen first or last moment of the
    // month is split into its date for the calendar and its hour, minute and second.
    const int month = m_months->row(item) + 1;
    const TDateTime moment =
        m_doubleClick == MonthDoubleClick::LastDayEnd ? lastOfMonth(yearField(), month) : firstOfMonth(yearField(), month);
    setCalendarDate(moment.datePart());
    const TDateTime::Parts p = moment.decode();
    setTime(p.hour, p.minute, p.second);
}

void DateGroup::setCalendarDate(TDateTime date)
{
    m_calendar->setSelectedDate(toQDate(date));
}

void DateGroup::setDateTime(TDateTime value)
{
    const TDateTime::Parts p = value.decode();
    {
        // Without the blocker, yearChanged would move the calendar in between: going from 10 May
        // 2023 to 3 August 2024 would pass through a date worked out from May and 10. As
        // yearChanged stays silent, the drop-down is set by hand below.
        const QSignalBlocker block(m_year);
        m_year->setValue(p.year);
    }
    showYearInList(p.year);
    setCalendarDate(value.datePart());
    // Setting the current row raises no itemClicked, so monthClicked does not run and the date
    // just set stands.
    m_months->setCurrentRow(p.month - 1);
    setTime(p.hour, p.minute, p.second);
}

void DateGroup::setTime(int hour, int minute, int second)
{
    m_hour->setValue(hour);
    m_minute->setValue(minute);
    m_second->setValue(second);
}

TDateTime DateGroup::dateTime(bool withTime) const
{
    const TDateTime day = calendarDate();
    if (!withTime)
        return day;
    // The time is added as a fraction of a day; 06:00:00 adds 0.25. The fields hold whole seconds,
    // so a smaller part given to setDateTime does not come back.
    return day + TDateTime::encodeTime(m_hour->value(), m_minute->value(), m_second->value()).days();
}

int DateGroup::yearField() const
{
    return m_year->value();
}

TDateTime DateGroup::calendarDate() const
{
    const QDate d = m_calendar->selectedDate();
    return TDateTime::encodeDate(d.year(), d.month(), d.day());
}

void DateGroup::setTimeVisible(bool visible)
{
    // Hidden fields keep their values, and dateTime(true) still adds them; a caller that wants the
    // bare date must pass false.
    for (QWidget *w : std::initializer_list<QWidget *>{m_hour, m_minute, m_second, m_hourList, m_minuteList,
                                                       m_secondList, m_colon1, m_colon2})
        w->setVisible(visible);
}

} // namespace qbn

/*
 * Keeps the editor's mode, the text of its box and a separate value for each kind of data, and
 * converts between text and values. Text from the box enters through typed(), text from setters,
 * picks and the button through changeText(); both end in boxChanged(), which reads numbers, marks
 * errors and reports the change. Setters store their value before changing the text and pass
 * holdsValue, so a number is not parsed back from its own display. The static functions below them
 * do the parsing and formatting and depend on the program's current format settings.
 */
#include "framework/widgets/multieditvalue.h"

#include "framework/helpers/formatpatterns.h"

#include <cmath>
#include <limits>

TARVO_WIDGETS_BEGIN

namespace {

// QChar::isDigit() would also accept digits of other scripts, for which subtracting '0' gives a
// wrong number.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A run of ASCII digits as a number; nothing for an empty run, a non-digit or more than 9 digits
// (no date or time field needs more).
std::optional<int> smallNumber(QStringView text)
{
    // Nine digits give at most 999999999, which fits an int, so the loop below cannot overflow.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int n = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// The order of year, month and day in a date format ("yyyy-mm-dd" gives "YMD").
QString dateFieldOrder(const QString &format)
{
    // Each letter counts at its first appearance, so "dd.mm.yyyy" gives "DMY". A format that lacks
    // one of the three falls back to "YMD", so callers can index three places.
    QString order;
    for (QChar c : format) {
        const QChar u = c.toUpper();
        if ((u == QLatin1Char('Y') || u == QLatin1Char('M') || u == QLatin1Char('D')) && !order.contains(u))
            order += u;
    }
    return order.size() == 3 ? order : QStringLiteral("YMD");
}

std::optional<TDateTime> parseTime(const QString &text, QChar separator)
{
    const QStringList fields = text.split(separator);
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    const auto hour = smallNumber(fields.at(0));
    const auto minute = smallNumber(fields.at(1));
    // Seconds may be left out: with ':' as separator, "8:05" is read as 8:05:00, while "8" alone
    // is refused.
    const auto second = fields.size() == 3 ? smallNumber(fields.at(2)) : std::optional<int>(0);
    if (!hour || !minute || !second || !TDateTime::isValidTime(*hour, *minute, *second, 0))
        return std::nullopt;
    return TDateTime::encodeTime(*hour, *minute, *second);
}

} // namespace

void MultiEditValue::setMeMode(TMultiEditTyp mode)
{
    // The mode is set before the text, because boxChanged() handles the text by the current mode.
    m_mode = mode;
    m_boxReadOnly = mode == meStringList || mode == meDate || mode == meDateTime || mode == meBool;
    // The entry chosen before may lie beyond a list that has since been replaced by a shorter one.
    if (mode == meStringList && m_idd >= 0 && m_idd < m_list.size())
        changeText(m_list.at(m_idd), false);
}

QString MultiEditValue::pictureName(TMultiEditTyp mode)
{
    switch (mode) {
    case meString:
        return QStringLiteral("MEBMP_STR");
    case meStringList:
        return QStringLiteral("MEBMP_DOWN");
    case meInteger:
    case meFloat:
        return QStringLiteral("MEBMP_CALC");
    case meDate:
        return QStringLiteral("MEBMP_CALENDAR");
    case meDateTime:
        return QStringLiteral("MEBMP_CLOCK");
    case meBool:
        return QStringLiteral("MEBMP_BOOL");
    }
    return QStringLiteral("MEBMP_STR");
}

void MultiEditValue::typed(const QString &text)
{
    // When the box reports back a text that onShow has just given it, m_text already holds it, so
    // no second change is counted. onShow is not called here, as the box shows the text already.
    if (text == m_text)
        return;
    m_text = text;
    boxChanged(false);
}

void MultiEditValue::changeText(const QString &text, bool holdsValue)
{
    // As with the platform's edit box, setting the text it already has is no change.
    if (text == m_text)
        return;
    m_text = text;
    if (onShow)
        onShow(m_text);
    boxChanged(holdsValue);
}

void MultiEditValue::boxChanged(bool holdsValue)
{
    // A new text drops the focus or record colour, which belonged to the old one.
    m_boxColor = White;
    switch (m_mode) {
    case meString:
        m_vString = m_text;
        break;
    case meInteger: {
        int value = m_vInt;
        if (!holdsValue) {
            // An emptied box counts as 0, not as an error; parseInteger() itself refuses an empty
            // text.
            const auto parsed = m_text.isEmpty() ? std::optional<int>(0) : parseInteger(m_text);
            if (!parsed) {
                refuse();
                return;
            }
            value = *parsed;
        }
        // The range check only marks. With a maximum of 100, typing 150 sets num_error to -1, yet
        // 150 is stored and onChangeV still fires.
        checkRange(value);
        m_vInt = value;
        // The box shows the number again ("007" becomes "7", an emptied box "0"); this rewrite is
        // not a second change.
        const QString shown = QString::number(value);
        // The text is assigned directly, since going through changeText() would enter boxChanged()
        // again and fire onChangeV twice.
        if (shown != m_text) {
            m_text = shown;
            if (onShow)
                onShow(m_text);
        }
        break;
    }
    case meFloat: {
        float value = m_vFloat;
        // A value stored by the setter is kept exactly, not re-read from its two-decimal display.
        if (!holdsValue) {
            const auto parsed = m_text.isEmpty() ? std::optional<float>(0.0F) : parseFloat(m_text);
            if (!parsed) {
                refuse();
                return;
            }
            value = *parsed;
        }
        checkRange(value);
        // The text being typed stays as it is ("1," is not rewritten to "1,00").
        m_vFloat = value;
        break;
    }
    // These modes never read their value from the text; whoever set the text has stored the value
    // or list index beforehand. Only the notification below is left to do.
    case meStringList:
    case meDate:
    case meDateTime:
    case meBool:
        break;
    }
    if (onChangeV)
        onChangeV();
}

void MultiEditValue::checkRange(double value)
{
    // A limit of 0 means no limit on that side, and a value equal to a limit is accepted. With 0
    // and 100, 150 is marked and -5 is not.
    if ((m_max != 0.0F && value > m_max) || (m_min != 0.0F && value < m_min)) {
        m_pen = ErrorPen;
        m_numError = -1;
    } else {
        m_pen = Black;
        m_numError = 0;
    }
}

// Leaves the held value and the text alone. Callers must return right after it, so that onChangeV
// does not fire for a text that gave no value.
void MultiEditValue::refuse()
{
    m_pen = ErrorPen;
    m_numError = -1;
    if (onRefused)
        onRefused(m_text);
}

void MultiEditValue::setvString(const QString &value)
{
    if (m_mode != meString)
        return;
    m_vString = value;
    changeText(value, true);
}

void MultiEditValue::setvInt(int value)
{
    if (m_mode != meInteger)
        return;
    m_vInt = value;
    changeText(QString::number(value), true);
}

void MultiEditValue::setvFloat(float value)
{
    if (m_mode != meFloat || !std::isfinite(value))
        return;
    // Stored first, so a handler fired by changeText() reads the new value. If the display equals
    // the text already in the box, the value is still replaced, but there is no range check and no
    // onChangeV.
    m_vFloat = value;
    changeText(floatText(value), true);
}

void MultiEditValue::setvDate(TDateTime value)
{
    if (m_mode != meDate || !isShowableDate(value))
        return;
    m_vDate = value;
    // A day count of exactly 0 stands for no date and shows as dashes.
    changeText(value.days() == 0.0 ? emptyDateText() : dateText(value), true);
}

void MultiEditValue::setvDateTime(TDateTime value)
{
    if (m_mode != meDateTime || !isShowableDate(value))
        return;
    m_vDateTime = value;
    changeText(value.days() == 0.0 ? emptyDateTimeText() : dateTimeText(value), true);
}

void MultiEditValue::setvBool(bool value)
{
    if (m_mode != meBool)
        return;
    m_vBool = value;
    changeText(value ? m_yes : m_no, true);
}

void MultiEditValue::SetIntAsBool(int b)
{
    // Only 1 counts as true; 2 or -1 gives false. The flag is stored in every mode, but outside
    // meBool the word is treated like typed text, so in meString mode it becomes the held string.
    m_vBool = b == 1;
    changeText(m_vBool ? m_yes : m_no, m_mode == meBool);
}

void MultiEditValue::SetIDSList(int id)
{
    if (id < 0 || id >= m_list.size())
        return;
    // The id is set before the text, so a change handler that reads it sees the new entry.
    m_idd = id;
    // If two entries have the same text, moving from one to the other changes the id without
    // firing onChangeV.
    changeText(m_list.at(id), false);
}

void MultiEditValue::setdbi_notnull(bool required)
{
    m_notNull = required;
    m_pen = required ? RequiredPen : Black;
}

void MultiEditValue::RecNoColor(int rc)
{
    // An empty box stays white whatever the number; a negative number leaves the colour of a
    // filled box unchanged.
    if (m_text.isEmpty())
        m_boxColor = White;
    else if (rc == 0)
        m_boxColor = RecNoMissing;
    else if (rc > 0)
        m_boxColor = RecNoFound;
}

MultiEditValue::ButtonOutcome MultiEditValue::buttonClicked(const TMultiEditHooks &hooks)
{
    const QString calculator = QStringLiteral("Kalkulator");
    const QString askDate = QStringLiteral("Podaj datę");
    switch (m_mode) {
    case meBool:
        setvBool(!m_vBool);
        break;
    case meInteger:
        // The bounds are only handed to the dialog. Its answer is not clamped here; setvInt()
        // checks it against MeMin and MeMax when the text changes.
        setvInt(hooks.intCalc ? hooks.intCalc(calculator, 0, 90000, m_vInt) : 0);
        break;
    case meFloat: {
        const double value = hooks.floatCalc ? hooks.floatCalc(calculator, 0.0, 90000.0, m_vFloat) : 0.0;
        // Tested before the cast, because converting a double beyond float's range is undefined.
        // An unusable answer leaves the old value in place.
        if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max())
            setvFloat(static_cast<float>(value));
        break;
    }
    case meDate:
        if (m_buttonDialog) {
            // An empty date would open the dialog at day 0, so it starts from today instead.
            const TDateTime start = m_vDate.days() == 0.0 ? TDateTime::today() : m_vDate;
            setvDate(hooks.date ? hooks.date(askDate, start) : TDateTime::now());
        }
        break;
    case meDateTime:
        if (m_buttonDialog) {
            const TDateTime start = m_vDateTime.days() == 0.0 ? TDateTime::now() : m_vDateTime;
            setvDateTime(hooks.dateTime ? hooks.dateTime(askDate, start) : TDateTime::now());
        }
        break;
    case meStringList:
        // The widget opens the menu itself and hands the choice to listPicked().
        return ButtonOutcome::OpenList;
    case meString:
        break;
    }
    return ButtonOutcome::Done;
}

bool MultiEditValue::listPicked(int index)
{
    if (index < 0 || index >= m_list.size())
        return false;
    m_idd = index;
    changeText(m_list.at(index), false);
    return true;
}

// Stricter than the parsers: a sign or an exponent is turned away as a key, though parseInteger()
// reads a sign and parseFloat() reads both in a text given as a whole.
bool MultiEditValue::keyAllowed(QChar ch) const
{
    const bool digit = isAsciiDigit(ch);
    const bool backspace = ch == QChar(0x08);
    switch (m_mode) {
    case meInteger:
        return digit || backspace;
    case meFloat: {
        if (digit || backspace || ch == QChar(0x03) || ch == QChar(0x16) || ch == QChar(0x18))
            return true;
        const QChar separator = formatSettings().decimalSeparator;
        // A second separator is refused, since parseFloat() accepts just one.
        return ch == separator && !m_text.contains(separator);
    }
    default:
        return true;
    }
}

std::optional<int> MultiEditValue::parseInteger(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    // The negative side reaches one further: "-2147483648" is read, "2147483648" is refused.
    // Checking after each digit keeps the 64-bit sum small, however long the text is.
    const qint64 limit = negative ? qint64(std::numeric_limits<int>::max()) + 1 : std::numeric_limits<int>::max();
    for (; i < t.size(); ++i) {
        if (!isAsciiDigit(t.at(i)))
            return std::nullopt;
        value = value * 10 + (t.at(i).unicode() - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

// Accepts an optional sign, digits with at most one separator and an optional exponent. With ','
// as separator, "-1,5e2" is rebuilt as "-1.5e2" and gives -150.
std::optional<float> MultiEditValue::parseFloat(const QString &text)
{
    const QChar separator = formatSettings().decimalSeparator;
    const QString t = text.trimmed();
    // Rebuilt in the C form ('.' as the point) once the syntax has been checked here, so no
    // locale's separators can slip through the conversion.
    QByteArray plain;
    qsizetype i = 0;
    auto sign = [&] {
        if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
            plain += static_cast<char>(t.at(i++).unicode());
    };
    auto digits = [&] {
        int n = 0;
        while (i < t.size() && isAsciiDigit(t.at(i))) {
            plain += static_cast<char>(t.at(i++).unicode());
            ++n;
        }
        return n;
    };
    sign();
    int mantissaDigits = digits();
    if (i < t.size() && t.at(i) == separator) {
        plain += '.';
        ++i;
        mantissaDigits += digits();
    }
    // Digits on both sides are counted together, so "1," and ",5" pass while a lone "," or sign
    // fails.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        sign();
        if (digits() == 0)
            return std::nullopt;
    }
    // Anything left over, such as a second separator or a letter, refuses the whole text.
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // The text may fit a double and still not a float: "1e39" is refused here.
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

QString MultiEditValue::floatText(float value)
{
    return FormatFloat(QStringLiteral("0.#0"), value);
}

QString MultiEditValue::dateText(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd"), value);
}

QString MultiEditValue::dateTimeText(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd tt"), value);
}

QString MultiEditValue::dateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

std::optional<TDateTime> MultiEditValue::strToDate(const QString &text)
{
    const FormatSettings fs = formatSettings();
    const QStringList fields = text.trimmed().split(fs.dateSeparator);
    if (fields.size() != 3)
        return std::nullopt;
    // With the order "DMY" and '.' as separator, "05.03.2024" gives day 5, month 3, year 2024. A
    // short year is taken literally: "24" means the year 24.
    const QString order = dateFieldOrder(fs.shortDateFormat);
    int year = 0, month = 0, day = 0;
    for (int k = 0; k < 3; ++k) {
        const auto n = smallNumber(fields.at(k));
        if (!n)
            return std::nullopt;
        const QChar which = order.at(k);
        (which == QLatin1Char('Y') ? year : which == QLatin1Char('M') ? month : day) = *n;
    }
    // Each field may be a fine number while the date does not exist, such as 31 February, so this
    // comes before encoding.
    if (!TDateTime::isValidDate(year, month, day))
        return std::nullopt;
    return TDateTime::encodeDate(year, month, day);
}

// Splits at the first blank; a date alone is returned without a time. For a date at -2 days, 06:00
// gives -2 - 0.25 = -2.25.
std::optional<TDateTime> MultiEditValue::strToDateTime(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const auto date = strToDate(blank < 0 ? t : t.left(blank));
    if (!date)
        return std::nullopt;
    if (blank < 0)
        return date;
    const auto time = parseTime(t.mid(blank + 1).trimmed(), formatSettings().timeSeparator);
    if (!time)
        return std::nullopt;
    // Before the epoch the time of day counts forward from midnight, as TDateTime::encode does.
    return TDateTime(date->days() >= 0 ? date->days() + time->days() : date->days() - time->days());
}

// Both bounds are exclusive: -693593.75, which is 18:00 on the first day, passes, and -693594 does
// not.
bool MultiEditValue::isShowableDate(TDateTime value)
{
    // The day before 0001-01-01 and the day after 9999-12-31 (a negative value's fraction still
    // belongs to its own day).
    return std::isfinite(value.days()) && value.days() > -693594.0 && value.days() < 2958466.0;
}

QString MultiEditValue::iniSuffix(TMultiEditTyp mode)
{
    switch (mode) {
    case meString:
        return QStringLiteral("mes");
    case meInteger:
        return QStringLiteral("mei");
    case meBool:
        return QStringLiteral("meb");
    case meDateTime:
        return QStringLiteral("medt");
    case meDate:
        return QStringLiteral("med");
    case meStringList:
    case meFloat:
        return QString();
    }
    // Reached only by a number that matches no mode.
    return QString();
}

TARVO_WIDGETS_END

/*
 * Numbers become a string of decimal digits first: FormatFloat splits the pattern into sections,
 * picks one by sign, scans it for its layout, rounds the digits to that layout and only then
 * writes text, so scan and write must read a section alike. Dates take a single pass in
 * DateTimeFormatter, whose append calls itself for the formats kept in the settings. The settings
 * are one shared object behind a mutex; a formatting call copies them at its start, so a change
 * made meanwhile cannot mix into its result.
 */
#include "framework/helpers/formatpatterns.h"

#include "framework/helpers/tmytime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// Guards the object in currentSettings(), which takes no lock itself: its callers hold this mutex
// while they copy from or assign to the reference.
std::mutex settingsMutex;

FormatSettings &currentSettings()
{
    static FormatSettings settings;
    return settings;
}

// A double as decimal digits: value = 0.d1d2d3... x 10^exponent. No leading or trailing zeros;
// no digits at all means zero.
struct DecimalDigits
{
    bool negative = false;
    std::string digits;
    // Where the decimal point stands, counted from the first digit: 12.5 is 125 with exponent 2,
    // 0.05 is 5 with exponent -1.
    int exponent = 0;
};

// 15 significant digits is all a double holds reliably; rounding from this decimal form (rather
// than from the binary value) is what makes 2.675 round to 2.68 as an operator expects.
constexpr int SignificantDigits = 15;

// The digits are a fraction, so zeros at their end carry no value. When none are left the exponent
// returns to 0, but `negative` stays as it was; FormatFloat has to clear it for a value rounded to
// nothing.
void stripTrailingZeros(DecimalDigits &d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

// Takes finite values only, since an infinity or NaN prints no digits to parse; the callers test
// for that first. -0.0 equals 0.0 and so comes back without a sign.
DecimalDigits toDecimal(double value)
{
    DecimalDigits d;
    if (value == 0.0)
        return d;
    d.negative = value < 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", SignificantDigits - 1, std::fabs(value));
    // "d.dddddddddddddde+XX"
    d.digits.push_back(buffer[0]);
    const char *p = buffer + 2;
    while (*p >= '0' && *p <= '9')
        d.digits.push_back(*p++);
    // p stands on the 'e'. The printed form has one digit before the point and DecimalDigits has
    // none, hence the + 1: 1234.5 prints with e+03 and gets exponent 4.
    d.exponent = std::atoi(p + 1) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void roundDigits(DecimalDigits &d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // Below zero, the value is less than a tenth of the last place kept and cannot round up: 0.05
    // in whole units has keep -1. With keep 0 it still can: 0.5 has its 5 tested and becomes 1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        // All kept digits were 9, or none was kept, so a new leading 1 shifts the point: 9.996 to
        // two decimals goes from 999 to 000 to 1000, and exponent 2 makes it 10.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.exponent += 1;
        } else {
            d.digits[static_cast<size_t>(i)] += 1;
        }
    }
    stripTrailingZeros(d);
}

QString nonFiniteText(double value)
{
    // NaN has to be tested first: `value < 0` is false for it, so it would come out as INF.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The general number format with 15 digits: fixed notation unless the number needs more than 15
// integer digits or is below 0.0001.
QString generalFormat(double value, const FormatSettings &fs)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const DecimalDigits d = toDecimal(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    const QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    // 0.0001 has exponent -3 and stays fixed, while 0.00001 has -4 and becomes 1E-5. At the other
    // end 999999999999999 has exponent 15 and stays fixed, while 1E15 has 16.
    if (d.exponent > SignificantDigits || d.exponent < -3) {
        out += digits.at(0);
        if (digits.size() > 1)
            out += fs.decimalSeparator + digits.mid(1);
        out += QLatin1Char('E') + QString::number(d.exponent - 1);
        return out;
    }
    if (d.exponent <= 0) {
        out += QLatin1Char('0') + fs.decimalSeparator + QString(-d.exponent, QLatin1Char('0')) + digits;
        return out;
    }
    // Whole numbers get back the zeros that were stripped: 1500 is held as 15 with exponent 4.
    if (digits.size() <= d.exponent) {
        out += digits + QString(d.exponent - digits.size(), QLatin1Char('0'));
        return out;
    }
    out += digits.left(d.exponent) + fs.decimalSeparator + digits.mid(d.exponent);
    return out;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Index just past the quoted literal that starts at `i`; an unterminated quote runs to `end`.
qsizetype skipQuoted(const QString &p, qsizetype i, qsizetype end)
{
    const QChar quote = p.at(i);
    ++i;
    while (i < end && p.at(i) != quote)
        ++i;
    return i < end ? i + 1 : end;
}

// Tells an exponent from a plain letter: an E with no sign behind it is printed as text. The
// caller has already matched the E at `i`.
bool isExponentSign(const QString &p, qsizetype i, qsizetype end)
{
    return i + 1 < end && (p.at(i + 1) == QLatin1Char('+') || p.at(i + 1) == QLatin1Char('-'));
}

struct Section
{
    // A half-open range of indexes into the pattern, quotes included, so it means something only
    // together with that string.
    qsizetype begin = 0;
    qsizetype end = 0;
    bool isEmpty() const { return begin == end; }
};

// Up to three sections; text after a third ';' is ignored.
std::vector<Section> splitSections(const QString &p)
{
    std::vector<Section> sections;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = p.size();
    // Ends after two separators; the rest becomes the last section. At least one section is
    // returned even for an empty pattern, so FormatFloat may read sections[0] unchecked.
    while (i < n && sections.size() < 2) {
        if (isQuote(p.at(i))) {
            i = skipQuoted(p, i, n);
            continue;
        }
        if (p.at(i) == QLatin1Char(';')) {
            sections.push_back({start, i});
            start = i + 1;
        }
        ++i;
    }
    qsizetype end = start;
    while (end < n) {
        if (isQuote(p.at(end))) {
            end = skipQuoted(p, end, n);
            continue;
        }
        if (p.at(end) == QLatin1Char(';'))
            break;
        ++end;
    }
    sections.push_back({start, end});
    return sections;
}

struct SectionLayout
{
    int digitCount = 0;    // all 0 and # placeholders
    int decimalIndex = -1; // placeholders before the decimal point
    int firstDigit = 0;    // integer positions from the first '0' on: always printed
    int lastDigit = 0;     // minus the decimal positions up to the last '0': always printed
    bool thousands = false;
    bool scientific = false;
};

SectionLayout scanSection(const QString &p, Section s)
{
    SectionLayout l;
    // With no '0' in the section this start value brings firstDigit down to 0, so no integer
    // position is forced: #.## prints 0.05 as .05.
    int firstZero = 32767;
    int lastZero = 0;
    qsizetype i = s.begin;
    while (i < s.end) {
        const QChar c = p.at(i);
        if (isQuote(c)) {
            i = skipQuoted(p, i, s.end);
            continue;
        }
        switch (c.unicode()) {
        case '#':
            ++l.digitCount;
            break;
        case '0':
            firstZero = std::min(firstZero, l.digitCount);
            ++l.digitCount;
            lastZero = l.digitCount;
            break;
        case '.':
            if (l.decimalIndex == -1)
                l.decimalIndex = l.digitCount;
            break;
        case ',':
            l.thousands = true;
            break;
        case 'E':
        case 'e':
            if (isExponentSign(p, i, s.end)) {
                l.scientific = true;
                // The zeros after E+ are the exponent's width, not digit placeholders.
                i += 2;
                while (i < s.end && p.at(i) == QLatin1Char('0'))
                    ++i;
                continue;
            }
            break;
        default:
            break;
        }
        ++i;
    }
    if (l.decimalIndex == -1)
        l.decimalIndex = l.digitCount;
    // #,##0.00 has 4 placeholders before the point, its first '0' at 3 and its last ending at 6.
    // That gives lastDigit -2 and firstDigit 1: the ones and two decimals are always printed.
    l.lastDigit = std::min(0, l.decimalIndex - lastZero);
    l.firstDigit = std::max(0, l.decimalIndex - firstZero);
    return l;
}

DecimalDigits roundForSection(double value, const SectionLayout &l)
{
    DecimalDigits d = toDecimal(value);
    // A scientific section keeps as many significant digits as it has placeholders. Others keep
    // the integer digits plus the decimals: 2.675 under 0.00 keeps 1 + 2 digits and becomes 268.
    if (l.scientific)
        roundDigits(d, std::clamp(l.digitCount, 1, SignificantDigits));
    else
        roundDigits(d, d.exponent + (l.digitCount - l.decimalIndex));
    return d;
}

QString applySection(const QString &p, Section s, const SectionLayout &l, const DecimalDigits &d, bool minus,
                     const FormatSettings &fs)
{
    QString out;
    if (minus)
        out += QLatin1Char('-');

    int digitPlace = 0; // integer positions still to come; 0 and below are decimals
    int digitDelta = 0; // digits beyond (positive) or short of (negative) the integer placeholders
    int exponent = 0;
    if (l.scientific) {
        digitPlace = l.decimalIndex;
        // 1234.5 under 0.00E+00 is rounded to 123 with exponent 4; one digit goes before the
        // point, so 3 is left to print: 1.23E+03.
        exponent = d.digits.empty() ? 0 : d.exponent - l.decimalIndex;
    } else {
        // 1234.5 under 0.0 gives digitDelta 3 and digitPlace 4, so the first placeholder writes
        // 1234. 7 under 000 gives -2 and 3, so two placeholders come before the 7.
        digitDelta = d.exponent - l.decimalIndex;
        digitPlace = digitDelta > 0 ? d.exponent : l.decimalIndex;
    }
    size_t next = 0;

    auto writeDigit = [&](QChar ch) {
        // The point is written with the first decimal digit, not where the pattern has it, so 0.##
        // prints 2 without a point.
        if (digitPlace == 0)
            out += fs.decimalSeparator;
        out += ch;
        --digitPlace;
        if (l.thousands && digitPlace > 0 && digitPlace % 3 == 0)
            out += fs.thousandSeparator;
    };
    auto addDigit = [&] {
        if (next < d.digits.size()) {
            writeDigit(QLatin1Char(d.digits[next++]));
            return;
        }
        // The digits are used up. Beyond the pattern's last '0' nothing is printed, though the
        // place still counts; before it zeros fill in. So 2.5 reads 2.5 under 0.## and 2.50 under
        // 0.00.
        if (digitPlace <= l.lastDigit) {
            --digitPlace;
            return;
        }
        writeDigit(QLatin1Char('0'));
    };
    auto putPlaceholder = [&] {
        // The number starts further right than the pattern, so this place holds a leading zero,
        // printed from firstDigit on. 0.05 under 0.00 has digitDelta -2: two placeholders write
        // "0" and ".0", the third writes the 5.
        if (digitDelta < 0) {
            ++digitDelta;
            if (digitPlace <= l.firstDigit)
                writeDigit(QLatin1Char('0'));
            else
                --digitPlace;
            return;
        }
        // The first placeholder takes every integer digit the pattern has no room for.
        for (; digitDelta > 0; --digitDelta)
            addDigit();
        addDigit();
    };

    qsizetype i = s.begin;
    while (i < s.end) {
        const QChar c = p.at(i);
        if (isQuote(c)) {
            // Must end where skipQuoted ends in scanSection, or the placeholders filled here would
            // no longer be those counted there.
            qsizetype j = i + 1;
            while (j < s.end && p.at(j) != c)
                ++j;
            out += p.mid(i + 1, j - (i + 1));
            i = j < s.end ? j + 1 : s.end;
            continue;
        }
        switch (c.unicode()) {
        case '#':
        case '0':
            putPlaceholder();
            break;
        case '.':
        case ',':
            break;
        case 'E':
        case 'e':
            if (isExponentSign(p, i, s.end)) {
                const bool alwaysSign = p.at(i + 1) == QLatin1Char('+');
                out += c;
                i += 2;
                int width = 0;
                while (i < s.end && p.at(i) == QLatin1Char('0')) {
                    ++width;
                    ++i;
                }
                if (exponent < 0)
                    out += QLatin1Char('-');
                else if (alwaysSign)
                    out += QLatin1Char('+');
                // The width only pads, and to 4 places at most: under E+00 an exponent of 3 prints
                // as 03 and one of 123 in full.
                out += QString::number(std::abs(exponent)).rightJustified(std::min(width, 4), QLatin1Char('0'));
                continue;
            }
            out += c;
            break;
        default:
            out += c;
            break;
        }
        ++i;
    }
    return out;
}

struct DateTimeFormatter
{
    DateTimeFormatter(const FormatSettings &settings, TDateTime value)
        : fs(settings), dt(value), parts(value.decode())
    {
    }

    // A reference, so the settings passed in must outlive the formatter.
    const FormatSettings &fs;
    TDateTime dt;
    TDateTime::Parts parts;
    // Once set it holds for all later hours, those in nested formats included.
    bool use12Hour = false;
    int level = 0;
    QString out;

    static QString number(int v, int width)
    {
        // The width is a minimum and never cuts: with width 1, 7 gives 7 and 12 gives 12.
        return QString::number(v).rightJustified(width, QLatin1Char('0'));
    }

    static bool startsWithNoCase(const QString &p, qsizetype i, QLatin1String what)
    {
        return QStringView(p).mid(i).startsWith(what, Qt::CaseInsensitive);
    }

    // Whether the hour just read is followed by an am/pm marker before the next hour.
    static bool amPmFollows(const QString &p, qsizetype i)
    {
        bool quoted = false;
        for (; i < p.size(); ++i) {
            const QChar c = p.at(i);
            if (isQuote(c)) {
                quoted = !quoted;
            } else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) {
                // The first unquoted 'a' settles the answer, even when it starts no marker.
                return startsWithNoCase(p, i, QLatin1String("am/pm")) || startsWithNoCase(p, i, QLatin1String("a/p"))
                    || startsWithNoCase(p, i, QLatin1String("ampm"));
            } else if (!quoted && (c == QLatin1Char('h') || c == QLatin1Char('H'))) {
                return false;
            }
        }
        return false;
    }

    void append(const QString &p)
    {
        // Nested formats (c inside the short date, say) go two levels deep and no further.
        if (level >= 2)
            return;
        ++level;
        // The last letter token of this pattern alone: a nested format starts afresh and leaves
        // the outer one's as it was.
        char lastToken = 0;
        qsizetype i = 0;
        while (i < p.size()) {
            const QChar starter = p.at(i);
            ++i;
            char token = 0;
            if (starter.unicode() < 128)
                token = static_cast<char>(starter.toUpper().unicode());
            if (token >= 'A' && token <= 'Z') {
                // An m right after an hour means minutes, whatever punctuation or quoted text lies
                // between. It is then remembered as N, so in "hh:mm mm" the second mm is the
                // month.
                if (token == 'M' && lastToken == 'H')
                    token = 'N';
                lastToken = token;
            }
            // Consumes the rest of a run of the same character and returns its length. Case counts
            // here, so "yyYY" is two tokens of two.
            auto count = [&] {
                int n = 1;
                while (i < p.size() && p.at(i) == starter) {
                    ++n;
                    ++i;
                }
                return n;
            };
            switch (token) {
            case 'Y': {
                const int n = count();
                out += n <= 2 ? number(parts.year % 100, 2) : number(parts.year, 4);
                break;
            }
            case 'M': {
                const int n = count();
                if (n <= 2)
                    out += number(parts.month, n);
                else if (n == 3)
                    out += Tmytime::MiesiacAsString(parts.month).left(3);
                else
                    out += Tmytime::MiesiacAsString(parts.month);
                break;
            }
            case 'D': {
                const int n = count();
                if (n <= 2)
                    out += number(parts.day, n);
                else if (n == 3)
                    out += Tmytime::DzienTshort(dt.dayOfWeek());
                else if (n == 4)
                    out += Tmytime::DzienT(dt.dayOfWeek());
                else
                    append(fs.shortDateFormat);
                break;
            }
            case 'H': {
                // count() must run before the look-ahead: it moves `i` past the run, and a second
                // h still ahead would be taken for the next hour and end the search.
                const int n = std::min(count(), 2);
                if (amPmFollows(p, i))
                    use12Hour = true;
                int h = parts.hour;
                // Midnight's 0 becomes 12, noon stays 12 and 13 becomes 1.
                if (use12Hour)
                    h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
                out += number(h, n);
                break;
            }
            case 'N':
                out += number(parts.minute, std::min(count(), 2));
                break;
            case 'S':
                out += number(parts.second, std::min(count(), 2));
                break;
            case 'Z':
                out += number(parts.msec, std::min(count(), 3));
                break;
            case 'T':
                append(count() == 1 ? fs.shortTimeFormat : fs.longTimeFormat);
                break;
            case 'C':
                // Called only to swallow the run, so "cc" prints the same as "c".
                count();
                append(fs.shortDateFormat);
                // Milliseconds do not count: half a second past midnight prints the date alone.
                if (parts.hour != 0 || parts.minute != 0 || parts.second != 0) {
                    out += QLatin1Char(' ');
                    append(fs.longTimeFormat);
                }
                break;
            case 'A': {
                // `i` is already past the letter, and the markers are matched from the letter
                // itself.
                const qsizetype at = i - 1;
                const bool pm = parts.hour >= 12;
                if (startsWithNoCase(p, at, QLatin1String("am/pm"))) {
                    // Copied from the pattern, so its case is kept: AM/PM gives PM and am/pm gives
                    // pm. The ampm form below is upper case whatever the pattern has.
                    out += p.mid(pm ? at + 3 : at, 2);
                    i = at + 5;
                    use12Hour = true;
                } else if (startsWithNoCase(p, at, QLatin1String("a/p"))) {
                    out += p.mid(pm ? at + 2 : at, 1);
                    i = at + 3;
                    use12Hour = true;
                } else if (startsWithNoCase(p, at, QLatin1String("ampm"))) {
                    out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                    i = at + 4;
                    use12Hour = true;
                } else {
                    out += starter;
                }
                break;
            }
            case '/':
                // A null separator prints nothing.
                if (!fs.dateSeparator.isNull())
                    out += fs.dateSeparator;
                break;
            case ':':
                if (!fs.timeSeparator.isNull())
                    out += fs.timeSeparator;
                break;
            case '\'':
            case '"': {
                // An unterminated quote runs to the pattern's end, and two quotes in a row print
                // nothing.
                const qsizetype start = i;
                while (i < p.size() && p.at(i) != starter)
                    ++i;
                out += p.mid(start, i - start);
                if (i < p.size())
                    ++i;
                break;
            }
            default:
                out += starter;
                break;
            }
        }
        --level;
    }
};

} // namespace

FormatSettings formatSettings()
{
    std::lock_guard lock(settingsMutex);
    return currentSettings();
}

void setFormatSettings(const FormatSettings &settings)
{
    std::lock_guard lock(settingsMutex);
    currentSettings() = settings;
}

QString FormatFloat(const QString &pattern, double value)
{
    const FormatSettings fs = formatSettings();
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const std::vector<Section> sections = splitSections(pattern);
    if (sections[0].isEmpty())
        return generalFormat(value, fs);

    auto sectionFor = [&](size_t index) {
        // A missing or empty section falls back to the first, so 0;;z formats -5 by its first
        // section.
        return index < sections.size() && !sections[index].isEmpty() ? sections[index] : sections[0];
    };
    size_t index = 0;
    if (value == 0.0)
        index = 2;
    else if (value < 0)
        index = 1;
    Section section = sectionFor(index);
    SectionLayout layout = scanSection(pattern, section);
    // The section has to be chosen before rounding, since each may have its own number of
    // decimals.
    DecimalDigits digits = roundForSection(value, layout);
    if (digits.digits.empty() && index != 2) {
        // Rounded to nothing: a zero, never "-0", and the zero section when there is one.
        index = 2;
        section = sectionFor(index);
        layout = scanSection(pattern, section);
        // Fresh digits also drop the sign: -0.001 under 0.00;(0.00) rounds to nothing in the
        // negative section and prints 0.00 from the first.
        digits = DecimalDigits{};
    }
    // Only the positive section gets a minus sign; a negative section writes its own.
    const bool minus = digits.negative && section.begin == sections[0].begin;
    return applySection(pattern, section, layout, digits, minus, fs);
}

QString FormatDateTime(const QString &pattern, TDateTime dt)
{
    const FormatSettings fs = formatSettings();
    DateTimeFormatter f(fs, dt);
    // An empty pattern means the short date, followed by the long time unless that is midnight.
    f.append(pattern.isEmpty() ? QStringLiteral("c") : pattern);
    return f.out;
}

/*
 * Trims, tests, cuts and folds short texts, and sorts string lists while dropping duplicates. The
 * text routines work on copies and return a new value; the two list routines change the caller's
 * lists in place. Both list forms get the positions to keep from one shared helper, which is what
 * lets the second form move the attached objects along with their strings. Searches for an empty
 * sub-text are caught before they reach Qt, where an empty pattern matches everywhere.
 */
#include "framework/helpers/tmystr.h"

#include "framework/helpers/formatpatterns.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr QChar Blank = QLatin1Char(' ');

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Positions of the entries to keep, in sorted order.
std::vector<qsizetype> sortedUniqueOrder(const QStringList &sl)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Positions are sorted rather than strings, so a caller can pick entries from a parallel list
    // by the same index.
    std::vector<qsizetype> order(size_t(sl.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Stable, so among equal entries the earliest comes first and unique() keeps it.
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return collator.compare(sl[a], sl[b]) < 0; });
    // unique() drops neighbours only, so it relies on the sort above having used the same
    // collator.
    order.erase(std::unique(order.begin(), order.end(),
                    [&](qsizetype a, qsizetype b) { return collator.compare(sl[a], sl[b]) == 0; }),
        order.end());
    return order;
}

} // namespace

QString TmyStr::iff(bool state, const QString &str_false, const QString &str_true)
{
    return state ? str_true : str_false;
}

QString TmyStr::MyFormatFloat(const QString &aFormat, double aValue)
{
    return BezSpacjiZLewej(FormatFloat(aFormat, aValue));
}

QString TmyStr::MyStringReplace(const QString &str, const QString &old, const QString &newText)
{
    // QString::replace would insert newText between every character for an empty pattern.
    if (old.isEmpty())
        return str;
    QString result = str;
    return result.replace(old, newText, Qt::CaseInsensitive);
}

QString TmyStr::BezSpacji(const QString &InputString)
{
    QString result = InputString;
    return result.remove(Blank);
}

QString TmyStr::BezSpacjiZLewej(const QString &InputString)
{
    qsizetype i = 0;
    while (i < InputString.size() && InputString[i] == Blank)
        ++i;
    return InputString.mid(i);
}

QString TmyStr::BezSpacjiZPrawej(const QString &InputString)
{
    qsizetype n = InputString.size();
    while (n > 0 && InputString[n - 1] == Blank)
        --n;
    return InputString.left(n);
}

bool TmyStr::IsCharInString(QChar c, const QString &S)
{
    return S.contains(c);
}

int TmyStr::CountCharInStr(QChar c, const QString &S)
{
    return int(S.count(c));
}

int TmyStr::WordInString(const QString &s, QChar ds)
{
    // A word is counted at its first character, so runs of separators add nothing: "a;;b c" with
    // ds ';' gives 3.
    int words = 0;
    bool inWord = false;
    for (QChar c : s) {
        const bool separator = c == Blank || c == ds;
        if (!separator && !inWord)
            ++words;
        inWord = !separator;
    }
    return words;
}

bool TmyStr::CharIsAlpha(QChar C)
{
    return isDigit(C);
}

bool TmyStr::StrIsAlpha(const QString &S)
{
    return !S.isEmpty() && std::all_of(S.begin(), S.end(), isDigit);
}

bool TmyStr::StrIsRealAlpha(const QString &S)
{
    // Tests characters, not number syntax: "1,5" passes and so does a lone ".", while "-1" fails
    // on its sign.
    return !S.isEmpty() && std::all_of(S.begin(), S.end(), [](QChar c) {
        return isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char(',');
    });
}

bool TmyStr::CharIsHex(QChar C)
{
    return isDigit(C) || (C >= QLatin1Char('A') && C <= QLatin1Char('F'))
        || (C >= QLatin1Char('a') && C <= QLatin1Char('f'));
}

bool TmyStr::StrIsHex(const QString &S)
{
    return !S.isEmpty() && std::all_of(S.begin(), S.end(), CharIsHex);
}

QByteArray TmyStr::StrRestOf(const QByteArray &S, int N)
{
    // N is the 1-based first byte to keep: 3 on "abcdef" gives "cdef", and values below 1 give the
    // whole text.
    return S.mid(std::max(N, 1) - 1);
}

QByteArray TmyStr::StrLeft(const QByteArray &S, int Count)
{
    return S.left(std::max(Count, 0));
}

QByteArray TmyStr::StrAfter(const QByteArray &SubStr, const QByteArray &S)
{
    // A missing SubStr gives an empty result here but the whole text in StrBefore: "key" cut at
    // "=" gives "key" before and nothing after.
    const qsizetype p = SubStr.isEmpty() ? -1 : S.indexOf(SubStr);
    return p < 0 ? QByteArray() : S.mid(p + SubStr.size());
}

QByteArray TmyStr::StrBefore(const QByteArray &SubStr, const QByteArray &S)
{
    const qsizetype p = SubStr.isEmpty() ? -1 : S.indexOf(SubStr);
    return p < 0 ? S : S.left(p);
}

QString TmyStr::DeleteLineBreaks(const QString &S)
{
    QString result = S;
    // Each break character becomes its own blank, so the length stays the same and "\r\n" turns
    // into two blanks.
    for (QChar &c : result) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = Blank;
    }
    return result;
}

QString TmyStr::DeleteSubStringInString(const QString &substring, const QString &InputString)
{
    // Removing "ab" from "aabb" first leaves "ab" and then nothing, so the result no longer
    // contains the sub-text. Each pass shortens the text, which ends the loop.
    QString result = InputString;
    if (substring.isEmpty())
        return result;
    // One occurrence at a time from the start: a removal can join a new occurrence.
    for (qsizetype p = result.indexOf(substring); p >= 0; p = result.indexOf(substring))
        result.remove(p, substring.size());
    return result;
}

QString TmyStr::FirstWord(const QString &s)
{
    // Without this trim, a text that starts with a blank would give an empty first word.
    const QString trimmed = BezSpacjiZLewej(s);
    const qsizetype p = trimmed.indexOf(Blank);
    return p < 0 ? trimmed : trimmed.left(p);
}

QString TmyStr::WywalOgonki(const QString &s)
{
    static const struct
    {
        char16_t from;
        char16_t to;
    } folding[] = {
        {u'ą', u'a'}, {u'Ą', u'A'}, {u'ę', u'e'}, {u'Ę', u'E'}, {u'ś', u's'}, {u'Ś', u'S'},
        {u'ć', u'c'}, {u'Ć', u'C'}, {u'ó', u'o'}, {u'Ó', u'O'}, {u'ż', u'z'}, {u'Ż', u'Z'},
        {u'ź', u'z'}, {u'Ź', u'Z'},
    };
    QString result = s;
    // One UTF-16 unit replaces one unit, so positions in the text stay valid.
    for (QChar &c : result) {
        for (const auto &f : folding) {
            if (c.unicode() == f.from) {
                c = QChar(f.to);
                break;
            }
        }
    }
    return result;
}

QString TmyStr::WywalOstatniZnak(const QString &s, const QString &znak)
{
    // Trailing blanks go even when znak does not match. "12, " with "," gives "12", while a lone
    // "," stays because at least one character must remain.
    QString result = BezSpacjiZPrawej(s);
    if (result.size() >= 2 && znak.size() == 1 && result.back() == znak.front())
        result.chop(1);
    return result;
}

void TmyStr::SL_Sort_RemoveDuplicate(QStringList &sl)
{
    // Built apart from sl, because the positions refer to the list in its old order.
    QStringList result;
    for (qsizetype i : sortedUniqueOrder(sl))
        result.append(sl[i]);
    sl = std::move(result);
}

void TmyStr::SL_Sort_RemoveDuplicate(QStringList &sl, QList<QVariant> &objects)
{
    // Makes objects[i] exist for each string: missing objects become invalid QVariants and surplus
    // ones are dropped.
    objects.resize(sl.size());
    QStringList strings;
    QList<QVariant> kept;
    for (qsizetype i : sortedUniqueOrder(sl)) {
        strings.append(sl[i]);
        kept.append(objects[i]);
    }
    sl = std::move(strings);
    objects = std::move(kept);
}

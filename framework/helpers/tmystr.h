// Small text routines: blanks, character tests, cutting at a sub-text, Polish letter folding, list de-duplication.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A blank is the space character only; tabs and other white space are ordinary characters here.
// The byte-text routines count positions in bytes, 1-based, like the code-page texts they serve.
class TmyStr
{
public:
    static QString iff(bool state, const QString &str_false, const QString &str_true);
    static QString MyFormatFloat(const QString &aFormat, double aValue);
    // Case-insensitive; an empty `old` matches nothing.
    static QString MyStringReplace(const QString &str, const QString &old, const QString &newText);

    static QString BezSpacji(const QString &InputString);
    static QString BezSpacjiZLewej(const QString &InputString);
    static QString BezSpacjiZPrawej(const QString &InputString);

    static bool IsCharInString(QChar c, const QString &S);
    static int CountCharInStr(QChar c, const QString &S);
    // Words are maximal runs of characters that are neither a blank nor `ds`.
    static int WordInString(const QString &s, QChar ds);

    // Despite the name: decimal digits 0..9 only.
    static bool CharIsAlpha(QChar C);
    static bool StrIsAlpha(const QString &S);
    static bool StrIsRealAlpha(const QString &S);
    static bool CharIsHex(QChar C);
    static bool StrIsHex(const QString &S);

    static QByteArray StrRestOf(const QByteArray &S, int N);
    static QByteArray StrLeft(const QByteArray &S, int Count);
    // An empty SubStr never occurs.
    static QByteArray StrAfter(const QByteArray &SubStr, const QByteArray &S);
    static QByteArray StrBefore(const QByteArray &SubStr, const QByteArray &S);

    static QString DeleteLineBreaks(const QString &S);
    static QString DeleteSubStringInString(const QString &substring, const QString &InputString);
    static QString FirstWord(const QString &s);
    static QString WywalOgonki(const QString &s);
    static QString WywalOstatniZnak(const QString &s, const QString &znak);

    // Sorted by the user's locale without regard to case; of entries that compare equal the first
    // one stays. The second form keeps each kept entry's object (objects[i] belongs to sl[i]).
    static void SL_Sort_RemoveDuplicate(QStringList &sl);
    static void SL_Sort_RemoveDuplicate(QStringList &sl, QList<QVariant> &objects);
};

// The filter box's two conditions and what is made of them: the expression text the operator
// reads (the box's hint, the crash report's context note), the readable label of the filter
// button, and the test of one row in memory. The text is for reading only: rows are filtered
// by evaluating the conditions themselves, so nothing typed ever reaches a statement.
#pragma once

#include "framework/sql/dataset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

struct FiltrCondition
{
    QString field;
    QString caption;
    // "S" text, "I" integer, "F" float; either case.
    QString kind;
    // Item of the kind's operator list (operatorItems).
    int op = 0;
    // The value as the editor shows it; a text condition compares with this.
    QString text;
    qint64 intValue = 0;
    double floatValue = 0.0;
};

class FiltrExpression
{
public:
    enum class Kind { Text, Integer, Float };
    // Items of the joiner list; Skip leaves the second condition out whatever it holds.
    enum Joiner { Skip = 0, And = 1, AndNot = 2, Or = 3, OrNot = 4 };

    // The negation list's items: " =" keeps the first condition, "<>" negates it.
    static QStringList negationItems();
    static QStringList joinerItems();
    // "I" and "F" in either case are numbers; every other letter is text.
    static Kind kindOf(const QString &letter);
    static QStringList operatorItems(Kind kind);

    bool negate = false;
    FiltrCondition first;
    int joiner = Skip;
    FiltrCondition second;

    // "(upper(NAZWA)= 'ABC') and (NR> 5) ": text values upper-cased and quotes doubled, floats
    // as "0.##" with the program's decimal point.
    QString text() const;
    // The negation's item, then " [ caption operator "value" ]"; a second condition follows
    // after a line feed and a carriage return with the joiner's item in front.
    QString label() const;

    // The row passes when the conditions hold as a database would judge them: a condition on
    // an empty (null) value is neither true nor false, and neither is its negation, so such a
    // row passes only when the other condition decides the whole on its own.
    bool matches(const DataSet &ds, const QVariantList &values) const;
    // The test of matches, bound to a copy of the conditions, for DataSet::setFilter.
    DataSet::RowFilter rowFilter() const;

private:
    static QString conditionText(const FiltrCondition &c);
    static QString conditionLabel(const FiltrCondition &c);
    static std::optional<bool> holds(const FiltrCondition &c, const QVariant &value);
    std::optional<bool> evaluate(const QVariant &firstValue, const QVariant &secondValue) const;
};

/*
 * Turns two conditions, an optional negation of the first and a joiner into a text, a label and a
 * verdict on a row. The verdict uses three-valued logic in which an empty optional means unknown:
 * holds judges one condition, evaluate negates and joins, and matches or the closure from
 * rowFilter fetches the cells and passes a row only on a definite true. Text, label and verdict
 * all go through kindOf and opIndex, so they read a condition's kind and operator alike.
 */
#include "framework/views/filtrexpression.h"

#include "framework/helpers/formatpatterns.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Tri = std::optional<bool>;

// Unknown stays unknown, so negating a test on a null cell does not let the row in.
Tri negated(Tri v)
{
    return v ? Tri(!*v) : v;
}

// One definite false settles the result even beside an unknown: false with unknown gives false,
// true with unknown stays unknown.
Tri both(Tri a, Tri b)
{
    if ((a && !*a) || (b && !*b))
        return false;
    if (a && b)
        return true;
    return std::nullopt;
}

// One definite true settles the result: true with unknown gives true, false with unknown stays
// unknown.
Tri either(Tri a, Tri b)
{
    if ((a && *a) || (b && *b))
        return true;
    if (a && b)
        return false;
    return std::nullopt;
}

QString floatText(double v)
{
    return FormatFloat(u"0.##"_s, v);
}

// An operator outside the kind's list falls back to item 0, equality, which also keeps the lookups
// by this index in range. Text has three items, so op 3 on a text condition reads as 0.
int opIndex(const FiltrCondition &c)
{
    const qsizetype n = FiltrExpression::operatorItems(FiltrExpression::kindOf(c.kind)).size();
    return c.op >= 0 && c.op < n ? c.op : 0;
}

// The number a float condition compares with is the one its text shows, not the editor's
// unrounded value, so the rows match what the operator reads.
double shownFloat(double v)
{
    QString text = floatText(v);
    text.replace(formatSettings().decimalSeparator, QLatin1Char('.'));
    return text.toDouble();
}

} // namespace

QStringList FiltrExpression::negationItems()
{
    return {u" ="_s, u"<>"_s};
}

QStringList FiltrExpression::joinerItems()
{
    // The positions follow the Joiner values, since label picks its item by the joiner's number.
    return {u"Pomiń"_s, u"I "_s, u"I NIE"_s, u"Albo "_s, u"Albo NIE"_s};
}

FiltrExpression::Kind FiltrExpression::kindOf(const QString &letter)
{
    const QString k = letter.trimmed().toUpper();
    if (k == u"I"_s)
        return Kind::Integer;
    if (k == u"F"_s)
        return Kind::Float;
    return Kind::Text;
}

QStringList FiltrExpression::operatorItems(Kind kind)
{
    // The position in the list is the meaning of op. conditionText and holds branch on the same
    // numbers, so lists and branches must change together.
    if (kind == Kind::Text)
        return {u"Równy"_s, u"Różny"_s, u"Zawiera"_s};
    return {u"="_s, u">"_s, u"<"_s, u"<>"_s};
}

QString FiltrExpression::conditionText(const FiltrCondition &c)
{
    const Kind kind = kindOf(c.kind);
    const int op = opIndex(c);
    if (kind == Kind::Text) {
        QString v = c.text.toUpper();
        v.replace(u"'"_s, u"''"_s);
        const QString column = u"upper("_s + c.field + u")"_s;
        switch (op) {
        case 1:
            return column + u"<>"_s + u"'"_s + v + u"'"_s;
        case 2:
            return column + u" LIKE "_s + u"'"_s + u"%"_s + v + u"%"_s + u"'"_s;
        default:
            return column + u"= "_s + u"'"_s + v + u"'"_s;
        }
    }
    static const QString ops[] = {u"= "_s, u"> "_s, u"< "_s, u"<> "_s};
    const QString number = kind == Kind::Integer ? QString::number(c.intValue) : floatText(c.floatValue);
    return c.field + ops[op] + number;
}

QString FiltrExpression::text() const
{
    QString t = negate ? u"Not ( "_s : u"("_s;
    t += conditionText(first) + u") "_s;
    if (joiner > Skip && joiner <= OrNot) {
        // Skip has no entry, so the number is shifted by one: And (1) takes item 0. The test above
        // keeps other numbers from indexing the array.
        static const QString joiners[] = {u"and ("_s, u"and not ("_s, u"or ("_s, u"or not ("_s};
        t += joiners[joiner - 1] + conditionText(second) + u") "_s;
    }
    return t;
}

QString FiltrExpression::conditionLabel(const FiltrCondition &c)
{
    const QString op = operatorItems(kindOf(c.kind)).at(opIndex(c));
    return u" [ "_s + c.caption + u" "_s + op + u" "_s + u"\""_s + c.text + u"\""_s + u" ]"_s;
}

QString FiltrExpression::label() const
{
    QString l = negationItems().at(negate ? 1 : 0) + conditionLabel(first);
    if (joiner > Skip && joiner <= OrNot)
        l += u"\n\r"_s + joinerItems().at(joiner) + conditionLabel(second);
    return l;
}

std::optional<bool> FiltrExpression::holds(const FiltrCondition &c, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    const Kind kind = kindOf(c.kind);
    const int op = opIndex(c);
    if (kind == Kind::Text) {
        const QString cell = value.toString().toUpper();
        const QString sought = c.text.toUpper();
        switch (op) {
        case 1:
            return cell != sought;
        case 2:
            return cell.contains(sought);
        default:
            return cell == sought;
        }
    }
    bool ok = false;
    const double cell = value.toDouble(&ok);
    // A cell that does not convert to a number counts as unknown, just like a null one.
    if (!ok)
        return std::nullopt;
    const double sought = kind == Kind::Integer ? double(c.intValue) : shownFloat(c.floatValue);
    switch (op) {
    case 1:
        return cell > sought;
    case 2:
        return cell < sought;
    case 3:
        return cell != sought;
    default:
        return cell == sought;
    }
}

// The negation touches only the first condition and comes before the joining. With a null first
// cell and a true second condition, Or gives true and And gives unknown.
std::optional<bool> FiltrExpression::evaluate(const QVariant &firstValue, const QVariant &secondValue) const
{
    Tri result = holds(first, firstValue);
    if (negate)
        result = negated(result);
    switch (joiner) {
    case And:
        return both(result, holds(second, secondValue));
    case AndNot:
        return both(result, negated(holds(second, secondValue)));
    case Or:
        return either(result, holds(second, secondValue));
    case OrNot:
        return either(result, negated(holds(second, secondValue)));
    default:
        return result;
    }
}

bool FiltrExpression::matches(const DataSet &ds, const QVariantList &values) const
{
    const int a = ds.fieldIndex(first.field);
    const int b = joiner == Skip ? -1 : ds.fieldIndex(second.field);
    const QVariant none;
    // A negative index, or one past the row's values, is replaced by a null value, which holds
    // reports as unknown.
    const Tri r = evaluate(a >= 0 && a < values.size() ? values.at(a) : none,
                           b >= 0 && b < values.size() ? values.at(b) : none);
    return r && *r;
}

DataSet::RowFilter FiltrExpression::rowFilter() const
{
    // Looking the columns up by name for each of many rows would cost more than the test
    // itself; the columns are found once per data set layout.
    struct Columns
    {
        const DataSet *owner = nullptr;
        int count = -1;
        int first = -1;
        int second = -1;
    };
    // Captures are const inside the closure's call, so the columns found are kept behind a
    // pointer; copies of the closure share them.
    auto columns = std::make_shared<Columns>();
    return [expr = *this, columns](const DataSet &ds, const QVariantList &values) {
        const auto stale = [&ds](int column, const QString &name) {
            return column >= 0 && ds.fields().at(column).name.compare(name, Qt::CaseInsensitive) != 0;
        };
        // The order of these tests matters: stale indexes the fields with a remembered column,
        // which is in range only once the field count is known to match. The name check catches a
        // changed layout with the same number of fields.
        if (columns->owner != &ds || columns->count != ds.fieldCount() || stale(columns->first, expr.first.field)
            || stale(columns->second, expr.second.field)) {
            columns->owner = &ds;
            columns->count = ds.fieldCount();
            columns->first = ds.fieldIndex(expr.first.field);
            columns->second = expr.joiner == Skip ? -1 : ds.fieldIndex(expr.second.field);
        }
        const QVariant none;
        const int a = columns->first;
        const int b = columns->second;
        const Tri r = expr.evaluate(a >= 0 && a < values.size() ? values.at(a) : none,
                                    b >= 0 && b < values.size() ? values.at(b) : none);
        return r && *r;
    };
}

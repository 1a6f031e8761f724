/*
 * Turns the sort order text into keys and back, so that a title click can change one field of it,
 * and builds the SQL clause from the same text. clicked goes through parse and text; orderClause
 * reads the raw text itself, so stray blanks that parse would trim make it return nothing.
 */
#include "framework/widgets/gridsortorder.h"

using namespace Qt::StringLiterals;

TARVO_WIDGETS_BEGIN

namespace {
const QString kDesc = u" DESC"_s;
}

QList<GridSortOrder::Key> GridSortOrder::parse(const QString &orderText)
{
    QList<Key> keys;
    for (const QString &part : orderText.split(u',', Qt::SkipEmptyParts)) {
        QString item = part.trimmed();
        Key key;
        // Case-sensitive, and the blank counts: "f1 desc" stays whole as a field name.
        if (item.endsWith(kDesc)) {
            key.descending = true;
            item.chop(kDesc.size());
            item = item.trimmed();
        }
        key.field = item;
        if (!key.field.isEmpty())
            keys.append(key);
    }
    return keys;
}

QString GridSortOrder::text(const QList<Key> &keys)
{
    QStringList parts;
    for (const Key &key : keys)
        parts.append(key.descending ? key.field + kDesc : key.field);
    return parts.join(u',');
}

QString GridSortOrder::clicked(const QString &orderText, const QString &field, bool add)
{
    QList<Key> keys = parse(orderText);
    qsizetype at = -1;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys[i].field.compare(field, Qt::CaseInsensitive) == 0)
            at = i;
    if (add) {
        if (at >= 0)
            keys[at].descending = !keys[at].descending;
        else
            keys.append({field, false});
        return text(keys);
    }
    // Descending only when the field stood ascending: "f1" becomes "f1 DESC", then "f1" again.
    // From "f1,f2 DESC" a plain click on f2 leaves "f2".
    const bool descending = at >= 0 && !keys[at].descending;
    return text({{field, descending}});
}

QString GridSortOrder::orderClause(const QString &orderText, const QStringList &columnNames)
{
    // The field part keeps the blank before "DESC", as the clause has always been written.
    QString fieldPart = orderText;
    bool descending = false;
    if (orderText.endsWith(kDesc)) {
        // The + 1 keeps the blank: "f2 DESC" is 7 long, less 5 plus 1 leaves "f2 ". The name check
        // below chops that blank off again, and the clause reads "order by upper(f2 ) DESC".
        fieldPart = orderText.left(orderText.size() - kDesc.size() + 1);
        descending = true;
    }
    const QString name = descending ? fieldPart.chopped(1) : fieldPart;
    if (name.isEmpty() || !columnNames.contains(name, Qt::CaseInsensitive))
        return {};
    QString clause = u"order by upper("_s + fieldPart + u')';
    if (descending)
        clause += kDesc;
    return clause;
}

TARVO_WIDGETS_END

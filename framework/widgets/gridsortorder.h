// The grid's sort order as text ("f1,f2 DESC": fields in order, " DESC" after a descending one),
// what title clicks make of it, and the SQL order clause callers build from it.
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#include <QList>
#include <QString>
#include <QStringList>

TARVO_WIDGETS_BEGIN

class GridSortOrder
{
public:
    struct Key
    {
        QString field;
        bool descending = false;
        bool operator==(const Key &) const = default;
    };

    static QList<Key> parse(const QString &orderText);
    static QString text(const QList<Key> &keys);

    // The order after a click on the title of `field`. A plain click sorts by that field alone,
    // ascending, or the other way round when the field was already part of the order; with
    // `add` (Ctrl held) the field joins the order ascending, or turns round where it stands.
    static QString clicked(const QString &orderText, const QString &field, bool add);

    // "order by upper(<field part>)" + " DESC" for a descending order, as the callers' queries
    // expect. Only an order of one of `columnNames` (the grid's own columns) gives a clause:
    // an empty order, several fields or any other text give an empty string, so nothing but a
    // known column name ever reaches a statement.
    static QString orderClause(const QString &orderText, const QStringList &columnNames);
};

TARVO_WIDGETS_END

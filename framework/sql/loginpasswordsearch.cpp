/*
 * Gathers the non-empty stored passwords of all given columns into one list, has the typed text
 * checked against it, and turns the index of the hit back into a column and row id. The list
 * follows the order of the columns, then the id.
 */
#include "framework/sql/loginpasswordsearch.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpasswordsearch.h"
#include "framework/sql/tmyfibdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <new>
#include <utility>

using namespace Qt::StringLiterals;

LoginPasswordSearch::LoginPasswordSearch(QString connectionName, QList<Column> columns)
    : m_connection(std::move(connectionName))
    , m_columns(std::move(columns))
{
}

bool LoginPasswordSearch::find(const QString &typed, Match *match, QString *error) const
{
    *match = Match{};
    // Every candidate is read first, so the verification (the slow part) runs without a
    // statement open on the connection.
    QList<QByteArray> values;
    QList<std::pair<int, int>> owners; // (column index, row id) per value
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column &col = m_columns.at(c);
        // Names cannot be bound as parameters and are joined into the statement, so each must pass
        // this check first.
        if (!TmyFibDataBase::isPlainIdentifier(col.table) || !TmyFibDataBase::isPlainIdentifier(col.idColumn)
            || !TmyFibDataBase::isPlainIdentifier(col.passwordColumn)) {
            if (error)
                *error = u"Niepoprawna nazwa kolumny hasła: "_s + col.table + u'.' + col.passwordColumn;
            return false;
        }
        // The false keeps Qt from opening a closed connection here; the query then fails and is
        // reported below.
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.setForwardOnly(true);
        const QString sql = u"select "_s + col.idColumn + u", "_s + col.passwordColumn + u" from "_s + col.table
            + u" where "_s + col.passwordColumn + u" is not null order by "_s + col.idColumn;
        if (!q.exec(sql)) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            const QString stored = q.value(1).toString();
            if (stored.isEmpty())
                continue;
            // Both lists grow together, after the empty values are skipped, so one index serves
            // both.
            values.append(Cp1250::encode(stored));
            owners.append({c, q.value(0).toInt()});
        }
    }
    qsizetype hit = -1;
    try {
        hit = StoredPassword::firstMatch(typed, values);
    } catch (const std::bad_alloc &) {
        if (error)
            *error = u"Brak pamięci do sprawdzenia hasła"_s;
        return false;
    }
    if (hit >= 0)
        *match = Match{owners.at(hit).first, owners.at(hit).second};
    // True means that every column was read; without a hit, match keeps its column of -1.
    return true;
}

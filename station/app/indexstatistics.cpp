#include "station/app/indexstatistics.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace IndexStatistics {

bool recompute(QSqlDatabase db, int *indexes, QString *error)
{
    if (indexes)
        *indexes = 0;
    if (!db.isOpen()) {
        *error = QStringLiteral("the database connection is not open");
        return false;
    }
    QStringList names;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select trim(i.rdb$index_name) from rdb$indices i "
                                   "join rdb$relations r on r.rdb$relation_name = i.rdb$relation_name "
                                   "where coalesce(r.rdb$system_flag, 0) = 0 "
                                   "and coalesce(i.rdb$index_inactive, 0) = 0 "
                                   "order by 1"))) {
            *error = q.lastError().text();
            return false;
        }
        while (q.next())
            names << q.value(0).toString();
        q.finish();
    }

    // One transaction for all: the engine does the work at the commit, and one commit is one
    // flush to disk instead of one per index.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    for (const QString &name : names) {
        QSqlQuery q(db);
        // The name comes from the catalogue; quoting keeps it whole whatever it holds.
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (!q.exec(QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(quoted))) {
            *error = name + QStringLiteral(": ") + q.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    if (indexes)
        *indexes = int(names.size());
    return true;
}

} // namespace IndexStatistics

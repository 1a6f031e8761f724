#include "framework/dbtools/dbinformation.h"

#include "framework/helpers/tmyfile.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

std::optional<qint64> DbInformation::databaseSize(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen())
        return std::nullopt;
    QSqlQuery q(db);
    // Both columns are read as 64-bit values: a database past 2 GiB overflows a 32-bit product.
    if (!q.exec(QStringLiteral("select mon$pages, mon$page_size from mon$database")) || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong() * q.value(1).toLongLong();
}

QString DbInformation::sizeText(const std::optional<qint64> &size)
{
    return size ? Tmyfile::BajtyToStr(*size) : QStringLiteral("brak połączenia");
}

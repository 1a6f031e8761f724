/*
 * Runs a query by id and joins a person's names; after execById the query stands before its first
 * row, so the caller must call next().
 */
#include "framework/users/personrow.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

bool execById(QSqlQuery &q, const QString &sql, qint32 id, QString *error)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    q.bindValue(u":id"_s, id);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

PersonNames personNames(const QString &surname, const QString &firstName, const QString &function,
                        const QString &department)
{
    PersonNames names;
    names.user = surname;
    names.user2 = surname + u' ' + firstName;
    // "A", "B", "C", "D" give "A B  C D"; empty parts keep their spaces.
    names.fullName = names.user2 + u"  "_s + function + u' ' + department;
    return names;
}

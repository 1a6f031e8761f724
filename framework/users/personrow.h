// What both users objects do with a person's row: read it (or its rights) by id, and make the
// names they show from its columns.
#pragma once

#include <QString>

class QSqlQuery;

// Prepares sql on q as a forward-only query, binds its :id and runs it. False with the
// database's text in *error.
bool execById(QSqlQuery &q, const QString &sql, qint32 id, QString *error);

struct PersonNames
{
    QString user;     // the surname
    QString user2;    // surname and first name
    QString fullName; // user2, then the function and the department
};

PersonNames personNames(const QString &surname, const QString &firstName, const QString &function,
                        const QString &department);

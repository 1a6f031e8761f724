// The login search of the users objects: the first row, in the query's order, one of whose
// password columns the typed text matches. A plain value that matched is stored hashed at once.
#pragma once

#include <QString>
#include <QStringList>

class LoginRows
{
public:
    struct Found
    {
        int id = 0;
        int column = -1; // index into the password columns, -1: no row matches
        bool found() const { return column >= 0; }
    };

    // select: an application constant whose first column is the row id and whose further columns
    // are the passwordColumns of table, in that order. Table and column names are constants too.
    LoginRows(QString table, QString select, QStringList passwordColumns);

    // Salted hashes cannot be looked up, so every value is verified (on all cores, in the query's
    // order, row by row: a row's first column before its second). False with *error set when the
    // rows cannot be read or verified: the caller must not take that for a wrong password.
    bool find(const QString &connectionName, const QString &typed, Found *found, QString *error) const;

private:
    QString m_table;
    QString m_select;
    QStringList m_columns;
};

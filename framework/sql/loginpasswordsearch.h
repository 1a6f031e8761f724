// Finds the row whose login password a typed text matches, across every login column of a user
// table (a password and a badge code alike), for the logins and for the uniqueness check.
#pragma once

#include <QList>
#include <QString>

class LoginPasswordSearch
{
public:
    // One login column: rows are read as "select <idColumn>, <passwordColumn> from <table>"
    // ordered by the id. Names must be plain identifiers; they are application constants.
    struct Column
    {
        QString table;
        QString idColumn;
        QString passwordColumn;
    };

    struct Match
    {
        int column = -1; // index into the columns given, -1: no row matches
        int id = 0;
        bool found() const { return column >= 0; }
    };

    explicit LoginPasswordSearch(QString connectionName, QList<Column> columns);

    // The first row, column by column in the order given and by id within a column, whose
    // stored value matches the typed text; empty values never match. False with *error set when
    // a column cannot be read: the caller must not take that for "no match".
    bool find(const QString &typed, Match *match, QString *error = nullptr) const;

private:
    QString m_connection;
    QList<Column> m_columns;
};

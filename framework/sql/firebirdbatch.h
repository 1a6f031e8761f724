// One statement run for many rows in one transaction of its own on a connection of Qt's Firebird
// driver, through the Firebird API on the connection's attachment. Qt's driver closes the
// statement's cursor before every execution, one an insert never opened: Firebird refuses, and
// the driver formats the refusal from Firebird's message file each time, which costs about as
// much as the insert itself.
#pragma once

#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>

class QSqlDatabase;

class FirebirdBatch
{
public:
    // Fills values[0 .. parameters - 1] with the row's values, in the order of the statement's
    // "?" placeholders.
    using Binder = std::function<void(qsizetype row, QVariant *values)>;

    // Prepares sql (positional "?" placeholders), executes it once for each of rows rows, each
    // bound by bind, and commits: all rows or none. Values are converted as Qt's driver converts
    // them for the placeholders' types (a date-time's local date and time to the millisecond,
    // texts as UTF-8 cut at the parameter's length, numbers rounded to a parameter's scale); a
    // null QVariant or an invalid date-time is NULL. The transaction takes the engine's default
    // parameters, as QSqlDatabase::transaction() does. False with an error shaped as the driver's
    // own (its native code the SQLCODE, none for the generic -1) when nothing was stored.
    // beforeCommit, when given, runs once every row is in and before the commit: false rolls
    // everything back with its error. committing (when given) says whether the commit was tried:
    // a failure then may have stored the rows all the same.
    static bool execute(QSqlDatabase &db, const QString &sql, qsizetype rows, const Binder &bind, QSqlError *error,
                        const std::function<bool(QSqlError *)> &beforeCommit = {}, bool *committing = nullptr);
};

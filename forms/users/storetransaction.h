// What the user and person stores share: their write transaction and the password value they
// write.
#pragma once

#include "forms/users/personnelstore.h"
#include "framework/sql/dataset.h"
#include "framework/sql/loginpasswordsearch.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

class QSqlQuery;

namespace qbn {

// Statements in one transaction: all committed, or all rolled back with the first reason.
class StoreTransaction
{
public:
    explicit StoreTransaction(const QString &connection);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction &) = delete;
    StoreTransaction &operator=(const StoreTransaction &) = delete;

    // One statement with ":name" parameters; the first value of its first row (a "returning"
    // column) goes to *returned.
    bool run(const QString &sql, const DataSet::Params &params, QVariant *returned = nullptr, int *rows = nullptr);
    // The values of a query's first row; *found says whether there was a row.
    bool fetch(const QString &sql, const DataSet::Params &params, QVariantList *values, bool *found);
    // The first value of a query's first row; *found says whether there was a row.
    bool fetch(const QString &sql, const DataSet::Params &params, QVariant *value, bool *found);
    bool commit();

    QString error() const { return m_error; }

private:
    bool prepare(QSqlQuery &q, const QString &sql, const DataSet::Params &params);
    bool fail(const QSqlQuery &q);

    QSqlDatabase m_db;
    bool m_open = false;
    QString m_error;
};

void setError(QString *out, const QString &text);

// The value written to a password column: a newly typed text in the stored form; anything else
// as read. Nothing (error set) when there is no memory to make the stored form.
std::optional<QString> storedValue(const PersonPassword &password, QString *error);

// Whether a newly typed password is used by anyone search looks at; a refusal is written to the
// event log naming table and editedId.
PersonnelStore::PasswordCheck checkNewPassword(const LoginPasswordSearch &search, const QString &connection,
                                               const QString &table, int editedId, const QString &typed,
                                               QString *error);

// The first value of the first row of sql, with one "?" bound to id; null when there is no row
// or the database refused (error set).
QVariant readOneValue(const QString &connection, const QString &sql, int id, QString *error);

} // namespace qbn

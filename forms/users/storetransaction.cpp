/*
 * Runs SQL statements in one database transaction that is rolled back unless commit() succeeds.
 * The constructor begins it, run() and fetch() work inside it, and a failed call leaves its reason
 * in m_error for the caller to read through error(). The free functions beside the class turn a
 * password into its column value, check a new password and read a single value without a
 * StoreTransaction.
 */
#include "forms/users/storetransaction.h"

#include "forms/users/refusedpasswordlog.h"
#include "framework/helpers/storedpassword.h"

#include <QDebug>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <new>

using namespace Qt::StringLiterals;

namespace qbn {

StoreTransaction::StoreTransaction(const QString &connection)
    : m_db(QSqlDatabase::database(connection, false))
{
    // The connection is looked up without being opened, so it must be open already. When the
    // transaction can't begin, m_open stays false and run(), fetch() and commit() all return
    // false.
    m_open = m_db.transaction();
    if (!m_open)
        m_error = m_db.lastError().text();
}

StoreTransaction::~StoreTransaction()
{
    if (m_open)
        m_db.rollback();
}

bool StoreTransaction::prepare(QSqlQuery &q, const QString &sql, const DataSet::Params &params)
{
    QStringList names;
    if (!q.prepare(DataSet::positionalSql(sql, &names)))
        return fail(q);
    // Binding is by position, so the values must follow the order in which positionalSql() listed
    // the names.
    for (const QString &name : names)
        q.addBindValue(params.value(name));
    return true;
}

bool StoreTransaction::run(const QString &sql, const DataSet::Params &params, QVariant *returned, int *rows)
{
    if (!m_open)
        return false;
    QSqlQuery q(m_db);
    if (!prepare(q, sql, params))
        return false;
    if (!q.exec())
        return fail(q);
    if (rows)
        *rows = q.numRowsAffected();
    if (returned) {
        // A caller that asks for a returned value needs a row, so a missing one is an error here,
        // while fetch() returns true and reports it through *found.
        if (!q.next()) {
            m_error = u"Brak identyfikatora nowego wiersza"_s;
            return false;
        }
        *returned = q.value(0);
    }
    return true;
}

bool StoreTransaction::fetch(const QString &sql, const DataSet::Params &params, QVariantList *values, bool *found)
{
    if (!m_open)
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!prepare(q, sql, params))
        return false;
    if (!q.exec())
        return fail(q);
    *found = q.next();
    if (*found)
        for (int k = 0; k < q.record().count(); ++k)
            values->append(q.value(k));
    return true;
}

bool StoreTransaction::fetch(const QString &sql, const DataSet::Params &params, QVariant *value, bool *found)
{
    QVariantList values;
    if (!fetch(sql, params, &values, found))
        return false;
    if (*found)
        *value = values.value(0);
    return true;
}

bool StoreTransaction::commit()
{
    if (!m_open)
        return false;
    if (!m_db.commit()) {
        m_error = m_db.lastError().text();
        return false;
    }
    // Cleared only after a successful commit: a failed one leaves it set, and the destructor then
    // rolls back. After success, further statements on this object are refused.
    m_open = false;
    return true;
}

bool StoreTransaction::fail(const QSqlQuery &q)
{
    m_error = q.lastError().text();
    return false;
}

void setError(QString *out, const QString &text)
{
    if (out)
        *out = text;
}

std::optional<QString> storedValue(const PersonPassword &password, QString *error)
{
    if (!password.newlyTyped)
        return password.value;
    try {
        return QString::fromLatin1(StoredPassword::make(password.value));
    } catch (const std::bad_alloc &) {
        setError(error, u"Brak pamięci do zapisania hasła"_s);
        return std::nullopt;
    }
}

PersonnelStore::PasswordCheck checkNewPassword(const LoginPasswordSearch &search, const QString &connection,
                                               const QString &table, int editedId, const QString &typed,
                                               QString *error)
{
    LoginPasswordSearch::Match match;
    if (!search.find(typed, &match, error))
        return PersonnelStore::PasswordCheck::Failed;
    if (!match.found())
        return PersonnelStore::PasswordCheck::Free;
    // A log row that can't be written only causes a warning; the password is still refused and the
    // caller's error is not touched.
    QString logError;
    if (!RefusedPasswordLog::write(connection, table, editedId, &logError))
        qWarning().noquote() << u"log1: the refused password was not logged: "_s + logError;
    return PersonnelStore::PasswordCheck::Taken;
}

QVariant readOneValue(const QString &connection, const QString &sql, int id, QString *error)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        setError(error, q.lastError().text());
        return {};
    }
    q.addBindValue(id);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return {};
    }
    // A missing row leaves error as it was, so a caller that must tell it from a failure has to
    // pass in an empty text.
    return q.next() ? q.value(0) : QVariant();
}

} // namespace qbn

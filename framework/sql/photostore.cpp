/*
 * Keeps photo bytes in one table, addressed by row id or by the pair idp and id1. A write puts a
 * Transaction on the stack, runs its statement through prepareBound and commits; leaving before
 * the commit lets the destructor roll back. Storing for a pair looks for its row first, updates it
 * when found and inserts otherwise. Reads go through readOne without a Transaction and report
 * failure by a message beside empty bytes.
 */
#include "framework/sql/photostore.h"

#include "framework/helpers/cp1250.h"
#include "framework/sql/dataset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

using namespace Qt::StringLiterals;

// The "returning ID" clause makes the insert yield a row, from which Transaction::run takes the
// new id.
const QString PhotoStore::insertSql =
    u"Insert into fotografie ( FOTO, orgfilename,rozmiar)"_s u"values (:FOTO, :orgfilename,:rozmiar)"_s
    u" returning ID"_s;
// The row is named by :idd here, not :id as in readSql, so update must add its id under the key
// "idd".
const QString PhotoStore::updateSql =
    u"update FOTOGRAFIE set FOTO =:FOTO, orgfilename=:orgfilename,rozmiar=:rozmiar "_s u"Where id=:idd  "_s;
const QString PhotoStore::ownerInsertSql = u"Insert into fotografie ( FOTO, orgfilename,rozmiar,idp,id1)"_s
                                           u"values (:FOTO, :orgfilename,:rozmiar,:idp,:id1)"_s u" returning ID"_s;
const QString PhotoStore::ownerUpdateSql = u"update FOTOGRAFIE set FOTO =:FOTO, orgfilename=:orgfilename,rozmiar=:rozmiar "_s
                                           u"Where idp=:idp and id1=:id1 "_s;
const QString PhotoStore::readSql = u"select FOTO as xfoto from FOTOGRAFIE "_s u"Where id=:id "_s;
const QString PhotoStore::ownerReadSql = u"select FOTO as xfoto from FOTOGRAFIE "_s u"Where idp=:idp and id1=:id1 "_s;

namespace {

const QString ownerIdSql = u"select ID from FOTOGRAFIE Where idp=:idp and id1=:id1 "_s;

// Qt leaves the text empty for a statement on a closed connection.
QString errorOf(const QSqlError &e)
{
    // Trimming serves only the test; a message with content is returned as it came.
    return e.text().trimmed().isEmpty() ? u"Brak połączenia z bazą zdjęć"_s : e.text();
}

// One statement with ":name" parameters; the values go by name (lower case), never into the text.
bool prepareBound(QSqlQuery &q, const QString &sql, const DataSet::Params &params, QString *error)
{
    // Values are bound in the order of this list. A name that has no entry in params binds an
    // empty QVariant instead of failing.
    QStringList names;
    if (!q.prepare(DataSet::positionalSql(sql, &names))) {
        *error = errorOf(q.lastError());
        return false;
    }
    for (const QString &name : names)
        q.addBindValue(params.value(name));
    return true;
}

// The keys are lower case because prepareBound looks values up that way, although the statements
// write :FOTO.
DataSet::Params photoParams(const QByteArray &jpeg, const QString &fileName)
{
    return {{u"foto"_s, jpeg},
            {u"orgfilename"_s, PhotoStore::storableFileName(fileName)},
            {u"rozmiar"_s, int(jpeg.size())}};
}

// The statements of one store: committed together, or rolled back with the database's message.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase &db) : m_db(db)
    {
        // A closed connection is not asked for a transaction; either failure leaves m_open false,
        // and run and commit then refuse while m_error keeps the reason.
        m_open = m_db.isOpen() && m_db.transaction();
        if (!m_open)
            m_error = errorOf(m_db.lastError());
    }
    ~Transaction()
    {
        // Covers each early return between the start and commit, including an update that matched
        // no row.
        if (m_open)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isOpen() const { return m_open; }

    // Runs sql; *rows gets the rows it changed, *returned the first value of its first row.
    bool run(const QString &sql, const DataSet::Params &params, int *rows, QVariant *returned)
    {
        if (!m_open)
            return false;
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!prepareBound(q, sql, params, &m_error))
            return false;
        if (!q.exec()) {
            m_error = errorOf(q.lastError());
            return false;
        }
        // Read while the statement is still active, since after finish the count is gone; callers
        // treat zero and negative counts alike.
        if (rows)
            *rows = q.numRowsAffected();
        if (returned) {
            if (!q.next()) {
                m_error = u"Brak identyfikatora nowego wiersza"_s;
                return false;
            }
            *returned = q.value(0);
        }
        // The statement ends before the caller commits, so no open cursor stands in the way of the
        // commit.
        q.finish();
        return true;
    }

    bool commit()
    {
        if (!m_open)
            return false;
        // Cleared before the attempt so that the destructor does not roll back a second time after
        // the rollback below.
        m_open = false;
        if (m_db.commit())
            return true;
        // The message is taken before the rollback, which may replace the connection's last error.
        m_error = errorOf(m_db.lastError());
        m_db.rollback();
        return false;
    }

    QString error() const { return m_error; }

private:
    // Only a reference is held, so the connection object must outlive the transaction.
    QSqlDatabase &m_db;
    bool m_open = false;
    QString m_error;
};

PhotoStore::Outcome failed(const Transaction &t)
{
    return {0, t.error()};
}

} // namespace

QString PhotoStore::missingPhotoText(int id)
{
    return u"Nie ma zdjęcia o numerze "_s + QString::number(id);
}

QString PhotoStore::storableFileName(const QString &path)
{
    // A missing separator gives -1, so a bare name is kept from position 0. For "C:\zdj/a.jpg" the
    // positions are 6 and 2, the larger wins, and "a.jpg" remains.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return Cp1250::storable(QStringView(path).mid(cut + 1)).left(255);
}

PhotoStore::Outcome PhotoStore::insert(const QByteArray &jpeg, const QString &fileName)
{
    Transaction t(m_db);
    QVariant id;
    if (!t.run(insertSql, photoParams(jpeg, fileName), nullptr, &id) || !t.commit())
        return failed(t);
    return {id.toInt(), {}};
}

PhotoStore::Outcome PhotoStore::update(int id, const QByteArray &jpeg, const QString &fileName)
{
    Transaction t(m_db);
    DataSet::Params params = photoParams(jpeg, fileName);
    params.insert(u"idd"_s, id);
    int rows = 0;
    if (!t.run(updateSql, params, &rows, nullptr))
        return failed(t);
    if (rows <= 0)
        return {0, missingPhotoText(id)};
    if (!t.commit())
        return failed(t);
    return {id, {}};
}

// Runs on m_db itself, hence inside the transaction that updateOwner has already begun. error must
// not be null.
int PhotoStore::ownerRowId(int idp, int id1, QString *error)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!prepareBound(q, ownerIdSql, {{u"idp"_s, idp}, {u"id1"_s, id1}}, error))
        return -1;
    if (!q.exec()) {
        *error = errorOf(q.lastError());
        return -1;
    }
    const int id = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return id;
}

// Has three results: a positive id for a replaced row, a message for a failure, and id 0 with no
// message when the pair has no row. storeForOwner inserts only on the third.
PhotoStore::Outcome PhotoStore::updateOwner(int idp, int id1, const QByteArray &jpeg, const QString &fileName)
{
    Transaction t(m_db);
    if (!t.isOpen())
        return failed(t);
    QString error;
    const int id = ownerRowId(idp, id1, &error);
    if (id < 0)
        return {0, error};
    if (id == 0)
        return {0, {}};
    DataSet::Params params = photoParams(jpeg, fileName);
    params.insert(u"idp"_s, idp);
    params.insert(u"id1"_s, id1);
    int rows = 0;
    if (!t.run(ownerUpdateSql, params, &rows, nullptr))
        return failed(t);
    // The row found a moment ago may be gone by now; that counts as no row, not as an error.
    if (rows <= 0)
        return {0, {}};
    if (!t.commit())
        return failed(t);
    return {id, {}};
}

PhotoStore::Outcome PhotoStore::storeForOwner(int idp, int id1, const QByteArray &jpeg, const QString &fileName)
{
    Outcome updated = updateOwner(idp, id1, jpeg, fileName);
    if (updated.ok() || !updated.error.isEmpty())
        return updated;

    QString insertError;
    {
        // The inner block ends this transaction, rolling back a refused insert, before updateOwner
        // begins another on the same connection.
        Transaction t(m_db);
        DataSet::Params params = photoParams(jpeg, fileName);
        params.insert(u"idp"_s, idp);
        params.insert(u"id1"_s, id1);
        QVariant id;
        if (t.run(ownerInsertSql, params, nullptr, &id) && t.commit())
            return {id.toInt(), {}};
        insertError = t.error();
    }
    // Another writer stored the pair first (the unique index refused this insert): its row now
    // takes this picture. Any other failure finds no row and reports the insert's own error.
    updated = updateOwner(idp, id1, jpeg, fileName);
    if (updated.ok())
        return updated;
    return {0, insertError};
}

QByteArray PhotoStore::readOne(const QString &sql, const QHash<QString, QVariant> &params, QString *error)
{
    // Collected locally because error may be null; on success the caller's string is overwritten
    // with an empty one.
    QString failure;
    QByteArray bytes;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (prepareBound(q, sql, params, &failure)) {
            if (!q.exec())
                failure = errorOf(q.lastError());
            else if (q.next())
                bytes = q.value(0).toByteArray();
        }
        q.finish();
    }
    if (error)
        *error = failure;
    return failure.isEmpty() ? bytes : QByteArray();
}

QByteArray PhotoStore::read(int id, QString *error)
{
    return readOne(readSql, {{u"id"_s, id}}, error);
}

QByteArray PhotoStore::readForOwner(int idp, int id1, QString *error)
{
    return readOne(ownerReadSql, {{u"idp"_s, idp}, {u"id1"_s, id1}}, error);
}

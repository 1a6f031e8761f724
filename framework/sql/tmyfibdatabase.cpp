/*
 * Builds short SQL statements around table and column names given by the caller and runs them on
 * the caller's DbQuery. Names cannot be bound as parameters, so they must pass isPlainIdentifier
 * before they enter the text, while values are bound to "?" marks. Writes go through runWrite and
 * single-value reads through runRead or the throwing readOrThrow, all of which finish their
 * statement before returning. SelectSQL instead leaves its result open for the caller and sends
 * errors to texts shared by the whole process under one mutex.
 */
#include "framework/sql/tmyfibdatabase.h"

#include "framework/helpers/cp1250.h"

#include <QDate>
#include <QDebug>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <optional>

namespace {

// State shared by all TmyFibDataBase objects and threads; each access to a field takes the mutex
// first.
struct UnitTexts
{
    QMutex mutex;
    QString lastErrorSql;
    QString lastErrorText;
    QString contextComment;
    TmyFibDataBase::ErrorPresenter presenter;
};

UnitTexts &unit()
{
    // Built on first use, which C++ makes thread-safe, so it does not depend on the order in which
    // other statics are initialised.
    static UnitTexts texts;
    return texts;
}

void refuse(const QString &what)
{
    qWarning().noquote() << QStringLiteral("Odrzucona nazwa w poleceniu SQL: \"%1\"").arg(what);
}

// Stops at the first bad name and logs it. Callers must do this before composing the statement,
// and return their own failure value when it is false.
bool identifiersOk(std::initializer_list<const QString *> names)
{
    for (const QString *n : names) {
        if (!TmyFibDataBase::isPlainIdentifier(*n)) {
            refuse(*n);
            return false;
        }
    }
    return true;
}

// The counterpart for shortcuts that throw: the bad name travels in the exception and is not
// logged.
void requireIdentifiers(std::initializer_list<const QString *> names)
{
    for (const QString *n : names)
        if (!TmyFibDataBase::isPlainIdentifier(*n))
            throw EDatabaseError("not a plain SQL identifier: " + n->toStdString());
}

// One statement in a transaction of its own: committed when it ran, rolled back when not.
bool runWrite(DbQuery &IBQ, const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = IBQ.database();
    QSqlQuery &q = IBQ.query();
    // Ends whatever the caller was still reading on this query. A loop over SelectSQL rows
    // therefore needs a separate DbQuery for the writes it makes.
    q.finish();
    if (!db.isOpen() || !db.transaction())
        return false;
    // A failed prepare is remembered in ok, so exec is skipped and the transaction is rolled back
    // below.
    bool ok = q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    ok = ok && q.exec();
    q.finish();
    // Success means that the statement ran and was committed, not that it touched a row: an update
    // or delete for an unknown id also returns true. A failed commit falls through to the
    // rollback.
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

// A read: the first row's value of `column`, std::nullopt on failure, an invalid QVariant
// when no row came back. The statement's read ends before this returns.
std::optional<QVariant> runRead(DbQuery &IBQ, const QString &sql, const QVariantList &params, int column,
                                bool *found = nullptr)
{
    QSqlQuery &q = IBQ.query();
    q.finish();
    if (!IBQ.database().isOpen())
        return std::nullopt;
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    ok = ok && q.exec();
    if (!ok) {
        q.finish();
        return std::nullopt;
    }
    // *found is written only once the statement has run, so callers start it at false and a
    // failure leaves it so.
    const bool has = q.next();
    if (found)
        *found = has;
    // The value is copied out before finish, which gives up the result set. A row holding NULL and
    // a missing row can look alike here; found tells them apart.
    QVariant v = has ? q.value(column) : QVariant();
    q.finish();
    return v;
}

QVariant timestampOf(TDateTime t)
{
    return QVariant(t.toQDateTime());
}

} // namespace

// m_connection must stay declared before m_query, because database() reads it while m_query is
// being initialised.
DbQuery::DbQuery(const QString &connectionName)
    : m_connection(connectionName), m_query(database())
{
}

QSqlQuery &DbQuery::query()
{
    // A statement belongs to the connection as it was when the statement was made: after the
    // connection opened (or reopened) an old one fails. Only a statement still being read is kept.
    const QSqlDatabase db = database();
    // A finished query is replaced as well, so settings such as forward-only do not carry over and
    // each user sets them again.
    if (!m_query.isActive() || m_query.driver() != db.driver())
        m_query = QSqlQuery(db);
    return m_query;
}

QSqlDatabase DbQuery::database() const
{
    // The false argument keeps Qt from opening a closed connection during the lookup; callers test
    // isOpen or let the statement fail.
    return m_connection.isEmpty() ? QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
                                  : QSqlDatabase::database(m_connection, false);
}

// Replaces the presenter for the whole process; an empty function brings back logging.
void TmyFibDataBase::setErrorPresenter(ErrorPresenter presenter)
{
    QMutexLocker lock(&unit().mutex);
    unit().presenter = std::move(presenter);
}

QString TmyFibDataBase::LastErrorSQL()
{
    QMutexLocker lock(&unit().mutex);
    return unit().lastErrorSql;
}

QString TmyFibDataBase::LastErrorText()
{
    QMutexLocker lock(&unit().mutex);
    return unit().lastErrorText;
}

QString TmyFibDataBase::ContextComment()
{
    QMutexLocker lock(&unit().mutex);
    return unit().contextComment;
}

void TmyFibDataBase::setContextComment(const QString &note)
{
    QMutexLocker lock(&unit().mutex);
    unit().contextComment = note;
}

// Clears the texts only; the presenter stays installed.
void TmyFibDataBase::clearUnitTexts()
{
    QMutexLocker lock(&unit().mutex);
    unit().lastErrorSql.clear();
    unit().lastErrorText.clear();
    unit().contextComment.clear();
}

bool TmyFibDataBase::isPlainIdentifier(const QString &name)
{
    // One letter and up to 62 further characters, 63 in all. "x1" passes, while "1x", "a b", "a.b"
    // and a quoted name do not, so names qualified by an owner or alias are refused too.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

namespace {
void reportSelectError(bool hide, const QString &sql, const QString &message)
{
    if (hide)
        return;
    // The presenter is copied under the lock and called after it is released. The mutex is not
    // recursive, so a presenter that asked for LastErrorText while it was held would deadlock.
    TmyFibDataBase::ErrorPresenter presenter;
    {
        QMutexLocker lock(&unit().mutex);
        unit().lastErrorSql = sql;
        unit().lastErrorText = message;
        presenter = unit().presenter;
    }
    if (presenter)
        presenter(message);
    else
        qWarning().noquote() << message;
}
} // namespace

void TmyFibDataBase::SelectSQL(DbQuery &IBQ, const QString &txt)
{
    QSqlQuery &q = IBQ.query();
    q.finish();
    // Has to be set before exec; rows can then be read only from first to last.
    q.setForwardOnly(true);
    if (q.exec(txt)) {
        // Steps onto the first row, so a caller handles the current row before calling next(), or
        // it would skip one. Statements without a result set have nothing to step through.
        if (q.isSelect())
            q.next();
        return;
    }
    // Taken before finish, which can reset the query's error.
    const QString message = q.lastError().text();
    q.finish();
    reportSelectError(Hide_error, txt, message);
}

void TmyFibDataBase::SelectSQL(DataSet &IBds, const QString &txt)
{
    IBds.setSelectSql(txt);
    if (!IBds.open())
        reportSelectError(Hide_error, txt, IBds.lastError());
}

int TmyFibDataBase::AllRecordInTable(DbQuery &IBQ, const QString &tabela)
{
    if (!identifiersOk({&tabela}))
        return -1;
    const auto v = runRead(IBQ, QStringLiteral("select count(*) from ") + tabela, {}, 0);
    // The count of an empty table is 0, so -1 stands for failure only.
    return v && v->isValid() ? v->toInt() : -1;
}

qint64 TmyFibDataBase::GetGenerator(DbQuery &IBQ, const QString &generator, int ic)
{
    if (!identifiersOk({&generator}))
        return -1;
    // gen_id adds ic to the generator and returns the new value; with ic 0 it reads the current
    // one. rdb$database serves as a table of one row. Chaining the two arg calls works because a
    // checked name cannot contain "%".
    const auto v = runRead(IBQ, QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(ic), {}, 0);
    return v && v->isValid() ? v->toLongLong() : -1;
}

QByteArray TmyFibDataBase::GetBlob(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldblob, bool *ok)
{
    // Set to false up front, so a refused name, a failed statement and a missing row all leave it
    // false. It becomes true for a found row, even one whose blob is NULL.
    if (ok)
        *ok = false;
    if (!identifiersOk({&tabela, &fieldblob}))
        return {};
    bool found = false;
    // The field takes %1 and the table %2, the reverse of the update statements. The id is column
    // 0, so the blob is read from column 1.
    const auto v = runRead(IBQ, QStringLiteral("select id, %1 from %2 where id = ?").arg(fieldblob, tabela), {id}, 1,
                           &found);
    if (!v)
        return {};
    if (ok)
        *ok = found;
    return v->toByteArray();
}

bool TmyFibDataBase::UpdateBlob(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldblob,
                                const QByteArray &s)
{
    if (!identifiersOk({&tabela, &fieldblob}))
        return false;
    return runWrite(IBQ, QStringLiteral("update %1 set %2 = ? where id = ?").arg(tabela, fieldblob), {s, id});
}

bool TmyFibDataBase::UpdateBlobRTF(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldblob,
                                   const QStringList &aLines)
{
    // Each line, the last included, ends in CR LF: {"a", "b"} is stored as six bytes, and an empty
    // list stores an empty blob.
    QByteArray bytes;
    for (const QString &line : aLines)
        bytes += Cp1250::encode(line) + "\r\n";
    return UpdateBlob(IBQ, id, tabela, fieldblob, bytes);
}

bool TmyFibDataBase::UpdateInt(DbQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr, int x)
{
    if (!identifiersOk({&tabela, &fieldstr}))
        return false;
    return runWrite(IBQ, QStringLiteral("update %1 set %2 = ? where id = ?").arg(tabela, fieldstr), {x, idd});
}

bool TmyFibDataBase::UpdateTime(DbQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr, TDateTime x)
{
    if (!identifiersOk({&tabela, &fieldstr}))
        return false;
    return runWrite(IBQ, QStringLiteral("update %1 set %2 = ? where id = ?").arg(tabela, fieldstr),
                    {timestampOf(x), idd});
}

bool TmyFibDataBase::UpdateFloat(DbQuery &IBQ, int idd, float x, const QString &tabela, const QString &fieldnum)
{
    if (!identifiersOk({&tabela, &fieldnum}))
        return false;
    // Widened because the value is bound as a double; this keeps the float's own rounding, so 0.1f
    // arrives as about 0.100000001.
    return runWrite(IBQ, QStringLiteral("update %1 set %2 = ? where id = ?").arg(tabela, fieldnum),
                    {static_cast<double>(x), idd});
}

bool TmyFibDataBase::UpdateNumWithData(DbQuery &IBQ, int idd, int x, const QString &tabela, const QString &fieldnum,
                                       const QString &fielddata)
{
    if (!identifiersOk({&tabela, &fieldnum, &fielddata}))
        return false;
    // Both columns change in one statement, so the number and its date cannot part. The date comes
    // from this machine's clock, not the server's.
    return runWrite(IBQ, QStringLiteral("update %1 set %2 = ?, %3 = ? where id = ?").arg(tabela, fieldnum, fielddata),
                    {x, QDate::currentDate(), idd});
}

bool TmyFibDataBase::UpdateString(DbQuery &IBQ, int idd, const QString &txt, const QString &tabela,
                                  const QString &pole)
{
    return UpdateStringOnId(IBQ, idd, txt, tabela, pole, QStringLiteral("id"));
}

bool TmyFibDataBase::UpdateStringOnId(DbQuery &IBQ, int idd, const QString &txt, const QString &tabela,
                                      const QString &pole, const QString &poleid)
{
    if (!identifiersOk({&tabela, &pole, &poleid}))
        return false;
    // The text is made storable in code page 1250 first. FindID and IsTxtInTable convert their
    // search text the same way, so they can match what was written here.
    return runWrite(IBQ, QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(tabela, pole, poleid),
                    {Cp1250::storable(txt), idd});
}

bool TmyFibDataBase::InverseValue(DbQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr)
{
    if (!identifiersOk({&tabela, &fieldstr}))
        return false;
    bool found = false;
    const auto v = runRead(IBQ, QStringLiteral("select id, %1 from %2 where id = ?").arg(fieldstr, tabela), {idd}, 1,
                           &found);
    // Without this check a missing row would look like 0 and lead to an update that matches
    // nothing yet reports success.
    if (!v || !found)
        return false;
    // Any non-zero value becomes 0, so 5 turns into 0; both 0 and NULL turn into 1.
    const int next = v->toInt() == 0 ? 1 : 0;
    return runWrite(IBQ, QStringLiteral("update %1 set %2 = ? where id = ?").arg(tabela, fieldstr), {next, idd});
}

bool TmyFibDataBase::InsertStringAndInteger(DbQuery &IBQ, int idd, const QString &txt, const QString &tabela,
                                            const QString &fieldstr, const QString &fieldid)
{
    if (!identifiersOk({&tabela, &fieldstr, &fieldid}))
        return false;
    // The values follow the column order, text first and number second, although idd comes before
    // txt in the parameter list.
    return runWrite(IBQ, QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(tabela, fieldstr, fieldid),
                    {Cp1250::storable(txt), idd});
}

bool TmyFibDataBase::InsertIntegerAndInteger(DbQuery &IBQ, int id1, int id2, const QString &tabela,
                                             const QString &fieldid1, const QString &fieldid2)
{
    if (!identifiersOk({&tabela, &fieldid1, &fieldid2}))
        return false;
    return runWrite(IBQ, QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(tabela, fieldid1, fieldid2),
                    {id1, id2});
}

bool TmyFibDataBase::DeleteRecords(DbQuery &IBQ, int idd, const QString &tabela)
{
    return DeleteRecordsEx(IBQ, idd, tabela, QStringLiteral("id"));
}

bool TmyFibDataBase::DeleteRecordsEx(DbQuery &IBQ, int idd, const QString &tabela, const QString &id_field)
{
    if (!identifiersOk({&tabela, &id_field}))
        return false;
    // Removes every row whose id_field equals idd, which can be many when the column is not
    // unique.
    return runWrite(IBQ, QStringLiteral("delete from %1 where %2 = ?").arg(tabela, id_field), {idd});
}

bool TmyFibDataBase::DeleteRecordsIdId(DbQuery &IBQ, int id1, int id2, const QString &tabela,
                                       const QString &id_field1, const QString &id_field2)
{
    if (!identifiersOk({&tabela, &id_field1, &id_field2}))
        return false;
    return runWrite(IBQ, QStringLiteral("delete from %1 where %2 = ? and %3 = ?").arg(tabela, id_field1, id_field2),
                    {id1, id2});
}

// txt is run as it stands, without the identifier check, so it must not be assembled from user
// input. Rows it may return are dropped.
bool TmyFibDataBase::CommandSQL(DbQuery &IBQ, const QString &txt)
{
    return runWrite(IBQ, txt, {});
}

// txt must hold exactly one "?" for idd; the same rule on the origin of the text applies.
bool TmyFibDataBase::CommandSQL_ID(DbQuery &IBQ, const QString &txt, int idd)
{
    return runWrite(IBQ, txt, {idd});
}

bool TmyFibDataBase::IsIDinTable(DbQuery &IBQ, int id, const QString &tabela)
{
    return IsIntInTable(IBQ, id, tabela, QStringLiteral("id"));
}

bool TmyFibDataBase::IsIntInTable(DbQuery &IBQ, int id, const QString &tabela, const QString &idfield)
{
    if (!identifiersOk({&tabela, &idfield}))
        return false;
    bool found = false;
    // Both %1 marks receive idfield, and the found flag alone decides the answer.
    const auto v = runRead(IBQ, QStringLiteral("select %1 from %2 where %1 = ?").arg(idfield, tabela), {id}, 0, &found);
    return v && found;
}

bool TmyFibDataBase::IsIdAndIdInTable(DbQuery &IBQ, int id1, int id2, const QString &tabela, const QString &fieldid1,
                                      const QString &fieldid2)
{
    if (!identifiersOk({&tabela, &fieldid1, &fieldid2}))
        return false;
    bool found = false;
    // Selects the id column although the match is on two others, so the table must have one;
    // otherwise the statement fails and the answer is false.
    const auto v = runRead(IBQ, QStringLiteral("select id from %1 where %2 = ? and %3 = ?").arg(tabela, fieldid1, fieldid2),
                           {id1, id2}, 0, &found);
    return v && found;
}

bool TmyFibDataBase::IsTxtInTable(DbQuery &IBQ, const QString &tabela, const QString &sx, const QString &fieldsx)
{
    if (!identifiersOk({&tabela, &fieldsx}))
        return false;
    bool found = false;
    const auto v = runRead(IBQ, QStringLiteral("select id from %1 where %2 = ?").arg(tabela, fieldsx),
                           {Cp1250::storable(sx)}, 0, &found);
    // A failed read gives false as well, so false does not prove that the text is absent.
    return v && found;
}

int TmyFibDataBase::FindID(DbQuery &IBQ, const QString &find_str, const QString &tabela, const QString &fieldstr)
{
    if (!identifiersOk({&tabela, &fieldstr}))
        return -1;
    bool found = false;
    const auto v = runRead(IBQ, QStringLiteral("select id from %1 where %2 = ?").arg(tabela, fieldstr),
                           {Cp1250::storable(find_str)}, 0, &found);
    if (!v)
        return -1;
    // Returns -1 for a failure, 0 for no match and otherwise the id of the first row. There is no
    // ordering, so among duplicates the database decides which row that is.
    return found ? v->toInt() : 0;
}

int TmyFibDataBase::GetInteger(DbQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr)
{
    if (!identifiersOk({&tabela, &fieldstr}))
        return -1;
    bool found = false;
    const auto v = runRead(IBQ, QStringLiteral("select id, %1 from %2 where id = ?").arg(fieldstr, tabela), {idd}, 1,
                           &found);
    // -1 covers a refused name, a failure and a missing row, and cannot be told from a stored -1.
    // A NULL column in an existing row gives 0.
    return v && found ? v->toInt() : -1;
}

float TmyFibDataBase::GetFloat(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldFloat)
{
    if (!identifiersOk({&tabela, &fieldFloat}))
        return 0.0f;
    bool found = false;
    const auto v = runRead(IBQ, QStringLiteral("select id, %1 from %2 where id = ?").arg(fieldFloat, tabela), {id}, 1,
                           &found);
    // Failure, a missing row and a NULL all come back as 0.0, the same as a stored zero.
    return v && found ? v->toFloat() : 0.0f;
}

TDateTime TmyFibDataBase::GetDateTime(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldDT)
{
    if (!identifiersOk({&tabela, &fieldDT}))
        return TDateTime();
    bool found = false;
    const auto v = runRead(IBQ, QStringLiteral("select id, %1 from %2 where id = ?").arg(fieldDT, tabela), {id}, 1,
                           &found);
    // NULL is caught here so that no invalid date-time reaches the conversion; the caller gets a
    // default TDateTime, as it does on failure.
    if (!v || !found || v->isNull())
        return TDateTime();
    return TDateTime::fromQDateTime(v->toDateTime());
}

QString TmyFibDataBase::GetString(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldstr)
{
    if (!identifiersOk({&tabela, &fieldstr}))
        return {};
    bool found = false;
    const auto v = runRead(IBQ, QStringLiteral("select id, %1 from %2 where id = ?").arg(fieldstr, tabela), {id}, 1,
                           &found);
    return v && found ? v->toString() : QString();
}

namespace {
// Like runRead for column 0, but a failure throws with the database's message. No row gives an
// invalid QVariant, which the callers turn into an empty string or 0. The connection is not tested
// first: a closed one fails in the statement and throws too.
QVariant readOrThrow(DbQuery &IBQ, const QString &sql, const QVariantList &params)
{
    QSqlQuery &q = IBQ.query();
    q.finish();
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p);
    ok = ok && q.exec();
    if (!ok) {
        // Both the message copy and finish come before the throw, so the query is left ended for
        // its next use.
        const QString message = q.lastError().text();
        q.finish();
        throw EDatabaseError(message.toStdString());
    }
    QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}
} // namespace

QString TmyFibDataBase::GetStrOnID(DbQuery &IBQ, int id, const QString &field, const QString &tabela)
{
    // The field comes before the table in this method but after it in GetStrOnIDEx, so the two
    // arguments change places here.
    return GetStrOnIDEx(IBQ, id, tabela, field, QStringLiteral("id"));
}

QString TmyFibDataBase::GetStrOnIDEx(DbQuery &IBQ, int id, const QString &tabela, const QString &field,
                                     const QString &fieldid)
{
    requireIdentifiers({&tabela, &field, &fieldid});
    return readOrThrow(IBQ, QStringLiteral("select %1 from %2 where %3 = ?").arg(field, tabela, fieldid), {id}).toString();
}

int TmyFibDataBase::GetMaxId(DbQuery &IBQ, const QString &tabela)
{
    requireIdentifiers({&tabela});
    // max(id) of an empty table is NULL, which becomes 0.
    return readOrThrow(IBQ, QStringLiteral("select max(id) from ") + tabela, {}).toInt();
}

bool TmyFibDataBase::LocateTable(DataSet &IBds, int idd)
{
    return IBds.locate(QStringLiteral("ID"), idd);
}

void TmyFibDataBase::DefaultsDataSet(DataSet &IBds)
{
    IBds.setDisplayFormats({QStringLiteral("yyyy-mm-dd  hh:mm:ss"), QStringLiteral("yyyy-mm-dd"),
                            QStringLiteral("hh:mm:ss"), QStringLiteral("#,##0.00")});
    // The lambda selects the QString overload of localeAwareCompare, whose bare name would be
    // ambiguous.
    IBds.setTextComparison([](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b); });
}

bool TmyFibDataBase::fieldExists(const DataSet &ds, const QString &fname)
{
    return ds.hasField(fname);
}

quint32 TmyFibDataBase::FiltrEditColor(int rcount, const QString &editText)
{
    // An empty filter is white whatever rcount says, so it never looks like a failed search.
    if (editText.isEmpty())
        return 0x00FFFFFF;
    // With blue in the high byte, 00A4FFA4 is light green for rows found and 00A4A4FF is light red
    // for none.
    return rcount != 0 ? 0x00A4FFA4 : 0x00A4A4FF;
}

QString TmyFibDataBase::SQL_SR(const QString &s, int v, const QString &pr)
{
    // Replacing an empty marker would insert the number around every character of s.
    if (pr.isEmpty())
        return s;
    QString out = s;
    // Every occurrence is replaced, whatever its case: with v 7 and pr ":x", "a=:x or b=:X"
    // becomes "a=7 or b=7". A longer marker that begins with pr is hit too, so ":x2" would turn
    // into "72".
    return out.replace(pr, QString::number(v), Qt::CaseInsensitive);
}

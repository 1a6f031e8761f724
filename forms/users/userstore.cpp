/*
 * Builds the SQL for ZR_USERS and runs it for the user dialogs. The long insert and update texts
 * are assembled once at start-up and filled from one shared parameter set, so a column added to
 * one place must be added to the others and to readRow. An edit typically starts with readRow and
 * ends in save, which settles the two passwords, writes the row, then the photo, and commits last.
 */
#include "forms/users/userstore.h"

#include "forms/users/storetransaction.h"
#include "framework/helpers/cp1250.h"
#include "framework/sql/dataset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

// "u1,u2,...,u30" with each name made by `item`, joined by `separator`.
QString rightsList(const std::function<QString(int)> &item, const QString &separator)
{
    QStringList parts;
    for (int k = 1; k <= UserFields::rightCount; ++k)
        parts << item(k);
    return parts.join(separator);
}

// The column list and the VALUES list are matched by position, so both must keep the same order.
// The u columns come from the same loop in both halves and cannot drift apart.
QString makeInsertSql()
{
    return u"insert into ZR_USERS ( PROFIL, PROFILN, NAZWISKO, IMIE, WYDZIAL,W_ID, FUNKCJA, PASS,PASSA  ,STATUS, "
           u"K1,K2, OPIS,uc1,uc2,uc3,uc4,\n"_s
           + rightsList([](int k) { return u"u"_s + QString::number(k); }, u","_s) + u") \n"_s
           + u"VALUES ( :PROFIL, :PROFILN, :NAZWISKO, :IMIE, :WYDZIAL,:W_ID, :FUNKCJA, :PASS,:PASSA  ,:STATUS, "
             u":K1,:K2, :OPIS,:uc1,:uc2,:uc3,:uc4, \n"_s
           + rightsList([](int k) { return u":u"_s + QString::number(k); }, u","_s) + u" )"_s;
}

QString makeUpdateSql()
{
    QString sql = u"update ZR_USERS set PROFIL=:PROFIL, PROFILN=:PROFILN, NAZWISKO =:NAZWISKO, IMIE =:IMIE,"
                  u"WYDZIAL=:WYDZIAL,W_ID=:W_ID,FUNKCJA =:FUNKCJA, PASS =:PASS,PASSA =:PASSA,\n"
                  u"STATUS=:STATUS, K1=:K1,K2=:K2, OPIS=:OPIS,uc1=:uc1,uc2=:uc2,uc3=:uc3,uc4=:uc4,"_s;
    // One arg() call fills both %1 marks, so k = 3 gives " u3=:u3,".
    for (int k = 1; k <= 10; ++k)
        sql += u" u%1=:u%1,"_s.arg(k);
    sql += u"\n"_s;
    // The last assignment must carry no comma, as WHERE follows it: k = 29 gives "u29=:u29 ," and
    // k = 30 just "u30=:u30 ".
    for (int k = 11; k <= UserFields::rightCount; ++k)
        sql += u"u%1=:u%1 "_s.arg(k) + (k < UserFields::rightCount ? u","_s : QString());
    return sql + u"\nWHERE id = :id"_s;
}

// A text column of the code-page-1250 database: each character the page lacks becomes one "?",
// then the text is cut to the column's length.
QString column(const QString &text, int length)
{
    // The cut comes after the replacement, so the limit counts the characters that are really
    // stored.
    return Cp1250::storable(text).left(length);
}

// Shared by insert and update; the update needs "id" added by the caller. The keys are lower case
// while the statements write most placeholders in capitals, so the two match only without regard
// to case.
DataSet::Params userParams(const UserFields &f, const QVariant &pass, const QVariant &passa)
{
    DataSet::Params p{
        {u"profil"_s, f.profil},
        {u"profiln"_s, column(f.profiln, 100)},
        {u"nazwisko"_s, column(f.nazwisko, 100)},
        {u"imie"_s, column(f.imie, 100)},
        {u"wydzial"_s, column(f.wydzial, 100)},
        {u"w_id"_s, f.wId},
        {u"funkcja"_s, column(f.funkcja, 100)},
        {u"pass"_s, pass},
        {u"passa"_s, passa},
        {u"status"_s, f.status},
        {u"k1"_s, column(f.k1, 100)},
        {u"k2"_s, column(f.k2, 100)},
        {u"opis"_s, column(f.opis, 1000)},
    };
    // Every save writes 0 to uc1..uc4, so an update also resets what the row held there.
    for (int n = 1; n <= 4; ++n)
        p.insert(u"uc"_s + QString::number(n), 0);
    // Columns count from 1 and the array from 0: u1 comes from f.u[0], u30 from f.u[29].
    for (int k = 1; k <= UserFields::rightCount; ++k)
        p.insert(u"u"_s + QString::number(k), f.u[k - 1] ? 1 : 0);
    return p;
}

} // namespace

const QString UserStore::table = u"ZR_USERS"_s;
const QString UserStore::insertSql = makeInsertSql();
const QString UserStore::updateSql = makeUpdateSql();
const QString UserStore::rowSql = u"Select * from zr_users where  id =:idd "_s;
const QString UserStore::deleteSql = u"Execute Procedure ZR_USERS_DELETE  (:p)"_s;

// The fixed id>0 keeps rows with zero or negative ids out and gives the optional parts a "where"
// to extend. With departmentFilter the caller has to supply :gr.
QString UserStore::listSql(bool workingOnly, bool departmentFilter)
{
    QString sql = u"Select * from zr_users where  id>0 "_s;
    if (workingOnly)
        sql += u"\nand status=0"_s;
    if (departmentFilter)
        sql += u"\nand  upper(wydzial)=upper(:gr)"_s;
    return sql;
}

// A condition has to start with its own "and", since it lands right after "where status=0 ". For
// example "and profil=2" gives "where status=0 and profil=2 order by upper (nazwisko)". An
// unbracketed "or" in it would let in rows of another status.
QString UserStore::pickSql(const QString &condition)
{
    return u"Select * from zr_users "_s + (condition.isEmpty() ? u"where status=0"_s : u"where status=0 "_s + condition)
           + u" order by upper (nazwisko)"_s;
}

// m_search is built from m_connection, not from the parameter, which has been moved from by then.
// This relies on m_connection being declared first in the class.
UserStore::UserStore(QString connectionName)
    : m_connection(std::move(connectionName))
    , m_search(m_connection, {{u"zr_users"_s, u"id"_s, u"pass"_s}, {u"zr_users"_s, u"id"_s, u"passa"_s}})
{
}

// The qbn:: prefix is needed: inside the class the plain name finds this member instead of the
// free function. save does not call this check, so the caller does so beforehand.
UserStore::PasswordCheck UserStore::checkNewPassword(const QString &typed, int editedId, QString *error) const
{
    return qbn::checkNewPassword(m_search, m_connection, table, editedId, typed, error);
}

std::optional<UserRow> UserStore::readRow(int id, QString *error) const
{
    // The false keeps Qt from opening a closed connection here; the prepare below then fails and
    // reports it.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    QStringList names;
    if (!q.prepare(DataSet::positionalSql(rowSql, &names))) {
        setError(error, q.lastError().text());
        return std::nullopt;
    }
    q.addBindValue(id);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return std::nullopt;
    }
    // No such row is not an error: error stays untouched, which is how the caller tells it from a
    // failed read.
    if (!q.next())
        return std::nullopt;
    // Columns are looked up by name, so their order in the table does not matter. A NULL reads as
    // 0 or as an empty string in the conversions below.
    auto v = [&q](const char *name) { return q.value(QLatin1String(name)); };
    UserRow row;
    UserFields &f = row.fields;
    f.profil = v("profil").toInt();
    f.profiln = v("profiln").toString();
    f.nazwisko = v("nazwisko").toString();
    f.imie = v("imie").toString();
    f.wydzial = v("wydzial").toString();
    f.wId = v("w_id").toInt();
    f.funkcja = v("funkcja").toString();
    f.status = v("status").toInt();
    f.k1 = v("k1").toString();
    f.k2 = v("k2").toString();
    f.opis = v("opis").toString();
    for (int k = 1; k <= UserFields::rightCount; ++k)
        f.u[k - 1] = q.value(u"u"_s + QString::number(k)).toInt() != 0;
    row.pass = v("pass").toString();
    row.passa = v("passa").toString();
    row.photo = v("bl").toByteArray();
    return row;
}

QByteArray UserStore::photo(int id, QString *error) const
{
    return readOneValue(m_connection, u"select bl from zr_users where id = ?"_s, id, error).toByteArray();
}

std::optional<int> UserStore::save(Mode mode, int idd, const UserFields &fields, const PersonPassword &pass,
                                   const PersonPassword &passa, const PhotoChange &photo, QString *error) const
{
    // Both stored values are made before the transaction opens, so a failure here leaves the
    // database untouched.
    const std::optional<QString> storedPass = storedValue(pass, error);
    if (!storedPass)
        return std::nullopt;
    const std::optional<QString> storedPassa = storedValue(passa, error);
    if (!storedPassa)
        return std::nullopt;
    const QString gone = u"Nie ma użytkownika o numerze "_s + QString::number(idd);
    StoreTransaction t(m_connection);
    int id = idd;
    bool ok = false;
    if (mode == Edit) {
        // A password not newly typed is written back as stored now, not as the editor read it:
        // a login may have rehashed it, or another administrator changed it, in the meantime.
        QVariant passValue = *storedPass;
        QVariant passaValue = *storedPassa;
        // One newly typed password is enough to keep its own value while the other is read back;
        // with both typed the query is skipped.
        if (!pass.newlyTyped || !passa.newlyTyped) {
            QVariantList current;
            bool found = false;
            if (!t.fetch(u"select pass, passa from zr_users where id = :id"_s, {{u"id"_s, idd}}, &current, &found)) {
                setError(error, t.error());
                return std::nullopt;
            }
            if (!found) {
                setError(error, gone);
                return std::nullopt;
            }
            // The indexes follow the select's column order: 0 is pass, 1 is passa.
            if (!pass.newlyTyped)
                passValue = current.value(0);
            if (!passa.newlyTyped)
                passaValue = current.value(1);
        }
        DataSet::Params params = userParams(fields, passValue, passaValue);
        params.insert(u"id"_s, idd);
        int rows = 0;
        ok = t.run(updateSql, params, nullptr, &rows);
        // A row deleted meanwhile (from another station) is not reported as saved.
        if (ok && rows == 0) {
            setError(error, gone);
            return std::nullopt;
        }
    } else {
        // Add and Clone are the same here: both insert a new row from the given fields and
        // passwords, and idd plays no part in it.
        const DataSet::Params params = userParams(fields, *storedPass, *storedPassa);
        QVariant returned;
        // The new row's own id, never the table's highest (another station may insert meanwhile).
        ok = t.run(insertSql + u" returning ID"_s, params, &returned);
        // After a failed insert this is 0, but ok is then false and the id goes no further.
        id = returned.toInt();
    }
    // The photo comes second because a new row's id is known only after the insert. An unset photo
    // skips the step, an empty array writes a typed NULL, and other data replaces BL.
    if (ok && photo)
        ok = t.run(u"update zr_users set bl = :bl where id = :id"_s,
                   {{u"bl"_s, photo->isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(*photo)},
                    {u"id"_s, id}});
    // Commit is tried only when each statement succeeded, and t.error() serves both kinds of
    // failure.
    if (!ok || !t.commit()) {
        setError(error, t.error());
        return std::nullopt;
    }
    return id;
}

// The delete goes through a database procedure, so its effects on other tables are decided there.
// Unlike save, no row count is checked.
bool UserStore::remove(int id, QString *error) const
{
    return DataSet::execSql(m_connection, deleteSql, {{u"p"_s, id}}, error);
}

} // namespace qbn

/*
 * Stores people in PERSONEL and their rights key and badge code in uprawnienia. storedValue()
 * prepares passwords and badge codes before a transaction is opened, so a failure there touches no
 * data. Each writing method then does its work in a single StoreTransaction, commits as the last
 * step, and on failure returns with the reason in error. checkNewPassword() is a separate step
 * that insertPerson(), updatePerson() and saveRights() do not perform themselves.
 */
#include "forms/users/personnelstore.h"

#include "forms/users/storetransaction.h"
#include "framework/sql/dataset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

using namespace Qt::StringLiterals;

namespace qbn {

const QString PersonnelStore::passwordTakenText = u"Tego hasła nie można użyć. Podaj inne hasło.  "_s;

// The placeholders must stay in step with the keys in personParams(); some differ in case, as
// :NAZWISKO and nazwisko do.
const QString PersonnelStore::insertSql =
    u"insert into PERSONEL ( NAZWISKO, IMIE, FUNKCJA, PASS,  ZABLOKOWANY, KONTAKTY, OPIS,wydzial ) \n"
    u"VALUES (  :NAZWISKO, :IMIE, :FUNKCJA, :PASS,  :BLOKADA, :KONTAKT, :UWAGI,:wydzial ) "_s;

const QString PersonnelStore::updateSql =
    u"update PERSONEL set  NAZWISKO =:NAZWISKO, IMIE =:IMIE, FUNKCJA =:FUNKCJA, PASS =:PASS,zablokowany =:blokada, "
    u"KONTAKTY =:KONTAKT, OPIS =:uwagi, wydzial=:wydzial\nWHERE id = :id"_s;

namespace {

// Cuts instead of refusing: 60 characters with a limit of 50 keep the first 50, and the caller is
// not told. Empty text gets no special treatment here.
QVariant nullableText(const QString &text, int maxLength)
{
    return text.left(maxLength);
}

// The password comes in separately because an update may pass the value just read from the
// database instead of a new one. The limits here decide how much of each text is kept.
DataSet::Params personParams(const PersonFields &f, const QVariant &pass)
{
    return {
        {u"nazwisko"_s, nullableText(f.nazwisko, 50)},
        {u"imie"_s, nullableText(f.imie, 50)},
        {u"funkcja"_s, nullableText(f.funkcja, 100)},
        {u"pass"_s, pass},
        {u"blokada"_s, f.blocked ? 1 : 0},
        {u"kontakt"_s, nullableText(f.kontakty, 1000)},
        {u"uwagi"_s, nullableText(f.opis, 1000)},
        {u"wydzial"_s, nullableText(f.wydzial, 50)},
    };
}

} // namespace

// The search is built from the member, since the parameter has already been moved from;
// m_connection must therefore stay declared before m_search. Each entry names a table, its id
// column and its password column, so both passwords and badge codes are covered.
PersonnelStore::PersonnelStore(QString connectionName)
    : m_connection(std::move(connectionName))
    , m_search(m_connection, {{u"personel"_s, u"id"_s, u"pass"_s}, {u"uprawnienia"_s, u"idusera"_s, u"pass2"_s}})
{
}

PersonnelStore::PasswordCheck PersonnelStore::checkNewPassword(const QString &typed, QString *error, int editedId,
                                                               const QString &table) const
{
    // The qualifier is needed: inside the class the plain name would find this member instead of
    // the free function.
    return qbn::checkNewPassword(m_search, m_connection, table, editedId, typed, error);
}

// Returns the new id only after the commit. A failed insert skips the commit, and t.error() then
// serves for either step.
std::optional<int> PersonnelStore::insertPerson(const PersonFields &fields, const PersonPassword &password,
                                                QString *error) const
{
    const std::optional<QString> pass = storedValue(password, error);
    if (!pass)
        return std::nullopt;
    StoreTransaction t(m_connection);
    QVariant id;
    // The new row's own id, never the table's highest (another station may insert meanwhile).
    if (!t.run(insertSql + u" returning ID"_s, personParams(fields, *pass), &id) || !t.commit()) {
        setError(error, t.error());
        return std::nullopt;
    }
    return id.toInt();
}

// Updates one person and reports success only when a row was changed and committed. The same
// message about a missing person serves both checks: before the update, when the stored password
// is read, and after it, when no row matched.
bool PersonnelStore::updatePerson(int id, const PersonFields &fields, const PersonPassword &password,
                                  QString *error) const
{
    const std::optional<QString> typed = storedValue(password, error);
    if (!typed)
        return false;
    const QString gone = u"Nie ma osoby o numerze "_s + QString::number(id);
    StoreTransaction t(m_connection);
    // Without a newly typed password the value stored now is written back, not the one the
    // editor was filled from: a login may have rehashed it, or another administrator changed
    // it, in the meantime.
    QVariant pass = *typed;
    // The read shares the transaction with the update below. found is kept apart from the return
    // value because a query can succeed and still give no row.
    if (!password.newlyTyped) {
        bool found = false;
        if (!t.fetch(u"select pass from personel where id = :id"_s, {{u"id"_s, id}}, &pass, &found)) {
            setError(error, t.error());
            return false;
        }
        if (!found) {
            setError(error, gone);
            return false;
        }
    }
    DataSet::Params params = personParams(fields, pass);
    params.insert(u"id"_s, id);
    int rows = 0;
    if (!t.run(updateSql, params, nullptr, &rows)) {
        setError(error, t.error());
        return false;
    }
    // A person deleted meanwhile (from another station) is not reported as saved.
    if (rows == 0) {
        setError(error, gone);
        return false;
    }
    // The commit can fail even though the update ran, so nothing counts as saved before it.
    if (!t.commit()) {
        setError(error, t.error());
        return false;
    }
    return true;
}

// A null value comes out as an empty key; error is what can carry the reason of a failed read.
QString PersonnelStore::rightsKey(int idu, QString *error) const
{
    return readOneValue(m_connection, u"select dkey from uprawnienia where idusera = ?"_s, idu, error).toString();
}

// Updates the person's rights row or creates it, then stores the badge code if one was given. An
// empty newBadgeCode means no change, so the existing pass2 stays.
bool PersonnelStore::saveRights(int idu, const QString &klucz, const QString &newBadgeCode, QString *error) const
{
    std::optional<QString> badge;
    if (!newBadgeCode.isEmpty()) {
        // The code is marked as newly typed, so it is prepared for storage in the same way as a
        // new password.
        badge = storedValue({newBadgeCode, true}, error);
        if (!badge)
            return false;
    }
    StoreTransaction t(m_connection);
    QVariant count;
    // The count chooses between update and insert. From here ok carries the outcome along, and
    // after a failure no further statement runs.
    bool ok = t.run(u"select count(*) from uprawnienia where idusera = :id"_s, {{u"id"_s, idu}}, &count);
    if (ok && count.toInt() > 0)
        ok = t.run(u"UPDATE uprawnienia set dkey= :ss \nWHERE idusera = :id"_s, {{u"ss"_s, klucz}, {u"id"_s, idu}});
    else if (ok)
        ok = t.run(u"Insert into uprawnienia (dkey, idusera) Values ( :str, :num)"_s, {{u"str"_s, klucz}, {u"num"_s, idu}});
    // Has to follow the insert: for a person without a rights row, an earlier update would match
    // nothing and the badge code would be lost.
    if (ok && badge)
        ok = t.run(u"update uprawnienia set pass2 = :pass2 where idusera = :id"_s, {{u"pass2"_s, *badge}, {u"id"_s, idu}});
    // One commit covers the key and the badge code, so a failure in either leaves both
    // uncommitted.
    if (!ok || !t.commit()) {
        setError(error, t.error());
        return false;
    }
    return true;
}

} // namespace qbn

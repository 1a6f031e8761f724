// Persons and their rights rows over a fresh embedded database: the password rules (a new one
// hashed, a kept one byte for byte, none used twice across passwords and badge codes), the new
// row's own id, and failed writes that report and leave nothing behind.
#include "forms/users/personnelstore.h"

#include "framework/helpers/storedpassword.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qbn::PersonFields;
using qbn::PersonnelStore;
using qbn::PersonPassword;

namespace {

// The helpers write and read the tables with plain SQL on the same connection the store uses. A
// test can therefore plant a password in whatever form it needs (plain, hashed or null) and look
// at the column itself afterwards, without trusting the store's own reading of it.
class PersonnelStoreTest : public ::testing::Test
{
protected:
    // Returns the id from the "returning id" row, or 0 when the insert gave none. The password is
    // a QVariant so that a null can be stored as well as text. EXPECT is used because the ASSERT
    // macros need a function that returns void.
    int addPerson(const QString &surname, const QVariant &pass)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into personel (nazwisko, imie, pass, zablokowany) values (?, 'X', ?, 0) returning id"_s));
        q.addBindValue(surname);
        q.addBindValue(pass);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : 0;
    }

    // The badge code comes before the rights string, unlike in the table, because the password
    // tests have no use for the latter and leave it out.
    void addRights(int idu, const QVariant &pass2, const QString &dkey = QString())
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into uprawnienia (idusera, dkey, pass2) values (?, ?, ?)"_s));
        q.addBindValue(idu);
        q.addBindValue(dkey);
        q.addBindValue(pass2);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Gives the first column of the first row. No row gives an invalid QVariant, which converts to
    // an empty string or 0.
    QVariant value(const QString &sql)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Makes the database itself refuse: the trigger raises an exception whose text the tests then
    // look for in the store's error. Rows a test needs must be inserted before this call, because
    // the helpers' own inserts are refused from then on; reading still works.
    void refuseWrites(const QString &table)
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"create exception e_odmowa 'zapis odrzucony'"_s)) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(u"create trigger t_odmowa for "_s + table
                           + u" before insert or update as begin exception e_odmowa; end"_s))
            << q.lastError().text().toStdString();
    }

    // Must stay above the store: members are built in order of declaration, and the store's
    // initializer asks this one for its connection name.
    TestDatabase db;
    PersonnelStore store{db.connectionName()};
};

TEST_F(PersonnelStoreTest, NewPasswordMustMatchNoPasswordOrBadgeCodeOfAnyPerson)
{
    const int kowalski = addPerson(u"Kowalski"_s, QString::fromLatin1(StoredPassword::make(u"alfa"_s)));
    const int nowak = addPerson(u"Nowak"_s, u"Stare"_s); // plain value of an older version
    // A typed null, so that the check also passes over a person without a password while it looks
    // for "gamma".
    addPerson(u"Bez hasła"_s, QVariant(QMetaType(QMetaType::QString)));
    addRights(kowalski, QString::fromLatin1(StoredPassword::make(u"k0d-123"_s)));
    addRights(nowak, u"KOD9"_s);

    struct Case
    {
        const char *name;
        QString typed;
        PersonnelStore::PasswordCheck expected;
    };
    // The typed texts differ in case from the stored ones: "ALFA" must hit the hash of "alfa", and
    // "kod9" the plain "KOD9". "alf" stays free because whole values are compared, not their
    // beginnings.
    const Case cases[] = {
        {"HashedPasswordInOtherCase", u"ALFA"_s, PersonnelStore::PasswordCheck::Taken},
        {"LegacyPlainPassword", u"stare"_s, PersonnelStore::PasswordCheck::Taken},
        {"HashedBadgeCode", u"K0D-123"_s, PersonnelStore::PasswordCheck::Taken},
        {"LegacyPlainBadgeCode", u"kod9"_s, PersonnelStore::PasswordCheck::Taken},
        {"Unused", u"gamma"_s, PersonnelStore::PasswordCheck::Free},
        {"PrefixOfAUsedOne", u"alf"_s, PersonnelStore::PasswordCheck::Free},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(store.checkNewPassword(c.typed, &error), c.expected) << error.toStdString();
    }
    // Compared to the last character, including the two blanks at the end.
    EXPECT_EQ(PersonnelStore::passwordTakenText, u"Tego hasła nie można użyć. Podaj inne hasło.  "_s);
}

TEST_F(PersonnelStoreTest, SavingKeepsAStoredPasswordByteForByteAndHashesOnlyANewOne)
{
    // Mixed case, a blank and a Polish letter, so that folding, trimming or a wrong encoding on
    // the way back would change the bytes.
    const QString legacy = u"Stare hasło"_s;
    const QString hashed = QString::fromLatin1(StoredPassword::make(u"beta"_s));
    for (const QString &stored : {legacy, hashed}) {
        SCOPED_TRACE(stored.toStdString());
        const int id = addPerson(u"Osoba"_s, stored);
        PersonFields f;
        f.nazwisko = u"Zmieniony"_s;
        // The flag false says that the text was not typed anew, so the plain value must stay plain
        // and the hash must not be hashed a second time.
        ASSERT_TRUE(store.updatePerson(id, f, PersonPassword{stored, false}));
        EXPECT_EQ(value(u"select pass from personel where id = %1"_s.arg(id)).toString().toUtf8(), stored.toUtf8());
        EXPECT_EQ(value(u"select nazwisko from personel where id = %1"_s.arg(id)).toString(), u"Zmieniony"_s);

        // The same person and fields, now with a typed password: the column must change to a hash
        // that matches whatever the case, here "NOWE" for "nowe".
        ASSERT_TRUE(store.updatePerson(id, f, PersonPassword{u"nowe"_s, true}));
        const QByteArray now = value(u"select pass from personel where id = %1"_s.arg(id)).toString().toLatin1();
        EXPECT_TRUE(StoredPassword::isHashed(now));
        EXPECT_TRUE(StoredPassword::match(u"NOWE"_s, now));
    }
}

TEST_F(PersonnelStoreTest, UpdateWritesBackThePasswordStoredAtTheMomentOfTheUpdate)
{
    // Between the editor's read and its save a login rehashed the value, or another
    // administrator set a new one: a value not typed anew must not undo that.
    const QVariant none(QMetaType(QMetaType::QString));
    // The three things another writer may leave in the column: a hash of the same password, a hash
    // of a different one, and null.
    const QVariant cases[] = {QString::fromLatin1(StoredPassword::make(u"stare"_s)),
                              QString::fromLatin1(StoredPassword::make(u"inne"_s)), none};
    for (const QVariant &meanwhile : cases) {
        SCOPED_TRACE(meanwhile.toString().toStdString());
        const int id = addPerson(u"Osoba"_s, u"stare"_s);
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.prepare(u"update personel set pass = ? where id = ?"_s));
        q.addBindValue(meanwhile);
        q.addBindValue(id);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        PersonFields f;
        f.nazwisko = u"Zmieniony"_s;
        QString error;
        // The store is handed the outdated "stare" with the flag false; the column must keep what
        // the raw update above put there.
        ASSERT_TRUE(store.updatePerson(id, f, PersonPassword{u"stare"_s, false}, &error)) << error.toStdString();
        const QVariant now = value(u"select pass from personel where id = %1"_s.arg(id));
        // Null is compared separately, because a null and an empty text both read as an empty
        // string in the next check.
        EXPECT_EQ(now.isNull(), meanwhile.isNull());
        EXPECT_EQ(now.toString(), meanwhile.toString());
        // Shows that the update did run, so the kept password is not simply the result of nothing
        // being written.
        EXPECT_EQ(value(u"select nazwisko from personel where id = %1"_s.arg(id)).toString(), u"Zmieniony"_s);
    }
}

TEST_F(PersonnelStoreTest, UpdateOfAPersonDeletedMeanwhileIsRefused)
{
    // A kept and a newly typed password are both tried; either way the store must notice that the
    // row is gone.
    const PersonPassword passwords[] = {{u"x"_s, false}, {u"nowe"_s, true}};
    for (const PersonPassword &password : passwords) {
        SCOPED_TRACE(password.newlyTyped);
        const int id = addPerson(u"Osoba"_s, u"x"_s);
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"delete from personel where id = %1"_s.arg(id)));
        PersonFields f;
        f.nazwisko = u"Po"_s;
        QString error;
        EXPECT_FALSE(store.updatePerson(id, f, password, &error));
        EXPECT_EQ(error, u"Nie ma osoby o numerze %1"_s.arg(id));
        // The person added in this pass was deleted, so a count above 0 would mean that the update
        // had put the row back.
        EXPECT_EQ(value(u"select count(*) from personel"_s).toInt(), 0);
    }
}

TEST_F(PersonnelStoreTest, InsertAnswersItsOwnIdWhileAnotherConnectionInserts)
{
    // Another station's rows: one committed with the highest id, one still in an open transaction.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db.db(), u"personel_other"_s);
    {
        // This query lives in an inner block so that it is gone before the connection is removed
        // below; Qt requires that no query is still using it.
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(u"insert into personel (id, nazwisko, zablokowany) values (9000, 'Obcy', 0)"_s));
        // The row with id 9000 was committed by itself. From here on the other connection holds
        // its next insert open while the store makes its own.
        ASSERT_TRUE(other.transaction());
        ASSERT_TRUE(q.exec(u"insert into personel (nazwisko, zablokowany) values ('W toku', 0)"_s))
            << q.lastError().text().toStdString();
        PersonFields f;
        f.nazwisko = u"Mój"_s;
        QString error;
        const std::optional<int> id = store.insertPerson(f, PersonPassword{u"moje"_s, true}, &error);
        // Committed before the count below, which expects three rows: 9000, the one held open here
        // and the store's.
        ASSERT_TRUE(other.commit());
        ASSERT_TRUE(id) << error.toStdString();
        EXPECT_NE(*id, 9000);
        EXPECT_EQ(value(u"select nazwisko from personel where id = %1"_s.arg(*id)).toString(), u"Mój"_s);
        EXPECT_EQ(value(u"select count(*) from personel"_s).toInt(), 3);
        other.close();
    }
    // The handle has to be emptied first: removeDatabase must not be called while a QSqlDatabase
    // object still refers to the name.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"personel_other"_s);
}

TEST_F(PersonnelStoreTest, InsertCutsTheFieldsAndAnswersItsOwnRowsId)
{
    // A higher id already taken: the answer must be the new row's id, not the table's highest.
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"insert into personel (id, nazwisko, zablokowany) values (5000, 'Wysoki', 0)"_s));
    }
    // Three texts are longer than what is kept: 60 characters are cut to 50, 120 to 100 and 1200
    // to 1000. The rest fit and must come back whole, line break included.
    PersonFields f;
    f.nazwisko = QString(60, u'N');
    f.imie = u"Jan"_s;
    f.funkcja = QString(120, u'F');
    f.wydzial = u"Montaż"_s;
    f.kontakty = QString(1200, u'k');
    f.opis = u"linia 1\nlinia 2"_s;
    f.blocked = true;
    QString error;
    const std::optional<int> id = store.insertPerson(f, PersonPassword{u"pierwsze"_s, true}, &error);
    ASSERT_TRUE(id) << error.toStdString();
    EXPECT_NE(*id, 5000);
    // Starts with a blank so that it can be appended to each "select column" below.
    const QString where = u" from personel where id = %1"_s.arg(*id);
    EXPECT_EQ(value(u"select nazwisko"_s + where).toString(), QString(50, u'N'));
    EXPECT_EQ(value(u"select funkcja"_s + where).toString(), QString(100, u'F'));
    EXPECT_EQ(value(u"select char_length(kontakty)"_s + where).toInt(), 1000);
    EXPECT_EQ(value(u"select opis"_s + where).toString(), u"linia 1\nlinia 2"_s);
    EXPECT_EQ(value(u"select wydzial"_s + where).toString(), u"Montaż"_s);
    EXPECT_EQ(value(u"select zablokowany"_s + where).toInt(), 1);
    EXPECT_TRUE(StoredPassword::match(u"PIERWSZE"_s, value(u"select pass"_s + where).toString().toLatin1()));
}

TEST_F(PersonnelStoreTest, FailedWritesReportTheReasonAndLeaveNothing)
{
    // Added before the trigger exists, which would refuse this insert too.
    const int id = addPerson(u"Przed"_s, u"x"_s);
    refuseWrites(u"personel"_s);
    PersonFields f;
    f.nazwisko = u"Po"_s;
    QString error;
    EXPECT_FALSE(store.insertPerson(f, PersonPassword{u"x"_s, false}, &error));
    EXPECT_TRUE(error.contains(u"zapis odrzucony"_s)) << error.toStdString();
    // Emptied so that the second check cannot pass on the text left by the first call.
    error.clear();
    EXPECT_FALSE(store.updatePerson(id, f, PersonPassword{u"x"_s, false}, &error));
    EXPECT_TRUE(error.contains(u"zapis odrzucony"_s)) << error.toStdString();
    EXPECT_EQ(value(u"select count(*) from personel"_s).toInt(), 1);
    EXPECT_EQ(value(u"select nazwisko from personel"_s).toString(), u"Przed"_s);
}

TEST_F(PersonnelStoreTest, RightsRowIsMadeOnceAndItsBadgeCodeKeptUnlessANewOneIsTyped)
{
    const int id = addPerson(u"Osoba"_s, u"x"_s);
    // A person without a rights row gives an empty key, not an error.
    EXPECT_EQ(store.rightsKey(id), QString());

    // Thirty marks and then five characters: 2 + 28 + 5 = 35.
    const QString first = u".,"_s + QString(28, u',') + u"x1000"_s;
    ASSERT_TRUE(store.saveRights(id, first, u"kod1"_s));
    EXPECT_EQ(store.rightsKey(id), first);
    const QString badge = value(u"select pass2 from uprawnienia where idusera = %1"_s.arg(id)).toString();
    EXPECT_TRUE(StoredPassword::match(u"KOD1"_s, badge.toLatin1()));

    const QString second = QString(30, u'.') + u"x0002"_s;
    // An empty badge code means that none was typed: the rights string is replaced and the code
    // stays.
    ASSERT_TRUE(store.saveRights(id, second, QString()));
    EXPECT_EQ(store.rightsKey(id), second);
    EXPECT_EQ(value(u"select count(*) from uprawnienia where idusera = %1"_s.arg(id)).toInt(), 1);
    // Bytes are compared instead of matching the code, since the column must be left untouched and
    // not merely still work.
    EXPECT_EQ(value(u"select pass2 from uprawnienia where idusera = %1"_s.arg(id)).toString().toUtf8(), badge.toUtf8());
}

TEST_F(PersonnelStoreTest, FailedRightsWriteReportsAndKeepsTheOldRow)
{
    const int id = addPerson(u"Osoba"_s, u"x"_s);
    addRights(id, u"stary"_s, u"..."_s);
    refuseWrites(u"uprawnienia"_s);
    QString error;
    // Both the rights string and the badge code differ from the stored ones, so a write that got
    // through in part would show in the checks below.
    EXPECT_FALSE(store.saveRights(id, QString(30, u',') + u"x0000"_s, u"nowy"_s, &error));
    EXPECT_TRUE(error.contains(u"zapis odrzucony"_s)) << error.toStdString();
    EXPECT_EQ(store.rightsKey(id), u"..."_s);
    EXPECT_EQ(value(u"select pass2 from uprawnienia"_s).toString(), u"stary"_s);
}

} // namespace

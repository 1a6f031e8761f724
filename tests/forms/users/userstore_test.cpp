// ZR_USERS as the user dialogs read and write it, over a fresh embedded database: the statements
// as run, the slot map of the administration list, the password rules (a new one hashed, a kept
// one byte for byte, none used twice across PASS and PASSA), the refused-password log row of both
// user models, the photo write, failed saves that leave nothing behind.
#include "forms/users/personnelstore.h"
#include "forms/users/refusedpasswordlog.h"
#include "forms/users/tzr_dll_usr_userinfo.h"
#include "forms/users/userlistsetup.h"
#include "forms/users/userstore.h"
#include "framework/helpers/storedpassword.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using qbn::PersonPassword;
using qbn::UserFields;
using qbn::UserStore;

namespace {

// Rows are prepared and checked with plain SQL through the helpers here, past the store under
// test, so a mistake in the store's reading cannot hide one in its writing.
class UserStoreTest : public ::testing::Test
{
protected:
    // Passwords go in exactly as given, without hashing, which lets a test seed old plain values
    // as well as hashed ones. If passa is left out it is NULL. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value; a failed insert answers 0.
    int addUser(const QString &surname, const QVariant &pass, const QVariant &passa = QVariant(QMetaType(QMetaType::QString)),
                int status = 0)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into zr_users (nazwisko, imie, pass, passa, status) values (?, 'X', ?, ?, ?) "
                              u"returning id"_s));
        q.addBindValue(surname);
        q.addBindValue(pass);
        q.addBindValue(passa);
        q.addBindValue(status);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : 0;
    }

    // Answers the first column of the first row. No row and a NULL column both come back as a null
    // QVariant, so a test that expects NULL should know that its row exists.
    QVariant value(const QString &sql)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Each row becomes "te|usr|ev", in the order of the ids, so a test can compare the whole log
    // with one list and notice an extra row too.
    QStringList logRows()
    {
        QStringList rows;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(u"select te, usr, ev from log1 order by id"_s));
        while (q.next())
            rows << q.value(0).toString() + u"|"_s + q.value(1).toString() + u"|"_s + q.value(2).toString();
        return rows;
    }

    // From here on the trigger raises an exception on each insert or update of zr_users, so the
    // rows a test needs must be added before this call. Deletes are not refused.
    void refuseWrites()
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"create exception e_odmowa 'zapis odrzucony'"_s)) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(u"create trigger t_odmowa for zr_users before insert or update as begin "
                           u"exception e_odmowa; end"_s))
            << q.lastError().text().toStdString();
    }

    static UserFields someFields()
    {
        UserFields f;
        f.profil = 2;
        f.profiln = u"Kierownik"_s;
        f.nazwisko = u"Żółkiewski"_s;
        f.imie = u"Jan"_s;
        f.wydzial = u"Montaż"_s;
        f.wId = 77;
        f.funkcja = u"Brygadzista"_s;
        f.status = 1;
        f.k1 = u"tel. 123"_s;
        f.k2 = u"pokój 4"_s;
        f.opis = u"Uwagi"_s;
        // The first and the last checked slot are set and the rest keep their defaults, so a shift
        // by one between the array and the columns u1 to u30 would show when the row is read back.
        f.u[0] = f.u[29] = true;
        return f;
    }

    // Members are built in the order of declaration: the database must stand before the store,
    // which takes its connection name, and it is destroyed after the store.
    TestDatabase db;
    UserStore store{db.connectionName()};
};

TEST(UserStatements, TextsAsRun)
{
    // The texts are compared character for character, including line breaks and doubled blanks, so
    // even a change of layout in a statement must be repeated here.
    EXPECT_EQ(UserStore::insertSql,
              u"insert into ZR_USERS ( PROFIL, PROFILN, NAZWISKO, IMIE, WYDZIAL,W_ID, FUNKCJA, PASS,PASSA  ,STATUS, K1,K2, "
              u"OPIS,uc1,uc2,uc3,uc4,\n"
              u"u1,u2,u3,u4,u5,u6,u7,u8,u9,u10,u11,u12,u13,u14,u15,u16,u17,u18,u19,u20,u21,u22,u23,u24,u25,u26,u27,"
              u"u28,u29,u30) \n"
              u"VALUES ( :PROFIL, :PROFILN, :NAZWISKO, :IMIE, :WYDZIAL,:W_ID, :FUNKCJA, :PASS,:PASSA  ,:STATUS, :K1,:K2, "
              u":OPIS,:uc1,:uc2,:uc3,:uc4, \n"
              u":u1,:u2,:u3,:u4,:u5,:u6,:u7,:u8,:u9,:u10,:u11,:u12,:u13,:u14,:u15,:u16,:u17,:u18,:u19,:u20,:u21,:u22,"
              u":u23,:u24,:u25,:u26,:u27,:u28,:u29,:u30 )"_s);
    EXPECT_EQ(UserStore::updateSql,
              u"update ZR_USERS set PROFIL=:PROFIL, PROFILN=:PROFILN, NAZWISKO =:NAZWISKO, IMIE =:IMIE,WYDZIAL=:WYDZIAL,"
              u"W_ID=:W_ID,FUNKCJA =:FUNKCJA, PASS =:PASS,PASSA =:PASSA,\n"
              u"STATUS=:STATUS, K1=:K1,K2=:K2, OPIS=:OPIS,uc1=:uc1,uc2=:uc2,uc3=:uc3,uc4=:uc4, u1=:u1, u2=:u2, u3=:u3, "
              u"u4=:u4, u5=:u5, u6=:u6, u7=:u7, u8=:u8, u9=:u9, u10=:u10,\n"
              u"u11=:u11 ,u12=:u12 ,u13=:u13 ,u14=:u14 ,u15=:u15 ,u16=:u16 ,u17=:u17 ,u18=:u18 ,u19=:u19 ,u20=:u20 ,"
              u"u21=:u21 ,u22=:u22 ,u23=:u23 ,u24=:u24 ,u25=:u25 ,u26=:u26 ,u27=:u27 ,u28=:u28 ,u29=:u29 ,u30=:u30 \n"
              u"WHERE id = :id"_s);
    EXPECT_EQ(UserStore::deleteSql, u"Execute Procedure ZR_USERS_DELETE  (:p)"_s);

    struct ListCase
    {
        bool working;
        bool department;
        QString sql;
    };
    // All four combinations of the two switches. Each switch adds its own line, with status before
    // wydzial, and the department is a bound :gr compared without regard to letter case.
    const ListCase lists[] = {
        {false, false, u"Select * from zr_users where  id>0 "_s},
        {true, false, u"Select * from zr_users where  id>0 \nand status=0"_s},
        {false, true, u"Select * from zr_users where  id>0 \nand  upper(wydzial)=upper(:gr)"_s},
        {true, true, u"Select * from zr_users where  id>0 \nand status=0\nand  upper(wydzial)=upper(:gr)"_s},
    };
    for (const ListCase &c : lists)
        EXPECT_EQ(UserStore::listSql(c.working, c.department), c.sql) << c.working << c.department;

    // The extra condition goes between the status filter and the order clause and brings its own
    // "and". Without one, a single blank is left before "order by".
    EXPECT_EQ(UserStore::pickSql(QString()), u"Select * from zr_users where status=0 order by upper (nazwisko)"_s);
    EXPECT_EQ(UserStore::pickSql(u"and profil=1"_s),
              u"Select * from zr_users where status=0 and profil=1 order by upper (nazwisko)"_s);
}

// Each slot gets a value of its own, so a wrong index shows up as a wrong text or number. In the
// second block the names start at slot 1: s[1] to s[30] fill listau_n[0] to [29], and s[31] to
// s[50] fill profil_n[0] to [19].
TEST(UserListSlots, EachSlotLandsWhereTheListReadsIt)
{
    TDLL_ParamsEx first;
    TDLL_ParamsEx second;
    first.s[0] = "Użytkownicy";
    first.s[1] = "Wydziały";
    first.s[2] = "Fraza";
    first.s[3] = "Kod";
    first.s[4] = "nie czytane";
    first.s[5] = "Administrator Anna";
    // Filled although no expectation names it, like s[4] here and i[0], s[0] and b[0] of the
    // second block: were one of them read in place of its neighbour, the value would give it away.
    first.i[1] = 99;
    first.i[2] = 12;
    second.i[0] = 55;
    second.i[1] = 3;
    second.i[2] = 2;
    second.s[0] = "nie czytane";
    second.s[1] = "Prawo 1";
    second.s[30] = "Prawo 30";
    second.s[31] = "Profil A";
    second.s[32] = "Profil B";
    second.s[33] = "Profil C";
    second.s[50] = "Profil 20";
    second.b[1] = true;
    second.b[30] = true;
    second.b[0] = true;
    const qbn::UserListSetup s = qbn::UserListSetup::fromSlots(first, second);
    EXPECT_EQ(s.caption, u"Użytkownicy"_s);
    EXPECT_EQ(s.w_sl_wname, u"Wydziały"_s);
    EXPECT_EQ(s.w_sl_fraza, u"Fraza"_s);
    EXPECT_EQ(s.w_sl_kod, u"Kod"_s);
    EXPECT_EQ(s.administrator, u"Administrator Anna"_s);
    EXPECT_EQ(s.w_sl, 12);
    EXPECT_EQ(s.listau_c, 3);
    EXPECT_EQ(s.profil_c, 2);
    EXPECT_EQ(s.listau_n[0], u"Prawo 1"_s);
    EXPECT_EQ(s.listau_n[29], u"Prawo 30"_s);
    // This entry comes from s[2], which the test leaves unset; reading without the offset would
    // give "Prawo 1" here.
    EXPECT_EQ(s.listau_n[1], QString());
    EXPECT_EQ(s.profil_n[0], u"Profil A"_s);
    EXPECT_EQ(s.profil_n[19], u"Profil 20"_s);
    // The list stops at profil_c, which is 2, so "Profil C" is left out although its slot is
    // filled.
    EXPECT_EQ(s.profiles(), (QStringList{u"Profil A"_s, u"Profil B"_s}));
    EXPECT_TRUE(s.listau_mode[0]);
    EXPECT_TRUE(s.listau_mode[29]);
    // The flags have the same offset of one: this entry comes from b[2], which is unset, while an
    // unshifted read would take b[1] and find true.
    EXPECT_FALSE(s.listau_mode[1]);

    // A count of profiles beyond the block's twenty names reads only the twenty.
    for (const auto &[given, expected] : {std::pair{25, 20}, std::pair{-3, 0}, std::pair{20, 20}}) {
        // The count is held between 0 and 20: 25 becomes 20, -3 becomes 0, and 20 itself passes
        // unchanged.
        second.i[2] = given;
        EXPECT_EQ(qbn::UserListSetup::fromSlots(first, second).profil_c, expected) << given;
    }
}

// The check looks at PASS and PASSA of all four users, hashed or plain, and ignores letter case,
// Polish letters included. It compares whole values, so "alf" is free although "alfa" is taken.
TEST_F(UserStoreTest, NewPasswordMustMatchNoPasswordOrBadgeCodeOfAnyUser)
{
    addUser(u"Kowalski"_s, QString::fromLatin1(StoredPassword::make(u"alfa"_s)),
            QString::fromLatin1(StoredPassword::make(u"k0d-123"_s)));
    addUser(u"Nowak"_s, u"Stare Hasło"_s, u"KOD9"_s); // plain values of an older version
    // A NULL password and an empty badge code stand among the rows so that the check has to get
    // past them without an error.
    addUser(u"Bez hasła"_s, QVariant(QMetaType(QMetaType::QString)), u""_s);
    addUser(u"Zwolniony"_s, u"zwolniony"_s, QVariant(QMetaType(QMetaType::QString)), 2);

    struct Case
    {
        const char *name;
        QString typed;
        UserStore::PasswordCheck expected;
    };
    const Case cases[] = {
        {"hashed password in another letter case", u"ALFA"_s, UserStore::PasswordCheck::Taken},
        {"hashed badge code", u"K0D-123"_s, UserStore::PasswordCheck::Taken},
        {"legacy plain password with Polish letters", u"stare hasło"_s, UserStore::PasswordCheck::Taken},
        {"legacy plain badge code", u"kod9"_s, UserStore::PasswordCheck::Taken},
        {"a user who no longer works still holds his", u"ZWOLNIONY"_s, UserStore::PasswordCheck::Taken},
        {"free text", u"beta"_s, UserStore::PasswordCheck::Free},
        {"a prefix of a stored one", u"alf"_s, UserStore::PasswordCheck::Free},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(store.checkNewPassword(c.typed, 0, &error), c.expected);
        // Taken is an ordinary answer, not a failure: the error text stays empty for both results.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

// One row is written for each refusal and none for a free password, so three checks leave two
// rows. The id passed in decides the ending of the text: a real one is named, 0 gives "nowy
// wiersz".
TEST_F(UserStoreTest, RefusalIsLoggedWithTheAdministratorTableAndRowNeverThePassword)
{
    const int id = addUser(u"Kowalski"_s, QString::fromLatin1(StoredPassword::make(u"tajne"_s)));
    {
        // The name holds for the lifetime of this object. The inner block ends it before the check
        // below, which expects the administrator to be empty again.
        const qbn::RefusedPasswordLog::AdministratorScope admin(u"Anna Admin"_s);
        // The id is that of the user who holds this password: his own current password is refused
        // as a new one as well.
        EXPECT_EQ(store.checkNewPassword(u"TAJNE"_s, id, nullptr), UserStore::PasswordCheck::Taken);
        EXPECT_EQ(store.checkNewPassword(u"tajne"_s, 0, nullptr), UserStore::PasswordCheck::Taken);
        EXPECT_EQ(store.checkNewPassword(u"wolne"_s, id, nullptr), UserStore::PasswordCheck::Free);
    }
    EXPECT_EQ(qbn::RefusedPasswordLog::administrator(), QString());
    const QStringList rows = logRows();
    EXPECT_EQ(rows, (QStringList{u"0|Anna Admin|Odrzucone hasło (już używane): ZR_USERS ID %1"_s.arg(id),
                                 u"0|Anna Admin|Odrzucone hasło (już używane): ZR_USERS nowy wiersz"_s}));
    // The password was typed in two letter cases, so the search ignores case to catch either form
    // in the log.
    for (const QString &row : rows)
        EXPECT_FALSE(row.contains(u"tajne"_s, Qt::CaseInsensitive));
}

// Table and id in the log text come from the caller: without a table name it says PERSONEL, with
// one it says that name. The free password again adds no row.
TEST_F(UserStoreTest, PersonnelRefusalsAreLoggedTheSameWay)
{
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"insert into personel (nazwisko, imie, pass, zablokowany) values ('Nowak', 'X', 'haslo1', 0)"_s));
    const qbn::PersonnelStore personnel(db.connectionName());
    // Lives to the end of the test, so each check below is logged under this name.
    const qbn::RefusedPasswordLog::AdministratorScope admin(u"Kierownik"_s);
    EXPECT_EQ(personnel.checkNewPassword(u"HASLO1"_s, nullptr, 12), qbn::PersonnelStore::PasswordCheck::Taken);
    EXPECT_EQ(personnel.checkNewPassword(u"haslo1"_s, nullptr, 5, u"UPRAWNIENIA"_s),
              qbn::PersonnelStore::PasswordCheck::Taken);
    EXPECT_EQ(personnel.checkNewPassword(u"inne"_s, nullptr, 12), qbn::PersonnelStore::PasswordCheck::Free);
    EXPECT_EQ(logRows(), (QStringList{u"0|Kierownik|Odrzucone hasło (już używane): PERSONEL ID 12"_s,
                                      u"0|Kierownik|Odrzucone hasło (już używane): UPRAWNIENIA ID 5"_s}));
}

TEST_F(UserStoreTest, SaveWritesEveryColumnAndHashesOnlyNewPasswords)
{
    // A row of a higher id: the new row's id must be its own, not the table's highest.
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"insert into zr_users (id, nazwisko, status) values (500, 'Wysoki', 0)"_s));
    QString error;
    // The flag beside each password says whether it was typed anew; true makes the store hash the
    // text before writing. The photo's length is passed explicitly because it is raw bytes, 2 + 3
    // + 2 = 7 of them.
    const std::optional<int> id = store.save(UserStore::Add, 0, someFields(), {u"nowe hasło"_s, true},
                                             {u"kod-1"_s, true}, QByteArray("\xFF\xD8zdj\xFF\xD9", 7), &error);
    ASSERT_TRUE(id) << error.toStdString();
    EXPECT_NE(*id, 500);
    const std::optional<qbn::UserRow> row = store.readRow(*id);
    ASSERT_TRUE(row);
    // Read back through the store, so a column that save and readRow treat differently shows up as
    // a changed field.
    const UserFields &f = row->fields;
    EXPECT_EQ(f.profil, 2);
    EXPECT_EQ(f.profiln, u"Kierownik"_s);
    EXPECT_EQ(f.nazwisko, u"Żółkiewski"_s);
    EXPECT_EQ(f.wydzial, u"Montaż"_s);
    EXPECT_EQ(f.wId, 77);
    EXPECT_EQ(f.funkcja, u"Brygadzista"_s);
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.k1, u"tel. 123"_s);
    EXPECT_EQ(f.k2, u"pokój 4"_s);
    EXPECT_EQ(f.opis, u"Uwagi"_s);
    EXPECT_TRUE(f.u[0]);
    EXPECT_FALSE(f.u[1]);
    EXPECT_TRUE(f.u[29]);
    EXPECT_EQ(value(u"select uc1 + uc2 + uc3 + uc4 from zr_users where id = %1"_s.arg(*id)).toInt(), 0);
    // That the value is hashed shows it was not stored as typed, and the match with capitals shows
    // that the hash does not depend on letter case.
    EXPECT_TRUE(StoredPassword::isHashed(row->pass.toLatin1()));
    EXPECT_TRUE(StoredPassword::match(u"NOWE HASŁO"_s, row->pass.toLatin1()));
    EXPECT_TRUE(StoredPassword::match(u"KOD-1"_s, row->passa.toLatin1()));
    EXPECT_EQ(row->photo, QByteArray("\xFF\xD8zdj\xFF\xD9", 7));

    // Texts beyond the columns are cut; characters the code page lacks become "?".
    UserFields longer = someFields();
    // 150 letters against a column that keeps 100: the save must succeed with the first 100
    // instead of failing on the length.
    longer.nazwisko = QString(150, u'a');
    longer.imie = u"Jan ☺"_s;
    // The stored passwords are handed back with the flag false, as an editor does when nothing was
    // typed, and std::nullopt leaves the photo alone.
    ASSERT_TRUE(store.save(UserStore::Edit, *id, longer, {row->pass, false}, {row->passa, false}, std::nullopt, &error))
        << error.toStdString();
    EXPECT_EQ(value(u"select nazwisko from zr_users where id = %1"_s.arg(*id)).toString(), QString(100, u'a'));
    EXPECT_EQ(value(u"select imie from zr_users where id = %1"_s.arg(*id)).toString(), u"Jan ?"_s);
}

TEST_F(UserStoreTest, EditingWithoutNewPasswordsKeepsBothStoredValuesByteForByte)
{
    const QString hashed = QString::fromLatin1(StoredPassword::make(u"alfa"_s));
    struct Case
    {
        const char *name;
        QString pass;
        QString passa;
    };
    // The plain value has a blank at each end and Polish letters, so trimming, a change of case, a
    // lossy conversion or an unasked hashing would each alter it.
    const Case cases[] = {
        {"hashed", hashed, QString::fromLatin1(StoredPassword::make(u"kod"_s))},
        {"legacy plain with Polish letters and blanks", u" Łąka żółw "_s, u"KOD Ś"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = addUser(u"Nowak"_s, c.pass, c.passa);
        const std::optional<qbn::UserRow> row = store.readRow(id);
        ASSERT_TRUE(row);
        // The row goes back as it was read with one field changed. The new imie, checked at the
        // end, proves that the update really ran and that the passwords were not kept merely
        // because nothing was written.
        UserFields f = row->fields;
        f.imie = u"Zmienione"_s;
        QString error;
        ASSERT_TRUE(store.save(UserStore::Edit, id, f, {row->pass, false}, {row->passa, false}, std::nullopt, &error))
            << error.toStdString();
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"select pass, passa, imie from zr_users where id = %1"_s.arg(id)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().toUtf8(), c.pass.toUtf8());
        EXPECT_EQ(q.value(1).toString().toUtf8(), c.passa.toUtf8());
        EXPECT_EQ(q.value(2).toString(), u"Zmienione"_s);
    }
}

// The two passwords are decided separately: typing one must replace that one and still leave the
// other as the database holds it now.
TEST_F(UserStoreTest, EditWritesBackThePasswordsStoredAtTheMomentOfTheUpdate)
{
    // Between the editor's read and its save a login rehashed the values, or another
    // administrator set new ones: a value not typed anew must not undo that.
    struct Case
    {
        const char *name;
        bool passTyped;
        bool passaTyped;
    };
    const Case cases[] = {
        {"nothing typed", false, false},
        {"a new password", true, false},
        {"a new badge code", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = addUser(u"Nowak"_s, u"stare"_s, u"STARY KOD"_s);
        // This is the editor's copy, and it is out of date as soon as the update below has run.
        const std::optional<qbn::UserRow> row = store.readRow(id);
        ASSERT_TRUE(row);
        // The same password in hashed form stands for the rehash by a login; the badge code below
        // gets a different text, as if another administrator had set it.
        const QString pass = QString::fromLatin1(StoredPassword::make(u"stare"_s));
        const QString passa = QString::fromLatin1(StoredPassword::make(u"inny kod"_s));
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.prepare(u"update zr_users set pass = ?, passa = ? where id = ?"_s));
        q.addBindValue(pass);
        q.addBindValue(passa);
        q.addBindValue(id);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // When nothing was typed, the old value from the editor's copy is passed on purpose.
        // Writing it literally would bring back "stare" over the newer hash.
        const PersonPassword newPass = c.passTyped ? PersonPassword{u"nowe"_s, true} : PersonPassword{row->pass, false};
        const PersonPassword newPassa = c.passaTyped ? PersonPassword{u"nowy kod"_s, true} : PersonPassword{row->passa, false};
        QString error;
        ASSERT_TRUE(store.save(UserStore::Edit, id, row->fields, newPass, newPassa, std::nullopt, &error))
            << error.toStdString();
        ASSERT_TRUE(q.exec(u"select pass, passa from zr_users where id = %1"_s.arg(id)));
        ASSERT_TRUE(q.next());
        if (c.passTyped)
            EXPECT_TRUE(StoredPassword::match(u"NOWE"_s, q.value(0).toString().toLatin1()));
        else
            EXPECT_EQ(q.value(0).toString(), pass);
        if (c.passaTyped)
            EXPECT_TRUE(StoredPassword::match(u"NOWY KOD"_s, q.value(1).toString().toLatin1()));
        else
            EXPECT_EQ(q.value(1).toString(), passa);
    }
}

// An id taken from the table's highest would be 9000, the other station's row, so the store has to
// learn the id from its own insert.
TEST_F(UserStoreTest, AddAndCloneAnswerTheirOwnIdWhileAnotherConnectionInserts)
{
    // Another station's rows: one committed with the highest id, one still in an open transaction.
    const int source = addUser(u"Źródło"_s, u"x"_s);
    // A second connection with the same settings but a name of its own; it has to be opened
    // separately.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db.db(), u"zr_users_other"_s);
    {
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(u"insert into zr_users (id, nazwisko, status) values (9000, 'Obcy', 0)"_s));
        // The row inserted next stays uncommitted while the loop saves, so both saves must get
        // through beside an open transaction.
        ASSERT_TRUE(other.transaction());
        ASSERT_TRUE(q.exec(u"insert into zr_users (nazwisko, status) values ('W toku', 0)"_s))
            << q.lastError().text().toStdString();
        for (const UserStore::Mode mode : {UserStore::Add, UserStore::Clone}) {
            SCOPED_TRACE(int(mode));
            UserFields f = someFields();
            f.nazwisko = u"Mój %1"_s.arg(int(mode));
            QString error;
            // Add and Clone get the same source id, and each must answer a new one. The password
            // carries the mode number, so the two new rows do not share one.
            const std::optional<int> id =
                store.save(mode, source, f, {u"moje %1"_s.arg(int(mode)), true}, {}, std::nullopt, &error);
            ASSERT_TRUE(id) << error.toStdString();
            EXPECT_NE(*id, 9000);
            EXPECT_NE(*id, source);
            EXPECT_EQ(value(u"select nazwisko from zr_users where id = %1"_s.arg(*id)).toString(), f.nazwisko);
        }
        ASSERT_TRUE(other.commit());
        // Counted after the commit, so the other station's second row is visible: the source,
        // Obcy, W toku, the added row and the clone make 5.
        EXPECT_EQ(value(u"select count(*) from zr_users"_s).toInt(), 5);
        other.close();
    }
    // Qt wants no query or database handle in use when a connection is removed. The query ended
    // with the block above, and this assignment lets go of the last handle.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"zr_users_other"_s);
}

// The photo argument has three meanings: bytes replace the picture, std::nullopt keeps it, and an
// empty QByteArray removes it.
TEST_F(UserStoreTest, PhotoIsKeptReplacedOrRemovedAsAsked)
{
    const int id = addUser(u"Nowak"_s, u"x"_s);
    const UserFields f = store.readRow(id)->fields;
    QString error;
    ASSERT_TRUE(store.save(UserStore::Edit, id, f, {u"x"_s, false}, {}, QByteArray("pierwsze"), &error));
    EXPECT_EQ(store.photo(id), QByteArray("pierwsze"));
    ASSERT_TRUE(store.save(UserStore::Edit, id, f, {u"x"_s, false}, {}, std::nullopt, &error));
    EXPECT_EQ(store.photo(id), QByteArray("pierwsze"));
    ASSERT_TRUE(store.save(UserStore::Edit, id, f, {u"x"_s, false}, {}, QByteArray(), &error));
    // Asks the column itself, which tells NULL apart from a stored value of no length.
    EXPECT_TRUE(value(u"select bl from zr_users where id = %1"_s.arg(id)).isNull());
}

TEST_F(UserStoreTest, FailedSaveReportsTheDatabaseAndLeavesNothing)
{
    const int id = addUser(u"Nowak"_s, u"x"_s);
    // Called after addUser, since the trigger would refuse that insert too.
    refuseWrites();
    for (const UserStore::Mode mode : {UserStore::Add, UserStore::Edit, UserStore::Clone}) {
        SCOPED_TRACE(int(mode));
        QString error;
        EXPECT_FALSE(store.save(mode, id, someFields(), {u"nowe"_s, true}, {}, QByteArray("zdjecie"), &error));
        // The text of the database exception must reach the caller, so that the user sees the real
        // reason.
        EXPECT_TRUE(error.contains(u"zapis odrzucony"_s)) << error.toStdString();
    }
    // One row means that neither Add nor Clone left anything; the old surname and the NULL photo
    // below show that Edit changed nothing, not even in part.
    EXPECT_EQ(value(u"select count(*) from zr_users"_s).toInt(), 1);
    EXPECT_EQ(value(u"select nazwisko from zr_users"_s).toString(), u"Nowak"_s);
    EXPECT_TRUE(value(u"select bl from zr_users"_s).isNull());
}

// An SQL update that matches no row is not an error in itself, so the store has to notice it and
// report the missing id. The count of 0 shows that the row was not created again.
TEST_F(UserStoreTest, EditOfARowDeletedMeanwhileIsNotSaved)
{
    const int id = addUser(u"Nowak"_s, u"x"_s);
    ASSERT_TRUE(store.remove(id));
    QString error;
    EXPECT_FALSE(store.save(UserStore::Edit, id, someFields(), {u"x"_s, false}, {}, QByteArray("zdjecie"), &error));
    EXPECT_EQ(error, u"Nie ma użytkownika o numerze %1"_s.arg(id));
    EXPECT_EQ(value(u"select count(*) from zr_users"_s).toInt(), 0);
}

// The second user shows that the id passed limits the deletion to one row; reading a deleted one
// gives an empty optional.
TEST_F(UserStoreTest, RemoveGoesThroughTheProcedure)
{
    const int a = addUser(u"A"_s, u"x"_s);
    const int b = addUser(u"B"_s, u"y"_s);
    ASSERT_TRUE(store.remove(a));
    EXPECT_FALSE(store.readRow(a));
    EXPECT_TRUE(store.readRow(b));
}

// Needs no database, as the markup is built from the fields alone. The tags in funkcja must come
// out as &lt;b&gt; and so be shown as text, not as formatting.
TEST(UserCard, MarkupNamesEveryFieldAndEscapesTheTexts)
{
    UserFields f;
    f.nazwisko = u"Nowak"_s;
    f.imie = u"Jan"_s;
    f.profiln = u"Operator"_s;
    f.funkcja = u"<b>Spawacz</b>"_s;
    f.wydzial = u"Montaż"_s;
    f.k1 = u"123"_s;
    // A field without a text still keeps its label, followed by an empty bold part, so the card
    // has the same lines for every user.
    f.k2 = QString();
    EXPECT_EQ(qbn::userInfoMarkup(f),
              u"<font size=\"14\" color=\"clBlue\"><b>Nowak Jan</b></font><br><br>"
              u"Profil<ind=\"70\"><b>Operator</b><br>"
              u"Funkcja<ind=\"70\"><b>&lt;b&gt;Spawacz&lt;/b&gt;</b><br>"
              u"Wydział<ind=\"70\"><b>Montaż</b><br>"
              u"Kontakt 1<ind=\"70\"><b>123</b><br>"
              u"Kontakt 2<ind=\"70\"><b></b><br>"_s);
}

} // namespace

// The users object over PERSONEL on a fresh embedded database: who logs in with a password or a
// badge code (blocked persons, legacy plain values rehashed, first row on a shared password), the
// rights string read into rights and options, the emergency login from the hashed settings, the
// auto-login marker that only its owner may write and the prompt that follows a failed auto-login,
// database errors, the persons' list and the gate of the administration dialog.
#include "framework/users/tzr_users.h"

#include "framework/core/loginsecrets.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/autologinpassword.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "framework/users/autologin.h"
#include "tests/framework/users/loginfixture.h"
#include "tests/support/addressspacelimit.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Rights 1, 2 and 30 granted, options 1..4 = 3, 0, 9, 0 ("x" is not a digit).
const QString SomeRights = u".."_s + QString(27, u',') + u"."_s + u"x3x90"_s;

// Adds a TZR_Users object and people in the database to the login fixture. Tests usually call
// addStaff(), log in through logowanie_s() or logowanie(), and then read users.CU and the calls
// the scripted dialog has recorded.
class UsersTest : public LoginDatabaseTest
{
protected:
    // The base sets the connection name and the settings ini. The two values added here make up
    // the auto-login marker's path: the user folder, then TarvoVidaSV with .psg.
    void SetUp() override
    {
        LoginDatabaseTest::SetUp();
        cfg.A.path_user_folder = folder.path();
        cfg.A.FileNameNoExt = u"TarvoVidaSV"_s;
    }

    // Returns the new id, or 0 if no row came back. The password is a QVariant so that a null can
    // be stored. The fixed name, function and department explain the "Ewa  Brygadzista Tłocznia"
    // in the expected full names.
    int addPerson(const QString &surname, const QVariant &pass, int blocked)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into personel (nazwisko, imie, funkcja, wydzial, pass, zablokowany) "
                              u"values (?, 'Ewa', 'Brygadzista', 'Tłocznia', ?, ?) returning id"_s));
        q.addBindValue(surname);
        q.addBindValue(pass);
        q.addBindValue(blocked);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : 0;
    }

    // dkey holds the rights string and pass2 the badge code. A person without such a row is a case
    // of its own, so addPerson() does not create one.
    void addRights(int idu, const QVariant &dkey, const QVariant &pass2)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into uprawnienia (idusera, dkey, pass2) values (?, ?, ?)"_s));
        q.addBindValue(idu);
        q.addBindValue(dkey);
        q.addBindValue(pass2);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // One person per situation: Kowalska is ordinary, Nowak blocked, Lis has plain values, Wrona
    // has no password and null rights, Sowa has no rights row, and Kruk shares Sowa's password.
    // The order of insertion matters to the shared password test.
    void addStaff()
    {
        // A null of type QString, which is stored as SQL NULL and not as an empty text.
        const QVariant none(QMetaType(QMetaType::QString));
        ids[u"Kowalska"_s] = addPerson(u"Kowalska"_s, hashed(u"Alfa"_s), 0);
        addRights(ids[u"Kowalska"_s], SomeRights, hashed(u"K0D-1"_s));
        ids[u"Nowak"_s] = addPerson(u"Nowak"_s, hashed(u"beta"_s), 1);
        addRights(ids[u"Nowak"_s], SomeRights, hashed(u"kod-2"_s));
        ids[u"Lis"_s] = addPerson(u"Lis"_s, u"Gamma"_s, 0); // older plain values
        addRights(ids[u"Lis"_s], u"..x"_s, u"KOD-3"_s);
        ids[u"Wrona"_s] = addPerson(u"Wrona"_s, none, 0);
        addRights(ids[u"Wrona"_s], none, hashed(u"kod-4"_s));
        ids[u"Sowa"_s] = addPerson(u"Sowa"_s, hashed(u"delta"_s), 0); // no rights row
        ids[u"Kruk"_s] = addPerson(u"Kruk"_s, hashed(u"DELTA"_s), 0); // the same password, a later row
    }

    // The dialog comes through a callback, so the object asks for it when it needs one. cfg and
    // dialog belong to the base class and therefore exist before users and outlive it.
    TZR_Users users{cfg, [this]() -> TZR_Dialog & { return dialog; }};
};

TEST_F(UsersTest, LoginDecisionsLoadThePersonRightsAndOptions)
{
    addStaff();
    struct Case
    {
        const char *name;
        QString typed;
        QString user; // empty: refused
        QList<int> granted;
        std::array<quint8, 5> options{};
    };
    // In SomeRights option k is character 31+k: the text after the thirtieth character is x3x90,
    // so option 1 is 3, option 2 is x and gives 0, option 3 is 9. Lis has just "..x", so rights
    // past the end of the string count as not granted.
    const Case cases[] = {
        {"password", u"alfa"_s, u"Kowalska"_s, {1, 2, 30}, {0, 3, 0, 9, 0}},
        {"badge code", u"k0d-1"_s, u"Kowalska"_s, {1, 2, 30}, {0, 3, 0, 9, 0}},
        {"leading blanks do not count", u"  ALFA"_s, u"Kowalska"_s, {1, 2, 30}, {0, 3, 0, 9, 0}},
        {"blocked: password", u"beta"_s, {}, {}, {}},
        {"blocked: badge code", u"KOD-2"_s, {}, {}, {}},
        {"older plain password", u"gamma"_s, u"Lis"_s, {1, 2}, {}},
        {"older plain badge code", u"kod-3"_s, u"Lis"_s, {1, 2}, {}},
        {"badge code of a person with no password", u"kod-4"_s, u"Wrona"_s, {}, {}},
        {"no rights row: nothing granted", u"delta"_s, u"Sowa"_s, {}, {}},
        {"unknown", u"omega"_s, {}, {}, {}},
        {"empty", QString(), {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Logs out first, so that rights or a name left by the previous case cannot make this one
        // pass.
        users.wyloguj();
        const bool ok = users.logowanie_s(c.typed);
        EXPECT_EQ(ok, !c.user.isEmpty());
        EXPECT_EQ(users.CU.zalogowany, ok);
        // logowanie_s() stays silent on a plain refusal; the wrong password message belongs to
        // logowanie(), as the auto-login tests show.
        EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 0);
        if (!ok)
            continue;
        EXPECT_EQ(users.CU.id, ids.value(c.user));
        EXPECT_EQ(users.CU.user, c.user);
        EXPECT_EQ(users.CU.user2, c.user + u" Ewa"_s);
        // Two spaces stand between the first name and the function, and one before the department.
        EXPECT_EQ(users.CU.usser_full, c.user + u" Ewa  Brygadzista Tłocznia"_s);
        // Goes through all thirty rights, so one granted by mistake is caught as well as one
        // missing.
        for (int k = 1; k <= 30; ++k)
            EXPECT_EQ(users.CU.uprawnienia[k], c.granted.contains(k)) << "right " << k;
        EXPECT_EQ(users.CU.uprawnienia_cb, c.options);
    }
}

// A login rehashes the value it matched: the password in personel.pass and the badge code in
// uprawnienia.pass2. That is why both logins have to run before the columns are read.
TEST_F(UsersTest, PlainValuesThatMatchedAreStoredHashed)
{
    addStaff();
    ASSERT_TRUE(users.logowanie_s(u"GAMMA"_s));
    ASSERT_TRUE(users.logowanie_s(u"Kod-3"_s));
    const QString pass = value(u"select pass from personel where nazwisko = 'Lis'"_s);
    const QString pass2 = value(u"select pass2 from uprawnienia where idusera = "_s + QString::number(ids[u"Lis"_s]));
    EXPECT_TRUE(StoredPassword::isHashed(pass.toLatin1()));
    EXPECT_TRUE(StoredPassword::isHashed(pass2.toLatin1()));
    // Stored as Gamma and matched as gamma: the hash made at login keeps the comparison free of
    // letter case.
    EXPECT_TRUE(StoredPassword::match(u"gamma"_s, pass.toLatin1()));
    EXPECT_TRUE(StoredPassword::match(u"kod-3"_s, pass2.toLatin1()));
    // The same entries must work again, this time against the hashes and not the plain values.
    EXPECT_TRUE(users.logowanie_s(u"gamma"_s));
    EXPECT_TRUE(users.logowanie_s(u"KOD-3"_s));
}

TEST_F(UsersTest, NoMemoryToRehashAPlainValueStillLogsIn)
{
    ids[u"Lis"_s] = addPerson(u"Lis"_s, u"Gamma"_s, 0); // an older plain value, the only candidate
    // The child is a new run of the test program with a database of its own, so the limit does not
    // touch the parent. It ends with 3 if the limit could not be set and with 1 if the login or
    // the kept value was wrong.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits 0 when the login stood and the plain value was left for the next login;
    // an escaped exception would abort it instead.
    EXPECT_EXIT(
        {
            if (!limitAddressSpace(6u << 20))
                std::_Exit(3);
            const bool in = users.logowanie_s(u"gamma"_s) && users.CU.zalogowany && users.CU.user == u"Lis"_s;
            const bool kept = value(u"select pass from personel where nazwisko = 'Lis'"_s) == u"Gamma"_s;
            std::_Exit(in && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "not rehashed");
}

// Sowa and Kruk were hashed from delta and DELTA, and both match Delta. Sowa was inserted first
// and wins.
TEST_F(UsersTest, SharedPasswordLogsInTheFirstRow)
{
    addStaff();
    ASSERT_TRUE(users.logowanie_s(u"Delta"_s));
    EXPECT_EQ(users.CU.user, u"Sowa"_s);
}

TEST_F(UsersTest, EmergencyLoginComesOnlyFromTheHashedSetting)
{
    addStaff();
    struct Case
    {
        const char *name;
        // No value means that the key is not written at all, an empty text that it is written with
        // nothing after it. Both must leave the emergency login off.
        std::optional<QString> setting;
        bool closed;
        QString typed;
        bool loggedIn;
    };
    const Case cases[] = {
        {"emergency", u"Awaria-7"_s, false, u"AWARIA-7"_s, true},
        {"switched off", u"Awaria-7"_s, true, u"awaria-7"_s, false},
        {"absent: off", {}, false, u"Awaria-7"_s, false},
        {"empty: off", QString(), false, u"Awaria-7"_s, false},
        {"the special password is not for this users object", {}, false, u"Spec-9"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new ini for each case, or the emergency key of an earlier case would still be there in
        // the absent one.
        QFile::remove(cfg.A.SetIniFile);
        // The special password is present in every case, so the last case shows that it is refused
        // even when it is set. It also gives protect() something to hash when the emergency key is
        // absent.
        writeSettings(LoginSecrets::Section, LoginSecrets::SpecialKey, u"Spec-9"_s);
        if (c.setting)
            writeSettings(LoginSecrets::Section, LoginSecrets::EmergencyKey, *c.setting);
        ASSERT_TRUE(LoginSecrets::protect(cfg.A.SetIniFile));
        cfg.S.a_pass = LoginSecrets::read(cfg.A.SetIniFile).emergency;
        users.Uset.close_em_pass = c.closed;
        users.wyloguj();
        // Set after wyloguj() and expected again below: the emergency login belongs to no row of
        // the table and leaves the id as it finds it.
        users.CU.id = 42;

        EXPECT_EQ(users.logowanie_s(c.typed), c.loggedIn);
        if (!c.loggedIn)
            continue;
        EXPECT_EQ(users.CU.user, u"Hasło AWARYJNE"_s);
        EXPECT_EQ(users.CU.usser_full, u"Hasło AWARYJNE"_s);
        EXPECT_EQ(users.CU.id, 42);
        EXPECT_TRUE(users.TU(1));
        EXPECT_TRUE(users.TU(30));
        // The emergency login grants the rights but no option values, so code that reads options
        // sees zeros.
        EXPECT_EQ(users.CU.uprawnienia_cb, (std::array<quint8, 5>{}));
    }
}

TEST_F(UsersTest, RightsOutsideOneToThirtyAreRefused)
{
    addStaff();
    ASSERT_TRUE(users.logowanie_s(u"alfa"_s));
    // The two neighbours of the range and two values further out. Each must be refused with the
    // usual message and not used as an index.
    for (int nr : {0, 31, -1, 255}) {
        SCOPED_TRACE(nr);
        dialog.clear();
        EXPECT_FALSE(users.TU(nr));
        EXPECT_EQ(dialog.lastCall().texts, QStringList{NoRight});
    }
    // Within the range the loaded rights decide: SomeRights grants 2 and not 3.
    EXPECT_TRUE(users.TU(2));
    EXPECT_FALSE(users.TU(3));
}

// The stored password is right in all cases, so the marker alone decides. It has to be a regular
// file holding the single byte 1, writable by its owner and nobody else; others may read it.
TEST_F(UsersTest, AutoLoginMarkerMustBeThisUsersOwnAndWritableByNoOneElse)
{
    addStaff();
    users.Uset.autologowanie = true;
    writeSettings(AutoLoginPassword::section, AutoLoginPassword::key, ProtectedValue().protect(u"alfa"_s).text);
    const QString marker = users.markerPath();
    ASSERT_EQ(marker, folder.filePath(u"TarvoVidaSV.psg"_s));
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;

    struct Case
    {
        const char *name;
        QByteArray content; // empty: no marker
        QFile::Permissions permissions;
        bool link;
        bool automatic; // logged in without the prompt
    };
    // Byte 0 is built with a length, because a plain "\0" literal would become an empty array and
    // so mean no marker.
    const Case cases[] = {
        {"owner-only marker", "\x01", owner, false, true},
        {"writable by others", "\x01", owner | QFile::WriteOther | QFile::ReadOther, false, false},
        {"writable by the group", "\x01", owner | QFile::WriteGroup, false, false},
        {"readable by others is fine", "\x01", owner | QFile::ReadGroup | QFile::ReadOther, false, true},
        {"byte 0", QByteArray(1, '\0'), owner, false, false},
        {"byte 2", "\x02", owner, false, false},
        {"longer file", "\x01\x01", owner, false, false},
        {"no marker", {}, owner, false, false},
        {"a link to an owner-only marker", "\x01", owner, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(marker);
        QFile::remove(marker + u".target"_s);
        if (!c.content.isEmpty()) {
            // For the link case the content goes to a second file and the marker path becomes a
            // link to it. The target would pass by itself, so a refusal is due to the link.
            const QString file = c.link ? marker + u".target"_s : marker;
            folder.write(QFileInfo(file).fileName(), c.content);
            // Done before the link is made, on the real file, since changing permissions through a
            // link would reach its target.
            ASSERT_TRUE(QFile::setPermissions(file, c.permissions));
            if (c.link) {
                ASSERT_TRUE(QFile::link(file, marker));
            }
        }
        users.wyloguj();
        dialog.clear();
        // Scripted just where a prompt is due. The check that GetPassword was not called covers
        // the automatic cases.
        if (!c.automatic)
            dialog.cancel(u"GetPassword"_s); // the prompt follows; cancelled here
        EXPECT_EQ(users.logowanie(), c.automatic);
        EXPECT_EQ(users.CU.zalogowany, c.automatic);
        EXPECT_EQ(dialog.callCount(u"GetPassword"_s), c.automatic ? 0 : 1);
        EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 0); // a cancelled prompt says nothing
    }
}

// Calls markerAllows() directly with things that are not plain files. Opening a FIFO for reading
// normally waits for a writer, so a check that opened it carelessly would hang the login.
TEST_F(UsersTest, AutoLoginMarkerIsJudgedByTheFileOpenedNeverFollowedNorWaitedFor)
{
    const QString marker = users.markerPath();
    const QString target = marker + u".target"_s;
    // The POSIX calls take bytes, so the names are encoded as the file system expects them.
    const QByteArray markerName = QFile::encodeName(marker);
    const QByteArray targetName = QFile::encodeName(target);
    struct Case
    {
        const char *name;
        std::function<bool()> make;
        bool allows;
    };
    // Puts an acceptable marker at the given path, either as the marker itself or as the target of
    // a link.
    const auto good = [&](const QString &at) {
        folder.write(QFileInfo(at).fileName(), "\x01");
        return QFile::setPermissions(at, QFile::ReadOwner | QFile::WriteOwner);
    };
    const Case cases[] = {
        {"an owner-only marker", [&] { return good(marker); }, true},
        {"a FIFO", [&] { return ::mkfifo(markerName.constData(), 0600) == 0; }, false},
        {"a link to a FIFO",
         [&] { return ::mkfifo(targetName.constData(), 0600) == 0 && QFile::link(target, marker); }, false},
        {"a link to an owner-only marker", [&] { return good(target) && QFile::link(target, marker); }, false},
        {"a folder", [&] { return QDir().mkdir(marker); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::remove() deletes files, FIFOs and links but not a folder, hence rmdir() as the
        // second try. Leftovers would make mkfifo(), link() or mkdir() fail in the next case.
        for (const QString &path : {marker, target})
            if (!QFile::remove(path))
                QDir().rmdir(path);
        ASSERT_TRUE(c.make());
        // Runs on a second thread so that the test can notice a check that does not return. The
        // captured path outlives the thread, as both branches below wait for it.
        auto answer = std::async(std::launch::async, [&] { return AutoLogin::markerAllows(marker); });
        // Twenty seconds is a limit for the failing case; a working check answers at once and the
        // wait ends there.
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Give the stuck open its writer, so the test ends with a failure instead of hanging.
            const int unblock = ::open(markerName.constData(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "the check waited on the file";
            // Waits for the released thread before the next round changes the files it works on.
            // The descriptor is closed after that, if the open gave one.
            answer.wait();
            if (unblock >= 0)
                ::close(unblock);
            continue;
        }
        EXPECT_EQ(answer.get(), c.allows);
    }
}

TEST_F(UsersTest, FailedAutoLoginIsFollowedByThePrompt)
{
    addStaff();
    users.Uset.autologowanie = true;
    // The marker is valid throughout, so each round does try the automatic login and the stored
    // password decides how it ends.
    folder.write(u"TarvoVidaSV.psg"_s, "\x01");
    ASSERT_TRUE(QFile::setPermissions(users.markerPath(), QFile::ReadOwner | QFile::WriteOwner));
    struct Case
    {
        const char *name;
        QString stored; // null: none
        QString prompted;
        bool loggedIn;
        QStringList messages;
    };
    // A stored password that opens but is wrong gives a message before the prompt; one that is
    // missing or damaged gives none. In the last case the second message comes from the typed
    // password.
    const Case cases[] = {
        {"wrong stored password", ProtectedValue().protect(u"zle"_s).text, u"alfa"_s, true, {WrongPassword}},
        {"no stored password", {}, u"alfa"_s, true, {}},
        {"damaged older value", u"YWxmYQ"_s, u"alfa"_s, true, {}},
        {"wrong stored, wrong typed", ProtectedValue().protect(u"zle"_s).text, u"omega"_s, false,
         {WrongPassword, WrongPassword}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(cfg.A.SetIniFile);
        // A null text writes no key at all, which differs from writing an empty value.
        if (!c.stored.isNull())
            writeSettings(AutoLoginPassword::section, AutoLoginPassword::key, c.stored);
        users.wyloguj();
        dialog.clear();
        dialog.answer(u"GetPassword"_s, c.prompted);
        EXPECT_EQ(users.logowanie(), c.loggedIn);
        QStringList shown;
        for (const ScriptedDialog::Call &call : dialog.calls(u"OK_Stop"_s))
            shown << call.texts.value(0);
        EXPECT_EQ(shown, c.messages);
    }
    // The keypad when asked for.
    users.Uset.autologowanie = false;
    // Automatic login is off now, so the stored wrong password from the last round is not tried
    // and the keypad's answer alone logs in.
    users.Uset.lcd = true;
    users.wyloguj();
    dialog.clear();
    dialog.answer(u"LCDKey"_s, u"alfa"_s);
    EXPECT_TRUE(users.logowanie());
    EXPECT_EQ(dialog.calls(u"LCDKey"_s).value(0).texts, QStringList{u"Podaj Hasło"_s});
}

TEST_F(UsersTest, DatabaseErrorIsAFailedLoginWithItsOwnMessage)
{
    addStaff();
    // Logs in first, so the check below shows that a database error also ends an earlier login.
    ASSERT_TRUE(users.logowanie_s(u"alfa"_s));
    // No connection is registered under this name, so the query fails without harm to the test
    // database.
    cfg.DB.BaseDataBase = u"brak-takiego-polaczenia"_s;
    EXPECT_FALSE(users.logowanie_s(u"alfa"_s));
    EXPECT_FALSE(users.CU.zalogowany);
    ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
    EXPECT_TRUE(dialog.lastCall().texts.value(0).startsWith(u"Nie udało się sprawdzić hasła w bazie danych"_s));

    dialog.clear();
    dialog.answer(u"GetPassword"_s, u"alfa"_s);
    EXPECT_FALSE(users.logowanie());
    // One message in all: the database error must not be followed by a wrong password message,
    // which would blame the user for it.
    ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
    EXPECT_NE(dialog.lastCall().texts.value(0), WrongPassword);
}

// Nowak is blocked and missing from the list. Kowalska and Lis hold right 2; Sowa has no rights
// row and Wrona a null string, and neither counts as holding it.
TEST_F(UsersTest, PersonsListMarksWhoHoldsARight)
{
    addStaff();
    users.Get_UArray(2);
    // Working persons by surname: Kowalska, Kruk, Lis, Sowa, Wrona.
    ASSERT_EQ(users.UArray_count, 4);
    QStringList names;
    QList<bool> holds;
    // UArray_count is the index of the last entry, not the number of entries: 4 for five persons.
    // Loops over the array therefore run up to and including it.
    for (int i = 0; i <= users.UArray_count; ++i) {
        names << users.UArray[i].user;
        holds << users.UArray[i].su;
    }
    EXPECT_EQ(names, (QStringList{u"Kowalska"_s, u"Kruk"_s, u"Lis"_s, u"Sowa"_s, u"Wrona"_s}));
    EXPECT_EQ(holds, (QList<bool>{true, false, true, false, false}));
    EXPECT_EQ(users.UArray[2].usser_full, u"Lis Ewa  Brygadzista Tłocznia"_s);

    // A right out of range marks nobody.
    users.Get_UArray(31);
    EXPECT_FALSE(users.UArray[0].su);

    QString name;
    users.GetUserWithId(ids[u"Nowak"_s], name); // blocked persons too
    EXPECT_EQ(name, u"Nowak Ewa"_s);
    EXPECT_EQ(users.RetC.id, ids[u"Nowak"_s]);
    // An unknown id empties the name but leaves RetC with the person found before, so the name is
    // what tells whether the search succeeded.
    users.GetUserWithId(99999, name);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(users.RetC.id, ids[u"Nowak"_s]);
}

// A first, working call sets Kowalska's mark. The second must clear it, so that a failed read
// cannot leave somebody shown as holding the right.
TEST_F(UsersTest, PersonsListStopsAtTheFirstRightsReadFailureWithOneMessage)
{
    addStaff();
    users.Get_UArray(2);
    ASSERT_TRUE(users.UArray[0].su);
    // The persons can be read but their rights cannot (as when the database goes mid-way).
    QSqlQuery q(db.db());
    // Renaming the column breaks the read of the rights while the read of persons still works.
    ASSERT_TRUE(q.exec(u"alter table uprawnienia alter column dkey to dkey_gone"_s)) << q.lastError().text().toStdString();
    users.Get_UArray(2);
    ASSERT_EQ(users.UArray_count, 4);
    // Five persons are listed but a single message appears, so reading stops at the first failure
    // and does not repeat it for each person.
    ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
    EXPECT_TRUE(dialog.lastCall().texts.value(0).startsWith(u"Błąd odczytu uprawnień:"_s));
    for (int i = 0; i <= users.UArray_count; ++i)
        EXPECT_FALSE(users.UArray[i].su) << users.UArray[i].user.toStdString();
}

TEST_F(UsersTest, PersonsListHoldsAtMost501AndKeepsItsContentsWhenNoneCame)
{
    // The personel table is still empty here, as addStaff() was not called. The old entry and
    // count must stay when no rows come.
    users.UArray[0].user = u"Poprzednia"_s;
    users.UArray_count = 3;
    users.Get_UArray(0);
    EXPECT_EQ(users.UArray_count, 3);
    EXPECT_EQ(users.UArray[0].user, u"Poprzednia"_s);

    QSqlDatabase conn = db.db();
    // One transaction around 600 inserts, with the statement prepared once. The commit has to come
    // before Get_UArray(), which reads the rows afterwards.
    ASSERT_TRUE(conn.transaction());
    QSqlQuery q(conn);
    ASSERT_TRUE(q.prepare(u"insert into personel (nazwisko, imie, zablokowany) values (?, 'X', 0)"_s));
    for (int i = 0; i < 600; ++i) {
        // Padded to three digits, so that sorting by surname as text gives the numeric order:
        // Osoba000 to Osoba599.
        q.addBindValue(u"Osoba%1"_s.arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(conn.commit());
    users.Get_UArray(0);
    // 500 is the last index, so 501 entries are kept, and the last of them is Osoba500. The
    // remaining 99 rows are left out.
    EXPECT_EQ(users.UArray_count, 500);
    EXPECT_EQ(users.UArray[500].user, u"Osoba500"_s);
}

// The form is replaced by a function that records what it gets and fills in a chosen person.
// Editing needs a logged-in user who holds the right named in admin_right; picking a person does
// not.
TEST_F(UsersTest, UsersListEditsOnlyForTheAdministrationRight)
{
    addStaff();
    int calls = 0;
    TDLL_ParamsEx seen;
    // The texts live only as long as the call: they are read inside it.
    QMap<int, QString> seenText;
    QString admin;
    TZR_Users::Library library;
    library.usersForm = [&](TDLL_USRR *r, TDLL_DBHandle, TDLL_ParamsEx p) {
        ++calls;
        seen = p;
        for (int k : {0, 1, 34})
            seenText[k] = QString::fromUtf8(p.s[k]);
        admin = QString::fromUtf8(p.s[36]);
        // Stands for the person picked in the form. The id becomes the return value, the first two
        // texts are joined into user2, and the third becomes usser_full.
        r->id = 7;
        r->txt1 = "Lis";
        r->txt2 = "Ewa";
        r->txt3 = "Lis Ewa  Brygadzista Tłocznia";
    };
    users.setLibrary(library);
    // These three values are followed into the call: upname[1] arrives as text 1, ccoma[4] as text
    // 34 and upmax as number 0.
    users.Uset.upname[1] = u"Zmiany"_s;
    users.Uset.ccoma[4] = u"A,B"_s;
    users.Uset.upmax = 9;

    struct Case
    {
        const char *name;
        QString login; // null: nobody
        int adminRight;
        bool editmode;
        bool opens;
        QString admin;
    };
    // Lis holds rights 1 and 2, so 30 is one he lacks. With admin_right 0 nobody may edit, not
    // even Kowalska. The last case opens without a login and passes an empty administrator name.
    const Case cases[] = {
        {"nobody, editing", {}, 2, true, false, {}},
        {"holds the right", u"alfa"_s, 2, true, true, u"Kowalska Ewa"_s},
        {"lacks the right", u"gamma"_s, 30, true, false, {}},
        {"no right named", u"alfa"_s, 0, true, false, {}},
        {"a pick without the button panel needs no right", {}, 0, false, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        users.wyloguj();
        if (!c.login.isNull()) {
            ASSERT_TRUE(users.logowanie_s(c.login));
        }
        users.Uset.admin_right = c.adminRight;
        // Cleared after the login, so that the message count below belongs to UsersList() alone.
        dialog.clear();
        calls = 0;
        // Emptied so that the person checked below must come from this round's call.
        users.RetC = {};
        const qint32 id = users.UsersList(c.editmode);
        EXPECT_EQ(calls, c.opens ? 1 : 0);
        EXPECT_EQ(id, c.opens ? 7 : 0);
        // A refusal shows one message, returns 0 and never reaches the form.
        EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), c.opens ? 0 : 1);
        if (!c.opens)
            continue;
        EXPECT_EQ(admin, c.admin);
        EXPECT_EQ(seen.b[0], c.editmode);
        EXPECT_EQ(seenText[0], u"Users"_s);
        EXPECT_EQ(seenText[1], u"Zmiany"_s);
        EXPECT_EQ(seenText[34], u"A,B"_s);
        EXPECT_EQ(seen.i[0], 9);
        EXPECT_EQ(users.RetC.user2, u"Lis Ewa"_s);
        EXPECT_EQ(users.RetC.usser_full, u"Lis Ewa  Brygadzista Tłocznia"_s);
    }
}

} // namespace

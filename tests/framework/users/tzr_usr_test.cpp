// The users object over ZR_USERS on a fresh embedded database: who logs in with what (statuses,
// password and badge code, leading blanks, legacy plain values rehashed), the profile and rights
// loaded (NULL, negative and unnamed profiles), the special and emergency logins from the hashed
// settings, the auto-login and its fall-back to the prompt, database errors, and the gates of the
// administration dialog and the rights test window.
#include "framework/users/tzr_usr.h"


#include "framework/core/loginsecrets.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/autologinpassword.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "tests/framework/users/loginfixture.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Login tests share this fixture: it fills the rights and profile tables of usr, inserts staff
// rows and turns settings into login secrets, while the dialog answers and records in place of a
// real one.
class UsrTest : public LoginDatabaseTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base has to be called by hand, before
        // the tests use the database or the settings.
        LoginDatabaseTest::SetUp();
        // Profile names are indexed from 1, and p_max marks the last named one. A loaded profile
        // above 3 therefore has no name and brings no rights of its own.
        usr.uset.p_max = 3;
        usr.uset.p_names[1] = u"Admin"_s;
        usr.uset.p_names[2] = u"Kierownik"_s;
        usr.uset.p_names[3] = u"Operator"_s;
        for (int k = 1; k <= 30; ++k)
            usr.AddU(k, u"Prawo %1"_s.arg(k), false);
        // Registering number 2 again replaces the entry the loop made, so this has to follow the
        // loop. The angle brackets in the name let the rights box test check escaping.
        usr.AddU(2, u"Blokada <2>"_s, true); // a restriction
        // Every test begins logged out, the state in which restrictions are held and plain rights
        // are not.
        usr.wyloguj();
    }

    // Inserts one row and returns its generated id, or 0 if the insert gave none. The checks are
    // EXPECT because a fatal ASSERT can't be used in a function that returns a value. The secrets
    // go in as given, so the caller decides whether they are hashed, plain or NULL.
    int addUser(const QString &surname, const QVariant &pass, const QVariant &passa, int status,
                const QVariant &profil, const QList<int> &rights = {})
    {
        QString columns = u"nazwisko, imie, funkcja, wydzial, pass, passa, status, profil"_s;
        QString values = u"?, 'Jan', 'Mistrz', 'Hala', ?, ?, ?, ?"_s;
        // Each granted right adds one column and one literal 1, keeping both lists the same
        // length: {2, 3} appends ", u2, u3" and ", 1, 1". Rights not listed are left to the
        // table's defaults.
        for (int k : rights) {
            columns += u", u"_s + QString::number(k);
            values += u", 1"_s;
        }
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into zr_users ("_s + columns + u") values ("_s + values + u") returning id"_s));
        q.addBindValue(surname);
        q.addBindValue(pass);
        q.addBindValue(passa);
        q.addBindValue(status);
        q.addBindValue(profil);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : 0;
    }

    // The staff every login case runs against.
    void addStaff()
    {
        // A QVariant built from a type alone is null, so it binds as SQL NULL and not as an empty
        // string or 0.
        const QVariant none(QMetaType(QMetaType::QString));
        const QVariant noProfile(QMetaType(QMetaType::Int));
        // The profil column counts from 0 while the loaded profile counts from 1: the 1 stored
        // here becomes profile 2, Kierownik. The hash is made from "Alfa", yet the cases type
        // "alfa" and "ALFA", so letter case must not matter.
        ids[u"Kowalski"_s] = addUser(u"Kowalski"_s, hashed(u"Alfa"_s), hashed(u"K0D-1"_s), 0, 1, {2, 3});
        // This row and the next hold valid secrets, so only their status of 1 or 2 can be what
        // refuses them.
        ids[u"Nowak"_s] = addUser(u"Nowak"_s, hashed(u"beta"_s), hashed(u"kod-2"_s), 1, 1, {3});
        ids[u"Wiśniewski"_s] = addUser(u"Wiśniewski"_s, hashed(u"gamma"_s), hashed(u"kod-3"_s), 2, 1, {3});
        ids[u"Lewandowski"_s] = addUser(u"Lewandowski"_s, u"Delta"_s, none, 0, 2, {4}); // an older plain value
        ids[u"Zieliński"_s] = addUser(u"Zieliński"_s, hashed(u"eps"_s), none, 0, noProfile, {5});
        // Stored -1 would become 0 by the usual step of one, but -5 in the next row would become
        // -4. Both have to load as profile 0, so negative values need a clamp and not just the
        // addition.
        ids[u"Szymański"_s] = addUser(u"Szymański"_s, hashed(u"zeta"_s), none, 0, -1, {5});
        ids[u"Mazur"_s] = addUser(u"Mazur"_s, hashed(u"iota"_s), none, 0, -5, {5});
        // Stored 0 loads as profile 1, Admin. The row also sets restriction 2, which the login
        // must not hold, because profile 1 overrides the rights of the row.
        ids[u"Wójcik"_s] = addUser(u"Wójcik"_s, hashed(u"eta"_s), none, 0, 0, {2});
        // Stored 7 would load as 8, past p_max of 3, so the login ends with profile 0 and only
        // right 5 from the row.
        ids[u"Kamiński"_s] = addUser(u"Kamiński"_s, hashed(u"theta"_s), none, 0, 7, {5});
        // A later row whose password is an earlier row's badge code.
        ids[u"Dąbrowski"_s] = addUser(u"Dąbrowski"_s, hashed(u"k0d-1"_s), none, 0, 1, {});
    }

    // The start-up step: clear values hashed, then taken into the configuration.
    void takeLoginSecrets()
    {
        ASSERT_TRUE(LoginSecrets::protect(cfg.A.SetIniFile));
        const LoginSecrets::Stored stored = LoginSecrets::read(cfg.A.SetIniFile);
        // The configuration keeps its own copy of the stored secrets. A test that changes the
        // settings file has to run this step again before the logins see the change.
        cfg.S.a_pass = stored.emergency;
        cfg.S.spec_pass = stored.special;
    }

    // The base class members are built before this one and destroyed after it, so the references
    // to cfg and dialog stay valid for the whole life of usr.
    TZR_Usr usr{cfg, [this]() -> TZR_Dialog & { return dialog; }};
};

TEST_F(UsrTest, LoginDecisionsLoadTheUserProfileAndRights)
{
    addStaff();
    QList<int> events;
    usr.OnLoginEvent = [&events](qint32 id) { events << id; };

    struct Case
    {
        const char *name;
        QString typed;
        QString user; // empty: refused
        // The profile as loaded, one above the stored value; 0 stands for no named profile.
        int profil = 0;
        QString profileName;
        // Only the rights listed here and in denied are checked; a right in neither list is not
        // covered by the case.
        QList<int> granted;
        QList<int> denied;
    };
    const Case cases[] = {
        {"password", u"alfa"_s, u"Kowalski"_s, 2, u"Kierownik"_s, {2, 3}, {1, 4}},
        {"badge code", u"K0D-1"_s, u"Kowalski"_s, 2, u"Kierownik"_s, {3}, {1}},
        {"leading blanks do not count", u"   ALFA"_s, u"Kowalski"_s, 2, u"Kierownik"_s, {3}, {}},
        {"trailing blanks do", u"alfa "_s, {}, 0, {}, {}, {}},
        {"an earlier row's badge code wins over a later row's password", u"k0d-1"_s, u"Kowalski"_s, 2,
         u"Kierownik"_s, {}, {}},
        {"status 1: password", u"beta"_s, {}, 0, {}, {}, {}},
        {"status 1: badge code", u"kod-2"_s, {}, 0, {}, {}, {}},
        {"status 2: password", u"gamma"_s, {}, 0, {}, {}, {}},
        {"status 2: badge code", u"KOD-3"_s, {}, 0, {}, {}, {}},
        {"older plain value", u"delta"_s, u"Lewandowski"_s, 3, u"Operator"_s, {4}, {3}},
        {"NULL profile: rights of the row only", u"eps"_s, u"Zieliński"_s, 0, {}, {5}, {1, 3}},
        {"negative profile: rights of the row only", u"zeta"_s, u"Szymański"_s, 0, {}, {5}, {1, 3}},
        {"profile far below 0", u"iota"_s, u"Mazur"_s, 0, {}, {5}, {1, 3}},
        {"profile past the named ones: rights of the row only", u"theta"_s, u"Kamiński"_s, 0, {}, {5}, {1}},
        {"profile 1: every plain right, no restriction", u"eta"_s, u"Wójcik"_s, 1, u"Admin"_s, {1, 3, 4, 30}, {2}},
        {"unknown password", u"omega"_s, {}, 0, {}, {}, {}},
        {"empty", QString(), {}, 0, {}, {}, {}},
        {"blanks only", u"   "_s, {}, 0, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the logout, so an event raised by logging out would also break the exact
        // comparison below.
        events.clear();
        usr.wyloguj();
        const bool ok = usr.logowanie_s(c.typed);
        EXPECT_EQ(ok, !c.user.isEmpty());
        EXPECT_EQ(usr.CU.zalogowany, ok);
        // A wrong password is refused silently at this level. The message box belongs to the
        // callers that prompt, logowanie and TU.
        EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 0);
        if (!ok) {
            EXPECT_TRUE(events.isEmpty());
            continue;
        }
        EXPECT_EQ(usr.CU.user, c.user);
        EXPECT_EQ(usr.CU.user2, c.user + u" Jan"_s);
        // Two blanks separate the name from the function, and one separates the function from the
        // department.
        EXPECT_EQ(usr.CU.usser_full, c.user + u" Jan  Mistrz Hala"_s);
        EXPECT_EQ(usr.CU.id, ids.value(c.user));
        // Exactly one event per successful login, carrying the id of the row.
        EXPECT_EQ(events, QList<int>{ids.value(c.user)});
        EXPECT_FALSE(usr.CU.em_pass);
        EXPECT_EQ(usr.CU.profil, c.profil);
        EXPECT_EQ(cfg.CS.profil_c_id, c.profil);
        EXPECT_EQ(cfg.CS.profil_c_name, c.profileName);
        for (int k : c.granted)
            EXPECT_TRUE(usr.TUNR(k)) << "right " << k;
        for (int k : c.denied)
            EXPECT_FALSE(usr.TUNR(k)) << "right " << k;
    }
}

// Logging in with a plain stored value has a side effect: the row is rewritten with a hash of it.
// The second login then has to succeed against that hash, typed in another letter case.
TEST_F(UsrTest, PlainValueThatMatchedIsStoredHashedAndStillMatches)
{
    addStaff();
    const QString where = u" from zr_users where nazwisko = 'Lewandowski'"_s;
    ASSERT_TRUE(usr.logowanie_s(u"DELTA"_s));
    const QString stored = value(u"select pass"_s + where);
    EXPECT_TRUE(StoredPassword::isHashed(stored.toLatin1()));
    EXPECT_TRUE(StoredPassword::match(u"delta"_s, stored.toLatin1()));
    usr.wyloguj();
    EXPECT_TRUE(usr.logowanie_s(u"Delta"_s));
    EXPECT_EQ(usr.CU.user, u"Lewandowski"_s);
    // A hashed value that matched is left as it was.
    EXPECT_EQ(value(u"select pass"_s + where), stored);
}

TEST_F(UsrTest, SpecialAndEmergencyLoginsComeOnlyFromTheHashedSettings)
{
    addStaff();
    struct Case
    {
        const char *name;
        // An absent optional leaves the key out of the file, while an empty string writes the key
        // with no value. Both must leave the login switched off.
        std::optional<QString> emergency; // written in the clear, as an installer may
        std::optional<QString> special;
        bool closeEmergency;
        QString typed;
        QString user; // empty: refused
    };
    // The special password is tried before the emergency one, so with "Jedno" in both the user is
    // the special one. Only the emergency login obeys close_em_pass.
    const Case cases[] = {
        {"emergency", u"Awaria-7"_s, {}, false, u"awaria-7"_s, u"Hasło AWARYJNE"_s},
        {"emergency switched off", u"Awaria-7"_s, {}, true, u"AWARIA-7"_s, {}},
        {"special", {}, u"Spec-9"_s, false, u"sPEC-9"_s, u"Hasło SPEC"_s},
        {"special is not switched off with the emergency", u"Awaria-7"_s, u"Spec-9"_s, true, u"spec-9"_s,
         u"Hasło SPEC"_s},
        {"special before emergency", u"Jedno"_s, u"Jedno"_s, false, u"jedno"_s, u"Hasło SPEC"_s},
        {"absent: both off", {}, {}, false, u"Awaria-7"_s, {}},
        {"empty: both off", QString(), QString(), false, u"Awaria-7"_s, {}},
        {"a database password is still a database login", u"Awaria-7"_s, u"Spec-9"_s, false, u"alfa"_s,
         u"Kowalski"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh file, a key written by one case would still be there for the next, and
        // the "absent" case would find secrets from earlier ones.
        QFile::remove(cfg.A.SetIniFile);
        if (c.emergency)
            writeSettings(LoginSecrets::Section, LoginSecrets::EmergencyKey, *c.emergency);
        if (c.special)
            writeSettings(LoginSecrets::Section, LoginSecrets::SpecialKey, *c.special);
        takeLoginSecrets();
        usr.uset.close_em_pass = c.closeEmergency;
        usr.wyloguj();
        // A marker set after the logout. Special and emergency logins have no database row, so
        // they must leave the id as they found it, and 42 is checked below.
        usr.CU.id = 42;

        const bool ok = usr.logowanie_s(c.typed);
        EXPECT_EQ(ok, !c.user.isEmpty());
        if (!ok)
            continue;
        EXPECT_EQ(usr.CU.user, c.user);
        // The database login among the cases sets its own id and profile, so the checks below
        // don't apply to it.
        if (!c.user.startsWith(u"Hasło"_s))
            continue;
        EXPECT_EQ(usr.CU.user2, c.user);
        EXPECT_EQ(usr.CU.usser_full, c.user);
        // The flag is set for the special login as well as for the emergency one.
        EXPECT_TRUE(usr.CU.em_pass);
        EXPECT_EQ(usr.CU.id, 42);
        EXPECT_EQ(usr.CU.profil, 1);
        EXPECT_EQ(cfg.CS.profil_c_id, 1);
        EXPECT_TRUE(usr.TUNR(1));
        EXPECT_TRUE(usr.TUNR(30));
        EXPECT_FALSE(usr.TUNR(2)); // a restriction
    }
}

// The emergency login holds every plain right, so a refusal here can come only from the number
// being out of range.
TEST_F(UsrTest, RightsOutsideOneToThirtyAreNeverHeld)
{
    writeSettings(LoginSecrets::Section, LoginSecrets::EmergencyKey, u"Awaria-7"_s);
    takeLoginSecrets();
    ASSERT_TRUE(usr.logowanie_s(u"awaria-7"_s));

    for (int nr : {0, 31, 255}) {
        SCOPED_TRACE(nr);
        // The check reads the first recorded message, so those of the previous number have to go.
        dialog.clear();
        EXPECT_FALSE(usr.TUNR(nr));
        EXPECT_FALSE(usr.TU(quint8(nr), true));
        EXPECT_EQ(dialog.calls(u"OK_Stop"_s).value(0).texts, QStringList{NoRight});
    }
    // Tested apart from the loop because TU takes a quint8: -1 would arrive there as 255, which
    // the loop already covers.
    EXPECT_FALSE(usr.TUNR(-1));
    // Copies of both tables, compared after the calls to show that AddU with a number outside the
    // range writes nothing, not even into a neighbouring entry.
    const auto names = usr.uset.lu_names;
    const auto modes = usr.uset.lu_mode;
    for (int nr : {-1, 0, 31, 1000})
        usr.AddU(nr, u"Poza"_s, true);
    EXPECT_EQ(usr.uset.lu_names, names);
    EXPECT_EQ(usr.uset.lu_mode, modes);
    EXPECT_TRUE(usr.TU(30, false));

    // Logged out: every restriction held, no plain right.
    usr.wyloguj();
    EXPECT_TRUE(usr.TUNR(2));
    EXPECT_FALSE(usr.TUNR(1));
    EXPECT_FALSE(usr.CU.em_pass);
}

TEST_F(UsrTest, CurrentUserRightsBoxListsEveryRightWithRestrictionsInRed)
{
    usr.wyloguj();
    usr.CurrentUserUpr();
    ASSERT_EQ(dialog.callCount(u"InfoBox"_s), 1);
    const ScriptedDialog::Call box = dialog.lastCall();
    EXPECT_EQ(box.texts.value(1), u"uprawnienia"_s);
    EXPECT_EQ(box.values.value(0).toLongLong(), 0xFFFFFF);
    const QStringList lines = box.texts.value(0).split(u"<br>"_s);
    ASSERT_EQ(lines.size(), 31); // 30 lines, each closed by <br>
    EXPECT_EQ(lines[0], u"NIE<ind=\"40\">Prawo 1"_s);
    // The name is escaped, but the markup around it is not. The answer is TAK because a
    // restriction is held while nobody is logged in.
    EXPECT_EQ(lines[1], u"TAK<ind=\"40\"><font color=\"clRed\">Blokada &lt;2&gt;</font>"_s);
    EXPECT_EQ(lines[29], u"NIE<ind=\"40\">Prawo 30"_s);
    EXPECT_EQ(lines[30], QString());
}

TEST_F(UsrTest, TUAsksForALoginWhenNobodyIsLoggedIn)
{
    addStaff();
    // The answer is queued before TU runs, since TU itself opens the prompt and goes on to check
    // the right once the login succeeds.
    dialog.answer(u"GetPassword"_s, u"alfa"_s);
    EXPECT_TRUE(usr.TU(3, false));
    EXPECT_EQ(usr.CU.user, u"Kowalski"_s);
    EXPECT_FALSE(usr.TU(4, true)); // profile 2 does not hold every right
    EXPECT_EQ(dialog.calls(u"OK_Stop"_s).value(0).texts, QStringList{NoRight});

    usr.wyloguj();
    dialog.clear();
    dialog.answer(u"GetPassword"_s, u"omega"_s);
    // A failed login ends the check: the first message is about the password, not about the
    // missing right.
    EXPECT_FALSE(usr.TU(3, false));
    EXPECT_EQ(dialog.calls(u"OK_Stop"_s).value(0).texts, QStringList{WrongPassword});
}

TEST_F(UsrTest, DatabaseErrorIsAFailedLoginWithItsOwnMessage)
{
    addStaff();
    ASSERT_TRUE(usr.logowanie_s(u"alfa"_s));
    // No connection has this name, so the query can't run. The same password worked just above,
    // which leaves the database as the only reason for failure.
    cfg.DB.BaseDataBase = u"brak-takiego-polaczenia"_s;

    EXPECT_FALSE(usr.logowanie_s(u"alfa"_s));
    EXPECT_FALSE(usr.CU.zalogowany);
    ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
    EXPECT_TRUE(dialog.lastCall().texts.value(0).startsWith(u"Nie udało się sprawdzić hasła w bazie danych"_s));

    // Through the prompt: the database's message, not a wrong password, and no second prompt.
    dialog.clear();
    // Auto-login is given the right password, so without the database error it would succeed and
    // no message would appear.
    usr.uset.autologowanie = true;
    writeSettings(AutoLoginPassword::section, AutoLoginPassword::key, ProtectedValue().protect(u"alfa"_s).text);
    EXPECT_FALSE(usr.logowanie(true));
    EXPECT_EQ(dialog.callCount(u"GetPassword"_s), 0);
    ASSERT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
    EXPECT_NE(dialog.lastCall().texts.value(0), WrongPassword);
    // The profile of the earlier successful login must not survive the failure.
    EXPECT_EQ(cfg.CS.profil_c_id, 0);
}
TEST_F(UsrTest, AutoLoginFailureIsFollowedByThePrompt)
{
    addStaff();
    // The setting alone does not start an auto-login; the argument of logowanie has to ask for it
    // too, as the last case shows.
    usr.uset.autologowanie = true;
    const QString autoBox = u"<b>Nieprawidłowe Hasło AutoLogowania</b>"_s;
    struct Case
    {
        const char *name;
        QString stored; // the settings value; null: none
        bool autoLoginOn;
        QString prompted; // null: no prompt expected
        bool loggedIn;
        // The expected OK_Stop texts in order. A failed auto-login gives two, the wrong password
        // and then the auto-login box, and a wrong typed password adds a third.
        QStringList messages;
    };
    const QString wrong = ProtectedValue().protect(u"zle"_s).text;
    const QString right = ProtectedValue().protect(u"ALFA"_s).text;
    const Case cases[] = {
        {"protected right password", right, true, {}, true, {}},
        {"protected wrong password, then the right one typed", wrong, true, u"alfa"_s, true,
         {WrongPassword, autoBox}},
        {"protected wrong password, then a wrong one typed", wrong, true, u"omega"_s, false,
         {WrongPassword, autoBox, WrongPassword}},
        {"older Base64 value", u"YWxmYQ=="_s, true, {}, true, {}},
        {"damaged Base64 is no password", u"YWxmYQ="_s, true, u"alfa"_s, true, {WrongPassword, autoBox}},
        {"not Base64 at all", u"ab!c"_s, true, u"alfa"_s, true, {WrongPassword, autoBox}},
        {"no value", {}, true, u"alfa"_s, true, {WrongPassword, autoBox}},
        {"auto-login not asked for: the prompt", right, false, u"alfa"_s, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(cfg.A.SetIniFile);
        // Null means no key at all, which is the "no value" case.
        if (!c.stored.isNull())
            writeSettings(AutoLoginPassword::section, AutoLoginPassword::key, c.stored);
        usr.wyloguj();
        dialog.clear();
        if (!c.prompted.isNull())
            dialog.answer(u"GetPassword"_s, c.prompted);

        EXPECT_EQ(usr.logowanie(c.autoLoginOn), c.loggedIn);
        EXPECT_EQ(usr.CU.zalogowany, c.loggedIn);
        QStringList shown;
        for (const ScriptedDialog::Call &call : dialog.calls(u"OK_Stop"_s))
            shown << call.texts.value(0).left(call.texts.value(0).startsWith(u"<b>"_s) ? autoBox.size() : -1);
        EXPECT_EQ(shown, c.messages);
        // A queued answer left over would mean that the expected prompt never opened.
        EXPECT_EQ(dialog.pendingAnswers(), 0);
    }
}

// The administration dialog is the gate's business: it checks no right itself.
class UsrLibraryTest : public UsrTest
{
protected:
    void SetUp() override
    {
        UsrTest::SetUp();
        addStaff();
        writeSettings(LoginSecrets::Section, LoginSecrets::SpecialKey, u"Spec-9"_s);
        takeLoginSecrets();
        TZR_Usr::Library library;
        // The parameters carry raw text pointers, so the texts are copied into QStrings during the
        // call. Afterwards the tests read only the numbers and flags of first and second. Slot 4
        // of the first set holds UTF-16, the other slots UTF-8.
        library.usersList = [this](std::int32_t *result, TDLL_DBHandle db, TDLL_ParamsEx p1, TDLL_ParamsEx p2) {
            ++listCalls;
            handle = QString::fromUtf8(db);
            first = p1;
            second = p2;
            firstTexts.clear();
            for (int i = 0; i <= 5; ++i)
                firstTexts << (i == 4 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(p1.s[4]))
                                      : QString::fromUtf8(p1.s[i]));
            secondTexts.clear();
            for (int i = 0; i <= 50; ++i)
                secondTexts << QString::fromUtf8(p2.s[i]);
            *result = TZR_Usr::UsersListDone;
        };
        usr.setLibrary(library);
        // The number is put into the caption to show which dictionary was asked for: w_sl of 7
        // gives "Wydziały 7".
        usr.setDictionaryCaptions([](int nr) {
            return TZR_Usr::DictionaryCaptions{u"Wydziały %1"_s.arg(nr), u"Wydział"_s, u"Kod"_s};
        });
        usr.uset.w_sl = 7;
        usr.uset.htmlInfo = u"<b>Użytkownicy</b>"_s;
        usr.uset.lu_max = 12;
        usr.uset.profil_pomocniczo = true;
    }

    int listCalls = 0;
    QString handle;
    TDLL_ParamsEx first;
    TDLL_ParamsEx second;
    QStringList firstTexts;
    QStringList secondTexts;
};

TEST_F(UsrLibraryTest, UsersListOpensOnlyForTheAdministrationRight)
{
    struct Case
    {
        const char *name;
        QString login; // null: nobody
        int adminRight;
        bool opens;
    };
    // With admin_right 0 even profile 1 is refused, so an unset right opens the window for nobody.
    // Right 2 opens it for Kowalski because his row holds it, restriction or not.
    const Case cases[] = {
        {"nobody logged in", {}, 3, false},
        {"holds the right", u"alfa"_s, 3, true},
        {"lacks the right", u"alfa"_s, 4, false},
        {"no right named: not even profile 1", u"eta"_s, 0, false},
        {"a restriction right held is still the named right", u"alfa"_s, 2, true},
        {"right number out of range", u"eta"_s, 31, false},
        {"special login holds every plain right", u"spec-9"_s, 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        usr.wyloguj();
        if (!c.login.isNull()) {
            ASSERT_TRUE(usr.logowanie_s(c.login));
        }
        // The right is read when the list is opened, so it can change after the login.
        usr.uset.admin_right = c.adminRight;
        dialog.clear();
        listCalls = 0;
        const qint32 result = usr.UsersList(u"Użytkownicy"_s, false);
        EXPECT_EQ(listCalls, c.opens ? 1 : 0);
        EXPECT_EQ(result, c.opens ? TZR_Usr::UsersListDone : 0);
        EXPECT_EQ(dialog.calls(u"OK_Stop"_s).size(), c.opens ? 0 : 1);
        if (!c.opens) {
            EXPECT_EQ(dialog.lastCall().texts, QStringList{NoRight});
        }
    }
}

TEST_F(UsrLibraryTest, UsersListHandsTheCatalogueAndTheAdministrator)
{
    ASSERT_TRUE(usr.logowanie_s(u"alfa"_s));
    usr.uset.admin_right = 3;
    ASSERT_EQ(usr.UsersList(u"Użytkownicy"_s, true), TZR_Usr::UsersListDone);
    EXPECT_EQ(handle, db.connectionName());
    // Slot 5 names the administrator, taken from the user logged in at the time of the call.
    EXPECT_EQ(firstTexts, (QStringList{u"Użytkownicy"_s, u"Wydziały 7"_s, u"Wydział"_s, u"Kod"_s,
                                      u"<b>Użytkownicy</b>"_s, u"Kowalski Jan"_s}));
    EXPECT_EQ(first.i[2], 7);
    EXPECT_TRUE(first.b[1]);
    EXPECT_EQ(first.c[0], 0xFFFFFF); // the house defaults under the named slots
    EXPECT_EQ(second.i[1], 12);
    EXPECT_EQ(second.i[2], 3);
    EXPECT_EQ(secondTexts.value(1), u"Prawo 1"_s);
    EXPECT_EQ(secondTexts.value(2), u"Blokada <2>"_s);
    EXPECT_EQ(secondTexts.value(30), u"Prawo 30"_s);
    // Profile names follow the 30 rights in the same array, at 30 plus the profile number: 31 is
    // Admin, 33 is Operator, and 34 stays empty because p_max is 3.
    EXPECT_EQ(secondTexts.value(31), u"Admin"_s);
    EXPECT_EQ(secondTexts.value(33), u"Operator"_s);
    EXPECT_EQ(secondTexts.value(34), QString());
    EXPECT_TRUE(second.b[2]);
    EXPECT_FALSE(second.b[3]);

    // A department dictionary number outside 1..50 names no dictionary.
    usr.uset.w_sl = 51;
    // The captions function would answer for 51 as well, so the empty texts show that the range is
    // checked before it is called.
    usr.UsersList(u"Użytkownicy"_s, true);
    EXPECT_EQ(firstTexts.mid(1, 3), (QStringList{QString(), QString(), QString()}));
}

TEST_F(UsrLibraryTest, RightsTestWindowOpensOnlyForProfileOneOrASpecialLogin)
{
    int opened = 0;
    // The window function is static, shared by every TZR_Usr, and this one refers to a local
    // variable. It is therefore removed at the end of the test, before that variable goes away.
    TZR_Usr::setTesterWindow([&opened](TZR_Usr &) { ++opened; });
    struct Case
    {
        const char *name;
        QString login;
        bool opens;
    };
    const Case cases[] = {
        {"nobody logged in", {}, false},
        {"profile 2", u"alfa"_s, false},
        {"no profile", u"eps"_s, false},
        {"profile 1", u"eta"_s, true},
        {"special login", u"spec-9"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        usr.wyloguj();
        if (!c.login.isNull()) {
            ASSERT_TRUE(usr.logowanie_s(c.login));
        }
        dialog.clear();
        opened = 0;
        usr.Tester();
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), c.opens ? 0 : 1);
    }
    TZR_Usr::setTesterWindow({});
}

TEST_F(UsrLibraryTest, PicksFillTheReturnedUser)
{
    QList<TDLL_Params> asked;
    QStringList conditions;
    TZR_Usr::Library library;
    library.userGet = [&](TDLL_USRR *r, TDLL_DBHandle, TDLL_Params p) {
        asked << p;
        conditions << QString::fromUtf8(p.s2) + u'|' + QString::fromUtf8(p.s3) + u'|' + QString::fromUtf8(p.s4);
        r->id = 5;
        r->txt1 = "Nowak";
        r->txt2 = "Anna";
        r->txt3 = "Nowak  Anna  Mistrz  Hala";
    };
    usr.setLibrary(library);
    EXPECT_EQ(usr.UserGet(u"Wybierz"_s, u"and profil=1"_s), 5);
    EXPECT_EQ(usr.RU.user, u"Nowak"_s);
    // Built from the first two returned texts with a single blank, while the full name is taken
    // over unchanged, double blanks included.
    EXPECT_EQ(usr.RU.user2, u"Nowak Anna"_s);
    EXPECT_EQ(usr.RU.usser_full, u"Nowak  Anna  Mistrz  Hala"_s);
    EXPECT_EQ(usr.UserGetDSQLS(u"Wybierz"_s, u"and profil=1"_s, u"and profil=2"_s, u"Wszyscy"_s), 5);
    ASSERT_EQ(asked.size(), 2);
    // Both picks go through the same library function; b1 tells it that the second condition and
    // its label are in use.
    EXPECT_FALSE(asked[0].b1);
    EXPECT_TRUE(asked[1].b1);
    EXPECT_EQ(conditions, (QStringList{u"and profil=1||"_s, u"and profil=1|and profil=2|Wszyscy"_s}));

    QString name;
    usr.GetUserNameOnID(ids.value(u"Lewandowski"_s), name);
    EXPECT_EQ(name, u"Lewandowski Jan"_s);
    EXPECT_EQ(usr.RU.funkcja, u"Mistrz"_s);
    // An unknown id has to empty the name and the returned user, or the data of Lewandowski from
    // the lookup above would pass for the answer.
    usr.GetUserNameOnID(99999, name);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(usr.RU.user2, QString());
    EXPECT_EQ(usr.RU.funkcja, QString());
}

} // namespace

// The ZR_USERS user dialogs through the built libQBN_Forms.so, as the program calls them: a user
// added through the administration list gets a hashed password, the pick list hands back the
// chosen user (nobody after OK on an empty list), the user card shows the photo, and the
// auto-login password is written only after OK. Every window is answered, under a deadline.
#include "forms/shell/qbnforms.h"

#include "framework/helpers/autologinpassword.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "tests/forms/modalanswerer.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

using formtest::clickNow;
using formtest::ModalAnswerer;
using formtest::named;

// Runs the clicks once the step has returned, so a window they open gets answered too.
void later(QWidget &form, std::function<void(QWidget &)> clicks)
{
    // The guarded pointer serves twice: as the timer's context it drops the call if the form dies
    // first, and the check inside covers the same case again before the clicks touch the widget.
    QPointer<QWidget> w = &form;
    QTimer::singleShot(0, w, [w, clicks] {
        if (w)
            clicks(*w);
    });
}

// Loads the library afresh for each test and resolves the two entry points that more than one
// helper or test may need; the card and auto-login tests look theirs up through the same handle.
class UsersLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here with a dlerror text rather than in the
        // middle of a dialog. RTLD_NODELETE keeps the library mapped after dlclose, so its code
        // addresses stay valid, and its static data carries over from one test to the next.
        handle = dlopen(QBN_FORMS_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(handle, nullptr) << dlerror();
        // The pointer type is taken from the header's declaration, so a changed signature there
        // reaches this call without a second edit.
        list = reinterpret_cast<decltype(ZDLLUSR_FL) *>(dlsym(handle, "ZDLLUSR_FL"));
        pick = reinterpret_cast<decltype(ZDLLUSR_GET) *>(dlsym(handle, "ZDLLUSR_GET"));
        ASSERT_TRUE(list && pick);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, so the handle may still be
        // null.
        if (handle)
            dlclose(handle);
    }

    TDLL_USRR runPick()
    {
        TDLL_Params p;
        p.s1 = "Wybierz";
        TDLL_USRR r;
        // Starts from -1 so that the 0 expected for an empty list can only come from the library.
        r.id = -1;
        // Held in a local because constData points into this buffer, which has to live until the
        // call returns.
        const QByteArray h = db.connectionName().toUtf8();
        pick(&r, h.constData(), p);
        return r;
    }

    // Built before SetUp and destroyed after TearDown. The tests count on zr_users having no rows
    // at the start.
    TestDatabase db;
    void *handle = nullptr;
    decltype(ZDLLUSR_FL) *list = nullptr;
    decltype(ZDLLUSR_GET) *pick = nullptr;
};

TEST_F(UsersLibrary, UserAddedThroughTheListLogsInWithAHashedPassword)
{
    // One step per window, in the order asserted below: the list, the edit card, then the password
    // window. The first two defer their clicks because another window follows from them.
    ModalAnswerer answers({
        [](QWidget &w) {
            later(w, [](QWidget &l) {
                clickNow(l, "XiButton1");
                l.close();
            });
        },
        [](QWidget &w) {
            named<QLineEdit>(w, "Edit1")->setText(u"Kowalski"_s);
            later(w, [](QWidget &e) {
                clickNow(e, "XiButton3");
                clickNow(e, "XiButton1");
            });
        },
        [](QWidget &w) {
            // The last step expects no further window, so it can click directly.
            named<QLineEdit>(w, "xiEdit1")->setText(u"sekret"_s);
            named<QLineEdit>(w, "xiEdit2")->setText(u"sekret"_s);
            clickNow(w, "XiButton1");
        },
    });
    TDLL_ParamsEx p1;
    TDLL_ParamsEx p2;
    p1.s[0] = "Użytkownicy";
    p2.i[2] = 1;
    // The new row must come back with this text in profiln, as the final check shows.
    p2.s[31] = "Operator";
    std::int32_t result = 0;
    const QByteArray h = db.connectionName().toUtf8();
    list(&result, h.constData(), p1, p2);
    EXPECT_EQ(result, 123456);
    EXPECT_EQ(answers.seen(), (QStringList{u"Z_DLL_USR_List"_s, u"Z_DLL_USR_List_Edit"_s, u"ZR_DLL_D_PASS_SET"_s}));
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"select pass, profiln from zr_users where nazwisko = 'Kowalski'"_s));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(StoredPassword::isHashed(q.value(0).toString().toLatin1()));
    // The password was typed as "sekret" yet is matched in capitals, so this also pins down that
    // letter case does not count at login.
    EXPECT_TRUE(StoredPassword::match(u"SEKRET"_s, q.value(0).toString().toLatin1()));
    EXPECT_EQ(q.value(1).toString(), u"Operator"_s);
}

TEST_F(UsersLibrary, PickHandsBackTheChosenUserAndNobodyFromAnEmptyList)
{
    {
        // The inner scope ends this answerer before the second one is created.
        ModalAnswerer answers({[](QWidget &w) { clickNow(w, "XiButton1"); }});
        const TDLL_USRR r = runPick();
        EXPECT_EQ(answers.seen(), QStringList{u"Z_DLL_USR_GET"_s});
        EXPECT_EQ(r.id, 0);
        EXPECT_STREQ(r.txt1, "");
        EXPECT_STREQ(r.txt3, "");
    }
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"insert into zr_users (nazwisko, imie, funkcja, wydzial, status) "
                       u"values ('Nowak', 'Jan', 'Operator', 'Prasy', 0)"_s))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(u"select id from zr_users"_s));
    ASSERT_TRUE(q.next());
    const int id = q.value(0).toInt();
    q.finish();
    // Stays at -1 if the step never ran, which tells that apart from an empty grid.
    int rows = -1;
    ModalAnswerer answers({[&rows](QWidget &w) {
        rows = named<QAbstractItemView>(w, "XDBGrid1")->model()->rowCount();
        clickNow(w, "XiButton1");
    }});
    const TDLL_USRR r = runPick();
    EXPECT_EQ(answers.seen(), QStringList{u"Z_DLL_USR_GET"_s});
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(r.id, id);
    EXPECT_STREQ(r.txt1, "Nowak");
    EXPECT_STREQ(r.txt2, "Jan");
    // The third text joins surname, first name, function and department with two spaces between
    // them.
    EXPECT_STREQ(r.txt3, "Nowak  Jan  Operator  Prasy");
}

// Closes whatever the library still shows after the deadline, so a window no step answers
// fails the test instead of hanging it.
class Deadline
{
public:
    explicit Deadline(int seconds)
    {
        m_timer.setSingleShot(true);
        // The timer fires from the event loop a modal window runs, so it works while the library
        // call is still blocking. The timer is a member, so the captured this cannot outlive its
        // object.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_passed = true;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    w->close();
        });
        m_timer.start(seconds * 1000);
    }
    bool passed() const { return m_passed; }

private:
    QTimer m_timer;
    bool m_passed = false;
};

TEST_F(UsersLibrary, CardShowsTheUserWithThePhotoAndNothingForAMissingOne)
{
    const auto card = reinterpret_cast<decltype(ZDLLUSR_UINFO) *>(dlsym(handle, "ZDLLUSR_UINFO"));
    ASSERT_NE(card, nullptr);
    QImage picture(30, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&out, "JPG"));
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"insert into zr_users (nazwisko, imie, funkcja, wydzial, status) "
                       u"values ('Nowak', 'Jan', 'Spawacz', 'Prasy', 0) returning id"_s))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    const int id = q.value(0).toInt();
    q.finish();
    ASSERT_TRUE(q.prepare(u"update zr_users set bl = ? where id = ?"_s));
    q.addBindValue(jpeg);
    q.addBindValue(id);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    const QByteArray h = db.connectionName().toUtf8();
    // The table holds one user, so id + 100 matches nobody: with id 1 the second round asks for
    // 101.
    for (const int asked : {id, id + 100}) {
        SCOPED_TRACE(asked);
        QString title;
        bool photo = false;
        const Deadline deadline(60);
        ModalAnswerer answers({[&](QWidget &w) {
            title = w.windowTitle();
            named(w, "HTMLabel1");
            later(w, [&](QWidget &shown) {
                photo = !named<QLabel>(shown, "Image1")->pixmap().isNull();
                clickNow(shown, "XiButton1");
            });
        }});
        card(h.constData(), asked);
        EXPECT_FALSE(deadline.passed());
        EXPECT_EQ(answers.seen(), QStringList{u"ZR_DLL_USR_USERINFO"_s});
        EXPECT_EQ(title, u"Info"_s);
        // Both rounds must open the same window with the same title; only the existing user yields
        // a picture.
        EXPECT_EQ(photo, asked == id);
    }
}

TEST_F(UsersLibrary, AutoLoginPasswordIsWrittenProtectedOnlyAfterOk)
{
    const auto setAutoLogin = reinterpret_cast<decltype(ZDLLUSER_AUTOLSET) *>(dlsym(handle, "ZDLLUSER_AUTOLSET"));
    ASSERT_NE(setAutoLogin, nullptr);
    TempFolder folder;
    // Set before the first call, so configuration looked up through this variable lands in the
    // temporary folder.
    ScopedEnv xdg{"XDG_CONFIG_HOME", folder.filePath(u"config"_s)};
    const QString iniPath = folder.filePath(u"ustawienia.ini"_s);
    const QByteArray path = iniPath.toUtf8();
    struct Case
    {
        const char *name;
        bool on;
        const char *button;
        QString typed;
        QString heading;
        QString after;
    };
    // The order matters, as both cases share one ini file: the cancel case types "inne" and must
    // still find the "Hasło Ł1" left by the first.
    const Case cases[] = {
        {"OK writes the typed text", true, "XiButton1", u"Hasło Ł1"_s, u"Autologowanie Załączone"_s, u"Hasło Ł1"_s},
        {"cancel keeps it", false, "XiButton2", u"inne"_s, u"Autologowanie Wyłączone"_s, u"Hasło Ł1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString heading;
        const Deadline deadline(60);
        ModalAnswerer answers({[&](QWidget &w) {
            heading = named<QLabel>(w, "Label1")->text();
            named<QLineEdit>(w, "Edit1")->setText(c.typed);
            clickNow(w, c.button);
        }});
        setAutoLogin(c.on, path.constData());
        EXPECT_FALSE(deadline.passed());
        EXPECT_EQ(answers.seen(), QStringList{u"ZR_DLL_USR_SETAUTOLOGIN"_s});
        EXPECT_EQ(heading, c.heading);
        // Opened after the call has returned, so it reads what the dialog left in the file.
        const TIniFile ini(iniPath);
        EXPECT_EQ(AutoLoginPassword().read(ini), c.after);
        // Reads the raw entry without decoding: the tail of the typed text must not show there,
        // though the line above gets the whole text back.
        EXPECT_FALSE(ini.ReadString(AutoLoginPassword::section, AutoLoginPassword::key, QString()).contains(u"Ł1"_s));
    }
}

} // namespace

// The rights editor over a fresh embedded database: how a stored rights string shows against
// the catalogue, what "OK" writes, the badge code's rules and a failed write.
#include "forms/users/rightscatalogue.h"
#include "forms/users/tz_dll_user_uprawnienia.h"
#include "framework/helpers/storedpassword.h"
#include "tests/forms/dict/dictfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

using namespace dicttest;
using namespace formtest;

namespace {

// A test stores a rights string, lets run() open the editor for the one person made in SetUp,
// works its widgets from a script and then reads the table with stored(). The catalogue is
// program-wide state, so SetUp rebuilds it for each test.
class RightsEditor : public DictDatabase
{
protected:
    void SetUp() override
    {
        // A reference to the shared catalogue, not a copy. It is emptied first so that nothing set
        // by an earlier test remains; the lists not filled here stay empty, which is why the
        // editor hides its third box.
        qbn::TSet_uprawnienia &cat = qbn::set_upr();
        cat = {};
        cat.max = 5;
        for (int k = 0; k < 5; ++k)
            cat.name[k] = u"Prawo %1"_s.arg(k + 1);
        // The quotes hold the blank inside the last entry, whereas the blanks in the next list
        // part its entries.
        cat.ccoma[0] = u"Operator,Brygadzista,\"Kierownik zmiany\""_s; // three entries
        cat.ccoma[1] = u"a b c d"_s; // four entries
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"insert into personel (nazwisko, imie, pass, zablokowany) values ('Nowak', 'Jan', 'Tajne', 0) returning id"_s));
        ASSERT_TRUE(q.next());
        person = q.value(0).toInt();
    }

    void storeKey(const QString &dkey, const QString &pass2 = QString())
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.prepare(u"insert into uprawnienia (idusera, dkey, pass2) values (?, ?, ?)"_s));
        q.addBindValue(person);
        q.addBindValue(dkey);
        q.addBindValue(pass2);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    QString stored(const char *columnName)
    {
        const QStringList v = column(u"select %1 from uprawnienia where idusera = %2"_s.arg(QLatin1String(columnName)).arg(person));
        return v.isEmpty() ? u"<none>"_s : v.first();
    }

    // Runs the editor with script; the tag it closed with.
    int run(const std::function<void(QDialog &)> &script, Driver &driver)
    {
        // Registered before the editor is shown: showModalTag returns only once the dialog has
        // closed, so the script is what has to close it.
        driver.on(u"Z_DLL_User_Uprawnienia"_s, script);
        auto running = driver.start();
        qbn::TZ_DLL_User_Uprawnienia form(db.connectionName(), person, u"Uprawnienia dla : Nowak Jan"_s);
        return form.showModalTag();
    }

    // One value per list item, past the catalogue too, so callers cut the result at 5.
    static QList<bool> ticks(QDialog &d)
    {
        QList<bool> out;
        auto *list = child<QListWidget>(d, "CheckListBox1");
        for (int i = 0; i < list->count(); ++i)
            out << (list->item(i)->checkState() == Qt::Checked);
        return out;
    }

    int person = 0;
};

TEST_F(RightsEditor, StoredStringShowsAgainstTheCatalogue)
{
    struct Case
    {
        const char *name;
        QString dkey;
        QList<bool> firstFive;
        int profil, option2;
    };
    // A '.' is a tick and a ',' is none; the digits after the 'x' choose the entries of the boxes.
    // In ".,.,." items 0, 2 and 4 are ticked. In "x3300" the first 3 is beyond a list of three
    // entries and gives 0, while the second 3 is the last of four. ".,.x5" ends before the place
    // of the digits, so both boxes show 0.
    const Case cases[] = {
        {"WholeString", u".,.,."_s + QString(25, u'.') + u"x3300"_s, {true, false, true, false, true}, 0, 3},
        {"ProfileIndexPastItsList", QString(30, u',') + u"x2100"_s, {false, false, false, false, false}, 2, 1},
        {"FiveCharacters", u".,.x5"_s, {true, false, true, false, false}, 0, 0},
        {"NoRow", QString(), {false, false, false, false, false}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery(db.db()).exec(u"delete from uprawnienia"_s);
        // A null key stands for a person with no rights row at all, not for an empty string in
        // one.
        if (!c.dkey.isNull())
            storeKey(c.dkey);
        Driver driver;
        run(
            [&](QDialog &d) {
                const QList<bool> t = ticks(d);
                ASSERT_EQ(t.size(), 30);
                EXPECT_EQ(t.mid(0, 5), c.firstFive);
                // Items past the catalogue start unticked and are named "Rezerwa".
                EXPECT_EQ(t.mid(5), QList<bool>(25, false));
                auto *list = child<QListWidget>(d, "CheckListBox1");
                EXPECT_EQ(list->item(4)->text(), u"Prawo 5"_s);
                EXPECT_EQ(list->item(5)->text(), u"Rezerwa"_s);
                EXPECT_EQ(list->height(), 420);
                EXPECT_EQ(child<QComboBox>(d, "ComboBox1")->currentIndex(), c.profil);
                EXPECT_EQ(child<QComboBox>(d, "ComboBox1")->itemText(2), u"Kierownik zmiany"_s);
                EXPECT_EQ(child<QComboBox>(d, "ComboBox2")->currentIndex(), c.option2);
                EXPECT_FALSE(child<QComboBox>(d, "ComboBox3")->isVisible());
                EXPECT_FALSE(child<QWidget>(d, "XiButton6")->isVisible()); // no INFO text
                click(d, "XiButton2");
            },
            driver);
    }
}

TEST_F(RightsEditor, OkWritesThirtyFiveCharactersAndTheBadgeCodeOnlyWhenTyped)
{
    // A stored string of two characters, so that the save has to bring it up to full length.
    storeKey(u".x"_s, u"STARY"_s);
    Driver driver;
    const int tag = run(
        [&](QDialog &d) {
            auto *list = child<QListWidget>(d, "CheckListBox1");
            list->item(0)->setCheckState(Qt::Unchecked);
            list->item(1)->setCheckState(Qt::Checked);
            list->item(29)->setCheckState(Qt::Checked); // a "Rezerwa" item
            child<QComboBox>(d, "ComboBox1")->setCurrentIndex(2);
            child<QComboBox>(d, "ComboBox2")->setCurrentIndex(3);
            click(d, "XiButton1");
        },
        driver);
    EXPECT_EQ(tag, qbn::TagDialog::TagOk);
    // Item 0 was unticked, item 1 ticked, items 2 to 28 are the 27 commas and item 29 was ticked:
    // 30 marks. Then come the 'x', the box indexes 2 and 3, and two zeros, 35 characters in all.
    EXPECT_EQ(stored("dkey"), u",."_s + QString(27, u',') + u".x2300"_s);
    // Nothing was typed in the badge field, so the old code stays as it was, still in plain form.
    EXPECT_EQ(stored("pass2"), u"STARY"_s);

    Driver second;
    run(
        [&](QDialog &d) {
            child<QLineEdit>(d, "Edit1")->setText(u"kod-77"_s);
            click(d, "XiButton1");
        },
        second);
    EXPECT_TRUE(StoredPassword::match(u"KOD-77"_s, stored("pass2").toLatin1()));
    // The second OK wrote the rights again along with the code; the length must hold on a full
    // string too.
    EXPECT_EQ(stored("dkey").size(), 35);
}

TEST_F(RightsEditor, BadgeCodeInUseIsRefusedWithoutNamingAnybody)
{
    // The person's own password is a login too: a badge equal to it would be ambiguous.
    for (const QString &badge : {u"tajne"_s, u"TAJNE"_s}) {
        SCOPED_TRACE(badge.toStdString());
        Driver driver;
        bool stillOpen = false;
        run(
            [&](QDialog &d) {
                child<QLineEdit>(d, "Edit1")->setText(badge);
                click(d, "XiButton1");
                // Read before the cancel, which closes the dialog and would hide whether OK had
                // left it open.
                stillOpen = d.isVisible();
                click(d, "XiButton2");
            },
            driver);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(driver.messages, QStringList{u"Tego hasła nie można użyć. Podaj inne hasło.  "_s});
        // No row may exist: the badge code is refused before the rights are written, so the save
        // is dropped as a whole.
        EXPECT_EQ(stored("dkey"), u"<none>"_s);
    }
}

TEST_F(RightsEditor, BadgeCodeIsTakenAsTheLoginTakesItAndNeverShown)
{
    // The logins drop leading blanks: the editor checks and stores what they will compare.
    struct Case
    {
        const char *name;
        QString typed;
        QStringList messages;
        bool closed;
        QString matches; // what the stored badge code must match; empty: still the old code
    };
    // "  tajne" becomes the person's own password and is refused; three blanks become empty and
    // count as nothing typed, so OK closes and the old code stays; "  kod-5" is stored without its
    // blanks.
    const Case cases[] = {
        {"blanks before the person's own password", u"  tajne"_s, {u"Tego hasła nie można użyć. Podaj inne hasło.  "_s},
         false, QString()},
        {"blanks only are no new code", u"   "_s, {}, true, QString()},
        {"blanks before a free code", u"  kod-5"_s, {}, true, u"KOD-5"_s},
    };
    storeKey(u".x"_s, u"STARY"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery reset(db.db());
        // The code is put back before each case, so that one which replaces it cannot affect the
        // next.
        ASSERT_TRUE(reset.exec(u"update uprawnienia set pass2 = 'STARY' where idusera = %1"_s.arg(person)));
        Driver driver;
        bool masked = false;
        const int tag = run(
            [&](QDialog &d) {
                auto *edit = child<QLineEdit>(d, "Edit1");
                masked = edit->echoMode() == QLineEdit::Password;
                edit->setText(c.typed);
                click(d, "XiButton1");
                // A refused code leaves the editor open, and run() would not return without this
                // cancel; an accepted one has closed it already.
                if (d.isVisible())
                    click(d, "XiButton2");
            },
            driver);
        EXPECT_TRUE(masked);
        EXPECT_EQ(driver.messages, c.messages);
        EXPECT_EQ(tag == qbn::TagDialog::TagOk, c.closed);
        if (c.matches.isEmpty())
            EXPECT_EQ(stored("pass2"), u"STARY"_s);
        else
            EXPECT_TRUE(StoredPassword::match(c.matches, stored("pass2").toLatin1())) << stored("pass2").toStdString();
    }
}

TEST_F(RightsEditor, FailedWriteIsShownAndTheEditorStaysOpen)
{
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"create exception e_odmowa 'zapis odrzucony'"_s));
    // The person has no rights row here, so it is the insert that the trigger refuses.
    ASSERT_TRUE(q.exec(u"create trigger t_odmowa for uprawnienia before insert or update as begin exception e_odmowa; end"_s));
    Driver driver;
    bool stillOpen = false;
    const int tag = run(
        [&](QDialog &d) {
            click(d, "XiButton1");
            stillOpen = d.isVisible();
            click(d, "XiButton2");
        },
        driver);
    EXPECT_TRUE(stillOpen);
    // The tag comes from the cancel that followed, so the failed OK did not count as a save.
    EXPECT_EQ(tag, qbn::TagDialog::TagCancel);
    ASSERT_EQ(driver.messages.size(), 1);
    EXPECT_TRUE(driver.messages.first().contains(u"zapis odrzucony"_s)) << driver.messages.first().toStdString();
}

TEST_F(RightsEditor, SetClearCopyAndPasteTouchOnlyTheCatalogueRights)
{
    // The dots after the fifth mark are ticks for rights the catalogue does not have.
    storeKey(u",.,.,"_s + QString(25, u'.') + u"x0000"_s);
    Driver driver;
    run(
        [&](QDialog &d) {
            // Rights past the catalogue start unticked whatever is stored; a tick there is the
            // user's own and the bulk commands leave it alone.
            EXPECT_EQ(ticks(d).mid(5), QList<bool>(25, false));
            child<QListWidget>(d, "CheckListBox1")->item(9)->setCheckState(Qt::Checked);
            QList<bool> rest(25, false);
            // Item 9 is the fifth past the catalogue, 9 - 5 = 4, hence index 4 here.
            rest[4] = true;
            click(d, "XiButton4"); // ustaw wszystkie
            EXPECT_EQ(ticks(d).mid(0, 5), QList<bool>(5, true));
            EXPECT_EQ(ticks(d).mid(5), rest);
            click(d, "XiButton3"); // skasuj wszystkie
            EXPECT_EQ(ticks(d).mid(0, 5), QList<bool>(5, false));
            EXPECT_EQ(ticks(d).mid(5), rest);
            auto *list = child<QListWidget>(d, "CheckListBox1");
            list->item(1)->setCheckState(Qt::Checked);
            list->item(3)->setCheckState(Qt::Checked);
            // Copies the ticks on items 1 and 3. The editor is then cancelled, so the next one can
            // get them only from the copy and not from a save.
            d.findChild<QAction *>(u"Kopiuj"_s)->trigger();
            click(d, "XiButton2");
        },
        driver);
    Driver second;
    run(
        [&](QDialog &d) {
            // The stored string ",.,.," ticks items 1 and 3 as well, the same as the copy. Without
            // clearing them first, the paste would show nothing.
            click(d, "XiButton3");
            d.findChild<QAction *>(u"Wpisz"_s)->trigger();
            EXPECT_EQ(ticks(d).mid(0, 5), (QList<bool>{false, true, false, true, false}));
            click(d, "XiButton2");
        },
        second);
}

} // namespace

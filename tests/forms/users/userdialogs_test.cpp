// The ZR_USERS user dialogs driven through their exports over a fresh embedded database: the
// administration list's filters and orders, the editor's add, edit and clone with their password
// rules and log row, failed saves that keep the editor open, the photo checks, the pick list, the
// user card and the auto-login password.
#include "forms/shell/qbnforms.h"

#include "framework/helpers/autologinpassword.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"
#include "tests/forms/dict/dictfixture.h"
#include "tests/forms/users/peoplegrid.h"
#include "tests/support/scopedenv.h"
#include "tests/support/tempfolder.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRandomGenerator>

using namespace dicttest;
using namespace formtest;
using peopletest::surnames;

namespace {

// Encodes in memory: the buffer writes straight into the array that is returned. The quality can
// be raised to 100 where a test needs a large file.
QByteArray jpegOf(const QImage &image, int quality = 80)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&out, "JPG", quality));
    return bytes;
}

// A single colour compresses to a small file; noise hardly compresses, which is how a test gets
// past the size limit with moderate dimensions.
QImage picture(int width, int height, bool noise = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (noise) {
        // A fixed seed gives the same pixels in each run, so the size of the encoded file does not
        // vary by chance.
        QRandomGenerator random(7);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    return image;
}

// A test adds rows with addUser, registers a script for each dialog it expects, and starts the
// chain through an exported function such as ZDLLUSR_FL. That call blocks while the dialogs are
// open, so the checks on the table and on the collected messages come after it returns.
class UserDialogs : public DictDatabase
{
protected:
    // Filled in order of declaration as User{surname, first name, ...}, so moving a member changes
    // what the tests pass. Status 0 is listed from the start; rows with 1 or 2 appear once the
    // list's CheckBox1 is unticked. The badge code, passa, is null unless given.
    struct User
    {
        QString nazwisko;
        QString imie = u"Jan"_s;
        QString funkcja = u"Operator"_s;
        QString wydzial = u"Montaż"_s;
        int status = 0;
        QVariant pass = u"x"_s;
        QVariant passa = QVariant(QMetaType(QMetaType::QString));
        int wId = 0;
    };

    // The values written into the SQL are relied on by the tests: profile 1 named "Kierownik" is
    // what the editor shows, and u3 = 1 is the third right, ticked.
    int addUser(const User &u)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into zr_users (nazwisko, imie, funkcja, wydzial, status, pass, passa, w_id, "
                              u"profil, profiln, k1, opis, u3) values (?, ?, ?, ?, ?, ?, ?, ?, 1, 'Kierownik', "
                              u"'tel. 1', 'uwagi', 1) returning id"_s));
        // The order must follow the column list above, because the values are bound by position.
        for (const QVariant &v : {QVariant(u.nazwisko), QVariant(u.imie), QVariant(u.funkcja), QVariant(u.wydzial),
                                  QVariant(u.status), u.pass, u.passa, QVariant(u.wId)})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : 0;
    }
    int addUser(const QString &nazwisko) { return addUser(User{nazwisko}); }

    QVariant value(const QString &sql)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Opens the administration list with the texts the tests expect to find again. The result
    // starts at -1, so a check of it shows that the export wrote its own value.
    std::int32_t runFL(Driver &driver)
    {
        auto running = driver.start();
        TDLL_ParamsEx p1;
        TDLL_ParamsEx p2;
        p1.s[0] = "Użytkownicy systemu";
        // Slot 1 becomes the title of the department dictionary.
        p1.s[1] = "Wydziały";
        p1.s[2] = "Wydział";
        p1.s[3] = "Kod";
        // The acting administrator's name, which turns up in the log rows.
        p1.s[5] = "Anna Admin";
        // The same dictionary number the tests pass to insertDict; with a different one the
        // department picks would find no entries.
        p1.i[2] = 12;
        p2.i[1] = 3;
        p2.i[2] = 3;
        // Slots 1 to 30 name the rights and 31 to 33 the profiles. Rights 4 to 29 are left without
        // a name on purpose: their items must still be there, with empty texts.
        p2.s[1] = "Prawo pierwsze";
        p2.s[2] = "Prawo drugie";
        p2.s[3] = "Prawo trzecie";
        p2.s[30] = "Prawo ostatnie";
        p2.s[31] = "Operator";
        p2.s[32] = "Kierownik";
        p2.s[33] = "Administrator";
        // Marks the second right, which the editor then draws in red.
        p2.b[2] = true;
        std::int32_t r = -1;
        // Kept in a variable so that the pointer handed to the export stays valid until the call
        // returns.
        const QByteArray h = handle();
        ZDLLUSR_FL(&r, h.constData(), p1, p2);
        return r;
    }

    // The column is found by its name, so the result does not depend on the order of the grid's
    // columns.
    static int currentId(QDialog &d)
    {
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        const int col = grid->properties().columnIndex(u"id"_s);
        return grid->model()->index(grid->currentIndex().row(), col).data().toInt();
    }

    // The search does not stop at the first hit: with two equal surnames the later row ends up
    // current, and with none the current row stays. Tests that reuse a surname therefore delete
    // the old row first.
    static void selectRow(QDialog &d, const QString &surname)
    {
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        const int col = grid->properties().columnIndex(u"nazwisko"_s);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, col).data().toString() == surname)
                grid->setCurrentIndex(grid->model()->index(row, col));
    }

    // Puts the same text in both fields and confirms. The script holds its own copy of the text,
    // because it runs later, when the dialog opens.
    static void setPassword(Driver &driver, const QString &text)
    {
        driver.on(u"ZR_DLL_D_PASS_SET"_s, [text](QDialog &d) {
            child<QLineEdit>(d, "xiEdit1")->setText(text);
            child<QLineEdit>(d, "xiEdit2")->setText(text);
            click(d, "XiButton1");
        });
    }

    // The list opens the editor with `button` on `surname`'s row (none: the current row).
    static void listOpens(Driver &driver, const char *button, const QString &surname = QString(),
                          std::function<void(QDialog &)> after = {})
    {
        // The click returns once the editor has closed again, so "after" sees the list as it is
        // after the save. The arguments are captured by copy because the script outlives this
        // call.
        driver.on(u"Z_DLL_USR_List"_s, [=](QDialog &d) {
            if (!surname.isEmpty())
                selectRow(d, surname);
            click(d, button);
            if (after)
                after(d);
        });
    }

    void pickFile(Driver &driver, const QString &path)
    {
        // The cast checks that the dialog is Qt's own file dialog, the kind a script can give a
        // path to.
        driver.on(u"OpenPictureDialog1"_s, [path](QDialog &d) {
            auto *open = qobject_cast<QFileDialog *>(&d);
            ASSERT_NE(open, nullptr);
            open->selectFile(path);
            d.accept();
        });
    }

    TempFolder folder;
};

TEST_F(UserDialogs, ListOrdersTheWorkingFilterAndTheDepartmentFilter)
{
    // Three users have status 0 and the last two do not. One department is written "montaż" in
    // small letters, so the department filter must ignore case to find that user. The surnames
    // need Polish order, with Ł between L and Z.
    addUser(User{u"Łoś"_s, u"Anna"_s, u"Spawacz"_s, u"montaż"_s});
    addUser(User{u"Zięba"_s, u"Piotr"_s, u"Operator"_s, u"Akumulatory"_s});
    addUser(User{u"Lis"_s, u"Ewa"_s, u"Operator"_s, u"Montaż"_s});
    addUser(User{u"Ćma"_s, u"Jan"_s, u"Spawacz"_s, u"Akumulatory"_s, 1});
    addUser(User{u"Żak"_s, u"Jan"_s, u"Brygadzista"_s, u"Montaż"_s, 2});
    insertDict(12, u"M"_s, u"Montaż"_s);
    insertDict(12, u"A"_s, u"Akumulatory"_s);
    Driver driver;
    std::map<int, QStringList> byOrder;
    QStringList everyStatus, montaz, cleared;
    QString title;
    // Opened by the filter's first button. It picks the department by its text, so the order of
    // the dictionary rows does not matter.
    driver.on(u"ZR_DIC_F1"_s, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"Wydziały"_s);
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        const int col = grid->properties().columnIndex(u"fraza"_s);
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, col).data().toString() == u"Montaż"_s)
                grid->setCurrentIndex(grid->model()->index(row, col));
        click(d, "XiButton1");
    });
    driver.on(u"Z_DLL_USR_List"_s, [&](QDialog &d) {
        title = d.windowTitle();
        EXPECT_EQ(d.size(), formtest::shownSize(d, QSize(856, 671)));
        auto *combo = child<QComboBox>(d, "ComboBox1");
        for (int order : {0, 1, 2, 3}) {
            combo->setCurrentIndex(order);
            byOrder[order] = surnames(d);
        }
        combo->setCurrentIndex(0);
        // Unticked before the department filter is used, so the two filters are also seen working
        // together.
        child<QCheckBox>(d, "CheckBox1")->setChecked(false);
        everyStatus = surnames(d);
        auto *filter = child<qbn::TMultiFiltr>(d, "MultiFiltr1");
        // The click opens the dictionary and comes back when a department has been picked, so the
        // list read next is already filtered.
        QTest::mouseClick(filter->Fbutton1(), Qt::LeftButton);
        montaz = surnames(d);
        // The second button takes the department away again; the status choice must survive that.
        QTest::mouseClick(filter->Fbutton2(), Qt::LeftButton);
        cleared = surnames(d);
    });
    EXPECT_EQ(runFL(driver), 123456);
    EXPECT_EQ(title, u"Użytkownicy systemu"_s);
    // The four orders in turn: by surname; by department, then surname; by function, then surname;
    // and in the order the rows were added.
    EXPECT_EQ(byOrder[0], (QStringList{u"Lis"_s, u"Łoś"_s, u"Zięba"_s}));
    EXPECT_EQ(byOrder[1], (QStringList{u"Zięba"_s, u"Lis"_s, u"Łoś"_s}));
    EXPECT_EQ(byOrder[2], (QStringList{u"Lis"_s, u"Zięba"_s, u"Łoś"_s}));
    EXPECT_EQ(byOrder[3], (QStringList{u"Łoś"_s, u"Zięba"_s, u"Lis"_s}));
    EXPECT_EQ(everyStatus, (QStringList{u"Ćma"_s, u"Lis"_s, u"Łoś"_s, u"Zięba"_s, u"Żak"_s}));
    // The user with status 2 is included because the status filter is off, and the one with the
    // small "montaż" because case is ignored.
    EXPECT_EQ(montaz, (QStringList{u"Lis"_s, u"Łoś"_s, u"Żak"_s}));
    EXPECT_EQ(cleared, everyStatus);
    EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(u'|').toStdString();
}

TEST_F(UserDialogs, AddedUserHasEveryFieldAHashedPasswordAndTheListMovesToIt)
{
    // One surname sorts before the new one and one after it, so the list cannot end up on the new
    // row by staying at either end.
    addUser(u"Adamski"_s);
    addUser(u"Zawada"_s);
    const qint64 dept = insertDict(12, u"K"_s, u"Kontrola"_s);
    Driver driver;
    setPassword(driver, u"nowe hasło"_s);
    // The dictionary holds one entry here, so confirming at once picks it.
    driver.on(u"ZR_DIC_F1"_s, [](QDialog &d) { click(d, "XiButton1"); });
    QString heading, before, after;
    QStringList rights;
    bool secondInRed = false;
    driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"Edycja danych użytkownika"_s);
        EXPECT_EQ(d.size(), formtest::shownSize(d, QSize(924, 547)));
        heading = child<QLabel>(d, "LabelMode")->text();
        before = child<QLabel>(d, "PassDisplay")->text();
        auto *list = child<QListWidget>(d, "CheckListBox1");
        for (int k = 0; k < list->count(); ++k)
            rights << list->item(k)->text();
        secondInRed = list->item(1)->foreground().color() == Qt::red;
        // The first and the last right are ticked, which shows that the items map to the columns
        // from u1 to u30 without a shift.
        list->item(0)->setCheckState(Qt::Checked);
        list->item(29)->setCheckState(Qt::Checked);
        child<QLineEdit>(d, "Edit1")->setText(u"Kowalski"_s);
        child<QLineEdit>(d, "Edit2")->setText(u"Adam"_s);
        child<QLineEdit>(d, "Edit3")->setText(u"Kontroler"_s);
        // Chooses status 1, the one the test later finds in the status column.
        child<qbn::TMultiEdit>(d, "MultiEdit1")->SetIDSList(1);
        child<QLineEdit>(d, "Edit5")->setText(u"tel. 5"_s);
        child<QLineEdit>(d, "Edit6")->setText(u"pok. 6"_s);
        child<QPlainTextEdit>(d, "Memo1")->setPlainText(u"nowy"_s);
        child<QComboBox>(d, "ComboBox1")->setCurrentIndex(2);
        child<QLineEdit>(d, "Edit7")->setText(u"BADGE-7"_s);
        click(d, "XiButton5");
        click(d, "XiButton3");
        // Read after the password dialog has closed: the display changes from the "not defined"
        // text to a row of # signs.
        after = child<QLabel>(d, "PassDisplay")->text();
        click(d, "XiButton1");
    });
    int listedAt = 0;
    driver.on(u"Z_DLL_USR_List"_s, [&](QDialog &d) {
        // Must come before the add: with the box ticked the saved user would not be listed, and
        // the list could not move to it.
        child<QCheckBox>(d, "CheckBox1")->setChecked(false); // the new user is blocked
        click(d, "XiButton1");
        listedAt = currentId(d);
    });
    runFL(driver);
    EXPECT_EQ(heading, u"Dodaj nowego użytkownika"_s);
    EXPECT_EQ(before, u"hasło niezdefiniowane !!"_s);
    EXPECT_EQ(after, QString(10, u'#'));
    ASSERT_EQ(rights.size(), 30);
    EXPECT_EQ(rights[0], u"Prawo pierwsze"_s);
    // Items without a name keep their place as empty rows, so the 30 positions stay fixed.
    EXPECT_EQ(rights[3], QString());
    EXPECT_EQ(rights[29], u"Prawo ostatnie"_s);
    EXPECT_TRUE(secondInRed);
    EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(u'|').toStdString();

    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"select id, profil, profiln, imie, funkcja, wydzial, w_id, status, k1, k2, opis, u1, u2, u30, "
                       u"pass, passa from zr_users where nazwisko = 'Kowalski'"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(listedAt, q.value(0).toInt());
    // The profile is stored twice: as an index counted from 0 and as the name shown for it, so
    // entry 2 is the third name given by the caller.
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toString(), u"Administrator"_s);
    EXPECT_EQ(q.value(3).toString(), u"Adam"_s);
    EXPECT_EQ(q.value(4).toString(), u"Kontroler"_s);
    EXPECT_EQ(q.value(5).toString(), u"Kontrola"_s);
    // The department's text is stored along with the id of its dictionary row.
    EXPECT_EQ(q.value(6).toLongLong(), dept);
    EXPECT_EQ(q.value(7).toInt(), 1);
    EXPECT_EQ(q.value(8).toString(), u"tel. 5"_s);
    EXPECT_EQ(q.value(9).toString(), u"pok. 6"_s);
    EXPECT_EQ(q.value(10).toString(), u"nowy"_s);
    EXPECT_EQ(q.value(11).toInt(), 1);
    EXPECT_EQ(q.value(12).toInt(), 0);
    EXPECT_EQ(q.value(13).toInt(), 1);
    EXPECT_TRUE(StoredPassword::isHashed(q.value(14).toString().toLatin1()));
    // The capital Ł has to match the small one, so ignoring case must work beyond the plain Latin
    // letters.
    EXPECT_TRUE(StoredPassword::match(u"NOWE HASŁO"_s, q.value(14).toString().toLatin1()));
    EXPECT_TRUE(StoredPassword::match(u"badge-7"_s, q.value(15).toString().toLatin1()));
}

TEST_F(UserDialogs, EditingKeepsStoredPasswordsAndTheDepartmentIdByteForByte)
{
    // The leading blank, the mixed case and the Polish letters would betray trimming, folding or
    // hashing. 33 is a department id with no dictionary entry behind it, so looking the text up
    // again would lose it.
    const int id = addUser(User{u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, 0, u" Stare Hasło"_s, u"KOD Ś"_s, 33});
    Driver driver;
    QString heading, shown;
    driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
        heading = child<QLabel>(d, "LabelMode")->text();
        shown = child<QLabel>(d, "PassDisplay")->text();
        EXPECT_EQ(child<QLineEdit>(d, "Edit7")->text(), QString()) << "a stored badge code is never shown";
        EXPECT_EQ(child<QComboBox>(d, "ComboBox1")->currentText(), u"Kierownik"_s);
        // Item 2 is the third right, set by addUser.
        EXPECT_EQ(child<QListWidget>(d, "CheckListBox1")->item(2)->checkState(), Qt::Checked);
        child<QLineEdit>(d, "Edit2")->setText(u"Janusz"_s);
        click(d, "XiButton1");
    });
    listOpens(driver, "XiButton2");
    runFL(driver);
    EXPECT_EQ(heading, u"Edytuj użytkownika"_s);
    EXPECT_FALSE(shown.isEmpty());
    // Whatever its length, the text may hold nothing but # signs, so the stored password does not
    // show.
    EXPECT_EQ(shown, QString(shown.size(), u'#'));
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"select pass, passa, w_id, imie, wydzial from zr_users where id = %1"_s.arg(id)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().toUtf8(), u" Stare Hasło"_s.toUtf8());
    EXPECT_EQ(q.value(1).toString().toUtf8(), u"KOD Ś"_s.toUtf8());
    EXPECT_EQ(q.value(2).toInt(), 33);
    EXPECT_EQ(q.value(3).toString(), u"Janusz"_s);
    EXPECT_EQ(q.value(4).toString(), u"Prasy"_s);
}

TEST_F(UserDialogs, ProfileTheProgramNoLongerListsIsKept)
{
    const int id = addUser(User{u"Nowak"_s});
    QSqlQuery q(db.db());
    // The caller lists three profiles, so 7 has no entry in the box.
    ASSERT_TRUE(q.exec(u"update zr_users set profil = 7, profiln = 'Dawny' where id = %1"_s.arg(id)));
    Driver driver;
    int shownIndex = 0;
    driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
        shownIndex = child<QComboBox>(d, "ComboBox1")->currentIndex();
        click(d, "XiButton1");
    });
    listOpens(driver, "XiButton2");
    runFL(driver);
    // The box shows no choice instead of falling back to the first entry; saving in that state
    // must write the old number and name back.
    EXPECT_EQ(shownIndex, -1);
    EXPECT_EQ(column(u"select profil || '|' || profiln from zr_users"_s), QStringList{u"7|Dawny"_s});
}

TEST_F(UserDialogs, CloneCopiesEverythingButThePasswords)
{
    // The source has a password, a badge code and a department id; the first two must not reach
    // the copy, the third must.
    const int source = addUser(User{u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, 0, u"haslo"_s, u"kod"_s, 33});
    const QByteArray photo = jpegOf(picture(40, 50));
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.prepare(u"update zr_users set bl = ? where id = ?"_s));
    q.addBindValue(photo);
    q.addBindValue(source);
    ASSERT_TRUE(q.exec());
    Driver driver;
    setPassword(driver, u"klon"_s);
    QString heading, shown;
    bool photoShown = false;
    driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
        heading = child<QLabel>(d, "LabelMode")->text();
        shown = child<QLabel>(d, "PassDisplay")->text();
        photoShown = !child<QLabel>(d, "Image1")->pixmap().isNull();
        // The first OK is expected to fail with a message and leave the editor open. The password
        // is then set and the second OK saves.
        click(d, "XiButton1"); // no password yet
        click(d, "XiButton3");
        click(d, "XiButton1");
    });
    int listedAt = 0;
    listOpens(driver, "XiButton3", QString(), [&](QDialog &d) { listedAt = currentId(d); });
    runFL(driver);
    EXPECT_EQ(heading, u"Klonuj użytkownika"_s);
    EXPECT_EQ(shown, u"hasło niezdefiniowane !!"_s);
    EXPECT_TRUE(photoShown);
    EXPECT_EQ(driver.messages, QStringList{u"Nie podano hasła !"_s});
    // Leaves out the source, so the one remaining row is the clone.
    ASSERT_TRUE(q.exec(u"select id, nazwisko, wydzial, w_id, profil, u3, passa, bl, pass from zr_users where id <> %1"_s
                           .arg(source)));
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), source);
    EXPECT_EQ(listedAt, q.value(0).toInt());
    EXPECT_EQ(q.value(1).toString(), u"Nowak"_s);
    EXPECT_EQ(q.value(2).toString(), u"Prasy"_s);
    EXPECT_EQ(q.value(3).toInt(), 33);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), 1);
    // A badge code may belong to one person only, so the clone starts without one.
    EXPECT_EQ(q.value(6).toString(), QString());
    // The photo is carried over as it is, not encoded again.
    EXPECT_EQ(q.value(7).toByteArray(), photo);
    EXPECT_TRUE(StoredPassword::match(u"KLON"_s, q.value(8).toString().toLatin1()));
}

TEST_F(UserDialogs, EditorRefusesMissingAndTakenPasswordsAndLogsTheRefusals)
{
    // One value is hashed and one plain, so the refusals below cover both stored forms.
    addUser(User{u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, 0, QString::fromLatin1(StoredPassword::make(u"zajete"_s)),
                 u"KOD-9"_s});
    Driver driver;
    bool openAfterChecks = false;
    int step = 0;
    driver.on(u"ZR_DLL_D_PASS_SET"_s, [&](QDialog &d) {
        // The dialog opens twice: first with the other user's badge code in small letters, then
        // with a free password.
        const QString text = ++step == 1 ? u"kod-9"_s : u"wolne"_s;
        child<QLineEdit>(d, "xiEdit1")->setText(text);
        child<QLineEdit>(d, "xiEdit2")->setText(text);
        click(d, "XiButton1");
    });
    driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
        click(d, "XiButton1"); // no surname
        child<QLineEdit>(d, "Edit1")->setText(u"Kowalski"_s);
        click(d, "XiButton1"); // no password
        click(d, "XiButton3"); // somebody's badge code as the password
        click(d, "XiButton1"); // still no password
        click(d, "XiButton3"); // a free one
        // The check runs across the two kinds: a badge code may not equal somebody's password,
        // whatever its case.
        child<QLineEdit>(d, "Edit7")->setText(u"ZAJETE"_s);
        click(d, "XiButton1"); // somebody's password as the badge code
        openAfterChecks = d.isVisible();
        click(d, "XiButton2");
    });
    listOpens(driver, "XiButton1");
    runFL(driver);
    EXPECT_TRUE(openAfterChecks);
    // Five refused steps give five messages, in the order of the clicks. The refused password was
    // not taken over, which is why the missing password is reported a second time.
    EXPECT_EQ(driver.messages,
              (QStringList{u"Pole nazwisko nie może być puste"_s, u"Nie podano hasła !"_s,
                           u"Tego hasła nie można użyć. Podaj inne hasło.  "_s, u"Nie podano hasła !"_s,
                           u"Tego hasła nie można użyć. Podaj inne hasło.  "_s}));
    EXPECT_EQ(column(u"select count(*) from zr_users"_s).value(0), u"1"_s);
    // The two refusals for a value in use are logged; the missing surname and password are not.
    // The row has no id yet, so the text says "nowy wiersz" instead of a number.
    EXPECT_EQ(column(u"select usr || '|' || ev from log1 order by id"_s),
              (QStringList{u"Anna Admin|Odrzucone hasło (już używane): ZR_USERS nowy wiersz"_s,
                           u"Anna Admin|Odrzucone hasło (już używane): ZR_USERS nowy wiersz"_s}));
}

TEST_F(UserDialogs, NewPasswordsAreCheckedAndStoredAsTheLoginWillCompareThem)
{
    // The logins drop leading blanks, so the editor must too, before the check and the hash.
    const QString taken = u"Tego hasła nie można użyć. Podaj inne hasło.  "_s;
    struct Case
    {
        const char *name;
        QString password;
        QString badge;
        QStringList messages;
        QString passMatches; // what the added user's PASS and PASSA must match; empty: nobody added
        QString passaMatches;
    };
    // In the first case the password is refused and so still missing at OK, which makes two
    // messages. In the third the password is free but the badge code is not, and nobody is added.
    // A badge code of blanks alone counts as none, and the user is saved without one.
    const Case cases[] = {
        {"blanks before a password in use", u"  zajete"_s, QString(), {taken, u"Nie podano hasła !"_s}, QString(), QString()},
        {"blanks only are no password", u"   "_s, QString(), {u"Nie podano hasła !"_s}, QString(), QString()},
        {"blanks before a badge code in use", u" wolne"_s, u"  kod-9"_s, {taken}, QString(), QString()},
        {"blanks only are no badge code", u" wolne"_s, u"   "_s, {}, u"WOLNE"_s, QString()},
        {"blanks before free ones", u" wolne"_s, u"  nowy-kod"_s, {}, u"WOLNE"_s, u"NOWY-KOD"_s},
    };
    addUser(User{u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, 0, QString::fromLatin1(StoredPassword::make(u"zajete"_s)),
                 u"KOD-9"_s});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Driver driver;
        setPassword(driver, c.password);
        driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
            child<QLineEdit>(d, "Edit1")->setText(u"Kowalski"_s);
            child<QLineEdit>(d, "Edit7")->setText(c.badge);
            click(d, "XiButton3");
            click(d, "XiButton1");
            // An accepted save has closed the editor already; a refused one needs this cancel, or
            // the run would not end.
            if (d.isVisible())
                click(d, "XiButton2");
        });
        listOpens(driver, "XiButton1");
        runFL(driver);
        EXPECT_EQ(driver.messages, c.messages);
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"select pass, passa from zr_users where nazwisko = 'Kowalski'"_s));
        if (c.passMatches.isEmpty()) {
            EXPECT_FALSE(q.next());
            continue;
        }
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(StoredPassword::match(c.passMatches, q.value(0).toString().toLatin1()));
        if (c.passaMatches.isEmpty())
            EXPECT_TRUE(q.value(1).toString().isEmpty()) << q.value(1).toString().toStdString();
        else
            EXPECT_TRUE(StoredPassword::match(c.passaMatches, q.value(1).toString().toLatin1()));
        // Needed for the next case: the password "wolne" is used in more than one of them and
        // would otherwise be refused as taken.
        ASSERT_TRUE(q.exec(u"delete from zr_users where nazwisko = 'Kowalski'"_s));
    }
}

TEST_F(UserDialogs, EditWithoutNewPasswordsKeepsWhatWasStoredMeanwhile)
{
    // Both values are plain at the start, and this is what the editor has read by the time its
    // script runs.
    const int id = addUser(User{u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, 0, u"stare"_s, u"KOD"_s});
    const QString pass = QString::fromLatin1(StoredPassword::make(u"inne"_s));
    const QString passa = QString::fromLatin1(StoredPassword::make(u"inny kod"_s));
    Driver driver;
    driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
        // While the editor is open a login rehashes the values, or another administrator sets new ones.
        QSqlQuery q(db.db());
        // The raw update slips in between the editor's read and its save. The editor still holds
        // the older values, and saving them would undo this change.
        ASSERT_TRUE(q.prepare(u"update zr_users set pass = ?, passa = ? where id = ?"_s));
        q.addBindValue(pass);
        q.addBindValue(passa);
        q.addBindValue(id);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        child<QLineEdit>(d, "Edit2")->setText(u"Janusz"_s);
        click(d, "XiButton1");
    });
    listOpens(driver, "XiButton2");
    runFL(driver);
    EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(u'|').toStdString();
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"select pass, passa, imie from zr_users where id = %1"_s.arg(id)));
    ASSERT_TRUE(q.next());
    // Exact texts are compared: the stored hashes must be the ones written meanwhile, not new ones
    // made by the save.
    EXPECT_EQ(q.value(0).toString(), pass);
    EXPECT_EQ(q.value(1).toString(), passa);
    EXPECT_EQ(q.value(2).toString(), u"Janusz"_s);
}

TEST_F(UserDialogs, StatusTheBoxDoesNotListIsKeptUnlessAnEntryIsPicked)
{
    struct Case
    {
        const char *name;
        int stored;
        int pick; // the entry chosen from the box's list; -1: none
        int written;
    };
    // With a status it does not know, the box still shows an entry. Picking that same entry on
    // purpose must write 0 over the 5, though the box looks no different, while leaving it alone
    // must keep the 5.
    const Case cases[] = {
        {"unknown status, nothing picked", 5, -1, 5},
        {"negative status, nothing picked", -1, -1, -1},
        {"unknown status, the shown entry picked", 5, 0, 0},
        {"unknown status, another entry picked", 7, 2, 2},
        {"listed status, nothing picked", 1, -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"delete from zr_users"_s));
        const int id = addUser(User{u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, c.stored});
        Driver driver;
        driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
            if (c.pick >= 0) {
                auto *box = child<qbn::TMultiEdit>(d, "MultiEdit1");
                // Goes through the box's own button and menu, so what counts is a user's pick and
                // not a value set by code.
                QTest::mouseClick(box->findChild<QWidget *>(u"Fbutton1"_s), Qt::LeftButton);
                auto *menu = box->findChild<QMenu *>(u"ListMenu"_s);
                ASSERT_NE(menu, nullptr);
                menu->actions().at(c.pick)->trigger();
                // Triggering the entry from code does not close the popup, so it is closed here
                // before the editor is used further.
                menu->close();
            }
            child<QLineEdit>(d, "Edit2")->setText(u"Janusz"_s);
            click(d, "XiButton1");
        });
        driver.on(u"Z_DLL_USR_List"_s, [&](QDialog &d) {
            // Statuses such as 5 or -1 are missing from the list while the box is ticked, and
            // selectRow would then find nothing to select.
            child<QCheckBox>(d, "CheckBox1")->setChecked(false); // every status listed
            selectRow(d, u"Nowak"_s);
            click(d, "XiButton2");
        });
        runFL(driver);
        EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(u'|').toStdString();
        // The changed first name shows that the save took place, so the status was written back
        // and not just left by a failed save.
        EXPECT_EQ(value(u"select status || '|' || imie from zr_users where id = %1"_s.arg(id)).toString(),
                  u"%1|Janusz"_s.arg(c.written));
    }
}

TEST_F(UserDialogs, FailedSaveShowsWhyAndKeepsTheEditorOpenWithWhatWasTyped)
{
    addUser(User{u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, 0, u"haslo"_s});
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"create exception e_odmowa 'zapis odrzucony'"_s));
    // Created after the one user has been added, since it refuses inserts as well as updates.
    ASSERT_TRUE(q.exec(u"create trigger t_odmowa for zr_users before insert or update as begin exception e_odmowa; end"_s));
    // The first button adds and the second edits, so both the refused insert and the refused
    // update are covered.
    for (const char *button : {"XiButton1", "XiButton2"}) {
        SCOPED_TRACE(button);
        Driver driver;
        setPassword(driver, u"nowe"_s);
        bool openAfterFailure = false;
        QString surname;
        driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
            child<QLineEdit>(d, "Edit1")->setText(u"Kowalski"_s);
            click(d, "XiButton3");
            click(d, "XiButton1");
            // Taken before the dialog is closed, together with the surname, to show that the
            // failed save kept the form and its contents.
            openAfterFailure = d.isVisible();
            surname = child<QLineEdit>(d, "Edit1")->text();
            d.close(); // the title bar: a cancel
        });
        listOpens(driver, button);
        runFL(driver);
        EXPECT_TRUE(openAfterFailure);
        EXPECT_EQ(surname, u"Kowalski"_s);
        ASSERT_EQ(driver.messages.size(), 1);
        EXPECT_TRUE(driver.messages.first().contains(u"zapis odrzucony"_s)) << driver.messages.first().toStdString();
    }
    // One row with the old surname: the add left nothing behind and the edit changed nothing.
    EXPECT_EQ(column(u"select nazwisko from zr_users"_s), QStringList{u"Nowak"_s});
}

TEST_F(UserDialogs, PhotoGoesThroughThePictureCheck)
{
    const QImage good = picture(100, 120);
    const QByteArray goodJpeg = jpegOf(good);
    folder.write(u"dobre.jpg"_s, goodJpeg);
    // The last 200 bytes are missing: the header still reads well and gives a size, but the
    // picture data stop short.
    folder.write(u"uciete.jpg"_s, goodJpeg.left(goodJpeg.size() - 200));
    QByteArray png;
    {
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        good.save(&out, "PNG");
    }
    // PNG data under a .jpg name, so the check has to look at the content and not at the ending.
    folder.write(u"obraz.jpg"_s, png);
    const QByteArray big = jpegOf(picture(600, 600, true), 100);
    // Makes sure the file really is over the limit; if it came out smaller, the size case below
    // would test nothing.
    ASSERT_GE(big.size(), 500000);
    folder.write(u"duze.jpg"_s, big);
    // 153 pixels is just over the recommended width of 150, enough for the warning.
    folder.write(u"szeroki.jpg"_s, jpegOf(picture(153, 100)));
    {
        // A small file whose frame header claims a picture 20,000 pixels high.
        QByteArray huge = goodJpeg;
        // FF C0 marks the frame header of a baseline JPEG. After the two marker bytes come two for
        // the length and one for the precision, so the height lies at offsets 5 and 6, high byte
        // first: 20000 is 0x4E20, written as 4E and 20.
        const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
        ASSERT_GT(sof, 0);
        huge[sof + 5] = char(20000 >> 8);
        huge[sof + 6] = char(20000 & 0xFF);
        folder.write(u"wysoki.jpg"_s, huge);
    }
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        good.save(&out, "BMP");
        folder.write(u"mapa.bmp"_s, out.data());
    }

    struct Case
    {
        const char *name;
        QString file;
        bool stored;
        QString message;
    };
    // Only the wide picture gives a message and is stored all the same; the other messages go with
    // a refusal. The last file keeps its true width of 100, so the message reads 100 x 20000.
    const Case cases[] = {
        {"good JPEG, kept byte for byte", u"dobre.jpg"_s, true, {}},
        {"truncated JPEG", u"uciete.jpg"_s, false, u"Plik zdjęcia jest uszkodzony."_s},
        {"PNG named .jpg", u"obraz.jpg"_s, false, u"Plik nie jest zdjęciem JPG ani BMP."_s},
        {"500,000 bytes or more", u"duze.jpg"_s, false, u"Rozmiar zdjęcia przekracza 500kB ! "_s},
        {"wider than the panel allows: warned, kept", u"szeroki.jpg"_s, true,
         u"Rozmiar zdjęcia jest większy od zalecanego\nZalecany rozmiar w pikselach: 150x185"_s},
        {"bitmap converted to JPEG", u"mapa.bmp"_s, true, {}},
        {"header above 16,384 pixels a side", u"wysoki.jpg"_s, false, u"Obraz jest za duży: 100 x 20000"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = addUser(User{u"Foto"_s});
        Driver driver;
        pickFile(driver, folder.filePath(c.file));
        bool shown = false;
        driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
            click(d, "XiButton6");
            shown = !child<QLabel>(d, "Image1")->pixmap().isNull();
            // The editor is saved after a refusal too, so an empty photo column means that the
            // file was not taken and not that nothing was saved.
            click(d, "XiButton1");
        });
        listOpens(driver, "XiButton2", u"Foto"_s);
        runFL(driver);
        EXPECT_EQ(driver.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(shown, c.stored);
        const QByteArray stored = value(u"select bl from zr_users where id = %1"_s.arg(id)).toByteArray();
        EXPECT_EQ(!stored.isEmpty(), c.stored);
        if (c.file.endsWith(u".jpg"_s) && c.stored) {
            // An accepted JPEG is stored as read from the disk; encoding it again would lose
            // quality and change the bytes.
            EXPECT_EQ(stored, folder.read(c.file));
        }
        if (c.file.endsWith(u".bmp"_s)) {
            // FF D8 opens a JPEG stream, so the bitmap was converted before it was stored.
            EXPECT_TRUE(stored.startsWith("\xFF\xD8"));
        }
        QSqlQuery q(db.db());
        // The next case adds the same surname again and is selected by it, so the old row has to
        // go.
        ASSERT_TRUE(q.exec(u"delete from zr_users"_s));
    }
}

TEST_F(UserDialogs, RemovedPhotoIsClearedAndDeleteAsksBySurname)
{
    const int id = addUser(User{u"Nowak"_s});
    addUser(User{u"Zając"_s});
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.prepare(u"update zr_users set bl = ? where id = ?"_s));
    q.addBindValue(jpegOf(picture(20, 20)));
    q.addBindValue(id);
    ASSERT_TRUE(q.exec());
    {
        Driver driver;
        driver.on(u"Z_DLL_USR_List_Edit"_s, [&](QDialog &d) {
            // Takes the photo off the form; the column is cleared by the OK that follows.
            click(d, "XiButton7");
            click(d, "XiButton1");
        });
        listOpens(driver, "XiButton2", u"Nowak"_s);
        runFL(driver);
        // The column must be null, not merely hold no bytes.
        EXPECT_TRUE(value(u"select bl from zr_users where id = %1"_s.arg(id)).isNull());
    }
    // The second button of the question says no and the first says yes. "No" is tried first
    // because "yes" removes the row both need.
    for (const char *answer : {"XiButton2", "XiButton1"}) {
        SCOPED_TRACE(answer);
        Driver driver;
        driver.on(u"ZR_DLL_D_D1"_s, [answer](QDialog &d) { click(d, answer); });
        QStringList after;
        driver.on(u"Z_DLL_USR_List"_s, [&](QDialog &d) {
            selectRow(d, u"Nowak"_s);
            click(d, "XiButton4");
            after = surnames(d);
        });
        runFL(driver);
        // The question carries the surname of the selected row, which shows that the right one
        // would be deleted.
        EXPECT_EQ(driver.messages, QStringList{u"usunąć Nowak"_s});
        // Converted to std::string so that the texts are compared and not the pointers.
        const bool yes = std::string(answer) == "XiButton1";
        EXPECT_EQ(after, yes ? QStringList{u"Zając"_s} : (QStringList{u"Nowak"_s, u"Zając"_s}));
    }
}

TEST_F(UserDialogs, BlockedAndFormerUsersAreDrawnInBoldBlueAndRed)
{
    // The surnames sort in the order of the statuses 0, 1 and 2, so grid rows 0, 1 and 2 can be
    // checked by position.
    addUser(User{u"Adamski"_s});
    addUser(User{u"Borek"_s, u"Ewa"_s, u"Operator"_s, u"Prasy"_s, 1});
    addUser(User{u"Cichy"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, 2});
    Driver driver;
    std::vector<QString> colourInRow;
    driver.on(u"Z_DLL_USR_List"_s, [&](QDialog &d) {
        child<QCheckBox>(d, "CheckBox1")->setChecked(false);
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        // Away from the rows looked at, so none is drawn selected.
        grid->clearSelection();
        grid->setCurrentIndex(QModelIndex());
        // The colours are read from the painted grid, so the test covers what is drawn and not
        // just what the model says.
        const QImage shot = grid->viewport()->grab().toImage();
        const int col = grid->properties().columnIndex(u"nazwisko"_s);
        for (int row = 0; row < 3; ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, col));
            QString found = u"plain"_s;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Glyph edges are blended with the background, so exact colours cannot be
                    // expected. One pixel with red above 180 and the other two below 90 is enough,
                    // and likewise for blue; black text reaches neither.
                    if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                        found = u"red"_s;
                    else if (c.blue() > 180 && c.red() < 90 && c.green() < 90)
                        found = u"blue"_s;
                }
            colourInRow.push_back(found);
        }
    });
    runFL(driver);
    EXPECT_EQ(colourInRow, (std::vector<QString>{u"plain"_s, u"blue"_s, u"red"_s}));
}

TEST_F(UserDialogs, PersonnelRefusalNamesTheAdministratorFromItsSlot)
{
    QSqlQuery q(db.db());
    // This password is the one typed below in capitals for the other person.
    ASSERT_TRUE(q.exec(u"insert into personel (nazwisko, imie, pass, zablokowany) values ('Nowak', 'Jan', 'zajete', 0)"_s));
    ASSERT_TRUE(q.exec(u"insert into personel (nazwisko, imie, pass, zablokowany) values ('Zając', 'Ewa', 'inne', 0)"_s));
    // Looked up because the log text names the row being edited by its id.
    const int id = column(u"select id from personel where nazwisko = 'Zając'"_s).value(0).toInt();
    Driver driver;
    setPassword(driver, u"ZAJETE"_s);
    driver.on(u"Z_DLL_User_Form_edit"_s, [](QDialog &d) {
        // The refused password is followed by a cancel: the log row must be there although the
        // edit is dropped.
        click(d, "XiButton3");
        click(d, "XiButton2");
    });
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        selectRow(d, u"Zając"_s);
        click(d, "XiButton4");
        click(d, "XiButton2");
    });
    auto running = driver.start();
    TDLL_ParamsEx p;
    p.s[0] = "Personel";
    // The administrator's name comes in this slot here, and the log row must carry it.
    p.s[36] = "Kierownik Zmiany";
    p.b[0] = true;
    TDLL_USRR r;
    const QByteArray h = handle();
    ZDLLUSER_F1(&r, h.constData(), p);
    // The message tells that the password cannot be used but not whose it is.
    EXPECT_EQ(driver.messages, QStringList{u"Tego hasła nie można użyć. Podaj inne hasło.  "_s});
    EXPECT_EQ(column(u"select te || '|' || usr || '|' || ev from log1"_s),
              QStringList{u"0|Kierownik Zmiany|Odrzucone hasło (już używane): PERSONEL ID %1"_s.arg(id)});
}

// Adds the call of the pick list export to the user helpers. The conditions are passed as pieces
// of SQL, each starting with "and", which the dialog adds to its own filter; b1 decides whether
// the box that swaps them is offered.
class PickList : public UserDialogs
{
protected:
    TDLL_USRR runGet(Driver &driver, const char *s2, const char *s3, bool b1)
    {
        auto running = driver.start();
        TDLL_Params p;
        p.s1 = "Wybierz pracownika";
        p.s2 = s2;
        p.s3 = s3;
        p.s4 = "Także kierownicy";
        p.b1 = b1;
        TDLL_USRR r;
        // A value no pick can give, so an id of 0 afterwards shows that the export reset the
        // result itself.
        r.id = -7;
        const QByteArray h = handle();
        ZDLLUSR_GET(&r, h.constData(), p);
        return r;
    }
};

TEST_F(PickList, ConditionsCheckBoxAndThePick)
{
    addUser(User{u"Łoś"_s, u"Anna"_s, u"Spawacz"_s, u"Prasy"_s});
    // Written with a small letter and still expected first, so the order has to ignore case.
    addUser(User{u"lis"_s, u"Ewa"_s, u"Operator"_s, u"Montaż"_s});
    addUser(User{u"Zięba"_s, u"Piotr"_s, u"Kierownik"_s, u"Prasy"_s});
    // Status 1: this surname appears in none of the expected lists, whatever the conditions.
    addUser(User{u"Ćma"_s, u"Jan"_s, u"Spawacz"_s, u"Prasy"_s, 1});
    struct Case
    {
        const char *name;
        const char *s2;
        const char *s3;
        bool b1;
        bool tick;
        QStringList expected;
    };
    // Ticking the box replaces the first condition with the second; joined together, the two would
    // leave nobody. Without a first condition the second is not used either, and a box that was
    // not offered has no effect even when ticked from code.
    const Case cases[] = {
        {"no condition", "", "and funkcja='Kierownik'", true, false, {u"lis"_s, u"Łoś"_s, u"Zięba"_s}},
        {"no first condition, box ticked: status alone", "", "and funkcja='Kierownik'", true, true,
         {u"lis"_s, u"Łoś"_s, u"Zięba"_s}},
        {"first condition", "and funkcja<>'Kierownik'", "and funkcja='Kierownik'", true, false, {u"lis"_s, u"Łoś"_s}},
        {"box ticked: the second", "and funkcja<>'Kierownik'", "and funkcja='Kierownik'", true, true, {u"Zięba"_s}},
        {"box not offered: the first", "and funkcja<>'Kierownik'", "and funkcja='Kierownik'", false, true,
         {u"lis"_s, u"Łoś"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Driver driver;
        QStringList listed;
        bool boxShown = false;
        driver.on(u"Z_DLL_USR_GET"_s, [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), u"Wybierz pracownika"_s);
            EXPECT_EQ(d.size(), QSize(760, 598));
            auto *box = child<QCheckBox>(d, "CheckBox1");
            // Asks whether the box itself was hidden within the dialog, whatever the state of the
            // dialog's own window.
            boxShown = box->isVisibleTo(&d);
            EXPECT_EQ(box->text(), u"Także kierownicy"_s);
            if (c.tick)
                box->setChecked(true);
            listed = surnames(d);
            click(d, "XiButton2");
        });
        const TDLL_USRR r = runGet(driver, c.s2, c.s3, c.b1);
        EXPECT_EQ(boxShown, c.b1);
        EXPECT_EQ(listed, c.expected);
        // The list was cancelled, so the result is 0 and empty texts although a row was current.
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(str(r.txt1), "");
    }

    QSqlQuery q(db.db());
    ASSERT_TRUE(q.prepare(u"update zr_users set bl = ? where nazwisko = 'Łoś'"_s));
    q.addBindValue(jpegOf(picture(30, 40)));
    ASSERT_TRUE(q.exec());
    Driver driver;
    // Each starts with the opposite of what is expected, so a script that did not run would fail
    // the checks.
    bool panelAtStart = true, photoOfLos = false, photoOfLis = true;
    driver.on(u"Z_DLL_USR_GET"_s, [&](QDialog &d) {
        panelAtStart = child<QWidget>(d, "PanelPhoto")->isVisibleTo(&d);
        child<QCheckBox>(d, "CheckBox2")->setChecked(true);
        // The user without a photo comes first, then the one with it. The order matters: the last
        // row selected is the one OK gives back.
        selectRow(d, u"lis"_s);
        photoOfLis = !child<QLabel>(d, "Image1")->pixmap().isNull();
        selectRow(d, u"Łoś"_s);
        photoOfLos = !child<QLabel>(d, "Image1")->pixmap().isNull();
        click(d, "XiButton1");
    });
    const TDLL_USRR r = runGet(driver, "", "", false);
    EXPECT_FALSE(panelAtStart);
    EXPECT_FALSE(photoOfLis);
    EXPECT_TRUE(photoOfLos);
    EXPECT_EQ(r.id, column(u"select id from zr_users where imie = 'Anna'"_s).value(0).toInt());
    EXPECT_EQ(str(r.txt1), "Łoś");
    EXPECT_EQ(str(r.txt2), "Anna");
    // Surname, first name, function and department, joined by two blanks.
    EXPECT_EQ(str(r.txt3), "Łoś  Anna  Spawacz  Prasy");
}

TEST_F(PickList, OkOnAnEmptyListAndTheTitleBarGiveNobody)
{
    // No user has been added, so OK has no current row to take; it must give the same empty result
    // as closing the window.
    for (const bool ok : {true, false}) {
        Driver driver;
        driver.on(u"Z_DLL_USR_GET"_s, [&](QDialog &d) {
            if (ok)
                click(d, "XiButton1");
            else
                d.close();
        });
        const TDLL_USRR r = runGet(driver, "", "", false);
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(str(r.txt1), "");
        EXPECT_EQ(str(r.txt2), "");
        EXPECT_EQ(str(r.txt3), "");
    }
}

TEST_F(UserDialogs, CardShowsTheUserAndNothingForAMissingOne)
{
    const int id = addUser(User{u"Nowak"_s, u"Jan"_s, u"Spawacz"_s, u"Prasy"_s});
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.prepare(u"update zr_users set bl = ? where id = ?"_s));
    q.addBindValue(jpegOf(picture(30, 30)));
    q.addBindValue(id);
    ASSERT_TRUE(q.exec());
    // The second id is 100 above the one existing row, so it belongs to nobody; the card opens all
    // the same and must show neither text nor photo.
    for (const int asked : {id, id + 100}) {
        Driver driver;
        QString text;
        bool photo = false;
        driver.on(u"ZR_DLL_USR_USERINFO"_s, [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), u"Info"_s);
            text = child<qbn::HtmlLabel>(d, "HTMLabel1")->plainText();
            photo = !child<QLabel>(d, "Image1")->pixmap().isNull();
            click(d, "XiButton1");
        });
        auto running = driver.start();
        const QByteArray h = handle();
        ZDLLUSR_UINFO(h.constData(), asked);
        EXPECT_EQ(photo, asked == id);
        EXPECT_EQ(text.startsWith(u"Nowak Jan"_s), asked == id) << text.toStdString();
        EXPECT_EQ(text.contains(u"Spawacz"_s), asked == id);
    }
}

TEST_F(UserDialogs, AutoLoginPasswordIsWrittenProtectedOnlyAfterOk)
{
    // Points the configuration folder into the test's own one, so that what the program keeps
    // there does not mix with the user's real settings.
    ScopedEnv xdg{"XDG_CONFIG_HOME", folder.filePath(u"config"_s)};
    const QString iniPath = folder.filePath(u"ustawienia.ini"_s);
    {
        TIniFile ini(iniPath);
        // Plants the older form of the value, Base64 over Windows-1250 bytes, which the dialog
        // must still be able to read.
        ASSERT_TRUE(ini.WriteString(u"spec_sys_set"_s, u"dxsk"_s,
                                    QString::fromLatin1(Cp1250::encode(u"Stare1").toBase64())));
    }
    // Outlives the loop, because the export gets a pointer into it in each pass.
    const QByteArray path = iniPath.toUtf8();
    struct Case
    {
        const char *name;
        bool on;
        const char *button;
        QString typed;
        QString heading;
        QString prefilled;
        QString after;
    };
    // The cases share one file and must stay in this order: the cancel leaves the older value for
    // the second case to find, and what that one writes is what the third finds prefilled and
    // removes.
    const Case cases[] = {
        {"cancel keeps the older value", false, "XiButton2", u"nic"_s, u"Autologowanie Wyłączone"_s, u"Stare1"_s,
         u"Stare1"_s},
        {"OK writes the typed text protected", true, "XiButton1", u"Nowe hasło"_s, u"Autologowanie Załączone"_s,
         u"Stare1"_s, u"Nowe hasło"_s},
        {"OK with an empty text removes it", true, "XiButton1", QString(), u"Autologowanie Załączone"_s,
         u"Nowe hasło"_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Driver driver;
        QString heading, prefilled, hint;
        driver.on(u"ZR_DLL_USR_SETAUTOLOGIN"_s, [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), u"Hasło autologowania"_s);
            heading = child<QLabel>(d, "Label1")->text();
            hint = child<QLabel>(d, "LabelP")->toolTip();
            auto *edit = child<QLineEdit>(d, "Edit1");
            prefilled = edit->text();
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
            edit->setText(c.typed);
            click(d, c.button);
        });
        auto running = driver.start();
        ZDLLUSER_AUTOLSET(c.on, path.constData());
        EXPECT_EQ(heading, c.heading);
        EXPECT_EQ(prefilled, c.prefilled);
        // The tooltip shows which settings file is going to be changed.
        EXPECT_EQ(hint, iniPath);
        // The raw text from the file, needed for its form; the next line reads the same entry
        // decoded, for its content.
        const QString stored = TIniFile(iniPath).ReadString(u"spec_sys_set"_s, u"dxsk"_s, QString());
        EXPECT_EQ(AutoLoginPassword().read(TIniFile(iniPath)), c.after);
        // The form is checked only where something was written: after a cancel the older form is
        // still there, and after an empty text nothing is left to protect.
        if (std::string(c.button) == "XiButton1" && !c.typed.isEmpty()) {
            EXPECT_TRUE(ProtectedValue::isProtected(stored)) << stored.toStdString();
        }
    }
}

} // namespace

// The personnel administration driven through ZDLLUSER_F1 over a fresh embedded database: the
// list's orders and filter, adding a person (then the rights editor), editing without a new
// password, the editor's checks, and failed saves that keep the editor open.
#include "forms/shell/qbnforms.h"

#include "forms/dialogs/txiedit.h"
#include "framework/helpers/storedpassword.h"
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"
#include "tests/forms/dict/dictfixture.h"
#include "tests/forms/users/peoplegrid.h"
#include "tests/forms/users/personnelparams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

using namespace dicttest;
using namespace formtest;
using peopletest::surnames;

namespace {

// Puts persons straight into the table and runs the administration on the same database. The
// export is modal and returns only when its windows are closed, so a test registers its handlers
// with the driver, by window name, before it calls runF1 and checks the collected values and the
// tables afterwards.
class PersonnelForm : public DictDatabase
{
protected:
    // The password goes into the table exactly as given, so a caller chooses between plain text
    // and a hash made by StoredPassword. A failed insert is reported but does not stop the test;
    // the id is then 0.
    int addPerson(const QString &nazwisko, const QString &imie, const QString &funkcja, const QString &wydzial,
                  const QString &pass = u"x"_s, int blocked = 0)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into personel (nazwisko, imie, funkcja, wydzial, pass, zablokowany) "
                              u"values (?, ?, ?, ?, ?, ?) returning id"_s));
        for (const QVariant &v : {QVariant(nazwisko), QVariant(imie), QVariant(funkcja), QVariant(wydzial), QVariant(pass),
                                  QVariant(blocked)})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : 0;
    }

    TDLL_USRR runF1(Driver &driver)
    {
        // Held in a local so that it lasts until the export has returned.
        auto running = driver.start();
        TDLL_ParamsEx p = peopletest::personnelParams();
        TDLL_USRR r;
        // No test expects -7, so a result record that the export left untouched cannot pass for
        // the id 0 of a cancelled call.
        r.id = -7;
        // The export gets a bare pointer, so the bytes must outlive the call.
        const QByteArray h = handle();
        ZDLLUSER_F1(&r, h.constData(), p);
        return r;
    }

    static void setPassword(Driver &driver, const QString &text)
    {
        // The handler runs later, inside runF1, when this function has long returned. That is why
        // the text is captured by value.
        driver.on(u"ZR_DLL_D_PASS_SET"_s, [text](QDialog &d) {
            child<QLineEdit>(d, "xiEdit1")->setText(text);
            child<QLineEdit>(d, "xiEdit2")->setText(text);
            click(d, "XiButton1");
        });
    }
};

TEST_F(PersonnelForm, OrdersAndTheBlockedFilter)
{
    addPerson(u"Łoś"_s, u"Anna"_s, u"Spawacz"_s, u"B"_s);
    addPerson(u"Zięba"_s, u"Piotr"_s, u"Operator"_s, u"A"_s);
    addPerson(u"Lis"_s, u"Ewa"_s, u"Operator"_s, u"B"_s);
    // The only blocked person, who may appear only once CheckBox1 is ticked.
    addPerson(u"Ćma"_s, u"Jan"_s, u"Spawacz"_s, u"A"_s, u"x"_s, 1);
    Driver driver;
    std::map<int, QStringList> byOrder;
    QStringList withBlocked;
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), u"Personel"_s);
        auto *combo = child<QComboBox>(d, "ComboBox1");
        // The grid is read right after each change of index, so a new order has to be in place by
        // the time setCurrentIndex returns.
        for (int order : {0, 1, 2, 3}) {
            combo->setCurrentIndex(order);
            byOrder[order] = surnames(d);
        }
        combo->setCurrentIndex(0);
        child<QCheckBox>(d, "CheckBox1")->setChecked(true);
        withBlocked = surnames(d);
        click(d, "XiButton2");
    });
    const TDLL_USRR r = runF1(driver);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(str(r.txt1), "");
    // The persons are chosen so that the four orders all differ: 0 is by surname, 1 by department
    // and then surname (A: Zięba; B: Lis, Łoś), 2 by function and then surname, 3 as they were
    // added. Łoś between Lis and Zięba needs Polish collation; by character codes Ł would come
    // after Z.
    EXPECT_EQ(byOrder[0], (QStringList{u"Lis"_s, u"Łoś"_s, u"Zięba"_s}));
    EXPECT_EQ(byOrder[1], (QStringList{u"Zięba"_s, u"Lis"_s, u"Łoś"_s}));
    EXPECT_EQ(byOrder[2], (QStringList{u"Lis"_s, u"Zięba"_s, u"Łoś"_s}));
    EXPECT_EQ(byOrder[3], (QStringList{u"Łoś"_s, u"Zięba"_s, u"Lis"_s}));
    // Ćma comes first for the same reason: Ć sorts before L, although its code is above that of Z.
    EXPECT_EQ(withBlocked, (QStringList{u"Ćma"_s, u"Lis"_s, u"Łoś"_s, u"Zięba"_s}));
}

TEST_F(PersonnelForm, AddedPersonGetsAHashedPasswordThenTheRightsEditorAndCanBePicked)
{
    Driver driver;
    setPassword(driver, u"nowe"_s);
    QString editorCaption, rightsTitle;
    // XiButton3 opens the password window, which the handler from setPassword fills and closes
    // before the click returns. Only then does XiButton1 find a password to save.
    driver.on(u"Z_DLL_User_Form_edit"_s, [&](QDialog &d) {
        editorCaption = d.windowTitle();
        child<QLineEdit>(d, "Edit1")->setText(u"Kowalski"_s);
        child<QLineEdit>(d, "Edit2")->setText(u"Jan"_s);
        child<QLineEdit>(d, "Edit4")->setText(u"Montaż"_s);
        click(d, "XiButton3");
        click(d, "XiButton1");
    });
    driver.on(u"Z_DLL_User_Uprawnienia"_s, [&](QDialog &d) {
        rightsTitle = child<QLabel>(d, "LabelTitle")->text();
        click(d, "XiButton1");
    });
    // The first click comes back after the editor and the rights editor are both done. XiButton1
    // then picks the current row, which has to be the new person.
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        click(d, "XiButton3");
        click(d, "XiButton1");
    });
    const TDLL_USRR r = runF1(driver);
    EXPECT_EQ(editorCaption, u"Dodaj  użytkownika"_s);
    EXPECT_EQ(rightsTitle, u"Uprawnienia dla : Kowalski Jan"_s);
    const int id = column(u"select id from personel where nazwisko = 'Kowalski'"_s).value(0).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(r.id, id);
    // The parts are joined by two blanks and an empty one keeps its place. The function was not
    // filled in, so four blanks stand between Jan and Montaż.
    EXPECT_EQ(str(r.txt3), "Kowalski  Jan    Montaż");
    const QByteArray pass = column(u"select pass from personel where id = %1"_s.arg(id)).value(0).toLatin1();
    EXPECT_TRUE(StoredPassword::isHashed(pass));
    // Typed as "nowe" and matched as "Nowe": the comparison ignores letter case.
    EXPECT_TRUE(StoredPassword::match(u"Nowe"_s, pass));
    // Confirming the rights editor without touching a right still writes a row for the person.
    EXPECT_EQ(column(u"select dkey from uprawnienia where idusera = %1"_s.arg(id)).value(0).size(), 35);
    EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(u'|').toStdString();
}

TEST_F(PersonnelForm, EditingWithoutANewPasswordKeepsTheStoredValueByteForByte)
{
    // Plain text with capitals, a blank and a Polish letter, so hashing, trimming or a change of
    // case on saving would show.
    const int id = addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, u"Stare Hasło"_s);
    Driver driver;
    QString caption, shownPassword;
    driver.on(u"Z_DLL_User_Form_edit"_s, [&](QDialog &d) {
        caption = d.windowTitle();
        shownPassword = child<QLabel>(d, "PassDisplay")->text();
        child<QLineEdit>(d, "Edit2")->setText(u"Janusz"_s);
        // Index 1 is saved as zablokowany = 1, which the last check reads back.
        child<QComboBox>(d, "Status")->setCurrentIndex(1);
        click(d, "XiButton1");
    });
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        click(d, "XiButton4");
        click(d, "XiButton2");
    });
    runF1(driver);
    EXPECT_EQ(caption, u"Edytuj użytkownika"_s);
    EXPECT_FALSE(shownPassword.isEmpty());
    // Only # marks may be shown. Their number is left open, since the string is compared with
    // marks of its own length.
    EXPECT_EQ(shownPassword, QString(shownPassword.size(), u'#'));
    EXPECT_EQ(column(u"select pass from personel where id = %1"_s.arg(id)).value(0).toUtf8(), u"Stare Hasło"_s.toUtf8());
    EXPECT_EQ(column(u"select imie from personel where id = %1"_s.arg(id)).value(0), u"Janusz"_s);
    EXPECT_EQ(column(u"select zablokowany from personel where id = %1"_s.arg(id)).value(0), u"1"_s);
}

TEST_F(PersonnelForm, EditorChecksBeforeItCloses)
{
    // Stored as a hash and typed below in capitals, so the check for a password in use cannot be a
    // plain comparison of texts.
    addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, QString::fromLatin1(StoredPassword::make(u"zajete"_s)));
    Driver driver;
    setPassword(driver, u"ZAJETE"_s);
    bool openAfterChecks = false;
    driver.on(u"Z_DLL_User_Form_edit"_s, [&](QDialog &d) {
        click(d, "XiButton1"); // no surname
        child<QLineEdit>(d, "Edit1")->setText(u"Kowalski"_s);
        click(d, "XiButton1"); // no password
        click(d, "XiButton3"); // a password somebody has
        click(d, "XiButton1"); // still no password
        // Read before the cancelling click, so it tells whether the refused XiButton1 clicks left
        // the editor open.
        openAfterChecks = d.isVisible();
        click(d, "XiButton2");
    });
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        click(d, "XiButton3");
        click(d, "XiButton2");
    });
    runF1(driver);
    EXPECT_TRUE(openAfterChecks);
    // One message for each of the four clicks, in order. The surname is checked before the
    // password, and a refused password is not kept, so the last click again reports that none was
    // given.
    EXPECT_EQ(driver.messages, (QStringList{u"Pole nazwisko nie może być puste"_s, u"Nie podano hasła !"_s,
                                            u"Tego hasła nie można użyć. Podaj inne hasło.  "_s, u"Nie podano hasła !"_s}));
    EXPECT_EQ(column(u"select count(*) from personel"_s).value(0), u"1"_s);
}

TEST_F(PersonnelForm, NewPasswordIsCheckedAndStoredAsTheLoginWillCompareIt)
{
    // The logins drop leading blanks, so the editor must too, before the check and the hash.
    struct Case
    {
        const char *name;
        QString typed;
        QStringList messages;
        QString matches; // what the added person's password must match; empty: nobody added
    };
    // The first two cases must add nobody and the third must add one person. In the first, "
    // zajete" has to lose its blanks before the check, or it would not be recognised as the
    // password Nowak already has.
    const Case cases[] = {
        {"blanks before a password in use", u"  zajete"_s,
         {u"Tego hasła nie można użyć. Podaj inne hasło.  "_s, u"Nie podano hasła !"_s}, QString()},
        {"blanks only are no password", u"   "_s, {u"Nie podano hasła !"_s}, QString()},
        {"blanks before a free password", u" wolne"_s, {}, u"WOLNE"_s},
    };
    addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, QString::fromLatin1(StoredPassword::make(u"zajete"_s)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Driver driver;
        setPassword(driver, c.typed);
        driver.on(u"Z_DLL_User_Form_edit"_s, [&](QDialog &d) {
            child<QLineEdit>(d, "Edit1")->setText(u"Kowalski"_s);
            click(d, "XiButton3");
            click(d, "XiButton1");
            // After a refusal the editor is still open and has to be cancelled, or the list would
            // never get control back. After a successful save it is already closed.
            if (d.isVisible())
                click(d, "XiButton2");
        });
        // Reached only in the case that saves a person. The rights are cancelled because only the
        // stored password matters here.
        driver.on(u"Z_DLL_User_Uprawnienia"_s, [](QDialog &d) { click(d, "XiButton2"); });
        driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
            click(d, "XiButton3");
            click(d, "XiButton2");
        });
        runF1(driver);
        EXPECT_EQ(driver.messages, c.messages);
        const QStringList added = column(u"select pass from personel where nazwisko = 'Kowalski'"_s);
        if (c.matches.isEmpty()) {
            EXPECT_TRUE(added.isEmpty());
        } else {
            ASSERT_EQ(added.size(), 1);
            // Typed as " wolne" and matched as "WOLNE": the blank must be gone before hashing,
            // while case does not count.
            EXPECT_TRUE(StoredPassword::match(c.matches, added.first().toLatin1()));
        }
        QSqlQuery q(db.db());
        // The next case looks its person up by the same surname, so the table must hold no
        // Kowalski from this one. Nowak stays, as his password has to remain in use.
        ASSERT_TRUE(q.exec(u"delete from personel where nazwisko = 'Kowalski'"_s));
    }
}

TEST_F(PersonnelForm, EditWithoutANewPasswordKeepsWhatWasStoredMeanwhile)
{
    const int id = addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s, u"Stare"_s);
    // Differs from the value the editor has loaded, so a save that wrote the loaded password back
    // would return the row to "Stare" and fail the check.
    const QString changed = QString::fromLatin1(StoredPassword::make(u"inne"_s));
    Driver driver;
    driver.on(u"Z_DLL_User_Form_edit"_s, [&](QDialog &d) {
        // While the editor is open a login rehashes the password, or another administrator sets one.
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.prepare(u"update personel set pass = ? where id = ?"_s));
        q.addBindValue(changed);
        q.addBindValue(id);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        child<QLineEdit>(d, "Edit2")->setText(u"Janusz"_s);
        click(d, "XiButton1");
    });
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        click(d, "XiButton4");
        click(d, "XiButton2");
    });
    runF1(driver);
    EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(u'|').toStdString();
    EXPECT_EQ(column(u"select pass from personel where id = %1"_s.arg(id)).value(0), changed);
    EXPECT_EQ(column(u"select imie from personel where id = %1"_s.arg(id)).value(0), u"Janusz"_s);
}

TEST_F(PersonnelForm, FailedInsertShowsWhyKeepsTheTypedDataAndOpensNoRightsEditor)
{
    QSqlQuery q(db.db());
    // The trigger refuses each insert into personel, so the failure comes from the database after
    // the editor's own checks have passed. The text of the exception is what the user's message
    // must contain.
    ASSERT_TRUE(q.exec(u"create exception e_odmowa 'zapis odrzucony'"_s));
    ASSERT_TRUE(q.exec(u"create trigger t_odmowa for personel before insert as begin exception e_odmowa; end"_s));
    Driver driver;
    setPassword(driver, u"nowe"_s);
    int shown = 0;
    QString surnameOnSecondShow;
    driver.on(u"Z_DLL_User_Form_edit"_s, [&](QDialog &d) {
        // The editor is expected twice: first to be filled in and saved, then again after the
        // failed insert. The second time it is cancelled, since another save would only meet the
        // trigger again.
        if (++shown == 1) {
            child<QLineEdit>(d, "Edit1")->setText(u"Kowalski"_s);
            click(d, "XiButton3");
            click(d, "XiButton1");
        } else {
            surnameOnSecondShow = child<QLineEdit>(d, "Edit1")->text();
            click(d, "XiButton2");
        }
    });
    // Registered only to fail the test. It still closes the window, so the run can go on to its
    // end.
    driver.on(u"Z_DLL_User_Uprawnienia"_s, [&](QDialog &d) {
        ADD_FAILURE() << "rights editor after a failed insert";
        click(d, "XiButton2");
    });
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        click(d, "XiButton3");
        click(d, "XiButton2");
    });
    runF1(driver);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(surnameOnSecondShow, u"Kowalski"_s);
    ASSERT_EQ(driver.messages.size(), 1);
    // Compared by content only, because the message may carry more of the database's error than
    // the exception's own text.
    EXPECT_TRUE(driver.messages.first().contains(u"zapis odrzucony"_s)) << driver.messages.first().toStdString();
    EXPECT_EQ(column(u"select count(*) from personel"_s).value(0), u"0"_s);
}

TEST_F(PersonnelForm, DeleteAsksByTheThirdColumnAndRemovesOnlyOnYes)
{
    const int nowak = addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s);
    addPerson(u"Zając"_s, u"Ewa"_s, u"Operator"_s, u"Prasy"_s);
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"insert into uprawnienia (idusera, dkey) values (%1, '.')"_s.arg(nowak)));
    // The refusal comes first, since it must leave both persons for the second round, where the
    // answer is yes. Nowak sorts before Zając and is the current row in both rounds.
    for (const char *answer : {"XiButton2", "XiButton1"}) {
        SCOPED_TRACE(answer);
        Driver driver;
        driver.on(u"ZR_DLL_D_D1"_s, [answer](QDialog &d) { click(d, answer); });
        QStringList after;
        driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
            click(d, "XiButton5");
            after = surnames(d);
            click(d, "XiButton2");
        });
        runF1(driver);
        // The question is put in both rounds, so the messages are the same whatever the answer;
        // only the list differs.
        EXPECT_EQ(driver.messages, QStringList{u"usunąć Nowak"_s});
        const bool yes = std::string(answer) == "XiButton1";
        EXPECT_EQ(after, yes ? QStringList{u"Zając"_s} : (QStringList{u"Nowak"_s, u"Zając"_s}));
    }
    // The person's rights row stays.
    EXPECT_EQ(column(u"select count(*) from uprawnienia"_s).value(0), u"1"_s);
}

TEST_F(PersonnelForm, BlockedPersonsAreDrawnInRed)
{
    addPerson(u"Adamski"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s);
    // The blocked person sorts between the two others, so exactly the middle row has to be red. A
    // colour that spread to a neighbouring row or to the whole grid would be noticed.
    addPerson(u"Borek"_s, u"Ewa"_s, u"Operator"_s, u"Prasy"_s, u"x"_s, 1);
    addPerson(u"Cichy"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s);
    Driver driver;
    std::vector<bool> redInRow;
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        child<QCheckBox>(d, "CheckBox1")->setChecked(true);
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        // The viewport is grabbed rather than the grid, because visualRect gives its rectangles in
        // viewport coordinates.
        const QImage shot = grid->viewport()->grab().toImage();
        const int col = grid->properties().columnIndex(u"nazwisko"_s);
        for (int row = 0; row < 3; ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, col));
            bool red = false;
            for (int y = cell.top(); y <= cell.bottom() && !red; ++y)
                for (int x = cell.left(); x <= cell.right() && !red; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Smoothed text blends into the background, so no exact shade is asked for:
                    // one clearly red pixel in the cell is enough. Black text fails on red, a
                    // white ground on green and blue.
                    red = c.red() > 180 && c.green() < 90 && c.blue() < 90;
                }
            redInRow.push_back(red);
        }
        click(d, "XiButton2");
    });
    runF1(driver);
    EXPECT_EQ(redInRow, (std::vector<bool>{false, true, false}));
}

// Whether the title of the field's column is written in maroon.
bool maroonTitle(qbn::TVQDBGrid &grid, const QString &field)
{
    QHeaderView *titles = grid.horizontalHeader();
    const int col = grid.properties().columnIndex(field);
    const QImage shot = titles->grab().toImage();
    // The position is relative to the visible part of the header and can be negative for a column
    // scrolled to the left, so the loop below is clamped to the grabbed image.
    const int left = titles->sectionViewportPosition(col);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = std::max(left, 0); x < std::min(left + titles->sectionSize(col), shot.width()); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Maroon is 128, 0, 0. The band for red leaves out black text below it and pure red
            // above it, and the limits on green and blue leave out grey.
            if (c.red() > 90 && c.red() < 170 && c.green() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

TEST_F(PersonnelForm, DepartmentFilterNarrowsTheListAndItsClearButtonReloadsIt)
{
    addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s);
    addPerson(u"Lis"_s, u"Ewa"_s, u"Operator"_s, u"Montaz"_s);
    // The same department as Nowak's in capitals, so the filter has to ignore letter case to find
    // both.
    addPerson(u"Kot"_s, u"Piotr"_s, u"Operator"_s, u"PRASY"_s);
    Driver driver;
    QString caption;
    QStringList before, filtered, cleared;
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        auto *filter = child<qbn::TMultiFiltr>(d, "MultiFiltr1");
        ASSERT_NE(filter, nullptr);
        caption = filter->FCaption();
        before = surnames(d);
        // Its choose button opens nothing (the driver fails on any window).
        QTest::mouseClick(filter->Fbutton1(), Qt::LeftButton);
        // Set from code in place of the choose window. Nobody here is blocked, so the tick that
        // reloads the list adds no rows and the difference comes from the filter alone.
        filter->set_filtr(u"prasy"_s, 1);
        child<QCheckBox>(d, "CheckBox1")->setChecked(true); // reloads
        filtered = surnames(d);
        // Nothing else is touched before the list is read again, so the clear button itself has to
        // reload it.
        QTest::mouseClick(filter->Fbutton2(), Qt::LeftButton);
        cleared = surnames(d);
        click(d, "XiButton2");
    });
    runF1(driver);
    EXPECT_EQ(caption, u"Wydział"_s);
    EXPECT_EQ(before, (QStringList{u"Kot"_s, u"Lis"_s, u"Nowak"_s}));
    EXPECT_EQ(filtered, (QStringList{u"Kot"_s, u"Nowak"_s})) << "the department in any letter case";
    EXPECT_EQ(cleared, before);
}

TEST_F(PersonnelForm, TitlesAreMaroonButTheIds)
{
    addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s);
    Driver driver;
    std::map<QString, bool> maroon;
    driver.on(u"Z_DLL_User_Form"_s, [&](QDialog &d) {
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        // The id is asked for along with the others as a counter-check: its title has to come out
        // as not maroon, which shows that the search does not find the colour everywhere.
        for (const QString &field : {u"id"_s, u"nazwisko"_s, u"imie"_s, u"funkcja"_s, u"wydzial"_s})
            maroon[field] = maroonTitle(*grid, field);
        click(d, "XiButton2");
    });
    runF1(driver);
    EXPECT_EQ(maroon, (std::map<QString, bool>{{u"id"_s, false}, {u"nazwisko"_s, true}, {u"imie"_s, true},
                                               {u"funkcja"_s, true}, {u"wydzial"_s, true}}));
}

} // namespace

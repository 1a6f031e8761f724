// The personnel exports through the built libQBN_Forms.so, opened as the program opens it, over a
// fresh embedded database: what each modal window's answer leaves in the tables and in the
// result record. Every window is answered in order; one left open is closed by a deadline, so a
// test fails instead of hanging.
#include "forms/shell/qbnforms.h"

#include "framework/helpers/storedpassword.h"
#include "tests/forms/modalanswerer.h"
#include "tests/forms/users/personnelparams.h"
#include "tests/support/testdatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

using formtest::clickLater;
using formtest::clickNow;
using formtest::ModalAnswerer;
using formtest::named;

// The name may belong to a line edit or to a widget that contains one; in the second case the
// first edit inside is used. An unknown name fails the test here.
void setText(QWidget &form, const char *name, const QString &text)
{
    QWidget *w = named(form, name);
    auto *edit = qobject_cast<QLineEdit *>(w);
    if (!edit && w)
        edit = w->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

// Past its time, closes whatever modal window is open, again and again, and fails the test.
class Deadline
{
public:
    explicit Deadline(int seconds)
    {
        // The timer fires from the event loop of the modal window itself, so it works while the
        // export blocks the test.
        m_timer.setInterval(seconds * 1000);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (!m_expired)
                ADD_FAILURE() << "a modal window was left unanswered";
            m_expired = true;
            // Closing one window may bring back the one that opened it, so after the first expiry
            // the timer comes every 50 ms until the export can return. The failure is reported
            // only once.
            m_timer.setInterval(50);
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    bool m_expired = false;
};

// A null pointer becomes a visible text, because std::string must not be built from null and a
// null result has to differ from an empty one.
std::string text(const char *t)
{
    return t ? std::string(t) : std::string("<null>");
}

// Calls the exports through pointers looked up by name, so a name missing from the library fails
// in SetUp. The tables are filled and read over the same connection that the exports are given.
class PersonnelLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here instead of at some later call.
        // RTLD_NODELETE keeps the code mapped after dlclose, so pointers into it, such as those
        // held by Qt, stay valid for the next test.
        handle = dlopen(QBN_FORMS_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(handle, nullptr) << dlerror();
        f1 = reinterpret_cast<decltype(ZDLLUSER_F1) *>(dlsym(handle, "ZDLLUSER_F1"));
        list = reinterpret_cast<decltype(ZDLLUSER_LIST) *>(dlsym(handle, "ZDLLUSER_LIST"));
        ASSERT_TRUE(f1 && list);
    }
    void TearDown() override
    {
        if (handle)
            dlclose(handle);
    }

    int addPerson(const QString &nazwisko, const QString &imie, const QString &funkcja, const QString &wydzial,
                  int blocked = 0)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.prepare(u"insert into personel (nazwisko, imie, funkcja, wydzial, pass, zablokowany) "
                              u"values (?, ?, ?, ?, 'x', ?) returning id"_s));
        for (const QVariant &v : {QVariant(nazwisko), QVariant(imie), QVariant(funkcja), QVariant(wydzial),
                                  QVariant(blocked)})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toInt() : 0;
    }

    // Gives the first column of the first row. No row gives a null string, which turns into 0
    // where a caller asks for a number.
    QString value(const QString &sql)
    {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

    TDLL_USRR runF1()
    {
        TDLL_ParamsEx p = peopletest::personnelParams();
        TDLL_USRR r;
        // A marker no test expects, to tell a record the export never filled from one it set to 0.
        r.id = -7;
        // The connection is handed over by its name. The local keeps the bytes alive until the
        // call returns.
        const QByteArray h = db.connectionName().toUtf8();
        f1(&r, h.constData(), p);
        return r;
    }

    TDLL_USRR runList(const char *caption)
    {
        TDLL_USRR r;
        r.id = -7;
        const QByteArray h = db.connectionName().toUtf8();
        list(&r, h.constData(), caption, 0);
        return r;
    }

    TestDatabase db;
    void *handle = nullptr;
    decltype(ZDLLUSER_F1) *f1 = nullptr;
    decltype(ZDLLUSER_LIST) *list = nullptr;
};

TEST_F(PersonnelLibrary, AdministrationAddsAPersonWithAHashedPasswordAndRightsThenHandsItBack)
{
    // Listed before the new person: only locating the added row makes it the pick.
    addPerson(u"Adamczyk"_s, u"Ewa"_s, u"Operator"_s, u"Prasy"_s);
    Deadline deadline(60);
    QString shownTwice;
    // One step for each window that comes to the front, in order. The list and the editor take two
    // each, because they are met again after the window they opened has closed. clickLater serves
    // the clicks that lead on to another window, clickNow those that finish the current one or
    // just change it.
    ModalAnswerer answers({
        [](QWidget &w) { clickLater(w, "XiButton3"); },
        [](QWidget &w) {
            setText(w, "Edit1", u"Kowalski"_s);
            setText(w, "Edit2", u"Jan"_s);
            setText(w, "Edit4", u"Montaż"_s);
            clickLater(w, "XiButton3");
        },
        [](QWidget &w) {
            setText(w, "xiEdit1", u"nowe hasło"_s);
            setText(w, "xiEdit2", u"nowe hasło"_s);
            clickNow(w, "XiButton1");
        },
        [&](QWidget &w) {
            // Back from the password window, the editor must still hold the surname typed before.
            if (auto *e = qobject_cast<QLineEdit *>(named(w, "Edit1")))
                shownTwice = e->text();
            clickLater(w, "XiButton1");
        },
        [](QWidget &w) {
            clickNow(w, "XiButton4"); // every right
            clickNow(w, "XiButton1");
        },
        [](QWidget &w) { clickNow(w, "XiButton1"); },
    });
    const TDLL_USRR r = runF1();

    EXPECT_EQ(answers.seen(), (QStringList{u"Z_DLL_User_Form"_s, u"Z_DLL_User_Form_edit"_s, u"ZR_DLL_D_PASS_SET"_s,
                                           u"Z_DLL_User_Form_edit"_s, u"Z_DLL_User_Uprawnienia"_s, u"Z_DLL_User_Form"_s}));
    EXPECT_EQ(shownTwice, u"Kowalski"_s);
    const int id = value(u"select id from personel where nazwisko = 'Kowalski'"_s).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(r.id, id) << "the added person is located and picked";
    EXPECT_EQ(text(r.txt1), "Kowalski");
    EXPECT_EQ(text(r.txt2), "Jan");
    EXPECT_EQ(text(r.txt3), "Kowalski  Jan    Montaż");
    const QByteArray pass = value(u"select pass from personel where id = %1"_s.arg(id)).toUtf8();
    EXPECT_TRUE(StoredPassword::isHashed(pass));
    // Typed in small letters and matched in capitals, so ignoring case has to work for Ł as well
    // as for plain Latin letters.
    EXPECT_TRUE(StoredPassword::match(u"NOWE HASŁO"_s, pass));
    EXPECT_EQ(value(u"select dkey from uprawnienia where idusera = %1"_s.arg(id)),
              u"...,,,,,,,,,,,,,,,,,,,,,,,,,,,x0000"_s);
}

TEST_F(PersonnelLibrary, AdministrationLeftWithoutOkReturnsNothing)
{
    addPerson(u"Zając"_s, u"Ewa"_s, u"Operator"_s, u"Prasy"_s);
    const struct
    {
        const char *label;
        bool byCancel; // else closed by its border
    } cases[] = {{"anuluj", true}, {"border", false}};
    for (const auto &c : cases) {
        Deadline deadline(60);
        // The border case gets no steps, so no button is pressed and the answerer has to close the
        // window itself. Were it left to the deadline, the test would fail.
        QList<ModalAnswerer::Step> steps;
        if (c.byCancel)
            steps << [](QWidget &w) { clickNow(w, "XiButton2"); };
        ModalAnswerer answers(steps);
        const TDLL_USRR r = runF1();
        EXPECT_EQ(answers.seen(), QStringList{u"Z_DLL_User_Form"_s}) << c.label;
        // 0 instead of -7 shows that the export cleared the record, whichever way the window was
        // left.
        EXPECT_EQ(r.id, 0) << c.label;
        EXPECT_EQ(text(r.txt1), "") << c.label;
        EXPECT_EQ(text(r.txt2), "") << c.label;
        EXPECT_EQ(text(r.txt3), "") << c.label;
    }
}

TEST_F(PersonnelLibrary, PickListOffersWorkingPersonsAndHandsBackTheChosenOne)
{
    const int nowak = addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s);
    // In small letters on purpose: by character codes "adamski" would come after "Nowak", so the
    // expected list holds only if sorting ignores case.
    addPerson(u"adamski"_s, u"Ewa"_s, u"Spawacz"_s, u"Spawalnia"_s);
    // Blocked, and by surname between the two others. If offered, he would stand in the second row
    // and be picked instead of Nowak.
    addPerson(u"Borek"_s, u"Piotr"_s, u"Operator"_s, u"Prasy"_s, 1);
    struct Case
    {
        const char *label;
        enum How { Ok, DoubleClick, Cancel, Border } how;
        int id; // 0: none
    };
    const Case cases[] = {
        {"ok", Case::Ok, nowak},
        {"double_click", Case::DoubleClick, nowak},
        {"anuluj", Case::Cancel, 0},
        {"border", Case::Border, 0},
    };
    for (const auto &c : cases) {
        Deadline deadline(60);
        QStringList shown;
        QString caption;
        QList<ModalAnswerer::Step> steps;
        if (c.how != Case::Border) {
            // Captures by reference, which holds because the step runs inside runList, while this
            // round's variables still exist.
            steps << [&](QWidget &w) {
                caption = w.windowTitle();
                auto *grid = qobject_cast<QTableView *>(named(w, "XDBGrid1"));
                ASSERT_NE(grid, nullptr);
                const QAbstractItemModel *m = grid->model();
                // The column is found by its title, so the test does not depend on the order of
                // columns or on hidden ones. -1 means that no title matched.
                int surnameCol = -1;
                for (int col = 0; col < m->columnCount(); ++col)
                    if (m->headerData(col, Qt::Horizontal).toString() == u"Nazwisko"_s)
                        surnameCol = col;
                ASSERT_GE(surnameCol, 0);
                for (int row = 0; row < m->rowCount(); ++row)
                    shown << m->index(row, surnameCol).data().toString();
                // The second row, Nowak, is not the first in the list, so a result taken from the
                // top row would fail.
                const QModelIndex second = m->index(1, surnameCol);
                grid->setCurrentIndex(second);
                switch (c.how) {
                case Case::Ok: clickNow(w, "XiButton1"); break;
                case Case::DoubleClick: {
                    // The mouse events go to the viewport, and visualRect gives the point in its
                    // coordinates.
                    const QPoint at = grid->visualRect(second).center();
                    // A double click is a click followed by the second press.
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
                    break;
                }
                default: clickNow(w, "XiButton2"); break;
                }
            };
        }
        ModalAnswerer answers(steps);
        const TDLL_USRR r = runList("Wybór pracownika");
        EXPECT_EQ(answers.seen(), QStringList{u"Z_DLL_Users_List"_s}) << c.label;
        EXPECT_EQ(r.id, c.id) << c.label;
        // No step ran for the border case, so there is no caption or list to compare.
        if (c.how == Case::Border)
            continue;
        EXPECT_EQ(caption, u"Wybór pracownika"_s) << c.label;
        EXPECT_EQ(shown, (QStringList{u"adamski"_s, u"Nowak"_s})) << c.label << ": working persons by surname";
        if (c.id) {
            EXPECT_EQ(text(r.txt1), "Nowak") << c.label;
            EXPECT_EQ(text(r.txt2), "Jan") << c.label;
            // All four fields are filled here, so each gap is just the two blanks that join them.
            EXPECT_EQ(text(r.txt3), "Nowak  Jan  Operator  Prasy") << c.label;
        } else {
            EXPECT_EQ(text(r.txt1), "") << c.label;
            EXPECT_EQ(text(r.txt3), "") << c.label;
        }
    }
}

} // namespace

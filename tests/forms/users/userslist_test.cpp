// The pick list of working persons driven through ZDLLUSER_LIST over a fresh embedded database:
// which persons it offers and in what order, and what a pick, a cancel and an empty list return.
#include "forms/shell/qbnforms.h"

#include "forms/users/tz_dll_users_list.h"
#include "framework/widgets/tvqdbgrid.h"
#include "tests/forms/dict/dictfixture.h"

#include <QHeaderView>

#include <map>

using namespace dicttest;
using namespace formtest;

namespace {

// The tests fill personel through addPerson and then call pick, which opens the list, drives it
// and hands back what the export wrote. Each test must start without persons from another one,
// since the empty-list case counts on seeing nobody.
class UsersList : public DictDatabase
{
protected:
    void addPerson(const QString &nazwisko, const QString &imie, const QString &funkcja, const QString &wydzial,
                   int blocked = 0)
    {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.prepare(u"insert into personel (nazwisko, imie, funkcja, wydzial, zablokowany) values (?, ?, ?, ?, ?)"_s));
        q.addBindValue(nazwisko);
        q.addBindValue(imie);
        // A null QString is bound as a typed SQL NULL, while an empty but non-null one would be
        // stored as empty text.
        q.addBindValue(funkcja.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(funkcja));
        q.addBindValue(wydzial);
        q.addBindValue(blocked);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Runs the export with script on the list; the shown surnames in order go to *shown.
    TDLL_USRR pick(const std::function<void(QDialog &)> &script, QStringList *shown = nullptr,
                   QString *caption = nullptr)
    {
        Driver driver;
        driver.on(u"Z_DLL_Users_List"_s, [&](QDialog &d) {
            if (caption)
                *caption = d.windowTitle();
            if (shown) {
                auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
                // Looked up by field name, so the collected surnames do not depend on where the
                // column stands in the grid.
                const int col = grid->properties().columnIndex(u"nazwisko"_s);
                for (int row = 0; row < grid->model()->rowCount(); ++row)
                    *shown << grid->model()->index(row, col).data().toString();
            }
            // Caption and rows are collected before this call, because the scripts end by clicking
            // a button that closes the dialog.
            script(d);
        });
        // Kept in a named variable so that it lives until pick returns; a discarded result would
        // be destroyed before the export runs.
        auto running = driver.start();
        TDLL_USRR r;
        // A value no test expects: an id of 0 after a cancel then proves that the export wrote it.
        r.id = -7;
        const QByteArray h = handle();
        ZDLLUSER_LIST(&r, h.constData(), "Wybierz osobę", 0);
        return r;
    }
};

// Plain code point order would put Ćwik and Łukasiewicz after Zając. The expected order has Ć
// right after C and Ł right after L, so a sort without Polish rules fails here.
TEST_F(UsersList, OffersWorkingPersonsInPolishOrderAndReturnsThePick)
{
    addPerson(u"Łukasiewicz"_s, u"Anna"_s, u"Spawacz"_s, u"Spawalnia"_s);
    addPerson(u"Zając"_s, u"Piotr"_s, u"Kierownik"_s, u"Montaż"_s);
    addPerson(u"Ćwik"_s, u"Jan"_s, QString(), u"Montaż"_s);
    addPerson(u"Cebula"_s, u"Ewa"_s, u"Brygadzista"_s, u"Lakiernia"_s);
    addPerson(u"Lis"_s, u"Adam"_s, u"Operator"_s, u"Prasy"_s);
    // Two different non-zero values of zablokowany: a filter that left out just the value 1 would
    // still offer Inny.
    addPerson(u"Dawny"_s, u"Pracownik"_s, u"Operator"_s, u"Prasy"_s, 1);
    addPerson(u"Inny"_s, u"Zablokowany"_s, u"Operator"_s, u"Prasy"_s, 7);

    QStringList shown;
    QString caption;
    const TDLL_USRR r = pick(
        [](QDialog &d) {
            auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
            // Rows count from 0, so row 1 is Ćwik, the second surname shown. Picking a row other
            // than the first shows that the current row decides the result.
            grid->setCurrentIndex(grid->model()->index(1, grid->properties().columnIndex(u"nazwisko"_s)));
            click(d, "XiButton1");
        },
        &shown, &caption);
    EXPECT_EQ(caption, u"Wybierz osobę"_s);
    EXPECT_EQ(shown, (QStringList{u"Cebula"_s, u"Ćwik"_s, u"Lis"_s, u"Łukasiewicz"_s, u"Zając"_s}));
    EXPECT_EQ(r.id, column(u"select id from personel where nazwisko = 'Ćwik'"_s).value(0).toInt());
    EXPECT_EQ(str(r.txt1), "Ćwik");
    EXPECT_EQ(str(r.txt2), "Jan");
    // An empty job still keeps its two blanks on either side.
    EXPECT_EQ(str(r.txt3), "Ćwik  Jan    Montaż");
}

// The one person added at first is blocked, so the list opens empty and both buttons must give id
// 0 and empty texts.
TEST_F(UsersList, CancelAndAnEmptyListReturnNobody)
{
    addPerson(u"Dawny"_s, u"Pracownik"_s, u"Operator"_s, u"Prasy"_s, 1);
    struct Case
    {
        const char *name;
        const char *button;
    };
    const Case cases[] = {{"OkOnEmptyList", "XiButton1"}, {"Cancel", "XiButton2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TDLL_USRR r = pick([&](QDialog &d) { click(d, c.button); });
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(str(r.txt1), "");
        EXPECT_EQ(str(r.txt2), "");
        EXPECT_EQ(str(r.txt3), "");
    }
    // Now there is somebody to pick, so the cancel has to drop a row that OK could have returned.
    addPerson(u"Nowy"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s);
    const TDLL_USRR cancelled = pick([](QDialog &d) { click(d, "XiButton2"); });
    EXPECT_EQ(cancelled.id, 0);
    EXPECT_EQ(str(cancelled.txt1), "");
}

TEST_F(UsersList, TitlesAreMaroon)
{
    addPerson(u"Nowak"_s, u"Jan"_s, u"Operator"_s, u"Prasy"_s);
    std::map<QString, bool> maroon;
    pick([&](QDialog &d) {
        auto *grid = child<qbn::TVQDBGrid>(d, "XDBGrid1");
        QHeaderView *titles = grid->horizontalHeader();
        const QImage shot = titles->grab().toImage();
        for (const QString &field : {u"nazwisko"_s, u"imie"_s, u"funkcja"_s, u"wydzial"_s}) {
            const int col = grid->properties().columnIndex(field);
            // A section that starts left of the visible area has a negative position, which would
            // lie outside the image.
            const int left = std::max(titles->sectionViewportPosition(col), 0);
            bool found = false;
            for (int y = 0; y < shot.height() && !found; ++y)
                for (int x = left; x < std::min(left + titles->sectionSize(col), shot.width()) && !found; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // One pixel in this range is enough: (128, 0, 0) passes, while black, white
                    // and pure red (255, 0, 0) do not.
                    found = c.red() > 90 && c.red() < 170 && c.green() < 60 && c.blue() < 60;
                }
            maroon[field] = found;
        }
        click(d, "XiButton2");
    });
    EXPECT_EQ(maroon, (std::map<QString, bool>{{u"nazwisko"_s, true}, {u"imie"_s, true}, {u"funkcja"_s, true},
                                               {u"wydzial"_s, true}}));
}

} // namespace

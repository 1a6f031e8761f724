// The configuration window over a real station database: machine list, settings kept and saved at
// any close, the two passwords, the data wipe and the supervisor grid's editor round trip.
#include "station/config/tkonstruktor.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/txibutton.h"
#include "station/app/configurationsettings.h"
#include "station/app/datawipe.h"
#include "tests/station/config/konstruktorstation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <utility>

namespace {

// Drives the configuration window over a station fixture and a scripted dialog, then checks what
// was written to the database record, the settings ini and the counter files. Most tests prepare
// the station first, because the window takes its values when it opens, then work the controls by
// object name and read the result back through a reload. Answers to dialog questions are queued
// before the click or close that raises them. Password rules and wipe-code matching are also
// tested without a window, by calling the settings and wipe functions directly. Grid rows count
// from 0 while supervisors and list positions count from 1, so row 4 stands for number 5.
template <typename T>
T *control(QWidget &w, const char *name)
{
    // The lookup needs both the type and the object name to fit. A miss is recorded by name but
    // does not stop the test, and null goes back to the caller.
    T *c = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Builds the window from the station's own parts and shows it. The station has to be declared
// before the form in each test: locals are destroyed in reverse order, so the form goes while the
// station still exists. `edit` stands in for the supervisor editor, taking the supervisor's number
// and returning whether it ended with OK; left out, it is an empty function.
std::unique_ptr<TKONSTRUKTOR> openForm(KonstruktorStation &s, std::function<bool(int)> edit = {})
{
    auto form = std::make_unique<TKONSTRUKTOR>(
        TKONSTRUKTOR::Services{s.dialog, s.config, *s.tmdm, s.cfg, s.globalVar, std::move(edit)});
    form->show();
    // Checked right after show(), so every test that goes on from here starts with the flag
    // already set.
    EXPECT_TRUE(form->Nofirst);
    return form;
}

// Goes through the button's click() rather than close(), so the button's own handler is part of
// what is tested.
void clickOk(TKONSTRUKTOR &form)
{
    control<fw::TXiButton>(form, "XiButton1")->click();
}

// Keeps the first text of each recorded call, in call order. value(0) gives an empty string for a
// call without texts instead of reading past the end.
QStringList texts(const QList<ScriptedDialog::Call> &calls)
{
    QStringList out;
    for (const auto &c : calls)
        out << c.texts.value(0);
    return out;
}

// ---- the window as it opens ----

TEST(KonstruktorWindow, OpensWithItsTabsGridsAndStoredValues)
{
    KonstruktorStation s;
    s.addMachine(3, QStringLiteral("Prasa"));
    // A snapshot is read, not written: the record is copied out, changed and handed back through
    // update().
    TPPNadzorca seven = (*s.config.snapshot())[7];
    seven.MODE = 7; // no text for this mode: the cell stays as it was
    s.config.update(7, seven);
    s.config.ustawienia().kolejnosc[2] = 3;
    s.config.ustawienia().firma = QStringLiteral("Zakład Łąka");
    auto form = openForm(s);

    EXPECT_EQ(form->windowTitle(), QStringLiteral("KONSTRUKTOR"));
    auto *tabs = control<QTabWidget>(*form, "AdvPageControl1");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Lista Dedu Nadzorców"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Lista maszyn i urządzeń"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Ustawienia programu"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Zarządzanie bazą danych"));
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Row r shows supervisor r + 1: row 2 is supervisor 3, added above and so in use on white, and
    // row 6 is supervisor 7, not in use and grey.
    auto *sg1 = control<QTableWidget>(*form, "sg1");
    ASSERT_EQ(sg1->rowCount(), 64);
    EXPECT_EQ(sg1->horizontalHeaderItem(6)->text(), QStringLiteral("Wejście"));
    EXPECT_EQ(sg1->columnWidth(3), 2);
    EXPECT_EQ(sg1->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(sg1->item(2, 1)->text(), QStringLiteral("TAK"));
    EXPECT_EQ(sg1->item(2, 2)->text(), QStringLiteral("Prasa"));
    EXPECT_EQ(sg1->item(2, 5)->text(), QStringLiteral("Licznik cykli i czasu pracy"));
    EXPECT_EQ(sg1->item(2, 6)->text(), QStringLiteral("3"));
    EXPECT_EQ(sg1->item(2, 0)->background().color(), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(sg1->item(6, 1)->text(), QStringLiteral("NIE"));
    EXPECT_EQ(sg1->item(6, 2)->text(), QString());
    EXPECT_EQ(sg1->item(6, 0)->background().color(), QColor(0xF0, 0xF0, 0xF0));

    // Row r shows position r + 1. Position 2 was given supervisor 3, so row 1 reads 3 and "[sv03]
    // Prasa", while the empty position 1 reads 0 with no name.
    auto *sgg = control<QTableWidget>(*form, "sgg");
    ASSERT_EQ(sgg->rowCount(), 64);
    EXPECT_EQ(sgg->item(63, 0)->text(), QStringLiteral("64"));
    EXPECT_EQ(sgg->item(1, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(sgg->item(1, 2)->text(), QStringLiteral("[sv03] Prasa"));
    EXPECT_EQ(sgg->item(0, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(sgg->item(0, 2)->text(), QString());

    EXPECT_EQ(control<QLineEdit>(*form, "Edit3")->text(), QStringLiteral("Zakład Łąka"));
    EXPECT_EQ(control<QLabel>(*form, "Label1")->text(), QStringLiteral("Lokalizacja bazy: ") + s.tmdm->databaseName());
    EXPECT_FALSE(s.tmdm->databaseName().isEmpty());
}

// ---- machine list ----

// The drop-down editor of machine-list row `row`, opened as a click opens it.
QComboBox *openSupervisorDropDown(TKONSTRUKTOR &form, int row)
{
    control<QTabWidget>(form, "AdvPageControl1")->setCurrentIndex(1);
    auto *sgg = control<QTableWidget>(form, "sgg");
    // Item views drop a closed editor with deleteLater(). Delivering those deletions now keeps an
    // earlier drop-down from being found in place of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sgg->setCurrentCell(row, 2);
    sgg->editItem(sgg->item(row, 2));
    // isHidden() tells only whether the widget itself was hidden, whatever its parents do, so an
    // editor put away but not yet destroyed is passed over.
    for (QComboBox *combo : sgg->findChildren<QComboBox *>())
        if (!combo->isHidden())
            return combo;
    ADD_FAILURE() << "no drop-down opened on row " << row;
    return nullptr;
}

QStringList items(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

TEST(KonstruktorMachineList, DropDownOffersTheSupervisorsInUseAndItsEmptyItemEmptiesAPosition)
{
    KonstruktorStation s;
    // Three supervisors give four items: the empty one at 0, then 3, 7 and 12 at 1 to 3. The
    // indexes picked below rest on this order.
    for (int sv : {3, 7, 12})
        s.addMachine(sv, QStringLiteral("M%1").arg(sv));
    s.config.ustawienia().kolejnosc[1] = 3;
    auto form = openForm(s);
    auto *sgg = control<QTableWidget>(*form, "sgg");

    // Row 4 is position 5, still empty, so the list opens on its empty item 0. Picking item 2 puts
    // supervisor 7 there, and both the number and the name cell follow at once.
    QComboBox *combo = openSupervisorDropDown(*form, 4);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(items(*combo), (QStringList{QString(), QStringLiteral("[sv03] M3"), QStringLiteral("[sv07] M7"),
                                          QStringLiteral("[sv12] M12")}));
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(2);
    EXPECT_EQ(form->machineList().at(5), 7);
    EXPECT_EQ(sgg->item(4, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(sgg->item(4, 2)->text(), QStringLiteral("[sv07] M7"));

    // Position 1 holds supervisor 3, which is item 1. Choosing item 0 writes 0 to the list, the
    // value that stands for an empty position.
    combo = openSupervisorDropDown(*form, 0);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->setCurrentIndex(0);
    EXPECT_EQ(form->machineList().at(1), 0);
    EXPECT_EQ(sgg->item(0, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(sgg->item(0, 2)->text(), QString());

    // A supervisor switched off since it was listed has no item; picking the empty one still
    // empties its position, and leaving without a pick keeps it.
    s.config.ustawienia().kolejnosc.fill(0);
    // Supervisor 12 goes out of use after the last list was built, so item 3 of that list still
    // means 12 until a new list is opened.
    TPPNadzorca twelve = (*s.config.snapshot())[12];
    twelve.Use = false;
    s.config.update(12, twelve);
    form->sggComboChange(9, 3); // item 3 of the last list: supervisor 12
    ASSERT_EQ(form->machineList().at(10), 12);
    combo = openSupervisorDropDown(*form, 9);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    // The list now offers only the empty item, 3 and 7, and none of them stands for 12. Index -1
    // matters: QComboBox reports a change only when the index differs, so starting at 0 would make
    // picking the empty item no change at all.
    EXPECT_EQ(combo->currentIndex(), -1);
    sgg->setCurrentCell(0, 0); // leaves the editor: nothing picked
    EXPECT_EQ(form->machineList().at(10), 12);
    combo = openSupervisorDropDown(*form, 9);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    EXPECT_EQ(form->machineList().at(10), 0);

    // The station's own list was filled with zeros above, after supervisor 7 was picked, so the 7
    // read back shows that closing writes the list held by the window.
    clickOk(*form);
    EXPECT_EQ(s.reload().ustawienia.kolejnosc[5], 7);
}

// One click on a "Nadzorca" cell opens its list, on a cell not yet selected and on the one
// selected already; a click on an item picks it.
TEST(KonstruktorMachineList, OneClickOnANadzorcaCellOpensItsList)
{
    KonstruktorStation s;
    for (int sv : {3, 7})
        s.addMachine(sv, QStringLiteral("M%1").arg(sv));
    auto form = openForm(s);
    control<QTabWidget>(*form, "AdvPageControl1")->setCurrentIndex(1);
    auto *sgg = control<QTableWidget>(*form, "sgg");
    // Lets pending layout and show events run, so that the cell rectangles used for the clicks are
    // the final ones.
    QCoreApplication::processEvents();

    const auto clickCell = [&](int row) -> QComboBox * {
        // The combo is looked up by name, so an editor from an earlier click that still awaits
        // deletion could be returned instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Item views take mouse input on their viewport, and visualRect() is in viewport
        // coordinates, so the click has to be sent there and not to the grid itself.
        QTest::mouseClick(sgg->viewport(), Qt::LeftButton, {}, sgg->visualRect(sgg->model()->index(row, 2)).center());
        auto *combo = sgg->findChild<QComboBox *>(QStringLiteral("sggCombo"));
        if (combo && !combo->isHidden())
            return combo;
        ADD_FAILURE() << "no drop-down on row " << row;
        return nullptr;
    };

    // Selects a cell elsewhere, so that the first click lands on a cell that is not the current
    // one.
    sgg->setCurrentCell(0, 0);
    QComboBox *combo = clickCell(4);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->count(), 3);
    // Item 2 is supervisor 7, after the empty item and supervisor 3. Clicking it in the popup's
    // own viewport takes the same path as an operator's pick.
    const QRect item = combo->view()->visualRect(combo->model()->index(2, 0));
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(form->machineList().at(5), 7);
    EXPECT_EQ(sgg->item(4, 2)->text(), QStringLiteral("[sv07] M7"));

    // The cell just edited is the selected one now.
    ASSERT_EQ(sgg->currentRow(), 4);
    // The second opening has to start on item 2, as position 5 now holds supervisor 7.
    combo = clickCell(4);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentIndex(), 2);
}

// Positions 10 to 64 show their numbers, not an ellipsis: "Lp." holds two digits and the cell's
// margins in the grid's font.
TEST(KonstruktorMachineList, PositionColumnHoldsTwoDigitsInTheGridsFont)
{
    KonstruktorStation s;
    auto form = openForm(s);
    control<QTabWidget>(*form, "AdvPageControl1")->setCurrentIndex(1);
    auto *sgg = control<QTableWidget>(*form, "sgg");
    // QTableView measures a column by the rows around the visible part, so the grid is scrolled
    // down to have the two-digit numbers measured and not just the first rows.
    sgg->scrollToBottom();
    QCoreApplication::processEvents();

    EXPECT_EQ(sgg->font().pointSize(), 9);
    // Qt's item delegate leaves the focus frame margin plus one pixel on each side of the text,
    // hence the doubling. With a margin of 2, for example, the column needs the text width plus 6.
    const int margins = 2 * (sgg->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, sgg) + 1);
    EXPECT_GE(sgg->columnWidth(0), QFontMetrics(sgg->font()).horizontalAdvance(QStringLiteral("64")) + margins);
    // The view's own measure of the numbers in sight, the last ones among them, and of the header.
    EXPECT_EQ(sgg->item(63, 0)->text(), QStringLiteral("64"));
    // The cast is needed to compile: QTableView redeclares sizeHintForColumn() as protected, while
    // it is public in QAbstractItemView.
    EXPECT_GE(sgg->columnWidth(0), static_cast<const QAbstractItemView *>(sgg)->sizeHintForColumn(0));
    EXPECT_GE(sgg->columnWidth(0), sgg->horizontalHeader()->sectionSizeHint(0));
    EXPECT_EQ(sgg->columnWidth(1), 32);
    EXPECT_EQ(sgg->columnWidth(2), 187);
}

TEST(KonstruktorMachineList, ButtonsEditTheCurrentPositionAndTheSelectionFollows)
{
    KonstruktorStation s;
    // Each position starts with its own number as supervisor, so any later value tells which
    // position it came from.
    for (int p = 1; p <= 64; ++p)
        s.config.ustawienia().kolejnosc[size_t(p)] = p;
    auto form = openForm(s);
    auto *sgg = control<QTableWidget>(*form, "sgg");
    const auto click = [&](const char *name) { control<fw::TXiButton>(*form, name)->click(); };

    // Row 1 is position 2. Moving it up swaps it with position 1, so the list starts 2, 1, 3, and
    // the selection goes along to row 0.
    sgg->setCurrentCell(1, 2);
    click("XiButton3"); // up
    EXPECT_EQ(form->machineList().at(1), 2);
    EXPECT_EQ(form->machineList().at(2), 1);
    EXPECT_EQ(sgg->currentRow(), 0);
    click("XiButton3"); // at 1: nothing
    EXPECT_EQ(form->machineList().at(1), 2);

    // The last position has nothing below to swap with. An insert here pushes 64 off the end and
    // leaves 0 in its place.
    sgg->setCurrentCell(63, 2);
    click("XiButton4"); // at 64: nothing
    EXPECT_EQ(form->machineList().at(64), 64);
    click("XiButton5"); // insert at 64 empties it
    EXPECT_EQ(form->machineList().at(64), 0);
    EXPECT_EQ(sgg->item(63, 1)->text(), QStringLiteral("0"));

    // The list stands at 2, 1, 3 up to 63, then 0. Removing the first entry moves the rest up by
    // one, giving 1, 3, 4 and so on, and an empty position comes in at 64.
    sgg->setCurrentCell(0, 2);
    click("XiButton6"); // remove at 1
    EXPECT_EQ(form->machineList().at(1), 1);
    EXPECT_EQ(form->machineList().at(2), 3);
    EXPECT_EQ(form->machineList().at(64), 0);
    // Edits move the supervisors, not the rows: the position numbers still have to run from 1 to
    // 64.
    for (int r = 0; r < 64; ++r)
        ASSERT_EQ(sgg->item(r, 0)->text(), QString::number(r + 1));
    // No cell is selected in between, so this also relies on the removal having left row 0
    // current.
    click("XiButton4"); // down from 1
    EXPECT_EQ(form->machineList().at(2), 1);
    EXPECT_EQ(sgg->currentRow(), 1);
}

TEST(KonstruktorMachineList, FillWithEverySupervisorInUseOnlyAfterYes)
{
    struct Case
    {
        const char *name;
        bool yes;
        // The supervisors expected at positions 1 to 4; element 0 is position 1.
        std::array<qint32, 4> first;
        qint32 at10;
    };
    // After yes, the three supervisors in use fill positions 1 to 3 and the rest become 0, so
    // position 10 is 0. After no, position p keeps 39 + p, which is 40 at position 1 and 49 at
    // position 10.
    const Case cases[] = {
        {"yes", true, {3, 7, 12, 0}, 0},
        {"no", false, {40, 41, 42, 43}, 49},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KonstruktorStation s;
        // Added out of order on purpose: the filled list has to come out as 3, 7, 12, by number
        // and not by order of adding.
        for (int sv : {12, 3, 7})
            s.addMachine(sv, QStringLiteral("M%1").arg(sv));
        for (int p = 1; p <= 64; ++p)
            s.config.ustawienia().kolejnosc[size_t(p)] = 39 + p;
        auto form = openForm(s);
        s.dialog.answer(QStringLiteral("YesNo"), c.yes);
        control<fw::TXiButton>(*form, "XiButton7")->click();
        EXPECT_EQ(s.dialog.lastCall().texts.value(0),
                  QStringLiteral("Czy wpisać kolejno wszytskie zespoły SV?<br><b>UWAGA</B> Cała lista zostanie zmieniona !"));
        for (int p = 1; p <= 4; ++p)
            EXPECT_EQ(form->machineList().at(p), c.first[size_t(p - 1)]) << p;
        EXPECT_EQ(form->machineList().at(10), c.at10);
        // Row 2 is position 3. After no it still holds supervisor 42, which has no name here, so
        // the text ends after the bracket and the space.
        EXPECT_EQ(control<QTableWidget>(*form, "sgg")->item(2, 2)->text(),
                  c.yes ? QStringLiteral("[sv12] M12") : QStringLiteral("[sv42] "));
    }
}

// ---- close ----

TEST(KonstruktorClose, EveryWayOfClosingSavesWhatTheWindowShows)
{
    struct Case
    {
        const char *name;
        std::function<void(TKONSTRUKTOR &)> close;
    };
    // OK goes through the button, the title bar case straight through close(). Both have to end in
    // the same save.
    const Case cases[] = {
        {"OK", [](TKONSTRUKTOR &f) { clickOk(f); }},
        {"title bar", [](TKONSTRUKTOR &f) { f.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KonstruktorStation s;
        s.addMachine(9, QStringLiteral("Tokarka"));
        auto form = openForm(s);
        form->sggComboChange(0, 0); // nothing changed yet: the empty item on an empty position
        QComboBox *combo = openSupervisorDropDown(*form, 0);
        ASSERT_NE(combo, nullptr);
        // Item 0 is the empty one, so item 1 is supervisor 9, the only one in use.
        combo->setCurrentIndex(1);
        // The record keeps 100 characters of the company name, so 120 are typed and the last 20
        // have to be cut. A non-ASCII letter shows that characters are counted, not UTF-8 bytes.
        const QString longName = QStringLiteral("Ż").repeated(120);
        control<QLineEdit>(*form, "Edit3")->setText(longName);
        control<QRadioButton>(*form, "RadioGroup3_1")->setChecked(true);
        control<QRadioButton>(*form, "RadioGroup1_3")->setChecked(true);
        control<QRadioButton>(*form, "RadioGroup2_5")->setChecked(true);
        control<QSpinBox>(*form, "SpinEdit1")->setValue(45);
        control<QCheckBox>(*form, "CheckBox1")->setChecked(true);
        c.close(*form);
        EXPECT_FALSE(form->isVisible());

        const KonstruktorStation::Stored stored = s.reload();
        EXPECT_EQ(stored.ustawienia.kolejnosc[1], 9);
        EXPECT_EQ(stored.ustawienia.schemat_zmian, 1);
        EXPECT_EQ(stored.ustawienia.firma, QStringLiteral("Ż").repeated(100));
        EXPECT_EQ(stored.konfig[9].nazwa, QStringLiteral("Tokarka"));
        // Radio button suffixes count from 0. The port mode is stored as that index, so
        // RadioGroup1_3 gives 3, while the port number is one higher, so RadioGroup2_5 gives 6.
        const StationIniSettings ini = readStationIniSettings(s.settingsIni());
        EXPECT_EQ(ini.portmode, 3);
        EXPECT_EQ(ini.port_nr, 6);
        EXPECT_EQ(ini.port_timeout, 45);
        EXPECT_TRUE(ini.zablokuj);
        // A save that worked shows no message.
        EXPECT_EQ(s.dialog.callCount(QStringLiteral("OK_Info")), 0);
    }
}

// A stored value without a radio button leaves its group unchecked, and closing has to write the
// old value back instead of 0 or the first choice. Only an actual pick replaces it.
TEST(KonstruktorClose, ValuesTheWindowDoesNotOfferAreKeptUnlessTheOperatorPicksOne)
{
    struct Case
    {
        const char *name;
        QByteArray ini; // empty: no settings ini yet
        quint8 scheme;
        std::vector<const char *> pick;
        // Has to be written in alphabetical order, because the names found are sorted before the
        // comparison.
        std::vector<const char *> checkedAtOpen;
        ConfigurationSettings::IniValues saved;
        quint8 savedScheme;
    };
    // Ports 1 to 8 map to RadioGroup2_0 to RadioGroup2_7. Port 12 or port 0 therefore checks
    // nothing and is kept, while picking RadioGroup2_7 saves 8. Keys left out of the ini come back
    // as the defaults: mode 0, port 1, timeout 20, not locked.
    const Case cases[] = {
        {"no ini: the defaults", {}, 0, {}, {"RadioGroup1_0", "RadioGroup2_0", "RadioGroup3_0"},
         {0, 1, 20, false}, 0},
        {"out of range kept", "[interface]\nportmode=7\nportnr=12\ntimeout=-5\n[blokada]\nzablokuj=1\n", 2, {}, {},
         {7, 12, -5, true}, 2},
        {"port 0 kept", "[interface]\nportmode=-1\nportnr=0\n", 1, {}, {"RadioGroup3_1"}, {-1, 0, 20, false}, 1},
        {"operator picks", "[interface]\nportmode=7\nportnr=12\ntimeout=3\n", 2,
         {"RadioGroup1_4", "RadioGroup2_7", "RadioGroup3_0"}, {}, {4, 8, 3, false}, 0},
        {"in range shown", "[interface]\nportmode=2\nportnr=8\ntimeout=9\n", 1, {},
         {"RadioGroup1_2", "RadioGroup2_7", "RadioGroup3_1"}, {2, 8, 9, false}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KonstruktorStation s;
        // The ini has to be in its final state before the form opens. An empty text means no file
        // at all, so one that may already be there is removed.
        if (!c.ini.isEmpty()) {
            QFile f(s.settingsIni());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.ini);
        } else {
            QFile::remove(s.settingsIni());
        }
        s.config.ustawienia().schemat_zmian = c.scheme;
        auto form = openForm(s);
        QStringList checked;
        for (QRadioButton *r : form->findChildren<QRadioButton *>())
            if (r->isChecked())
                checked << r->objectName();
        QStringList expected;
        for (const char *n : c.checkedAtOpen)
            expected << QLatin1String(n);
        // findChildren() follows the object tree and not the names, so sorting makes the
        // comparison independent of how the form is built.
        checked.sort();
        EXPECT_EQ(checked, expected);
        for (const char *n : c.pick)
            control<QRadioButton>(*form, n)->setChecked(true);
        form->close();
        EXPECT_EQ(readStationIniValues(TIniFile(s.settingsIni())), c.saved);
        EXPECT_EQ(s.reload().ustawienia.schemat_zmian, c.savedScheme);
    }
}

TEST(KonstruktorClose, AFailedConfigurationSaveIsToldAndTheIniIsWrittenAnyway)
{
    KonstruktorStation s;
    auto form = openForm(s);
    // With its record gone, the save at close has nothing to write to and fails. The ini is a
    // separate file and must still get the new timeout.
    ASSERT_TRUE(s.exec(QStringLiteral("delete from msnv_sets where id = 2")));
    control<QSpinBox>(*form, "SpinEdit1")->setValue(77);
    clickOk(*form);
    const auto infos = texts(s.dialog.calls(QStringLiteral("OK_Info")));
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].startsWith(QStringLiteral("Nie udało się zapisać konfiguracji: "))) << infos[0].toStdString();
    // Longer than the fixed opening, so a reason has to follow it.
    EXPECT_GT(infos[0].size(), QStringLiteral("Nie udało się zapisać konfiguracji: ").size());
    EXPECT_EQ(readStationIniSettings(s.settingsIni()).port_timeout, 77);
}

// ---- passwords ----

struct PasswordCase
{
    const char *name;
    ConfigurationSettings::Password which;
    QString stored; // the password kept so far, "" for none
    // Whether the password was switched on before the window closed.
    bool flag;
    // The state of the check box at close, which is what the operator asks for.
    bool checked;
    // The new password as typed; empty means the stored one is to stay.
    QString typed;
    std::optional<QString> current; // the answer to the current-password question; nullopt: cancelled
    // Whether the current-password question must be put, exactly once. It also decides whether the
    // dialog gets a scripted reply at all.
    bool asked;
    bool flagAfter;
    QString storedAfter; // the password that matches afterwards, "" for none
    QString info;        // the message shown, "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PasswordCase. Without it, a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const PasswordCase &c, std::ostream *os)
{
    *os << c.name;
}

const QString Wrong = QStringLiteral("Niepoprawne hasło - hasło nie zostało zmienione.");
const QString NoCloseHaslo = QStringLiteral("Nie można włączyć hasła zamknięcia programu bez podania hasła.");
const QString NoResetHaslo = QStringLiteral("Nie można włączyć hasła kasowania liczników bez podania hasła.");
constexpr auto Close = ConfigurationSettings::Password::Close;
constexpr auto Reset = ConfigurationSettings::Password::Reset;

class KonstruktorPassword : public ::testing::TestWithParam<PasswordCase>
{
};

TEST_P(KonstruktorPassword, StoredPasswordAndFlagAfterClose)
{
    const PasswordCase &c = GetParam();
    ScriptedDialog dialog;
    // A reply is queued only where a question is due. A question that comes unexpectedly is caught
    // by the call count further down.
    if (c.asked)
        c.current ? dialog.answer(QStringLiteral("GetPassword"), *c.current) : dialog.cancel(QStringLiteral("GetPassword"));
    bool flag = c.flag;
    // For a case without a password, the empty input has to give an empty stored value, since the
    // checks below take an empty string to mean none.
    const QByteArray before = StoredPassword::make(c.stored);
    QString stored = QString::fromLatin1(before);
    ConfigurationSettings::applyPassword(c.which, {c.checked, c.typed}, flag, stored, dialog);

    EXPECT_EQ(flag, c.flagAfter);
    if (c.storedAfter.isEmpty()) {
        EXPECT_TRUE(stored.isEmpty());
    } else {
        EXPECT_TRUE(StoredPassword::match(c.storedAfter, stored.toLatin1())) << c.storedAfter.toStdString();
    }
    // Every string contains the empty string, so cases with nothing typed have to be left out of
    // this check.
    EXPECT_FALSE(stored.contains(c.typed.toUpper()) && !c.typed.isEmpty()) << "kept in the clear";
    // Compares the stored text itself and not just a match, so hashing the same password again
    // into a different text would count as a change.
    if (c.stored == c.storedAfter) {
        EXPECT_EQ(stored, QString::fromLatin1(before)) << "rewritten without a change";
    }
    const auto questions = dialog.calls(QStringLiteral("GetPassword"));
    ASSERT_EQ(questions.size(), c.asked ? 1 : 0);
    if (c.asked) {
        EXPECT_EQ(questions[0].texts.value(1), c.which == Close ? QStringLiteral("Podaj obecne hasło zamknięcia programu")
                                                                : QStringLiteral("Podaj obecne hasło kasowania liczników"));
    }
    EXPECT_EQ(texts(dialog.calls(QStringLiteral("OK_Info"))), c.info.isEmpty() ? QStringList() : QStringList{c.info});
}

// The current password is asked for when a stored one is replaced or switched off, not when it is
// only switched on or when none is stored. Doing both at once asks once. A wrong or cancelled
// answer leaves flag and password as they were. Switching on without a password is refused and
// ends with the flag off, even if it was on before.
INSTANTIATE_TEST_SUITE_P(
    Cases, KonstruktorPassword,
    ::testing::Values(
        PasswordCase{"EmptyEditKeepsTheStoredOne", Close, "stare", true, true, "", {}, false, true, "stare", ""},
        PasswordCase{"CheckAloneSwitchesOn", Reset, "stare", false, true, "", {}, false, true, "stare", ""},
        PasswordCase{"CheckOffWithTheRightPassword", Close, "stare", true, false, "", "STARE", true, false, "stare", ""},
        PasswordCase{"CheckOffWithAWrongPasswordStaysOn", Close, "stare", true, false, "", "zle", true, true, "stare",
                     Wrong},
        PasswordCase{"CheckOffCancelledStaysOn", Reset, "stare", true, false, "", std::nullopt, true, true, "stare",
                     Wrong},
        PasswordCase{"OnWithoutAnyPasswordRefused", Close, "", false, true, "", {}, false, false, "", NoCloseHaslo},
        PasswordCase{"ResetOnWithoutAnyPasswordRefused", Reset, "", true, true, "", {}, false, false, "", NoResetHaslo},
        PasswordCase{"OffWithoutAPasswordNeedsNone", Close, "", true, false, "", {}, false, false, "", ""},
        PasswordCase{"FirstPasswordNeedsNoQuestion", Close, "", false, true, "tajne", {}, false, true, "TAJNE", ""},
        PasswordCase{"ChangeWithTheRightCurrentOne", Reset, "stare", true, true, "nowe", "stare", true, true, "nowe",
                     ""},
        PasswordCase{"ChangeWithAWrongCurrentOneKeepsBoth", Close, "stare", false, true, "nowe", "nowe", true, false,
                     "stare", Wrong},
        PasswordCase{"ChangeCancelledKeepsBoth", Close, "stare", true, false, "nowe", std::nullopt, true, true,
                     "stare", Wrong},
        PasswordCase{"ChangeAndSwitchOffAsksOnce", Close, "stare", true, false, "nowe", "stare", true, false, "nowe",
                     ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KonstruktorPasswordWindow, TheWindowStoresThePasswordHashedAndNeverShowsIt)
{
    KonstruktorStation s;
    s.config.ustawienia().haslo_kasowania = QString::fromLatin1(StoredPassword::make(QStringLiteral("stare")));
    s.config.ustawienia().haslo_kasowania_on = true;
    auto form = openForm(s);
    // The field stays empty although a password is stored; only the check box tells that it is
    // switched on.
    EXPECT_TRUE(control<QLineEdit>(*form, "Edit2")->text().isEmpty());
    EXPECT_TRUE(control<QCheckBox>(*form, "CheckBox3")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(*form, "CheckBox2")->isChecked());
    control<QCheckBox>(*form, "CheckBox2")->setChecked(true);
    control<QLineEdit>(*form, "Edit1")->setText(QStringLiteral("Zamknij1"));
    control<QLineEdit>(*form, "Edit2")->setText(QStringLiteral("nowe"));
    // One answer is enough: the reset password replaces "stare" and needs proof, while the close
    // password is the first of its kind and is taken without a question.
    s.dialog.answer(QStringLiteral("GetPassword"), QStringLiteral("stare"));
    form->close();

    const TPPUstawienia u = s.reload().ustawienia;
    EXPECT_TRUE(u.haslo_zamkniecia_on);
    EXPECT_TRUE(StoredPassword::isHashed(u.haslo_zamkniecia.toLatin1()));
    EXPECT_TRUE(StoredPassword::match(QStringLiteral("zamknij1"), u.haslo_zamkniecia.toLatin1()));
    EXPECT_TRUE(u.haslo_kasowania_on);
    EXPECT_TRUE(StoredPassword::match(QStringLiteral("NOWE"), u.haslo_kasowania.toLatin1()));
    // The typed password is also cleared from the field once the window has closed.
    EXPECT_TRUE(control<QLineEdit>(*form, "Edit1")->text().isEmpty());
}

TEST(KonstruktorPasswordWindow, PlainPasswordsOfAnOlderRecordAreStoredHashedAtEverySave)
{
    struct Case
    {
        const char *name;
        std::function<void(TKONSTRUKTOR &)> save;
    };
    const Case cases[] = {
        {"close", [](TKONSTRUKTOR &f) { clickOk(f); }},
        {"supervisor editor", [](TKONSTRUKTOR &f) { f.sg1DblClick(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KonstruktorStation s;
        // The plain values go in through SaveConfiguration() directly, and the reload below proves
        // that they are still plain in the record. Any hash found later therefore comes from a
        // save made by the window.
        TPPUstawienia &u = s.config.ustawienia();
        u.haslo_zamkniecia_on = true;
        u.haslo_zamkniecia = QStringLiteral("Zamek ąż");
        u.haslo_kasowania_on = false;
        u.haslo_kasowania = QStringLiteral("kasuj");
        ASSERT_TRUE(s.tmdm->SaveConfiguration());
        ASSERT_EQ(s.reload().ustawienia.haslo_zamkniecia, QStringLiteral("Zamek ąż"));
        auto form = openForm(s, [](int) { return false; });
        // The double click handler works on the current row, so a cell has to be selected before
        // it is called. The editor given above answers false, and the save has to happen all the
        // same.
        control<QTableWidget>(*form, "sg1")->setCurrentCell(0, 0);
        c.save(*form);

        const TPPUstawienia stored = s.reload().ustawienia;
        EXPECT_TRUE(stored.haslo_zamkniecia_on);
        // The expected passwords differ in case from the stored ones, Polish letters included,
        // because a match must not depend on case.
        EXPECT_FALSE(stored.haslo_kasowania_on);
        for (const auto &[value, plain] : {std::pair{stored.haslo_zamkniecia, QStringLiteral("zamek ĄŻ")},
                                           std::pair{stored.haslo_kasowania, QStringLiteral("KASUJ")}}) {
            SCOPED_TRACE(plain.toStdString());
            // Read back whole from the record: a cut hash would match nothing.
            EXPECT_TRUE(StoredPassword::isHashed(value.toLatin1()));
            EXPECT_TRUE(StoredPassword::match(plain, Cp1250::encode(value)));
            EXPECT_FALSE(StoredPassword::match(plain + QLatin1Char('x'), Cp1250::encode(value)));
        }
        // Nothing to prove: the operator changed neither password.
        EXPECT_EQ(s.dialog.callCount(QStringLiteral("GetPassword")), 0);
        EXPECT_EQ(s.dialog.callCount(QStringLiteral("OK_Info")), 0);
    }
}

// Hashing a value that is already hashed would make the real password stop matching, and hashing
// an empty one would turn "no password" into a password.
TEST(KonstruktorPasswordWindow, HashingAtSaveLeavesHashedAndEmptyValuesAlone)
{
    TPPUstawienia u;
    const QString hashed = QString::fromLatin1(StoredPassword::make(QStringLiteral("stare")));
    u.haslo_zamkniecia = hashed;
    ConfigurationSettings::hashPlainPasswords(u);
    EXPECT_EQ(u.haslo_zamkniecia, hashed);
    EXPECT_TRUE(u.haslo_kasowania.isEmpty());
}

// ---- data wipe ----

struct WipeCase
{
    const char *name;
    QString configuredCode; // "" for none
    // The answer to the first question. The code prompt gets a reply only if this is true.
    std::optional<bool> yes;
    std::optional<QString> typed; // nullopt: the prompt cancelled (or never shown)
    // Replaces the database procedure with one that only raises an exception, so the wipe fails
    // after the right code was given.
    bool breakProcedure;
    // Covers everything a wipe touches at once: the log rows, both counter files and the flag that
    // stops saving.
    bool wiped;
    QString info; // the start of the message shown, "" for none
};

void PrintTo(const WipeCase &c, std::ostream *os)
{
    *os << c.name;
}

class KonstruktorWipe : public ::testing::TestWithParam<WipeCase>
{
};

TEST_P(KonstruktorWipe, OnlyTheRightCodeAndAWorkingProcedureWipe)
{
    const WipeCase &c = GetParam();
    KonstruktorStation s;
    s.addMachine(1, QStringLiteral("Prasa"));
    // One log row and two counter files serve as evidence: all are gone after a wipe, and all are
    // still there after anything else.
    ASSERT_TRUE(s.exec(QStringLiteral("insert into log_ev (sv, mode, ev) values (1, 1, 'start')")));
    s.home.write(QStringLiteral("msvdb.dat"), QByteArray("counters"));
    s.home.write(QStringLiteral("_msvdb.dat"), QByteArray("counters"));
    if (!c.configuredCode.isEmpty()) {
        // The code is stored hashed, as the window expects to find it, under the section and key
        // that DataWipe itself names.
        ASSERT_TRUE(TIniFile(s.settingsIni())
                        .WriteString(DataWipe::CodeSection, DataWipe::CodeKey,
                                     QString::fromLatin1(StoredPassword::make(c.configuredCode))));
    }
    if (c.breakProcedure) {
        ASSERT_TRUE(s.exec(QStringLiteral("alter procedure delete_all (kod integer) as begin exception e_delete_all_kod; end")));
    }
    auto form = openForm(s);
    if (c.yes)
        s.dialog.answer(QStringLiteral("YesNo"), *c.yes);
    if (c.yes.value_or(false))
        c.typed ? s.dialog.answer(QStringLiteral("GetText"), *c.typed) : s.dialog.cancel(QStringLiteral("GetText"));

    control<fw::TXiButton>(*form, "XiButton2")->click();

    EXPECT_EQ(s.count(QStringLiteral("log_ev")), c.wiped ? 0 : 1);
    EXPECT_EQ(QFile::exists(s.home.filePath(QStringLiteral("msvdb.dat"))), !c.wiped);
    EXPECT_EQ(QFile::exists(s.home.filePath(QStringLiteral("_msvdb.dat"))), !c.wiped);
    // The flag is set only with a wipe. It keeps the counters still in memory from being saved
    // over the emptied data before the program is restarted.
    EXPECT_EQ(s.globalVar.dont_save_db, c.wiped);
    // The configuration records are not part of the wipe, so both stay.
    EXPECT_EQ(s.count(QStringLiteral("msnv_sets")), 2);
    const QStringList infos = texts(s.dialog.calls(QStringLiteral("OK_Info")));
    if (c.info.isEmpty()) {
        EXPECT_TRUE(infos.isEmpty()) << infos.join(u'|').toStdString();
    } else {
        ASSERT_EQ(infos.size(), 1);
        EXPECT_TRUE(infos[0].startsWith(c.info)) << infos[0].toStdString();
    }
    const auto prompts = s.dialog.calls(QStringLiteral("GetText"));
    // The No case never gets as far as the prompt, so its texts are checked only when it was
    // shown.
    if (!prompts.isEmpty()) {
        EXPECT_EQ(prompts[0].texts, (QStringList{QString(), QStringLiteral("kod"), QStringLiteral("Podaj kod z dokumentacji")}));
        EXPECT_EQ(prompts[0].values, (QVariantList{10, 1, false}));
    }
    // The window stays open for more work.
    EXPECT_TRUE(form->isVisible());
}

const QString Done = QStringLiteral("Dane zostały skasowane. Proszę zrestartować program");
const QString Failed = QStringLiteral("Nie udało się skasować danych: ");

// A refused, cancelled, empty or wrong code ends without a message and changes nothing. With no
// code configured, no input is accepted, not even an empty one. If the procedure fails, the
// counter files stay too, so files and database do not drift apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, KonstruktorWipe,
    ::testing::Values(WipeCase{"No", "ABC123", false, std::nullopt, false, false, ""},
                      WipeCase{"CodeCancelled", "ABC123", true, std::nullopt, false, false, ""},
                      WipeCase{"CodeEmpty", "ABC123", true, QString(), false, false, ""},
                      WipeCase{"CodeWrong", "ABC123", true, "ABC124", false, false, ""},
                      WipeCase{"NoCodeConfiguredEmptyTyped", "", true, QString(), false, false, ""},
                      WipeCase{"NoCodeConfigured", "", true, "ABC123", false, false, ""},
                      WipeCase{"LowerCaseRightCode", "ABC123", true, "abc123", false, true, Done},
                      WipeCase{"ProcedureFails", "ABC123", true, "ABC123", true, false, Failed}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KonstruktorWipeFiles, ACountersFileThatStaysIsToldNotReportedAsDone)
{
    KonstruktorStation s;
    ASSERT_TRUE(s.exec(QStringLiteral("insert into log_ev (sv, mode, ev) values (1, 1, 'start')")));
    s.home.write(QStringLiteral("_msvdb.dat"), QByteArray("counters"));
    // A name that cannot be removed as a file: a folder with something in it.
    ASSERT_TRUE(QDir(s.home.path()).mkpath(QStringLiteral("msvdb.dat/keep")));
    // Stored as "K1" and typed as "k1" below, so the wipe gets past the code and reaches the
    // files.
    ASSERT_TRUE(TIniFile(s.settingsIni())
                    .WriteString(DataWipe::CodeSection, DataWipe::CodeKey,
                                 QString::fromLatin1(StoredPassword::make(QStringLiteral("K1")))));
    auto form = openForm(s);
    s.dialog.answer(QStringLiteral("YesNo"), true);
    s.dialog.answer(QStringLiteral("GetText"), QStringLiteral("k1"));
    control<fw::TXiButton>(*form, "XiButton2")->click();

    // The database part is done and the other counter file is gone. One file that cannot be
    // removed neither undoes the wipe nor spares the rest.
    EXPECT_EQ(s.count(QStringLiteral("log_ev")), 0);
    EXPECT_FALSE(QFile::exists(s.home.filePath(QStringLiteral("_msvdb.dat"))));
    EXPECT_TRUE(s.globalVar.dont_save_db) << "the counters in memory are still the old ones";
    const QStringList infos = texts(s.dialog.calls(QStringLiteral("OK_Info")));
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].startsWith(QStringLiteral("Dane w bazie zostały skasowane, ale nie udało się usunąć pliku liczników: ")));
    EXPECT_TRUE(infos[0].contains(QStringLiteral("msvdb.dat")));
}

TEST(KonstruktorWipeCode, AStoredCodeMatchesInAnyCaseAndEmptyNeverMatches)
{
    const QString stored = QString::fromLatin1(StoredPassword::make(QStringLiteral("Kod7")));
    EXPECT_TRUE(DataWipe::codeMatches(QStringLiteral("kod7"), stored));
    EXPECT_TRUE(DataWipe::codeMatches(QStringLiteral("KOD7"), stored));
    EXPECT_FALSE(DataWipe::codeMatches(QStringLiteral("kod8"), stored));
    EXPECT_FALSE(DataWipe::codeMatches(QString(), stored));
    // With no code stored, an empty input equals the stored value, yet it must not match:
    // otherwise a station without a code could be wiped by just confirming the prompt.
    EXPECT_FALSE(DataWipe::codeMatches(QString(), QString()));
    EXPECT_FALSE(DataWipe::codeMatches(QStringLiteral("x"), QString()));
}

TEST(KonstruktorWipeCode, ACodeWrittenInTheClearIsStoredHashedAndStillMatches)
{
    TempFolder folder;
    const QString ini = folder.filePath(QStringLiteral("TarvoVidaSVSets.ini"));
    {
        // The inner block ends the writer's life before protectStoredCode() opens the same ini.
        TIniFile f(ini);
        ASSERT_TRUE(f.WriteString(DataWipe::CodeSection, DataWipe::CodeKey, QStringLiteral("ab12x")));
        // An unrelated setting, read back afterwards to show that replacing the code leaves the
        // rest of the ini alone.
        ASSERT_TRUE(f.WriteString(QStringLiteral("interface"), QStringLiteral("portmode"), QStringLiteral("2")));
    }
    ASSERT_TRUE(DataWipe::protectStoredCode(ini));
    const QString stored = TIniFile(ini).ReadString(DataWipe::CodeSection, DataWipe::CodeKey, QString());
    EXPECT_TRUE(StoredPassword::isHashed(stored.toLatin1()));
    EXPECT_FALSE(stored.contains(QStringLiteral("ab12x"), Qt::CaseInsensitive));
    EXPECT_TRUE(DataWipe::codeMatches(QStringLiteral("AB12X"), stored));
    EXPECT_TRUE(DataWipe::codeMatches(QStringLiteral("ab12x"), stored));
    EXPECT_EQ(TIniFile(ini).ReadString(QStringLiteral("interface"), QStringLiteral("portmode"), QString()),
              QStringLiteral("2"));
    // Already stored: left as it is.
    ASSERT_TRUE(DataWipe::protectStoredCode(ini));
    // The second call has to return the very same text. A hash taken for a plain code and hashed
    // again would no longer match the code.
    EXPECT_EQ(TIniFile(ini).ReadString(DataWipe::CodeSection, DataWipe::CodeKey, QString()), stored);
}

// ---- supervisor grid ----

TEST(KonstruktorSupervisorGrid, DoubleClickEditsTheRowsSupervisorAndSavesEitherWay)
{
    struct Case
    {
        const char *name;
        bool ok;
    };
    for (const Case &c : {Case{"OK", true}, Case{"Anuluj", false}}) {
        SCOPED_TRACE(c.name);
        KonstruktorStation s;
        s.addMachine(7, QStringLiteral("Stara"));
        QList<int> edited;
        // The lambda holds references to the station and to `edited`, so both are declared before
        // the form. It changes the record whatever it returns, which keeps the effect of the
        // return value on the grid apart from the save.
        auto form = openForm(s, [&](int nr) {
            edited << nr;
            // The editor writes the record itself; what the window does is refresh and save.
            TPPNadzorca r = (*s.config.snapshot())[size_t(nr)];
            r.nazwa = QStringLiteral("Nowa");
            s.config.update(nr, r);
            return c.ok;
        });
        auto *sg1 = control<QTableWidget>(*form, "sg1");
        // Row 6 stands for supervisor 7, the number the editor has to receive. Column 4 is picked
        // so that a refresh which resets the selection would show.
        sg1->setCurrentCell(6, 4);
        form->sg1DblClick();
        EXPECT_EQ(edited, QList<int>{7});
        // Only OK refreshes the row. After a cancel the grid still shows the old name, although
        // the record in memory already has the new one.
        EXPECT_EQ(sg1->item(6, 2)->text(), c.ok ? QStringLiteral("Nowa") : QStringLiteral("Stara"));
        EXPECT_EQ(sg1->currentRow(), 6);
        EXPECT_EQ(sg1->currentColumn(), 4);
        // The save follows in both cases, so the new name is in the database even after a cancel.
        EXPECT_EQ(s.reload().konfig[7].nazwa, QStringLiteral("Nowa"));
    }
}

} // namespace

// The find and filter boxes driven headless over a fetched fixture data set: what the operator
// sees move, the rows that pass, the settings kept and the texts handed on.
#include "framework/views/tzr_filtry.h"

#include "framework/helpers/tinifile.h"
#include "framework/sql/dataset.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/views/tzr_filtry_filtrbox1.h"
#include "framework/views/tzr_filtry_findbox1.h"
#include "framework/views/tzr_dictionary.h"
#include "framework/views/tvelmardataobject.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Rows 1, 2 and 4 hold prasa in different letter cases, and only row 4 is exactly PRASA. The order
// by keeps the ids ascending, which the tests rely on when they step forwards and backwards.
const QString FiltryFixtureSql = uR"(select 1 as id, cast('Prasa' as varchar(20)) as nazwa, 10 as nr from rdb$database
union all select 2, 'prasa mała', 20 from rdb$database
union all select 3, 'Tokarka', 30 from rdb$database
union all select 4, 'PRASA', 40 from rdb$database
union all select 5, 'Frezarka', 50 from rdb$database
order by 1)"_s;

// Fields and Captions run in parallel: position 0 is the text column and position 1 the number
// column in both, and the boxes' column lists use the same positions.
const QStringList Fields{u"NAZWA"_s, u"NR"_s};
const QStringList Captions{u"Nazwa"_s, u"Numer"_s};

class FiltryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        ds = std::make_unique<DataSet>(db->connectionName());
        ds->setSelectSql(FiltryFixtureSql);
        ASSERT_TRUE(ds->open()) << ds->lastError().toStdString();
        ini = std::make_unique<TIniFile>(folder.path() + u"/local.ini"_s);
        filtry.setIni(ini.get());
        filtry.setDialog(&dialog);
        // Added after open(), so the log holds only what the boxes cause.
        ds->addObserver([this](DataSet::Change c) { changes << c; });
    }

    int currentId() const { return ds->value(u"ID"_s).toInt(); }

    // Goes over the records by number, so under a filter it lists just the rows that pass, in
    // order.
    QList<int> ids() const
    {
        QList<int> out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, 0).toInt();
        return out;
    }

    // Runs the find box once; `operate` drives it while it is open.
    void find(int idx, const std::function<void(TZR_Filtry_Findbox1 &)> &operate, const QStringList &fields = Fields,
              const QStringList &captions = Captions)
    {
        // While the runner is in scope its callback takes the place of the modal loop, so FindBox
        // returns without a user. A dialog of another type fails the check and is closed without
        // being driven.
        const fw::ScopedModalRunner runner([&](QDialog &d) {
            auto *box = qobject_cast<TZR_Filtry_Findbox1 *>(&d);
            EXPECT_NE(box, nullptr);
            if (box)
                operate(*box);
            d.done(0);
            return 0;
        });
        // The last argument names the phrase dictionary; 0 means none, and the phrase button stays
        // hidden.
        filtry.FindBox(idx, *ds, fields, captions, 0);
    }

    void filter(const QStringList &modes, const std::function<void(TZR_Filtry_Filtrbox1 &)> &operate)
    {
        const fw::ScopedModalRunner runner([&](QDialog &d) {
            auto *box = qobject_cast<TZR_Filtry_Filtrbox1 *>(&d);
            EXPECT_NE(box, nullptr);
            if (box)
                operate(*box);
            d.done(0);
            return 0;
        });
        filtry.filtrBoxButton(&bF, &bR, 3, *ds, Fields, Captions, modes, {0, 0});
    }

    // Destruction runs upwards from the last member: filtry goes before the dialog and the
    // settings it points to, and the data set before its database.
    TempFolder folder;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DataSet> ds;
    std::unique_ptr<TIniFile> ini;
    ScriptedDialog dialog;
    TZR_Filtry filtry;
    fw::TXiButton bF;
    fw::TXiButton bR;
    QList<DataSet::Change> changes;
};

TEST(FindBoxSearch, KindsGiveTheSoughtTextAndOptions)
{
    using O = DataSet::LocateOptions;
    struct Case
    {
        const char *name;
        int kind;
        bool ignoreCase;
        QString ftxt;
        O pp;
    };
    // Kind 0 looks for the whole value, kind 1 adds PartialKey, and kind 2 wraps the text in %
    // signs and turns wildcards on, so ab becomes %ab%.
    const Case cases[] = {
        {"whole phrase, case kept", 0, false, u"ab"_s, {}},
        {"whole phrase, case folded", 0, true, u"ab"_s, DataSet::CaseInsensitive},
        {"from the start", 1, false, u"ab"_s, DataSet::PartialKey},
        {"similar phrase", 2, true, u"%ab%"_s, DataSet::CaseInsensitive | DataSet::Wildcards},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called on the class itself, so the search options are checked with no box and no
        // database.
        const auto s = TZR_Filtry_Findbox1::przygotuj(c.kind, c.ignoreCase, u"ab"_s);
        EXPECT_EQ(s.ftxt, c.ftxt);
        EXPECT_EQ(s.pp, c.pp);
    }
}

TEST_F(FiltryTest, FindBoxStartsWithDefaultsAndMovesTheRowItFinds)
{
    find(7, [&](TZR_Filtry_Findbox1 &box) {
        EXPECT_EQ(box.windowTitle(), u"szukaj"_s);
        EXPECT_EQ(box.ComboBox2->currentIndex(), 0);
        EXPECT_EQ(box.ComboBox2->count(), 2);
        EXPECT_EQ(box.ComboBox1->currentText(), u"Szukaj podobnej frazy"_s);
        EXPECT_TRUE(box.Edit1->text().isEmpty());
        EXPECT_TRUE(box.CheckBox1->isChecked());
        EXPECT_FALSE(box.XiButton6->isVisibleTo(&box)) << "no dictionary list: no phrase button";

        box.AdvGlowButton3->click();
        EXPECT_EQ(currentId(), 1) << "an empty phrase searches nothing";
        EXPECT_TRUE(changes.isEmpty());

        // Row 1 matches too, but the search starts behind the current row, so the first hit is row
        // 2 and the next one row 4.
        box.Edit1->setText(u"prasa"_s);
        box.AdvGlowButton3->click();
        EXPECT_EQ(currentId(), 2);
        EXPECT_EQ(box.background(), TZR_Filtry_Findbox1::Found);
        EXPECT_EQ(box.ftxt, u"%prasa%"_s);
        box.AdvGlowButton3->click();
        EXPECT_EQ(currentId(), 4);
        box.AdvGlowButton3->click();
        EXPECT_EQ(currentId(), 4) << "no match further on: the row stays";
        EXPECT_EQ(box.background(), TZR_Filtry_Findbox1::NotFound);
        // Searches backwards: from row 4 it passes Tokarka on row 3 and stops at row 2.
        box.AdvGlowButton2->click();
        EXPECT_EQ(currentId(), 2);

        // The match is now exact and case-sensitive, so from row 2 only row 4 fits. Changing the
        // kind also puts the background back to Ready.
        box.CheckBox1->setChecked(false);
        box.ComboBox1->setCurrentIndex(0);
        EXPECT_EQ(box.background(), TZR_Filtry_Findbox1::Ready);
        box.Edit1->setText(u"PRASA"_s);
        box.AdvGlowButton3->click();
        EXPECT_EQ(currentId(), 4) << "case kept without the tick";

        box.ComboBox2->setCurrentIndex(1);
        box.Edit1->setText(u"30"_s);
        // Backwards again, this time in the number column: from row 4 to the row whose number is
        // 30.
        box.AdvGlowButton2->click();
        EXPECT_EQ(currentId(), 3);

        // AdvGlowButton4 jumps to the last row and AdvGlowButton1 to the first; neither uses the
        // phrase.
        box.AdvGlowButton4->click();
        EXPECT_EQ(currentId(), 5);
        box.AdvGlowButton1->click();
        EXPECT_EQ(currentId(), 1);
        EXPECT_EQ(box.background(), TZR_Filtry_Findbox1::Ready);
    });
    // The moves went to rows 2, 4, 2, 4, 3, 5 and 1. The empty phrase and the search without a
    // match moved nothing and are not announced.
    EXPECT_EQ(changes.size(), 7) << "every move is announced to whoever shows the data set";

    // The section is named after the window number; lf keeps the column, ow the kind of search and
    // fraza the phrase, as the box was left.
    EXPECT_EQ(ini->ReadInteger(u"fbx1_7"_s, u"lf"_s, -1), 1);
    EXPECT_EQ(ini->ReadInteger(u"fbx1_7"_s, u"ow"_s, -1), 0);
    EXPECT_EQ(ini->ReadString(u"fbx1_7"_s, u"fraza"_s, {}), u"30"_s);

    find(7, [&](TZR_Filtry_Findbox1 &box) {
        EXPECT_EQ(box.ComboBox2->currentIndex(), 1);
        EXPECT_EQ(box.ComboBox1->currentIndex(), 0);
        EXPECT_EQ(box.Edit1->text(), u"30"_s);
        EXPECT_FALSE(box.CheckBox1->isChecked()) << "the tick lives as long as the box, not in the settings";
    });
    find(8, [&](TZR_Filtry_Findbox1 &box) {
        EXPECT_EQ(box.ComboBox1->currentIndex(), 2) << "each window keeps its own settings";
    });
}

TEST_F(FiltryTest, FindBoxFallsBackToTheFirstColumnWhenTheKeptOneIsGone)
{
    // Column 5 does not exist in a list of two. The other two settings are valid and must still be
    // used: kind 1 with tok finds Tokarka from its start.
    ini->WriteInteger(u"fbx1_9"_s, u"lf"_s, 5);
    ini->WriteInteger(u"fbx1_9"_s, u"ow"_s, 1);
    ini->WriteString(u"fbx1_9"_s, u"fraza"_s, u"tok"_s);
    find(9, [&](TZR_Filtry_Findbox1 &box) {
        EXPECT_EQ(box.ComboBox2->currentIndex(), 0);
        box.AdvGlowButton3->click();
        EXPECT_EQ(currentId(), 3);
    });
    // The column actually used was written back over the 5.
    EXPECT_EQ(ini->ReadInteger(u"fbx1_9"_s, u"lf"_s, -1), 0);
}

TEST_F(FiltryTest, DataObjectFindCommandOpensTheRootsFindBox)
{
    // From here to the clean-up below, the find command and the shared instance are changed for
    // the whole program, not only for this test.
    TZR_Filtry::installAsDataObjectFindBox();
    TZR_Filtry::instance().setIni(ini.get());
    TVelmarDataObject d;
    // The number field comes first here, so Nazwa is at position 1 of the column list, the reverse
    // of Fields.
    d.FasInteger(1, u"NR"_s, u"Numer"_s, true, 10);
    d.PESet(1, false, true, false, 0, 0);
    d.FasString(2, u"NAZWA"_s, u"Nazwa"_s, true, 10, 0, 0);
    d.PESet(2, false, true, false, 0, 0);
    // Counts the openings, because the checks inside the callback would be passed over in silence
    // if the box never opened.
    int shown = 0;
    {
        const fw::ScopedModalRunner runner([&](QDialog &dlg) {
            ++shown;
            auto *box = qobject_cast<TZR_Filtry_Findbox1 *>(&dlg);
            EXPECT_EQ(box, TZR_Filtry::instance().findBox());
            if (box) {
                EXPECT_EQ(box->idx, 12);
                EXPECT_EQ(box->ComboBox2->itemText(1), u"Nazwa"_s);
                box->ComboBox2->setCurrentIndex(1);
                box->Edit1->setText(u"tokarka"_s);
                box->AdvGlowButton3->click();
            }
            dlg.done(0);
            return 0;
        });
        d.Find(12, *ds);
    }
    // Undoes the global setup. The settings object dies with the fixture, so the shared instance
    // must not keep its pointer; no ASSERT stands in between, so a failed check still gets here.
    TVelmarDataObject::setFindBox({});
    TZR_Filtry::instance().setIni(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(ini->ReadString(u"fbx1_12"_s, u"fraza"_s, {}), u"tokarka"_s);
}

TEST_F(FiltryTest, FilterBoxFiltersInMemoryAndTellsWhatItDid)
{
    filter({u"S"_s, u"i"_s}, [&](TZR_Filtry_Filtrbox1 &box) {
        EXPECT_FALSE(box.AdvGlowButton2->isEnabled());
        EXPECT_EQ(box.ComboBox3->count(), 3) << "text operators for the text column";
        EXPECT_EQ(box.MultiEdit1->MeMode(), fw::meString);
        // Picks the contains operator for the first condition; further down, position 2 of
        // ComboBox4 joins the second condition with and not.
        box.ComboBox3->setCurrentIndex(2);
        QTest::keyClicks(box.MultiEdit1->Fedit(), u"prasa"_s);
        box.ComboBox4->setCurrentIndex(2);
        box.ComboBox5->setCurrentIndex(1);
        EXPECT_EQ(box.MultiEdit2->MeMode(), fw::meInteger) << "a kind letter in lower case is a kind all the same";
        EXPECT_EQ(box.ComboBox6->count(), 4);
        box.ComboBox6->setCurrentIndex(1);
        // Typed keys are added to what the field already holds, so it is emptied first.
        box.MultiEdit2->Fedit()->clear();
        QTest::keyClicks(box.MultiEdit2->Fedit(), u"30"_s);
        box.AdvGlowButton1->click();
        // Rows 1, 2 and 4 contain the phrase; row 4 has number 40 and is dropped by the second
        // condition, while 10 and 20 stay.
        EXPECT_EQ(ids(), (QList<int>{1, 2})) << "contains PRASA and not above 30";
        EXPECT_TRUE(box.AdvGlowButton2->isEnabled());
        // The text condition compares upper case on both sides, which is why the phrase typed in
        // lower case stands here as PRASA; the number goes in without quotes.
        EXPECT_EQ(box.ftxt, u"(upper(NAZWA) LIKE '%PRASA%') and not (NR> 30) "_s);
        EXPECT_EQ(box.Label5->toolTip(), box.ftxt);
        EXPECT_EQ(TmyFibDataBase::ContextComment(), box.ftxt);
    });
    EXPECT_TRUE(ds->isFiltered());
    // The label for the operator is made of the captions and the phrase as typed, unlike the
    // condition above, which has field names and the upper-cased phrase.
    EXPECT_EQ(filtry.filter_label, u" = [ Nazwa Zawiera \"prasa\" ]\n\rI NIE [ Numer > \"30\" ]"_s);
    EXPECT_EQ(bF.toolTip(), filtry.filter_label);
    EXPECT_TRUE(bR.isEnabled());
    EXPECT_EQ(bR.colorScheme(), fw::csNeoRose);
    // Two conditions, but one announcement: the filter is applied as a whole.
    EXPECT_EQ(changes, (QList<DataSet::Change>{DataSet::Change::Rows}));

    // Besides showing all five rows again, the reset clears the hint on the filter button and
    // disables the reset button.
    filtry.filtrButtonReset(&bF, &bR, *ds);
    EXPECT_FALSE(ds->isFiltered());
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_TRUE(bF.toolTip().isEmpty());
    EXPECT_FALSE(bR.isEnabled());
}

TEST_F(FiltryTest, FilterBoxRefusesANumberThatDoesNotReadAndKeepsTheFilter)
{
    filter({u"S"_s, u"I"_s}, [&](TZR_Filtry_Filtrbox1 &box) {
        QTest::keyClicks(box.MultiEdit1->Fedit(), u"tokarka"_s);
        box.AdvGlowButton1->click();
        EXPECT_EQ(ids(), (QList<int>{3}));
    });
    // Kept to show that the refused filter below changes neither the rows nor the label.
    const QString label = filtry.filter_label;
    filter({u"S"_s, u"I"_s}, [&](TZR_Filtry_Filtrbox1 &box) {
        // Moves the first condition to the number column, so its edit takes whole numbers.
        box.ComboBox2->setCurrentIndex(1);
        box.MultiEdit1->Fedit()->clear();
        // Too large for a 32-bit integer, whose highest value is 2147483647.
        QTest::keyClicks(box.MultiEdit1->Fedit(), u"99999999999"_s);
        // Makes sure the edit really reports an error; otherwise the refusal checked below would
        // prove nothing.
        ASSERT_NE(box.MultiEdit1->num_error(), 0);
        box.AdvGlowButton1->click();
        EXPECT_EQ(dialog.callCount(u"OK_Stop"_s), 1);
        // The message names the column at fault by its caption.
        EXPECT_TRUE(dialog.lastCall().texts.value(0).contains(u"Numer"_s));
        EXPECT_FALSE(box.AdvGlowButton2->isEnabled());
    });
    EXPECT_EQ(ids(), (QList<int>{3})) << "the filter in force stays";
    EXPECT_EQ(filtry.filter_label, label);
    EXPECT_TRUE(bR.isEnabled());

    filter({u"S"_s, u"I"_s}, [&](TZR_Filtry_Filtrbox1 &box) {
        // The filter for row 3 is still in force, yet row 5 is found: a new filter replaces the
        // old one and does not narrow it.
        QTest::keyClicks(box.MultiEdit1->Fedit(), u"frezarka"_s);
        box.AdvGlowButton1->click();
        EXPECT_EQ(ids(), (QList<int>{5}));
        // Takes the filter off from inside the box; the reset button outside is then disabled too,
        // as checked after the box has closed.
        box.AdvGlowButton2->click();
        EXPECT_EQ(ds->recordCount(), 5);
        EXPECT_FALSE(box.AdvGlowButton2->isEnabled());
    });
    EXPECT_FALSE(bR.isEnabled());
}

// The root's find box picks its phrase from the program's phrase dictionary named by the caller.
TEST_F(FiltryTest, RootFindBoxPhraseButtonPicksFromTheDictionary)
{
    // This is the program-wide instance, the one the root's find box asks, not an object of the
    // test's own.
    TZR_DICTIONARY &dictionary = TZR_DICTIONARY::instance();
    dictionary.SetDict(4, u"Przyczyny"_s, u"Przyczyna"_s, u"Uwagi"_s, u"Kod"_s);
    QList<qint64> asked;
    TZR_DICTIONARY::Library lib;
    // Stands in for the dictionary dialog and notes the number it was asked for. It holds a
    // reference to a local list, so it must be taken out before the test ends.
    lib.dicF1 = [&asked](TDLL_IDR *r, TDLL_DBHandle, TDLL_Params p) {
        asked << p.i1;
        r->id = 12;
        r->txt1 = "prasa";
        r->txt2 = "P1";
    };
    dictionary.setLibrary(lib);

    // Filled in while the box is open and checked afterwards, so a box that never opened fails the
    // test as well.
    QString shown;
    bool buttonShown = false;
    const fw::ScopedModalRunner runner([&](QDialog &d) {
        if (auto *box = qobject_cast<TZR_Filtry_Findbox1 *>(&d)) {
            buttonShown = box->XiButton6->isVisibleTo(box);
            // The click opens the dictionary, and the phrase of the scripted answer lands in the
            // box's edit field.
            box->XiButton6->click();
            shown = box->Edit1->text();
        }
        d.done(0);
        return 0;
    });
    // The 4 is the dictionary set up above; with a number given the phrase button is visible.
    TZR_Filtry::instance().FindBox(8, *ds, Fields, Captions, 4);
    dictionary.setLibrary({});

    EXPECT_TRUE(buttonShown);
    EXPECT_EQ(shown, u"prasa"_s);
    EXPECT_EQ(asked, QList<qint64>{4}) << "the dictionary the caller named, once";
}

} // namespace

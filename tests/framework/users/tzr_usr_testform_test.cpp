// The rights test window over a users object: it shows the current profile and rights (restrictions
// in red), OK takes the changes into memory and Anuluj leaves them alone.
#include "framework/users/widgets/tzr_usr_testform.h"

#include "framework/core/tzrconfig.h"
#include "framework/dialogs/htmlchecklist.h"
#include "framework/users/tzr_usr.h"
#include "tests/support/scripteddialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Members are built in the order declared and destroyed in reverse, so cfg and dialog must stay
// above usr: usr is given cfg, and its lambda hands out a reference to dialog.
class TestFormTest : public ::testing::Test
{
protected:
    // Profiles and rights count from 1. The last argument of AddU marks a restriction: right 2
    // gets it and is the one expected in red below.
    void SetUp() override
    {
        usr.uset.p_max = 3;
        usr.uset.p_names[1] = u"Admin"_s;
        usr.uset.p_names[2] = u"Kierownik"_s;
        usr.uset.p_names[3] = u"Operator"_s;
        usr.AddU(1, u"Raporty"_s, false);
        usr.AddU(2, u"Bez zmian"_s, true);
        usr.CU.zalogowany = true;
        usr.CU.profil = 2;
        usr.CU.uprawnienia[1] = true;
    }

    TZRConfig cfg;
    ScriptedDialog dialog;
    TZR_Usr usr{cfg, [this]() -> TZR_Dialog & { return dialog; }};
};

TEST_F(TestFormTest, ShowsTheUserAndOkTakesTheChangesIntoMemory)
{
    // profil, right1 and right2 are what usr.CU must hold after the button is clicked, not what is
    // entered in the form.
    struct Case
    {
        const char *name;
        const char *button;
        int profil;
        bool right1;
        bool right2;
    };
    const Case cases[] = {
        {"OK", "XiButton1", 3, false, true},
        {"Anuluj", "XiButton2", 2, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The OK case leaves profile 3 and right 2 in memory, so the starting state is set again
        // before each form is built from usr.
        usr.CU.profil = 2;
        usr.CU.uprawnienia = {};
        usr.CU.uprawnienia[1] = true;
        TZR_USR_TestForm form(usr);
        form.show();
        auto *profiles = form.findChild<QComboBox *>(u"ComboBox1"_s);
        auto *rights = form.findChild<HtmlCheckList *>(u"CheckList1"_s);
        ASSERT_TRUE(profiles && rights);
        EXPECT_EQ(form.size(), QSize(456, 590));
        ASSERT_EQ(profiles->count(), 3);
        EXPECT_EQ(profiles->currentText(), u"Kierownik"_s);
        ASSERT_EQ(rights->count(), 30);
        // Row n of the list shows right n + 1: row 0 is Raporty, kept in uprawnienia[1].
        EXPECT_TRUE(rights->isChecked(0));
        EXPECT_FALSE(rights->isChecked(1));
        EXPECT_EQ(rights->itemMarkup(1), u"<font color=\"clRed\">Bez zmian</font>"_s);
        EXPECT_EQ(rights->itemMarkup(0), u"Raporty"_s);

        // The same edits are made in both cases, so the button alone decides the outcome. Index 2
        // is the third name, profile 3.
        profiles->setCurrentIndex(2);
        rights->setChecked(0, false);
        rights->setChecked(1, true);
        QTest::mouseClick(form.findChild<QPushButton *>(QLatin1StringView(c.button)), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(usr.CU.profil, c.profil);
        EXPECT_EQ(usr.CU.uprawnienia[1], c.right1);
        EXPECT_EQ(usr.CU.uprawnienia[2], c.right2);
    }
}

} // namespace

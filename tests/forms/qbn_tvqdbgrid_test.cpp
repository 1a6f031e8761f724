// The forms library's copy of the grid starts with the library's habits.
#include "framework/widgets/tvqdbgrid.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(QbnTVQDBGrid, LibraryCopyScrollsOneRowAndKeepsCheckBoxesEditable)
{
    // Checks the default at compile time; the next check confirms that a newly built grid really
    // takes it.
    static_assert(qbn::GridProperties::DefaultConventions == qbn::GridProperties::Conventions::FormsLibrary);
    qbn::TVQDBGrid grid;
    EXPECT_EQ(grid.conventions(), qbn::TVQDBGrid::Conventions::FormsLibrary);
    qbn::GridProperties &g = grid.properties();
    // The field list holds only "a", the field that Column_As_CheckBox names below, so index 0 is
    // the column being checked.
    g.setFields({u"a"_s});
    grid.SetStyl(2, false);
    EXPECT_EQ(g.WheelScrollRows, 1);
    grid.Column_As_CheckBox(u"a"_s, u"A"_s, 20, true, StoredColor::clWhite);
    EXPECT_FALSE(g.Columns[0].ReadOnly);
    EXPECT_TRUE(g.Columns[0].CheckBox);
}

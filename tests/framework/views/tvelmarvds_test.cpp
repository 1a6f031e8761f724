/*
 * Drives a TVelmarVDS table as the model of a QTableView and checks that the two stay in step. The
 * fixture declares the fields, creates the table, builds the grid columns from it and logs what
 * the after-scroll handler sees. Its tests fill three rows, then move, sort, disable or reset from
 * one side and look at the other. A last test runs the table with neither grid nor handler.
 */
#include "framework/views/tvelmarvds.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A working-time style table bound to a grid: a shown duration with its hidden twin.
class BoundVDS : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Attached before any field exists, so the model's signals are checked through the whole
        // setup as well; Fatal mode aborts at the first inconsistency.
        tester = std::make_unique<QAbstractItemModelTester>(
            &vds, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The handler logs the machine name of the row current at the call, so scrolls reads as
        // the list of rows visited.
        vds.MakeVDS([this](TVelmarVDS &ds) { scrolls.push_back(ds.FBN(u"maszyna"_s)); }, &grid);
        ASSERT_TRUE(vds.GAddStr(u"maszyna"_s, 100, u"Maszyna"_s, 200));
        ASSERT_TRUE(vds.GAddStr(u"t_p"_s, 100, u"Czas Pracy"_s, 110));
        // Takes no field name: it styles the field added just before it, so moving this line would
        // make another column bold and right-aligned.
        vds.SetGridFieldParam(true, true, StoredColor::clBlack);
        // Has no title or width, and the grid leaves it out: four fields are declared and three
        // columns appear.
        ASSERT_TRUE(vds.AddInt(u"t_p_i"_s));
        ASSERT_TRUE(vds.GAddFloat(u"udzial"_s, u"0.00"_s, u"Udział"_s, 60));
        vds.CreateDS();
        vds.GridCreateColumns(&grid);
        grid.resize(600, 300);
    }
    void fill()
    {
        // The durations are picked so that text order and time order differ: as text 1D 01:00:00
        // comes before 23:00:00, while 90000 seconds come after 82800.
        const struct
        {
            QString name, tp;
            int tpI;
            double share;
        } rows[] = {{u"M1"_s, u"23:00:00"_s, 82800, 0.25},
                    {u"M2"_s, u"1D 01:00:00"_s, 90000, 0.5},
                    {u"M3"_s, u"00:00:05"_s, 5, 0.125}};
        for (const auto &r : rows) {
            // The appended row becomes current, and the setters below write to it.
            ASSERT_TRUE(vds.Append());
            vds.SStr(u"maszyna"_s, r.name);
            vds.SStr(u"t_p"_s, r.tp);
            vds.SInt(u"t_p_i"_s, r.tpI);
            vds.Sfloat(u"udzial"_s, r.share);
        }
    }
    QStringList gridColumn(int column) const
    {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->index(r, column).data().toString();
        return out;
    }

    // Members are destroyed in reverse order, so the tester and the grid go before the model they
    // point to.
    TVelmarVDS vds;
    QTableView grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<QString> scrolls;
};

TEST_F(BoundVDS, GridShowsOnlyGridFieldsWithTitlesWidthsAndLook)
{
    fill();
    ASSERT_EQ(grid.model(), &vds);
    ASSERT_EQ(vds.columnCount(), 3);
    const struct
    {
        QString title;
        int width;
        bool bold;
        Qt::Alignment horizontal;
        // Display text of the second row; the share 0.5 comes out as 0.50 through the 0.00 mask.
        QString second;
    } expected[] = {{u"Maszyna"_s, 200, false, Qt::AlignLeft, u"M2"_s},
                    {u"Czas Pracy"_s, 110, true, Qt::AlignRight, u"1D 01:00:00"_s},
                    {u"Udział"_s, 60, false, Qt::AlignLeft, u"0.50"_s}};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(vds.headerData(c, Qt::Horizontal).toString(), expected[c].title);
        EXPECT_EQ(grid.columnWidth(c), expected[c].width);
        const QModelIndex cell = vds.index(1, c);
        EXPECT_EQ(cell.data().toString(), expected[c].second);
        EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().bold(), expected[c].bold);
        // The mask drops the vertical bits, so only the horizontal alignment is compared.
        EXPECT_EQ(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                  expected[c].horizontal);
    }
}

TEST_F(BoundVDS, HeaderSortOfADurationUsesItsTwin)
{
    fill();
    grid.setSortingEnabled(true);
    // Sorted by the twin the order is 5, 82800, 90000, that is M3, M1, M2; sorted by the shown
    // text it would be M3, M2, M1.
    grid.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(gridColumn(0), (QStringList{u"M3"_s, u"M1"_s, u"M2"_s}));
    grid.sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(gridColumn(0), (QStringList{u"M2"_s, u"M1"_s, u"M3"_s}));
    grid.sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(gridColumn(0), (QStringList{u"M3"_s, u"M1"_s, u"M2"_s}));
}

TEST_F(BoundVDS, TheGridAndTheTableShareOneCurrentRow)
{
    fill();
    EXPECT_EQ(grid.currentIndex().row(), 2) << "the appended row is current";
    scrolls.clear();

    // Code 1 goes to the first row; the other tests use 4 for the last row and 2 for one row back.
    vds.DSNawigate(1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // The opposite direction: a cell chosen in the grid moves the table's row and calls the
    // handler too.
    grid.setCurrentIndex(vds.index(1, 1));
    EXPECT_EQ(vds.table().currentRow(), 1);
    EXPECT_EQ(scrolls, (std::vector<QString>{u"M1"_s, u"M2"_s}));

    // With true the longest duration comes first. The current record is kept, not the row number,
    // so M2 goes from row 1 to row 0.
    vds.Sort({{u"t_p"_s, true}});
    EXPECT_EQ(grid.currentIndex().row(), 0) << "M2 moved to the top and stays current";
    EXPECT_EQ(vds.FBN(u"maszyna"_s), u"M2"_s);
}

TEST_F(BoundVDS, DisabledTableNeitherCallsTheOwnerNorMovesTheGrid)
{
    fill();
    vds.DSNawigate(1);
    scrolls.clear();
    vds.Disable();
    vds.DSNawigate(4);
    EXPECT_TRUE(scrolls.empty());
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_FALSE(grid.updatesEnabled());
    vds.Enable();
    EXPECT_TRUE(grid.updatesEnabled());
    EXPECT_EQ(grid.currentIndex().row(), 2) << "the grid catches up on Enable";
    // One step back from M3 to M2. The log holds M2 alone, so neither the move made while disabled
    // nor Enable itself called the handler.
    vds.DSNawigate(2);
    EXPECT_EQ(scrolls, std::vector<QString>{u"M2"_s});
}

TEST_F(BoundVDS, ResetEmptiesTheGridAndASecondGridFollowsToo)
{
    fill();
    QTableView second;
    int secondScrolls = 0;
    vds.AddGrid([&secondScrolls](TVelmarVDS &) { ++secondScrolls; }, &second);
    EXPECT_EQ(second.model(), &vds);
    vds.DSNawigate(1);
    EXPECT_EQ(second.currentIndex().row(), 0);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(secondScrolls, 1) << "AddGrid replaces the after-scroll handler";

    // Drops the rows but keeps the fields, hence still three columns; MakeVDS, in the test below,
    // drops both.
    vds.ResetDS();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_TRUE(vds.NoRecord());
    EXPECT_EQ(grid.model()->columnCount(), 3);
}

TEST(TVelmarVDSUnbound, WorksWithoutAGridOrAHandler)
{
    TVelmarVDS vds;
    // An empty handler and a null grid are both allowed, and moving between rows has to skip them.
    vds.MakeVDS({}, nullptr);
    ASSERT_TRUE(vds.GAddInt(u"n"_s, u"N"_s, 20));
    vds.CreateDS();
    ASSERT_TRUE(vds.Append());
    ASSERT_TRUE(vds.SInt(u"n"_s, 7));
    vds.DSNawigate(4);
    EXPECT_EQ(vds.FBNI(u"n"_s), 7);
    EXPECT_EQ(vds.index(0, 0).data().toString(), u"7"_s);

    // A fresh start forgets the fields and the rows.
    vds.MakeVDS({}, nullptr);
    EXPECT_EQ(vds.table().rf_idx(), 0);
    EXPECT_EQ(vds.columnCount(), 0);
    EXPECT_EQ(vds.rowCount(), 0);
    EXPECT_FALSE(vds.Append()) << "no rows before the table is created again";
}

} // namespace

// The grid over a data set fetched from a fresh station database: the cells show the data
// set's display texts, then the columns' set-ups over them.
#include "framework/sql/tmyfibdatabase.h"
#include "framework/widgets/datasetgridsource.h"
#include "framework/widgets/tvqdbgrid.h"

#include "tests/support/testdatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Rows pass from the query's DataSet through DataSetGridSource to the grid's model. The test reads
// only that model, so nothing has to be shown or painted.
TEST(TVQDBGridDataSet, ShowsTheFetchedRowsThroughTheColumnsSetUp)
{
    TestDatabase db;
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"create table g (id integer, czas timestamp, aktywny smallint, zmiana integer, "
                       "ile double precision)"_s));
    ASSERT_TRUE(q.exec(u"insert into g values (1, '2024-02-29 06:00:00', 1, 2, 34.5)"_s));
    // Row 1 holds the moment that Column_as_DT below names as the empty one, so it must show
    // dashes. Its aktywny of 0 gives an unticked box, its zmiana of 3 the third list entry.
    ASSERT_TRUE(q.exec(u"insert into g values (2, '1899-12-30 00:00:00', 0, 3, 0)"_s));

    DataSet ds(db.connectionName());
    TmyFibDataBase::DefaultsDataSet(ds);
    ds.setSelectSql(u"select id, czas, aktywny, zmiana, ile from g order by id"_s);
    ASSERT_TRUE(ds.open()) << ds.lastError().toStdString();
    DataSetGridSource source(ds);

    fw::TVQDBGrid grid;
    grid.setSource(&source);
    grid.SetStyl(1, true);
    // The empty moment is written with two blanks between date and time, as in the text the data
    // set gives for row 0 below. The column is named in capitals here and in small letters in the
    // query.
    grid.Column_as_DT(u"CZAS"_s, u"Czas"_s, u"1899-12-30  00:00:00"_s, 130);
    grid.Column_As_CheckBox(u"aktywny"_s, u"A"_s, 20, false, fw::clWindow);
    grid.Column_as_list(u"zmiana"_s, u"Zmiana"_s, u"1,2,3"_s, u"I,II,III"_s, 40);

    const QAbstractItemModel *m = grid.model();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->columnCount(), 5);
    auto text = [&](int row, int column) { return m->index(row, column).data().toString().toStdString(); };
    EXPECT_EQ(text(0, 1), "2024-02-29  06:00:00");
    EXPECT_EQ(text(1, 1), "--------");
    EXPECT_EQ(m->index(0, 2).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(m->index(1, 2).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(text(0, 3), "II");
    EXPECT_EQ(text(1, 3), "III");
    // No set-up call was made for ile, so the two decimals and the right alignment are what an
    // untouched floating-point column gets.
    EXPECT_EQ(text(0, 4), "34.50");
    EXPECT_EQ(m->index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), u"Czas"_s);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString().toUpper(), u"ID"_s);

    // A new row reaches the grid in two steps: the data set is opened again, then reload() makes
    // the model count its rows anew.
    ASSERT_TRUE(q.exec(u"insert into g values (3, '2024-03-01 14:00:00', 1, 1, 2)"_s));
    ASSERT_TRUE(ds.open());
    grid.reload();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(text(2, 3), "I") << "a reopened data set keeps the columns' set-up";
}

// The shortcuts' helpers that need no database.
#include "framework/sql/tmyfibdatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(FibHelpers, PureFunctions)
{
    // Both :X and :x become 5, so the parameter matches in any case and at each occurrence.
    EXPECT_EQ(TmyFibDataBase::SQL_SR(QStringLiteral("select * from t where a = :X and b = :x"), 5, QStringLiteral(":x")),
              QStringLiteral("select * from t where a = 5 and b = 5"));
    // A nonzero id decides first; with id 0 the colour depends on whether there is text.
    EXPECT_EQ(TmyFibDataBase::FiltrEditColor(3, QStringLiteral("abc")), 0x00A4FFA4u);
    EXPECT_EQ(TmyFibDataBase::FiltrEditColor(0, QStringLiteral("abc")), 0x00A4A4FFu);
    EXPECT_EQ(TmyFibDataBase::FiltrEditColor(0, QString()), 0x00FFFFFFu);
    EXPECT_TRUE(TmyFibDataBase::SQLBool(-3));
    EXPECT_EQ(TmyFibDataBase::SQLBool(true), 1);
}

} // namespace

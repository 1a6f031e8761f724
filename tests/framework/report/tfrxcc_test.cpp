/*
 * Follows a report's column table from its description to its laid-out cells. A TFRXCC holds
 * columns and titles; TableWidth fits its last column to the table, and GenerateVariable writes
 * the description as named variables into the ReportVariables that frx points at. From there
 * columnTable combines those variables with field names and records, so the variable names are the
 * contract between the two halves. Code that fills cc must also set ccount, and frx must be set
 * before GenerateVariable. The number parsing of cell texts is checked on its own at the end.
 */
#include "framework/report/reporttable.h"
#include "framework/report/tfrxcc.h"

#include <gtest/gtest.h>

using fw::ReportVariables;
using fw::TFRX_C;
using fw::TFRXCC;

namespace {

// Fills one entry per width: {165, 180, 200} gives fields f1 to f3, titles Kolumna 1 to Kolumna 3
// and styles 0, 1, 0. The list is not checked against the size of cc, so a caller must not pass
// more widths than cc has entries.
TFRXCC columns(std::initializer_list<int> widths)
{
    TFRXCC c;
    int i = 0;
    for (int w : widths) {
        c.cc[std::size_t(i)] = TFRX_C{QStringLiteral("f%1").arg(i + 1), QStringLiteral("Kolumna %1").arg(i + 1), w, quint8(i % 2)};
        ++i;
    }
    c.ccount = i;
    return c;
}

struct WidthCase
{
    const char *name;
    std::vector<int> widths;
    int w;
    std::vector<int> expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing case prints its name
// instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const WidthCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableWidthTest : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(TableWidthTest, LastColumnTakesTheRest)
{
    const WidthCase &p = GetParam();
    // A fresh object for each case, because the check past the last column relies on untouched
    // widths being 0.
    TFRXCC c;
    for (std::size_t i = 0; i < p.widths.size(); ++i)
        c.cc[i].width = p.widths[i];
    c.ccount = int(p.widths.size());
    c.TableWidth(p.w);
    for (std::size_t i = 0; i < p.expected.size(); ++i)
        EXPECT_EQ(c.cc[i].width, p.expected[i]) << "column " << i + 1;
    // Columns past ccount are never touched.
    EXPECT_EQ(c.cc[p.widths.size()].width, 0);
}

// The last column gets the table width less the others, but at least 20: 692 - 165 - 180 = 347,
// 692 - 336 - 335 = 21, while 692 - 500 - 400 = -208 becomes 20. Its own earlier width plays no
// part. The case names become parts of test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, TableWidthTest,
    ::testing::Values(WidthCase{"ThreeColumns", {165, 180, 200}, 692, {165, 180, 347}},
                      WidthCase{"OneColumnTakesAll", {50}, 692, {692}},
                      WidthCase{"ExactFit", {300, 372, 5}, 692, {300, 372, 20}},
                      WidthCase{"OthersTooWideHoldsMinimum", {500, 400, 10}, 692, {500, 400, 20}},
                      WidthCase{"SmallRestHeldAtMinimum", {336, 336, 99}, 692, {336, 336, 20}},
                      WidthCase{"RestJustAboveMinimum", {336, 335, 99}, 692, {336, 335, 21}},
                      WidthCase{"NoColumnChangesNothing", {}, 692, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GenerateVariable, ThreeColumnsLeaveNoFourthAndClearEarlierVariables)
{
    ReportVariables vars;
    vars.set(QStringLiteral("stara"), QStringLiteral("x"));
    // A leftover k4_F would look like a fourth column beside the three written below, so old
    // variables have to go first.
    vars.set(QStringLiteral("k4_F"), QStringLiteral("old"));
    TFRXCC c = columns({165, 180, 200});
    c.frx = &vars;
    c.header = QStringLiteral("Zdarzenia: Zażółć gęślą jaźń O'Brien");
    c.header2 = QStringLiteral("<b>2026</b>");
    c.stopka = QStringLiteral("Strona [Page] 'x'");
    c.GenerateVariable();

    EXPECT_FALSE(vars.contains(QStringLiteral("stara")));
    EXPECT_FALSE(vars.contains(QStringLiteral("k4_F")));
    // One C_COUNT, four variables for each column (_F, _L, _W, _S) and three texts: 1 + 12 + 3 =
    // 16.
    EXPECT_EQ(vars.count(), 1 + 3 * 4 + 3);
    EXPECT_EQ(vars.value(QStringLiteral("C_COUNT")), QStringLiteral("3"));
    EXPECT_EQ(vars.value(QStringLiteral("k2_F")), QStringLiteral("f2"));
    EXPECT_EQ(vars.value(QStringLiteral("k2_L")), QStringLiteral("Kolumna 2"));
    EXPECT_EQ(vars.intValue(QStringLiteral("k3_W")), 200);
    EXPECT_EQ(vars.intValue(QStringLiteral("k2_S")), 1);
    EXPECT_EQ(vars.intValue(QStringLiteral("k1_S")), 0);
    // Texts stay literal: no quotes added, nothing evaluated.
    EXPECT_EQ(vars.value(QStringLiteral("v_header")), c.header);
    EXPECT_EQ(vars.value(QStringLiteral("v_header2")), c.header2);
    EXPECT_EQ(vars.value(QStringLiteral("v_stopka")), c.stopka);
}

TEST(GenerateVariable, SixteenColumnsAllBecomeVariablesButAtMostEightAreShown)
{
    ReportVariables vars;
    TFRXCC c = columns({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25});
    c.frx = &vars;
    c.GenerateVariable();
    // The name is C_COUNT in the test above; lookup ignores case.
    EXPECT_EQ(vars.intValue(QStringLiteral("c_count")), 16);
    for (int i = 1; i <= 16; ++i) {
        const QString k = QStringLiteral("k%1").arg(i);
        EXPECT_EQ(vars.value(k + QStringLiteral("_F")), QStringLiteral("f%1").arg(i));
        // The widths run from 10 to 25, so column i has 9 + i.
        EXPECT_EQ(vars.intValue(k + QStringLiteral("_W")), 9 + i);
    }
    EXPECT_FALSE(vars.contains(QStringLiteral("k17_F")));

    QStringList fields;
    QStringList record;
    for (int i = 1; i <= 16; ++i) {
        fields.append(QStringLiteral("F%1").arg(i)); // field names match case-insensitively
        record.append(QStringLiteral("v%1").arg(i));
    }
    const fw::ReportTable t = fw::columnTable(vars, fields, {record});
    // Fatal on a mismatch, since the next check indexes the eighth column.
    ASSERT_EQ(t.columns.size(), 8);
    EXPECT_EQ(t.columns[7].fname, QStringLiteral("Kolumna 8"));
    EXPECT_EQ(t.rows[0], record.mid(0, 8));
}

TEST(ColumnTable, NoColumnLaysOutNoColumnButKeepsTitles)
{
    ReportVariables vars;
    TFRXCC c;
    c.frx = &vars;
    c.header = QStringLiteral("Tytuł");
    c.stopka = QStringLiteral("Stopka");
    c.GenerateVariable();
    const fw::ReportTable t = fw::columnTable(vars, {QStringLiteral("a")}, {{QStringLiteral("1")}});
    EXPECT_TRUE(t.columns.isEmpty());
    EXPECT_EQ(t.header, QStringLiteral("Tytuł"));
    EXPECT_EQ(t.stopka, QStringLiteral("Stopka"));
}

TEST(ColumnTable, BindsColumnsToFieldsByNameAndShowsZerosEmpty)
{
    ReportVariables vars;
    TFRXCC c = columns({100, 100, 100});
    // Replaces the generated names f1 to f3, so that two columns match a field in another order
    // and case and the third matches none.
    c.cc[0].field = QStringLiteral("czas");
    c.cc[1].field = QStringLiteral("ile");
    c.cc[2].field = QStringLiteral("brak");
    c.frx = &vars;
    c.GenerateVariable();
    const fw::ReportTable t = fw::columnTable(vars, {QStringLiteral("ile"), QStringLiteral("CZAS")},
                                              {{QStringLiteral("0"), QStringLiteral("12:00")},
                                               {QStringLiteral("0,50"), QStringLiteral("13:00")}});
    ASSERT_EQ(t.rows.size(), 2);
    // The record is reordered to the columns, and the column without a field gets an empty text.
    // The stored cell keeps its "0"; the zero is blanked in shownText.
    EXPECT_EQ(t.rows[0], (QStringList{QStringLiteral("12:00"), QStringLiteral("0"), QString()}));
    EXPECT_EQ(t.shownText(0, 1), QString());
    EXPECT_EQ(t.shownText(1, 1), QStringLiteral("0,50"));
    EXPECT_EQ(t.columns[1].styl, 1);
}

struct NumberCase
{
    const char *text;
    bool number;
    double value;
};

// Comma and point both serve as decimal mark. A leading zero is refused in "007" but accepted in
// "0,00", where it is the whole integer part.
TEST(CellNumber, PlainDecimalsOnly)
{
    const NumberCase cases[] = {{"12", true, 12},      {"-3", true, -3},        {"4,5", true, 4.5},  {"4.25", true, 4.25},
                                {"0", true, 0},        {"0,00", true, 0},       {"007", false, 0},   {"1 000", false, 0},
                                {"12:30", false, 0},   {"", false, 0},          {"1e5", false, 0},   {"abc", false, 0}};
    for (const NumberCase &c : cases) {
        const std::optional<double> v = fw::cellNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.number) << c.text;
        // Reading an empty optional would be undefined, so the value is compared only when one was
        // parsed.
        if (v && c.number) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

} // namespace

// The grid's looks, column set-ups, sort order and order clause, without a screen.
#include "framework/widgets/gridproperties.h"
#include "framework/widgets/gridsortorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace fw;
using Conv = GridProperties::Conventions;

namespace {

// The conventions go in before the fields, so the columns are made under the rules the case asks
// for. The grid comes back by value, so a test can change it freely without touching another's.
GridProperties gridWithFields(const QStringList &fields, Conv conventions = Conv::Program)
{
    GridProperties g;
    g.conventions = conventions;
    g.setFields(fields);
    return g;
}

// Lets the checks compare with plain literals, and a failure then prints readable text.
std::string s(const QString &text)
{
    return text.toStdString();
}

// ---- SetStyl -------------------------------------------------------------------------------

struct StylCase
{
    // Also the end of the test's name, through the generator passed to INSTANTIATE_TEST_SUITE_P.
    // It must therefore be unique in the table and hold no blanks or punctuation, or googletest
    // refuses it.
    const char *name;
    int styl;
    // Expected back in DrawHeader whatever the style: the unknown style 4 passes true and must
    // still end with true.
    bool drawHeader;
    Conv conventions;
    const char *options; // after SetStyl, from DefaultOptions + dgRowSelect + dgTitleButtons
    int dataRowSpace, headerRowSpace, titleColMargin, titleRowSpace;
    // One row only where the common step ran under the library's conventions. Style 0 under the
    // same conventions stays at 3, as nothing ran.
    int wheelRows;
    bool custom; // the common step ran
    // Style 2 alone in the table takes the border away, and the scroll bars go with it.
    TBorderStyle border;
    StoredColor::TColor fixedColor;
    TScrollStyle scrollBars;
    StoredColor::TColor plainTitle; // a title that was clBtnFace
};

// The option lists are compared as one text, so their names must stand in the order optionNames
// writes them. The two cases that change nothing show the full starting set; set against it, style
// 2 loses dgEditing, dgIndicator and dgTitleButtons, while style 3 keeps just the lines and the
// row selection.
const StylCase stylCases[] = {
    {"Standard", 1, false, Conv::Program, "dgTitles,dgColLines,dgRowLines,dgTabs,dgRowSelect,dgRowScroll",
     2, 2, 4, 6, 3, true, TBorderStyle::bsSingle, StoredColor::clBtnFace, TScrollStyle::ssBoth, 0xCEE0DF},
    {"StandardLibrary", 1, true, Conv::FormsLibrary,
     "dgTitles,dgColLines,dgRowLines,dgTabs,dgRowSelect,dgRowScroll", 2, 2, 4, 6, 1, true,
     TBorderStyle::bsSingle, StoredColor::clBtnFace, TScrollStyle::ssBoth, 0xCEE0DF},
    {"BorderlessKeepsCallersOptions", 2, false, Conv::Program,
     "dgTitles,dgColumnResize,dgColLines,dgRowLines,dgTabs,dgRowSelect,dgConfirmDelete,dgCancelOnExit", 2, 5, 0,
     6, 3, true, TBorderStyle::bsNone, StoredColor::clWhite, TScrollStyle::ssNone, StoredColor::clBtnFace},
    {"CompactLibrary", 3, true, Conv::FormsLibrary, "dgColLines,dgRowLines,dgRowSelect", 2, 2, 4, 6, 1, true,
     TBorderStyle::bsSingle, StoredColor::clBtnFace, TScrollStyle::ssBoth, StoredColor::clBtnFace},
    {"UnknownChangesNothing", 4, true, Conv::Program,
     "dgEditing,dgTitles,dgIndicator,dgColumnResize,dgColLines,dgRowLines,dgTabs,dgRowSelect,dgConfirmDelete,"
     "dgCancelOnExit,dgTitleButtons",
     0, 0, 2, 0, 3, false, TBorderStyle::bsSingle, StoredColor::clBtnFace, TScrollStyle::ssBoth,
     StoredColor::clBtnFace},
    {"ZeroChangesNothing", 0, false, Conv::FormsLibrary,
     "dgEditing,dgTitles,dgIndicator,dgColumnResize,dgColLines,dgRowLines,dgTabs,dgRowSelect,dgConfirmDelete,"
     "dgCancelOnExit,dgTitleButtons",
     0, 0, 2, 0, 3, false, TBorderStyle::bsSingle, StoredColor::clBtnFace, TScrollStyle::ssBoth,
     StoredColor::clBtnFace},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// StylCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StylCase &c, std::ostream *os)
{
    *os << c.name;
}

// Empty on purpose: it only ties the parameter type to the suite name that TEST_P and the
// instantiation share.
class SetStyl : public testing::TestWithParam<StylCase>
{
};

// Brings the grid into a state where a change and a non-change can be told apart, applies the
// style once, then compares the result with the table row, including what the style had to leave
// alone.
TEST_P(SetStyl, AppliesTheLookAndOnlyIt)
{
    const StylCase &c = GetParam();
    GridProperties g = gridWithFields({u"a"_s, u"b"_s, u"c"_s}, c.conventions);
    // Added before the call to show what a style does with options the caller set: styles 1 to 3
    // drop dgTitleButtons and keep dgRowSelect, the others leave both.
    g.Options |= TXDBGridOptions{dgRowSelect, dgTitleButtons};
    g.Columns[2].Title.Color = StoredColor::clRed;
    // A colour no style sets. Silver afterwards proves that the common step ran, navy that it did
    // not.
    g.DataColLineColor = StoredColor::clNavy;

    g.SetStyl(c.styl, c.drawHeader);

    EXPECT_EQ(s(optionNames(g.Options)), c.options);
    EXPECT_EQ(g.GridStyle.DataRowSpace, c.dataRowSpace);
    EXPECT_EQ(g.GridStyle.HeaderRowSpace, c.headerRowSpace);
    EXPECT_EQ(g.GridStyle.TitleColMargin, c.titleColMargin);
    EXPECT_EQ(g.GridStyle.TitleRowSpace, c.titleRowSpace);
    EXPECT_EQ(g.WheelScrollRows, c.wheelRows);
    // From here to the line colour the checks hang on one flag and work both ways: with custom
    // false, a property that took the styled value fails just as a missing one does with custom
    // true.
    EXPECT_EQ(g.WinXPMode, c.custom);
    EXPECT_EQ(g.GridStyle.VisualStyle == TVisualStyle::vsCustom, c.custom);
    EXPECT_EQ(g.FixedStyle == TFixedStyle::fsFlat, c.custom);
    EXPECT_EQ(g.FixedTheme == TFixedTheme::ftNone, c.custom);
    EXPECT_EQ(g.ShowHint, c.custom);
    EXPECT_EQ(g.DataColLineColor, c.custom ? StoredColor::clSilver : StoredColor::clNavy);
    EXPECT_EQ(g.BorderStyle, c.border);
    EXPECT_EQ(g.FixedColor, c.fixedColor);
    EXPECT_EQ(g.ScrollBars, c.scrollBars);
    // The first two titles were never coloured by the test, so they show what a style does to a
    // default title: style 1 repaints it, styles 2 and 3 do not.
    EXPECT_EQ(g.Columns[0].Title.Color, c.plainTitle);
    EXPECT_EQ(g.Columns[1].Title.Color, c.plainTitle);
    EXPECT_EQ(g.Columns[2].Title.Color, StoredColor::clRed) << "a coloured title keeps its colour";
    EXPECT_EQ(g.DrawHeader, c.drawHeader);
}

INSTANTIATE_TEST_SUITE_P(Grid, SetStyl, testing::ValuesIn(stylCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- column set-ups ------------------------------------------------------------------------

struct ColumnCase
{
    const char *name;
    Conv conventions;
    // Must address the field NAZWA, in either case of letters, because the check is handed that
    // column and no other.
    std::function<void(GridProperties &)> setUp;
    std::function<void(const TXColumn &)> check;
};

// Left empty also because this object is built before any application object exists, and a QPixmap
// needs one.
const QList<QPixmap> someImages; // only its address matters here

// Each row pairs one set-up call with the checks on the column it should have changed. The names
// follow the same rule as those of the styles, since they too become test names.
const ColumnCase columnCases[] = {
    {"StringWithLimits", Conv::Program,
     [](GridProperties &g) { g.Column_As_string(u"NAZWA"_s, u"Nazwa"_s, 120, 40, 300); },
     [](const TXColumn &c) {
         EXPECT_EQ(s(c.Title.Caption), "Nazwa");
         EXPECT_EQ(c.Width, 120);
         EXPECT_EQ(c.WidthBase, 120);
         EXPECT_EQ(c.WidthMin, 40);
         EXPECT_EQ(c.WidthMax, 300);
         EXPECT_FALSE(c.ReadOnly);
     }},
    {"StringZeroLimitsAreNone", Conv::Program,
     [](GridProperties &g) { g.Column_As_string(u"nazwa"_s, u"N"_s, 80, 0, 0); },
     [](const TXColumn &c) {
         // A limit of 0 means no limit and is stored as -1. The field is given here as "nazwa", so
         // the row also shows that the column is found regardless of case.
         EXPECT_EQ(c.WidthMin, -1);
         EXPECT_EQ(c.WidthMax, -1);
     }},
    {"CheckBoxProgramIsReadOnly", Conv::Program,
     [](GridProperties &g) { g.Column_As_CheckBox(u"NAZWA"_s, u"Aktywny"_s, 30, false, 0x00FFCC); },
     [](const TXColumn &c) {
         // Under the program's conventions the set-up itself makes the column read-only; the
         // library row below expects a fresh column's false to remain.
         EXPECT_TRUE(c.ReadOnly);
         EXPECT_EQ(s(c.Title.Caption), "Aktywny");
         EXPECT_EQ(c.Color, 0x00FFCCu);
         EXPECT_EQ(c.Width, 30);
         // Both limits equal to the width pin the column: 30 can neither shrink nor grow.
         EXPECT_EQ(c.WidthMin, 30);
         EXPECT_EQ(c.WidthMax, 30);
         EXPECT_TRUE(c.CheckBox);
         // The ticked value comes first, then the unticked one. The checkState test further down
         // relies on this order.
         EXPECT_EQ(s(c.CheckBoxValues), "1;0");
         EXPECT_EQ(c.CheckBoxStyle, TCheckBoxStyle::cbFlat);
         EXPECT_EQ(c.CheckBoxKind, TCheckBoxKind::ckCheck);
     }},
    {"CheckBoxLibraryKeepsReadOnly", Conv::FormsLibrary,
     [](GridProperties &g) { g.Column_As_CheckBox(u"NAZWA"_s, u"Znacznik"_s, 24, true, StoredColor::clWhite); },
     [](const TXColumn &c) {
         EXPECT_FALSE(c.ReadOnly);
         EXPECT_TRUE(c.CheckBox);
         EXPECT_EQ(c.CheckBoxKind, TCheckBoxKind::cbBox);
     }},
    {"Icon", Conv::Program, [](GridProperties &g) { g.Column_as_ico(u"NAZWA"_s, u"St"_s, &someImages, 22); },
     [](const TXColumn &c) {
         // Compares addresses: the column holds the caller's pointer, so the list has to outlive
         // the grid.
         EXPECT_EQ(c.Images, &someImages);
         EXPECT_EQ(c.Width, 22);
         EXPECT_EQ(c.WidthMin, 22);
         EXPECT_EQ(c.WidthMax, 22);
     }},
    {"ListCentredWithQuotedItems", Conv::Program,
     [](GridProperties &g) { g.Column_as_list(u"NAZWA"_s, u"Zmiana"_s, u"1,2,3"_s, u"I, \"II, b\",III"_s, 50); },
     [](const TXColumn &c) {
         // Values and texts pair up by position: 1 shows as I, 2 as "II, b", 3 as III. The quotes
         // keep the comma inside the second text, and the blank after a separating comma is
         // dropped.
         EXPECT_EQ(c.PickList, QStringList({u"1"_s, u"2"_s, u"3"_s}));
         EXPECT_EQ(c.PickText, QStringList({u"I"_s, u"II, b"_s, u"III"_s}));
         EXPECT_EQ(c.Alignment, TAlignment::taCenter);
         EXPECT_EQ(c.WidthMax, 50);
     }},
    {"DateEmptyValueShowsHyphens", Conv::Program,
     [](GridProperties &g) { g.Column_as_DT(u"NAZWA"_s, u"Data"_s, u"30.12.1899, 00:00"_s, 90); },
     [](const TXColumn &c) {
         // The empty date contains a comma and yet stays one item, so it must not be split as the
         // lists of Column_as_list are.
         EXPECT_EQ(c.PickList, QStringList({u"30.12.1899, 00:00"_s}));
         EXPECT_EQ(c.PickText, QStringList({u"--------"_s}));
         EXPECT_EQ(s(GridProperties::pickedText(c, u"30.12.1899, 00:00"_s)), "--------");
         // A value without an entry in the pick list is shown as it is, so real dates pass through
         // unchanged.
         EXPECT_EQ(s(GridProperties::pickedText(c, u"01.02.2024, 06:00"_s)), "01.02.2024, 06:00");
         EXPECT_EQ(c.Width, 90);
     }},
    {"SetUpAgainOverwrites", Conv::Program,
     [](GridProperties &g) {
         // The list set-up leaves a maximum width of 50 behind; the string set-up after it has to
         // clear that to -1, not merely skip it.
         g.Column_as_list(u"NAZWA"_s, u"A"_s, u"1"_s, u"x"_s, 50);
         g.Column_As_string(u"NAZWA"_s, u"B"_s, 70, 0, 0);
     },
     [](const TXColumn &c) {
         EXPECT_EQ(s(c.Title.Caption), "B");
         EXPECT_EQ(c.Width, 70);
         EXPECT_EQ(c.WidthMax, -1);
     }},
};

void PrintTo(const ColumnCase &c, std::ostream *os)
{
    *os << c.name;
}

class ColumnSetUp : public testing::TestWithParam<ColumnCase>
{
};

TEST_P(ColumnSetUp, SetsTheColumnOfItsField)
{
    const ColumnCase &c = GetParam();
    // NAZWA comes second, so a lookup that simply took the first column would fail both the case's
    // check and the comparisons after it.
    GridProperties g = gridWithFields({u"ID"_s, u"NAZWA"_s}, c.conventions);
    // A copy, not a reference: a reference would compare the column with itself.
    const TXColumn before = g.Columns[0];
    c.setUp(g);
    c.check(g.Columns[1]);
    EXPECT_EQ(g.Columns[0].Width, before.Width) << "other columns untouched";
    EXPECT_EQ(g.Columns[0].Title.Caption, before.Title.Caption);
}

INSTANTIATE_TEST_SUITE_P(Grid, ColumnSetUp, testing::ValuesIn(columnCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The names are handled in order and nothing is rolled back. With b, nope, c the column b is
// already sortable when nope throws, and c is never reached.
TEST(GridColumns, UnknownFieldRaisesNamingItAndKeepsWhatWasSet)
{
    GridProperties g = gridWithFields({u"a"_s, u"b"_s, u"c"_s});
    // Written out instead of EXPECT_THROW because the error's field and message are checked too.
    try {
        g.UseOrders({u"b"_s, u"nope"_s, u"c"_s});
        FAIL() << "no error for an unknown field";
    } catch (const GridColumnNotFound &e) {
        EXPECT_EQ(s(e.field), "nope");
        EXPECT_NE(std::string(e.what()).find("nope"), std::string::npos);
    }
    EXPECT_TRUE(g.sortsByTitle(1));
    EXPECT_FALSE(g.sortsByTitle(2)) << "names after the failing one are not reached";
    EXPECT_THROW(g.Column_As_string(u"x"_s, u"X"_s, 10, 0, 0), GridColumnNotFound);
}

// A second call replaces the earlier choice and does not add to it. An empty list therefore makes
// no column sortable, though the title buttons it once switched on remain.
TEST(GridColumns, UseOrdersMakesExactlyTheseSortable)
{
    GridProperties g = gridWithFields({u"a"_s, u"b"_s, u"c"_s});
    g.UseOrders({u"A"_s, u"c"_s});
    EXPECT_TRUE(g.Options.testFlags({dgTitleButtons, dgMarkerAutoToggle}));
    EXPECT_EQ(QList<bool>({g.sortsByTitle(0), g.sortsByTitle(1), g.sortsByTitle(2)}),
              QList<bool>({true, false, true}));
    g.UseOrders({});
    EXPECT_TRUE(g.Options.testFlag(dgTitleButtons)) << "title buttons stay on";
    EXPECT_EQ(QList<bool>({g.sortsByTitle(0), g.sortsByTitle(1), g.sortsByTitle(2)}),
              QList<bool>({false, false, false}));
}

TEST(GridColumns, ResizeTogglesOnlyItsOptionAndCollapseTogglesBack)
{
    GridProperties g = gridWithFields({u"a"_s, u"b"_s, u"c"_s});
    g.Options = {dgTitles, dgRowSelect};
    g.ColumnResizeEnable();
    EXPECT_EQ(s(optionNames(g.Options)), "dgTitles,dgColumnResize,dgRowSelect");
    g.ColumnResizeDisable();
    EXPECT_EQ(s(optionNames(g.Options)), "dgTitles,dgRowSelect");

    // Three kinds of column: an open head, a column heading no group, and a collapsed head.
    // Collapsing flips the two heads on each call, and the middle one, with ExpandCols 0, must
    // stay as it was both times.
    g.Columns[0].ExpandCols = 2;
    g.Columns[1].ExpandCols = 0;
    g.Columns[1].Expanded = false;
    g.Columns[2].ExpandCols = 1;
    g.Columns[2].Expanded = false;
    g.ColumnCUNCollaps();
    EXPECT_EQ(QList<bool>({g.Columns[0].Expanded, g.Columns[1].Expanded, g.Columns[2].Expanded}),
              QList<bool>({false, false, true}));
    g.ColumnCUNCollaps();
    EXPECT_EQ(QList<bool>({g.Columns[0].Expanded, g.Columns[1].Expanded, g.Columns[2].Expanded}),
              QList<bool>({true, false, false}));
}

// Six columns a..f; "a" heads a..c (ExpandCols 2), "d" heads d..e (ExpandCols 1).
TEST(GridColumns, ACollapsedHeadHidesTheColumnsOfItsGroupOnly)
{
    struct Case
    {
        const char *name;
        bool aExpanded;
        bool dExpanded;
        bool cVisible;
        // What columnShown should answer for a to f, in that order. With "a" collapsed, b and c
        // go, while "a" itself stays as the place to open the group again.
        QList<bool> shown;
    };
    const Case cases[] = {
        {"both open", true, true, true, {true, true, true, true, true, true}},
        {"first collapsed: its head stays", false, true, true, {true, false, false, true, true, true}},
        {"second collapsed: the next group is untouched", true, false, true, {true, true, true, true, false, true}},
        {"both collapsed", false, false, true, {true, false, false, true, false, true}},
        {"a hidden column stays hidden in an open group", true, true, false, {true, true, false, true, true, true}},
    };
    for (const Case &c : cases) {
        GridProperties g = gridWithFields({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s});
        g.Columns[0].ExpandCols = 2;
        g.Columns[0].Expanded = c.aExpanded;
        g.Columns[3].ExpandCols = 1;
        g.Columns[3].Expanded = c.dExpanded;
        // Set apart from the groups: an open head does not bring back a column that is hidden in
        // its own right.
        g.Columns[2].Visible = c.cVisible;
        QList<bool> shown;
        for (int i = 0; i < 6; ++i)
            shown.append(g.columnShown(i));
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    // The group would reach from column 1 to column 6 in a grid of two. The head still shows, and
    // an index past the end answers false instead of reading outside the list.
    GridProperties g = gridWithFields({u"a"_s, u"b"_s});
    g.Columns[1].ExpandCols = 5;
    g.Columns[1].Expanded = false;
    EXPECT_TRUE(g.columnShown(1)) << "a group running past the last column hides nothing more";
    EXPECT_FALSE(g.columnShown(2)) << "no such column";
}

// Set-ups follow the field, not the position: b moves from the second place to the first, matched
// as "B", and keeps its caption and width. The new field c starts with its own name as caption.
TEST(GridColumns, NewFieldsKeepTheSetUpOfFieldsThatStay)
{
    GridProperties g = gridWithFields({u"a"_s, u"b"_s});
    g.Column_As_string(u"b"_s, u"Bee"_s, 99, 0, 0);
    g.setFields({u"B"_s, u"c"_s});
    ASSERT_EQ(g.Columns.size(), 2);
    EXPECT_EQ(s(g.Columns[0].Title.Caption), "Bee");
    EXPECT_EQ(g.Columns[0].Width, 99);
    EXPECT_EQ(s(g.Columns[1].Title.Caption), "c");
}

// With the values "1;0", 1 is ticked and 0 is not. Anything else, the empty text included, has no
// state at all, which callers must tell apart from unticked.
TEST(GridColumns, CheckStateFollowsTheTickedValueFirst)
{
    GridProperties g = gridWithFields({u"a"_s});
    g.Column_As_CheckBox(u"a"_s, u"A"_s, 20, false, clWindow);
    // Refers into the grid's own list, so the columns must not be replaced while it is in use.
    const TXColumn &c = g.Columns[0];
    EXPECT_EQ(GridProperties::checkState(c, u"1"_s), std::optional<bool>(true));
    EXPECT_EQ(GridProperties::checkState(c, u"0"_s), std::optional<bool>(false));
    EXPECT_EQ(GridProperties::checkState(c, u"2"_s), std::nullopt);
    EXPECT_EQ(GridProperties::checkState(c, QString()), std::nullopt);
}

// ---- comma text ----------------------------------------------------------------------------

TEST(GridCommaText, SplitsAsTheListsAreWritten)
{
    // The edges that matter: an empty text gives no items, not one empty item; "a," gives two, the
    // last empty; a doubled quote inside quotes stands for one; a blank within an unquoted item
    // does not split it.
    const struct
    {
        QString text;
        QStringList items;
    } cases[] = {
        {QString(), {}},
        {u"a"_s, {u"a"_s}},
        {u"a,b,c"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u" a , b "_s, {u"a"_s, u"b"_s}},
        {u"\"x, y\",z"_s, {u"x, y"_s, u"z"_s}},
        {u"\"say \"\"hi\"\"\""_s, {u"say \"hi\""_s}},
        {u"a,,b"_s, {u"a"_s, QString(), u"b"_s}},
        {u"a,"_s, {u"a"_s, QString()}},
        {u"Nie dotyczy,Tak"_s, {u"Nie dotyczy"_s, u"Tak"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fromCommaText(c.text), c.items) << s(c.text);
}

// ---- sort order ----------------------------------------------------------------------------

TEST(GridSortOrder, TitleClicksBuildTheOrderText)
{
    const struct
    {
        const char *name;
        QList<std::pair<QString, bool>> clicks; // field, Ctrl held
        const char *order;
    } cases[] = {
        {"one click sorts ascending", {{u"czas"_s, false}}, "czas"},
        {"second click turns it round", {{u"czas"_s, false}, {u"czas"_s, false}}, "czas DESC"},
        {"third click back", {{u"czas"_s, false}, {u"czas"_s, false}, {u"czas"_s, false}}, "czas"},
        {"another title replaces", {{u"czas"_s, false}, {u"nr"_s, false}}, "nr"},
        {"ctrl adds", {{u"czas"_s, false}, {u"czas"_s, false}, {u"nr"_s, true}}, "czas DESC,nr"},
        {"ctrl turns round in place", {{u"czas"_s, false}, {u"nr"_s, true}, {u"czas"_s, true}}, "czas DESC,nr"},
        {"plain click on an added field keeps only it, turned",
         {{u"czas"_s, false}, {u"nr"_s, true}, {u"nr"_s, false}}, "nr DESC"},
        {"ctrl on an empty order", {{u"f1"_s, true}, {u"f2"_s, true}, {u"f2"_s, true}}, "f1,f2 DESC"},
    };
    for (const auto &c : cases) {
        // Starts unsorted, and each click works on the text the previous one returned, as in the
        // grid. Clicking czas, then nr and czas with Ctrl gives "czas", "czas,nr" and "czas
        // DESC,nr": the turned key keeps its place.
        QString order;
        for (const auto &[field, add] : c.clicks)
            order = GridSortOrder::clicked(order, field, add);
        EXPECT_EQ(s(order), c.order) << c.name;
    }
}

TEST(GridSortOrder, ParsesWhatItWrites)
{
    // The flag in a key means descending. Mixed directions show that DESC belongs to its own key
    // and does not spill over to the next one.
    const QList<GridSortOrder::Key> keys{{u"a"_s, true}, {u"b"_s, false}, {u"c"_s, true}};
    EXPECT_EQ(s(GridSortOrder::text(keys)), "a DESC,b,c DESC");
    EXPECT_EQ(GridSortOrder::parse(GridSortOrder::text(keys)), keys);
    EXPECT_TRUE(GridSortOrder::parse(QString()).isEmpty());
}

// The order text ends up in a query, so a clause is made only if what is left without one trailing
// " DESC" is exactly one column name, letter case aside. Two keys, a second blank, an unknown
// column or further text give an empty clause.
TEST(GridSortOrder, OrderClauseOnlyForOneOfTheGridsColumns)
{
    const QStringList columns{u"czas"_s, u"nazwa"_s};
    const struct
    {
        // The clause keeps the order's own spelling, NAZWA and not nazwa, and a descending one
        // keeps the blank before the bracket: "czas DESC" becomes "upper(czas ) DESC".
        QString order;
        const char *clause;
    } cases[] = {
        {u"czas"_s, "order by upper(czas)"},
        {u"czas DESC"_s, "order by upper(czas ) DESC"},
        {u"NAZWA"_s, "order by upper(NAZWA)"},
        {QString(), ""},
        {u" DESC"_s, ""},
        {u"czas,nazwa"_s, ""},
        {u"czas DESC,nazwa"_s, ""},
        {u"id"_s, ""},
        {u"czas) ; delete from raporth --"_s, ""},
        {u"czas DESCX"_s, ""},
        {u"czas  DESC"_s, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(GridSortOrder::orderClause(c.order, columns)), c.clause) << s(c.order);
}

// The same rules reached through the grid, with its fields as the allowed columns: no order and
// the unknown field stop both give an empty text.
TEST(GridSortOrder, GetOrderStringReadsTheGridsOrderAndColumns)
{
    GridProperties g = gridWithFields({u"czas"_s, u"nr"_s});
    EXPECT_EQ(s(g.GetOrderString()), "");
    g.OrderFields = u"czas DESC"_s;
    EXPECT_EQ(s(g.GetOrderString()), "order by upper(czas ) DESC");
    g.OrderFields = u"stop"_s;
    EXPECT_EQ(s(g.GetOrderString()), "");
}

} // namespace

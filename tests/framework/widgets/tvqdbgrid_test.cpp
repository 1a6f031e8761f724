// The grid on screen (offscreen): its model over a source, the painted looks, title clicks,
// the wheel and column limits.
#include "framework/widgets/datasetgridsource.h"
#include "framework/widgets/gridpainter.h"
#include "framework/widgets/tvqdbgrid.h"
#include "tests/support/eventloopwait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QStyleOptionHeader>
#include <QHelpEvent>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace fw;
using Kind = GridSource::Kind;

namespace {

// A source held in memory. The lists are public so that a test can change cells or drop rows after
// the grid has been given the source; a change in the number of rows needs a reload before the
// model knows of it. The grid gets a bare pointer, so the tests declare the source ahead of the
// grid and it is destroyed later.
class TableSource : public GridSource
{
public:
    QStringList names;
    // One kind for each entry of names, in the same order, and each row as long as both. The
    // getters index straight into the lists without a check, so a shorter list breaks them.
    QList<Kind> kinds;
    QList<QVariantList> rows;

    int rowCount() const override { return int(rows.size()); }
    int columnCount() const override { return int(names.size()); }
    QString fieldName(int column) const override { return names[column]; }
    Kind fieldKind(int column) const override { return kinds[column]; }
    QVariant value(int row, int column) const override { return rows[row][column]; }
};

// czas (text), nr (integer), aktywny (1/0), stan (picture index), zmiana (value list)
TableSource fixture(int rowCount = 3)
{
    TableSource t;
    t.names = {u"czas"_s, u"nr"_s, u"aktywny"_s, u"stan"_s, u"zmiana"_s};
    t.kinds = {Kind::Text, Kind::Integer, Kind::Integer, Kind::Integer, Kind::Integer};
    // Row 4, for example, is 2024-02-05, 4, 0, 1, 0. The day runs from 1 to 9 and starts again, so
    // it stays one digit behind the fixed 0. Row 1 has a dash in place of a date, stan reaches 2
    // and zmiana starts at 0: values that the model test needs for its edge cases.
    for (int i = 0; i < rowCount; ++i)
        t.rows.append({i == 1 ? u"-"_s : u"2024-02-0%1"_s.arg(i % 9 + 1), i, i % 2, i % 3, i % 4});
    return t;
}

// The mask drops the alpha byte, so an opaque colour and one without alpha compare equal.
// Comparing texts makes a failed check print both colours as #rrggbb instead of as decimal
// numbers.
std::string hex(QRgb c)
{
    return QString::asprintf("#%06x", c & 0xFFFFFF).toStdString();
}

// rgb() gives the colour as opaque, and the other overload then cuts the alpha off.
std::string hex(const QColor &c)
{
    return hex(c.rgb());
}

QImage render(QWidget &w)
{
    QImage image(w.size(), QImage::Format_RGB32);
    // Magenta is no expected colour in these tests, so a pixel that nothing painted shows up as a
    // mismatch instead of passing by chance.
    image.fill(Qt::magenta);
    w.render(&image);
    return image;
}

// What the platform's style paints at `point` of a raised header section of `size`.
QRgb styledHeaderPixel(QHeaderView &header, QSize size, QPoint point)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    QStyleOptionHeader opt;
    // initFrom takes palette, state and font metrics from the real header, but also its rectangle.
    // The rectangle is replaced next, since the image holds a single section that starts at 0, 0.
    opt.initFrom(&header);
    opt.rect = QRect(QPoint(0, 0), size);
    opt.orientation = Qt::Horizontal;
    opt.state |= QStyle::State_Raised | QStyle::State_Horizontal;
    // CE_HeaderSection paints the section's background without its caption, so no letter can cover
    // the pixel that is compared.
    header.style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, &header);
    p.end();
    return image.pixel(point);
}

QPixmap square(QColor colour)
{
    // One plain colour all over, so any single pixel tells which picture a cell was given.
    QPixmap p(8, 8);
    p.fill(colour);
    return p;
}

// ---- model ---------------------------------------------------------------------------------

TEST(TVQDBGridModel, CellsShowTheirColumnsSetUp)
{
    // Four rows are needed: zmiana is the row number here, so row 0 gives a value outside the list
    // 1,2,3 and row 3 its last entry.
    TableSource source = fixture(4);
    // Two pictures, while stan reaches 2 in row 2: that index has no picture.
    const QList<QPixmap> images{square(Qt::red), square(Qt::green)};
    GridProperties props;
    // The model works on the caller's props and does not keep a set-up of its own. The Column_
    // calls below change props without going through the model, which is why columnsChanged() has
    // to follow them.
    TVQDBGridModel model(props);
    model.setSource(&source);
    props.Column_as_DT(u"czas"_s, u"Czas"_s, u"-"_s, 80);
    props.Column_As_CheckBox(u"aktywny"_s, u"A"_s, 20, false, clWindow);
    props.Column_as_ico(u"stan"_s, u"S"_s, &images, 20);
    props.Column_as_list(u"zmiana"_s, u"Zmiana"_s, u"1,2,3"_s, u"I,II,III"_s, 40);
    model.columnsChanged();

    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 5);
    auto cell = [&](int row, int column, int role) { return model.index(row, column).data(role); };
    EXPECT_EQ(cell(0, 0, Qt::DisplayRole).toString(), u"2024-02-01"_s);
    EXPECT_EQ(cell(1, 0, Qt::DisplayRole).toString(), u"--------"_s) << "the empty date";
    EXPECT_EQ(cell(1, 2, Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(cell(2, 2, Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(cell(1, 2, Qt::DisplayRole), QVariant()) << "a check box shows no text";
    EXPECT_EQ(cell(0, 1, Qt::CheckStateRole), QVariant());
    // Row 1 has stan 1, and pictures count from 0, so the second one, green, is due.
    EXPECT_EQ(cell(1, 3, Qt::DecorationRole).value<QPixmap>().toImage().pixel(0, 0), QColor(Qt::green).rgb());
    EXPECT_FALSE(cell(2, 3, Qt::DecorationRole).isValid()) << "an index past the list shows nothing";
    EXPECT_EQ(cell(0, 4, Qt::DisplayRole).toString(), u"0"_s) << "a value not in the list shows as it is";
    // Row 2 holds 2, the second entry of 1,2,3, so the second entry of I,II,III is shown.
    EXPECT_EQ(cell(2, 4, Qt::DisplayRole).toString(), u"II"_s);
    EXPECT_EQ(cell(3, 4, Qt::DisplayRole).toString(), u"III"_s);
    EXPECT_EQ(cell(0, 4, Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_EQ(cell(0, 1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter))
        << "numbers right-aligned by default";
    EXPECT_EQ(cell(0, 0, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // ValueRole hands out the source's value with its type, an integer 3 here, and not the text
    // that the cell displays.
    EXPECT_EQ(cell(3, 1, TVQDBGridModel::ValueRole), QVariant(3));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), u"Zmiana"_s);

    // The source does not tell anybody about the lost row; the model sees it through reload().
    source.rows.removeLast();
    model.reload();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(props.Columns[4].Title.Caption, u"Zmiana"_s) << "a reload keeps the set-up";
    // A null source is allowed and leaves a model without rows or columns.
    model.setSource(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST(TVQDBGridModel, DataSetKindsMapToTheGridsKinds)
{
    // Whole numbers of different sizes fall together, as do a date and a date with time. Bool is
    // the example of a type without a kind of its own.
    const struct
    {
        QMetaType::Type type;
        Kind kind;
    } cases[] = {
        {QMetaType::Int, Kind::Integer},   {QMetaType::LongLong, Kind::Integer},
        {QMetaType::Short, Kind::Integer}, {QMetaType::Double, Kind::Float},
        {QMetaType::QString, Kind::Text},  {QMetaType::QDateTime, Kind::DateTime},
        {QMetaType::QDate, Kind::DateTime}, {QMetaType::Bool, Kind::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DataSetGridSource::kindOf(QMetaType(c.type)), c.kind) << QMetaType(c.type).name();
    // A data set that was never opened must count as an empty table, so a grid can be given its
    // source before the query has run.
    DataSet closed;
    DataSetGridSource source(closed);
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_EQ(source.columnCount(), 0);
}

// ---- painting ------------------------------------------------------------------------------

TEST(GridPainter, SelectionColoursFollowThePainterAndTheFocus)
{
    GridProperties g;
    g.setFields({u"a"_s});
    // Stored colours keep red in the lowest byte and blue in the highest of the three, so 0x00FFFF
    // is full red and full green.
    g.Columns[0].Color = 0x00FFFF; // yellow
    // DrawHeader decides who picks the selection colours. With it on, a selected cell is blue with
    // white text under focus and light blue with black text without it. With it off, two system
    // colours are used. A cell that is not selected keeps the column's colour either way.
    const struct
    {
        const char *name;
        bool drawHeader, selected, focused;
        QRgb background, text;
    } cases[] = {
        {"painter, focused", true, true, true, qRgb(0, 0, 255), qRgb(255, 255, 255)},
        {"painter, unfocused", true, true, false, qRgb(0xCC, 0xCC, 0xFF), qRgb(0, 0, 0)},
        {"painter, not selected", true, false, true, qRgb(255, 255, 0), qRgb(0, 0, 0)},
        {"no painter, selected", false, true, true, StoredColor::toQColor(0x8000000D).rgb(),
         StoredColor::toQColor(0x8000000E).rgb()},
        {"no painter, not selected", false, false, false, qRgb(255, 255, 0), qRgb(0, 0, 0)},
    };
    for (const auto &c : cases) {
        g.DrawHeader = c.drawHeader;
        // The choice of colours is checked by itself first and then in a painted cell, so a
        // failure tells a wrong choice from wrong painting.
        const auto colours = GridPainter::cellColours(g, g.Columns[0], c.selected, c.focused);
        EXPECT_EQ(hex(colours.background), hex(c.background)) << c.name;
        EXPECT_EQ(hex(colours.text), hex(c.text)) << c.name;

        // And so it is painted: background away from the text, the column line at the right.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        // The cell content is empty, so no text can lie over the sampled pixel at 20, 5. The image
        // is 40 pixels wide, which puts the column line at x 39.
        GridPainter::paintCell(p, image.rect(), QFont(), g, g.Columns[0], {}, c.selected, c.focused);
        p.end();
        EXPECT_EQ(hex(image.pixel(20, 5)), hex(c.background)) << c.name;
        EXPECT_EQ(hex(image.pixel(39, 5)), hex(StoredColor::toQColor(g.DataColLineColor))) << c.name;
    }
}

TEST(GridPainter, CheckBoxShowsOneTickedAndWithMarkAFilledBox)
{
    GridProperties g;
    g.setFields({u"a"_s});
    // Without any option set, nothing that depends on one is drawn into the small picture.
    g.Options = {};
    // The state comes from the model, where a value may be neither 1 nor 0. PartiallyChecked
    // stands for such a value and must look like an empty box.
    const struct
    {
        const char *name;
        bool asMark;
        Qt::CheckState state;
        bool marked;     // anything drawn inside the box
        bool filledBox;  // the inside filled up to its corners
    } cases[] = {
        {"check, ticked", false, Qt::Checked, true, false},
        {"check, not ticked", false, Qt::Unchecked, false, false},
        {"check, other value", false, Qt::PartiallyChecked, false, false},
        {"mark, ticked", true, Qt::Checked, true, true},
        {"mark, not ticked", true, Qt::Unchecked, false, false},
    };
    for (const auto &c : cases) {
        // The same column is set up again for each case, so a later call has to replace the mark
        // setting of the one before.
        g.Column_As_CheckBox(u"a"_s, u"A"_s, 20, c.asMark, StoredColor::clWhite);
        // An odd size has a true middle pixel: with 21 pixels it is 10, and a box of 13 reaches 6
        // pixels to each side of it, from 4 to 16.
        QImage image(21, 21, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter p(&image);
        GridPainter::CellContent content;
        content.check = c.state;
        GridPainter::paintCell(p, image.rect(), QFont(), g, g.Columns[0], content, false, false);
        p.end();
        // The box is 13 pixels square round the cell's centre (10, 10): its sides at 4 and 16.
        EXPECT_EQ(hex(image.pixel(4, 10)), hex(qRgb(0, 0, 0))) << c.name << ": the box's side";
        EXPECT_EQ(hex(image.pixel(2, 10)), hex(qRgb(255, 255, 255))) << c.name << ": the cell's colour outside";
        // Dark pixels are counted from 6 to 14 both ways. That leaves a pixel free beside the
        // box's sides at 4 and 16, so the outline itself is never counted as a mark.
        int inside = 0;
        for (int y = 6; y <= 14; ++y)
            for (int x = 6; x <= 14; ++x)
                inside += qGray(image.pixel(x, y)) < 128;
        EXPECT_EQ(inside > 0, c.marked) << c.name;
        // The two points lie towards opposite corners of the box. A filled box covers both, while
        // a tick must leave at least one of them uncovered.
        EXPECT_EQ(image.pixel(8, 8) == qRgb(0, 0, 0) && image.pixel(13, 13) == qRgb(0, 0, 0), c.filledBox) << c.name;
    }
}

// styl and drawHeader are what a case sets; the other fields are what the grid must then look
// like.
struct LookCase
{
    const char *name;
    int styl;
    bool drawHeader;
    bool titles;        // a title row at the top
    bool indicator;     // an indicator column at the left
    bool frame;         // a border round the grid
    bool flat;          // titles without the raised edge
    // Compared only when titles are shown and the grid's theme is not ftDefault; under ftDefault
    // the platform style's own pixel is expected instead.
    QRgb plainTitle;    // a title that started clBtnFace
    // The background of a selected row while the grid has the focus. In the table it follows
    // drawHeader and not styl.
    QRgb selectedFocused;
    // Checked only for looks that have a title row. With Styl 4 it is 1, so the title is a single
    // pixel higher than the font.
    int titleExtra; // title row height over the font's height
    int rowExtra;   // data row height over the font's height
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name with
// a failure, instead of the bytes of the struct.
void PrintTo(const LookCase &c, std::ostream *os)
{
    *os << c.name;
}

// This and the next constant must stay above lookCases. Constants of one source file are
// initialised from top to bottom, and the table copies their values.
const QRgb btnFace = StoredColor::toQColor(StoredColor::clBtnFace).rgb();
const QRgb highlight = StoredColor::toQColor(0x8000000D).rgb();

// Each Styl comes once without and once with DrawHeader. Within such a pair only the selection
// colour differs: the system's highlight without it, plain blue with it.
const LookCase lookCases[] = {
    {"Styl1", 1, false, true, false, true, true, qRgb(0xDF, 0xE0, 0xCE), highlight, 9, 5},
    {"Styl1Painter", 1, true, true, false, true, true, qRgb(0xDF, 0xE0, 0xCE), qRgb(0, 0, 255), 9, 5},
    {"Styl2", 2, false, true, false, false, true, btnFace, highlight, 12, 5},
    {"Styl2Painter", 2, true, true, false, false, true, btnFace, qRgb(0, 0, 255), 12, 5},
    {"Styl3", 3, false, false, false, true, true, btnFace, highlight, 9, 5},
    {"Styl3Painter", 3, true, false, false, true, true, btnFace, qRgb(0, 0, 255), 9, 5},
    {"Styl4", 4, false, true, true, true, false, btnFace, highlight, 1, 1},
    {"Styl4Painter", 4, true, true, true, true, false, btnFace, qRgb(0, 0, 255), 1, 1},
};

// Adds nothing to the base; TEST_P needs a class of its own to tie the cases to.
class GridLook : public testing::TestWithParam<LookCase>
{
};

TEST_P(GridLook, PaintsTitlesCellsAndSelection)
{
    const LookCase &c = GetParam();
    TableSource source = fixture(5);
    QWidget window;
    window.resize(400, 220);
    TVQDBGrid grid(&window);
    grid.setGeometry(0, 0, 400, 220);
    grid.setSource(&source);
    // The red is set before SetStyl, which gives plain titles a colour of its own in Styl 1. A
    // style must leave a title alone that already has another colour, and the order here puts that
    // to the test.
    grid.properties().Columns[1].Title.Color = StoredColor::clRed;
    grid.Column_As_string(u"czas"_s, u"Czas"_s, 100, 0, 0);
    grid.Column_As_string(u"nr"_s, u"Nr"_s, 60, 0, 0);
    grid.SetStyl(c.styl, c.drawHeader);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    grid.setFocus();
    // A widget has the focus only while its window is active, and the selection colours depend on
    // the focus. Without this wait the row could be painted in the unfocused colour.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(grid.hasFocus());
    grid.selectRow(0);
    grid.setCurrentIndex(grid.gridModel()->index(0, 0));

    const QImage image = render(grid);
    // The viewport holds the cells only, so its corner in the grid's picture lies past the frame,
    // the indicator column and the title row. A pixel of a cell is found by adding its place in
    // the table to left and top.
    const int left = grid.viewport()->geometry().left();
    const int top = grid.viewport()->geometry().top();
    const int fontHeight = grid.fontMetrics().height();

    EXPECT_EQ(grid.horizontalHeader()->isVisible(), c.titles);
    EXPECT_EQ(grid.verticalHeader()->isVisible(), c.indicator);
    EXPECT_EQ(grid.frameWidth() > 0, c.frame);

    if (c.titles) {
        const int frame = c.frame ? grid.frameWidth() : 0;
        EXPECT_EQ(top - frame, fontHeight + c.titleExtra);
        // Near the right end of each title, away from its caption.
        const int y = frame + (top - frame) / 2;
        // Without a look of the house (FixedTheme ftDefault) the platform's style draws a plain
        // title, as a themed header; a title with a colour of its own keeps it.
        const bool themed = grid.properties().FixedTheme == TFixedTheme::ftDefault;
        const QRgb plainTitle =
            themed ? styledHeaderPixel(*grid.horizontalHeader(), QSize(100, top - frame), QPoint(95, (top - frame) / 2))
                   : c.plainTitle;
        // The first column is 100 wide, so 95 is near its right end and clear of the short
        // caption. The second starts at 100 and is 60 wide, which puts 155 near its own right end.
        EXPECT_EQ(hex(image.pixel(left + 95, y)), hex(plainTitle)) << "first title";
        EXPECT_EQ(hex(image.pixel(left + 100 + 55, y)), hex(qRgb(255, 0, 0))) << "a red title stays red";
        // The raised edge is white along the title's top; a flat title has none.
        if (!themed) {
            // y is the first pixel row below the frame, the title's top line, where a raised edge
            // would show.
            EXPECT_EQ(image.pixel(left + 50, frame) == qRgb(255, 255, 255), !c.flat);
        }
    } else {
        // Without titles the cells begin directly under the frame.
        EXPECT_EQ(top, grid.frameWidth());
    }

    // Row 0 is selected and the grid has the focus; row 1 is not selected.
    const int rowHeight = grid.rowHeight(0);
    EXPECT_EQ(rowHeight, fontHeight + c.rowExtra);
    // x 95 lies behind the text of the cell and still before the column line.
    EXPECT_EQ(hex(image.pixel(left + 95, top + rowHeight / 2)), hex(c.selectedFocused)) << "selected row";
    EXPECT_EQ(hex(image.pixel(left + 95, top + rowHeight + rowHeight / 2)), hex(qRgb(255, 255, 255)))
        << "a plain row keeps the column's colour";
    // The column takes the pixels 0 to 99, and its line is drawn on the last of them.
    EXPECT_EQ(hex(image.pixel(left + 99, top + rowHeight + rowHeight / 2)), hex(qRgb(0xC0, 0xC0, 0xC0)))
        << "the column line";
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits, without blanks.
INSTANTIATE_TEST_SUITE_P(Grid, GridLook, testing::ValuesIn(lookCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TVQDBGrid, UnfocusedSelectionIsBlackOnLightBlue)
{
    TableSource source = fixture(3);
    // The grid is never shown, so it cannot get the focus; the check below makes sure of it before
    // the colour is compared.
    TVQDBGrid grid;
    grid.resize(300, 150);
    grid.setSource(&source);
    grid.SetStyl(3, true);
    grid.selectRow(1);
    ASSERT_FALSE(grid.hasFocus());
    const QImage image = render(grid);
    const int rowHeight = grid.rowHeight(0);
    // Row 1 is the one whose first cell is just a dash, so 40 pixels into it there is background
    // and no text.
    const QPoint p = grid.viewport()->geometry().topLeft() + QPoint(40, rowHeight + rowHeight / 2);
    EXPECT_EQ(hex(image.pixel(p)), hex(qRgb(0xCC, 0xCC, 0xFF)));
}

// ---- titles on more than one line --------------------------------------------------------

TEST(GridPainter, TitleLinesBreakAtBlanksIntoAtMostTheLinesGiven)
{
    const QFont font;
    const QFontMetrics fm(font);
    // The width a text needs, with a pixel to spare against rounding.
    const auto w = [&fm](const QString &text) { return fm.horizontalAdvance(text) + 1; };
    // Wide enough for either word but, as the next line makes sure, not for both. Otherwise the
    // two-line and the cut cases would prove nothing.
    const int oneWord = std::max(w(u"Cykle"_s), w(u"maszynowe"_s));
    ASSERT_GT(w(u"Cykle maszynowe"_s), oneWord);
    // Words are taken greedily. At the width of "Czas Pracy" the first line takes both words and
    // "maszyny" goes below. At the width of "maszyny" only "Czas" fits on the first of two lines,
    // and the last takes "Pracy maszyny" shortened with an ellipsis. An empty caption gives no
    // lines at all, not one empty line.
    const struct
    {
        const char *name;
        QString caption;
        int width;
        int lines;
        QStringList expected;
    } cases[] = {
        {"two words on two lines", u"Cykle maszynowe"_s, oneWord, 2, {u"Cykle"_s, u"maszynowe"_s}},
        {"fits on one of two", u"Cykle maszynowe"_s, w(u"Cykle maszynowe"_s), 2, {u"Cykle maszynowe"_s}},
        {"blanks collapse", u"  Cykle   maszynowe "_s, w(u"Cykle maszynowe"_s), 2, {u"Cykle maszynowe"_s}},
        {"a line takes every word that fits", u"Czas Pracy maszyny"_s, w(u"Czas Pracy"_s), 2,
         {u"Czas Pracy"_s, u"maszyny"_s}},
        {"the last line takes the rest, cut", u"Czas Pracy maszyny"_s, w(u"maszyny"_s), 2,
         {u"Czas"_s, fm.elidedText(u"Pracy maszyny"_s, Qt::ElideRight, w(u"maszyny"_s))}},
        {"three lines", u"Czas Pracy maszyny"_s, w(u"maszyny"_s), 3, {u"Czas"_s, u"Pracy"_s, u"maszyny"_s}},
        {"a long word is cut on its line", u"Mikropostojów razem"_s, w(u"razem"_s), 2,
         {fm.elidedText(u"Mikropostojów"_s, Qt::ElideRight, w(u"razem"_s)), u"razem"_s}},
        {"one line is cut as before", u"Cykle maszynowe"_s, oneWord, 1,
         {fm.elidedText(u"Cykle maszynowe"_s, Qt::ElideRight, oneWord)}},
        {"no caption", QString(), oneWord, 2, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GridPainter::titleLines(c.caption, fm, c.width, c.lines), c.expected) << c.name;
}

// Runs of image rows with dark (text) pixels inside `area`, each with the columns its ink spans.
struct InkBand
{
    // All four are pixel positions that belong to the band, so its ink is right - left + 1 pixels
    // wide.
    int top, bottom, left, right;
};

// Goes down the rows and joins neighbouring ones with ink into a band; a row without ink ends it.
// Ink on rows 3 to 9 and 14 to 20 gives two bands, from 3 to 9 and from 14 to 20. Lines of text
// are told apart only if a blank row lies between them.
QList<InkBand> inkBands(const QImage &image, const QRect &area)
{
    QList<InkBand> bands;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int left = -1, right = -1;
        for (int x = area.left(); x <= area.right(); ++x) {
            // The pale pixels at the smoothed edges of letters stay above this limit, so the ink
            // found can be slightly narrower than the letters look.
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        // left is still -1 when the row had no dark pixel.
        if (left < 0) {
            inBand = false;
            continue;
        }
        if (!inBand)
            bands.append({y, y, left, right});
        // The reference is used at once and taken anew for each row, because appending to the list
        // may move its items.
        InkBand &b = bands.last();
        b.bottom = y;
        b.left = std::min(b.left, left);
        b.right = std::max(b.right, right);
        inBand = true;
    }
    return bands;
}

TEST(TVQDBGrid, TitlesWrapOntoTheLinesTheTitleRowHolds)
{
    const QFontMetrics fm{QFont()};
    const int margin = 4 + 1; // Styl 1's TitleColMargin and the pixel beside it
    // Room for the longer word with 4 pixels to spare. The whole caption does not fit, which the
    // check below makes certain.
    const int width = fm.horizontalAdvance(u"maszynowe"_s) + 2 * margin + 4;
    const int room = width - 2 * margin;
    const QString caption = u"Cykle maszynowe"_s;
    ASSERT_GT(fm.horizontalAdvance(caption), room) << "the title must not fit on one line";
    const struct
    {
        const char *name;
        int lines;
        QString caption;
        QStringList drawn; // the lines the title shows, top to bottom
        // Only a title row of two or more lines sets the wrap flag, and then for every title, even
        // a short one that needs a single line.
        bool wraps;        // the header tells measurers that titles wrap
    } cases[] = {
        {"two lines draw the title whole", 2, caption, {u"Cykle"_s, u"maszynowe"_s}, true},
        {"a short title keeps one line of two", 2, u"Nr"_s, {u"Nr"_s}, true},
        {"one line cuts it as before", 1, caption, {fm.elidedText(caption, Qt::ElideRight, room)}, false},
        {"no lines count as one", 0, caption, {fm.elidedText(caption, Qt::ElideRight, room)}, false},
    };
    for (const auto &c : cases) {
        TableSource source = fixture(2);
        TVQDBGrid grid;
        grid.resize(300, 150);
        // The grid gets the same default font that fm measures with, so expected and drawn widths
        // can be compared.
        grid.setFont(QFont());
        grid.setSource(&source);
        grid.Column_As_string(u"czas"_s, c.caption, width, 0, 0);
        grid.SetStyl(1, true);
        grid.SetTitleLines(c.lines);
        // A row of 0 lines is laid out like one of 1, so the expected height is worked out from 1.
        const int lines = std::max(c.lines, 1);

        QHeaderView *header = grid.horizontalHeader();
        // The first line takes the font's height and each further one the line spacing. The other
        // 9 pixels are the same that GridLook expects over the font's height for Styl 1.
        EXPECT_EQ(header->height(), fm.height() + (lines - 1) * fm.lineSpacing() + 6 + 2 + 1) << c.name;
        const QVariant alignment = grid.gridModel()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole);
        EXPECT_EQ(alignment.isValid() && (alignment.toInt() & Qt::TextWordWrap), c.wraps) << c.name;

        const QImage image = render(grid);
        // The section's position is relative to the header and is moved by the header's place in
        // the grid, since the picture is of the whole grid.
        const QRect title(header->geometry().left() + header->sectionViewportPosition(0), header->geometry().top(),
                          header->sectionSize(0), header->height());
        // The edges of the section are left out, because a dark border line would be taken for
        // text.
        const QList<InkBand> bands = inkBands(image, title.adjusted(1, 1, -2, -2));
        // Must stop the test on a mismatch: the loop uses the band's number as an index into
        // drawn, and first() and last() need at least one band.
        ASSERT_EQ(bands.size(), c.drawn.size()) << c.name;
        for (qsizetype i = 0; i < bands.size(); ++i) {
            const InkBand &b = bands[i];
            // Ink spans a line's advance less its side bearings.
            EXPECT_NEAR(b.right - b.left + 1, fm.horizontalAdvance(c.drawn[i]), 3) << c.name << " line " << i;
            EXPECT_LE(b.right, title.left() + margin + room) << c.name << " line " << i;
            EXPECT_GE(b.left, title.left() + margin) << c.name << " line " << i;
        }
        // The block of lines sits in the middle of the title row.
        const int above = bands.first().top - title.top(), below = title.bottom() - bands.last().bottom;
        // The ink does not fill a line evenly: room for descenders stays empty under a word
        // without any. Half a font height is allowed for that.
        EXPECT_NEAR(above, below, fm.height() / 2 + 2) << c.name;
    }
}

// What a check of every window's texts asks the grid: the narrowest column that draws its title
// whole. At that width the title's lines are drawn whole; a pixel narrower the widest is cut.
TEST(TVQDBGrid, TitleWidthNeededIsTheNarrowestColumnThatDrawsTheTitleWhole)
{
    const QString caption = u"Czas Mikropostojów"_s;
    const struct
    {
        const char *name;
        int lines;
        bool bold;
        bool sorted;
        // In each case the last line is also the widest, and the check of the narrower column
        // relies on that.
        QStringList drawn;
    } cases[] = {
        {"one line", 1, false, false, {caption}},
        {"bold", 1, true, false, {caption}},
        {"beside the sort marker", 1, false, true, {caption}},
        {"two lines", 2, false, false, {u"Czas"_s, u"Mikropostojów"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TableSource source = fixture(2);
        TVQDBGrid grid;
        grid.resize(400, 150);
        grid.setFont(QFont());
        grid.setSource(&source);
        grid.Column_As_string(u"czas"_s, caption, 300, 0, 0);
        grid.SetStyl(1, true);
        grid.SetTitleLines(c.lines);
        grid.properties().Columns[0].Title.FontBold = c.bold;
        if (c.sorted) {
            // The marker takes room beside the caption. The test switches this option on and sorts
            // by the column to get it, and the needed width has to include it.
            grid.properties().Options |= dgMarkerAutoToggle;
            grid.setOrderFields(u"czas"_s);
        }
        // Bold and the option were written straight into the properties; this call makes the grid
        // take them over before it is measured.
        grid.applyProperties();
        QFont font;
        font.setBold(c.bold);
        const QFontMetrics fm(font);

        const int needed = grid.titleWidthNeeded(0);
        // The rightmost ink of the title's widest line at a column width.
        const auto drawnAt = [&](int width) {
            // Sets the width and paints anew on each call, so both widths are judged by what is
            // really drawn and not by the grid's own sums.
            grid.setColumnWidth(0, width);
            const QImage image = render(grid);
            QHeaderView *header = grid.horizontalHeader();
            const QRect title(header->geometry().left() + header->sectionViewportPosition(0), header->geometry().top(),
                              header->sectionSize(0), header->height());
            return inkBands(image, title.adjusted(1, 1, -2, -2));
        };
        const QList<InkBand> whole = drawnAt(needed);
        ASSERT_EQ(whole.size(), c.drawn.size());
        for (qsizetype i = 0; i < whole.size(); ++i)
            EXPECT_NEAR(whole[i].right - whole[i].left + 1, fm.horizontalAdvance(c.drawn[i]), 3) << "line " << i;
        // One pixel less must cut the last line, so its ink ends further to the left. The number
        // of lines stays the same, since cutting shortens a line and does not drop it.
        const QList<InkBand> cut = drawnAt(needed - 1);
        ASSERT_EQ(cut.size(), whole.size());
        EXPECT_LT(cut.last().right, whole.last().right) << "a pixel less still drew the title whole";
    }
}

// ---- title clicks, wheel, widths -----------------------------------------------------------

TEST(TVQDBGrid, TitleClicksOfSortableColumnsChangeTheOrder)
{
    TableSource source = fixture(3);
    TVQDBGrid grid;
    grid.resize(400, 200);
    grid.setSource(&source);
    grid.SetStyl(1, true);
    // Names the columns whose titles sort. aktywny is left out on purpose, for the click on
    // section 2.
    grid.UseOrders({u"czas"_s, u"nr"_s});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy spy(&grid, &TVQDBGrid::orderChanged);
    QHeaderView *titles = grid.horizontalHeader();
    // Clicks 10 pixels inside the section, away from its left edge, where a press could start
    // resizing a column. The event goes to the header's viewport, since that is the widget that
    // receives the mouse.
    auto click = [&](int section, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint at(titles->sectionViewportPosition(section) + 10, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, modifiers, at);
    };

    click(0);
    EXPECT_EQ(grid.OrderFields(), u"czas"_s);
    EXPECT_EQ(grid.GetOrderString(), u"order by upper(czas)"_s);
    // A second plain click on the same title turns the order round instead of setting it again.
    click(0);
    EXPECT_EQ(grid.OrderFields(), u"czas DESC"_s);
    EXPECT_EQ(grid.GetOrderString(), u"order by upper(czas ) DESC"_s);
    // With Ctrl the field is added behind those already there. OrderFields then lists both, while
    // the ready-made clause is given for a single field only.
    click(1, Qt::ControlModifier);
    EXPECT_EQ(grid.OrderFields(), u"czas DESC,nr"_s);
    EXPECT_EQ(grid.GetOrderString(), QString()) << "several fields give no clause";
    click(2);
    EXPECT_EQ(grid.OrderFields(), u"czas DESC,nr"_s) << "a column not in UseOrders does not sort";
    // Three clicks changed the order, and the one on aktywny sent nothing. The check must hold
    // before the third signal is read.
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy.at(2).at(0).toString(), u"czas DESC,nr"_s);

    grid.SetStyl(3, false); // no title buttons
    // The total below stays at 3, so setting the order from code does not send orderChanged
    // either.
    grid.setOrderFields(QString());
    grid.SetStyl(1, false);
    click(0);
    EXPECT_EQ(spy.size(), 3) << "SetStyl 1 drops the title buttons";
}

TEST(TVQDBGrid, WheelScrollsThreeRowsInTheProgramAndOneInTheLibrary)
{
    // Ties the table below to the default at compile time: with another default the build stops
    // here, before any test runs.
    static_assert(GridProperties::DefaultConventions == GridProperties::Conventions::Program);
    const struct
    {
        TVQDBGrid::Conventions conventions;
        int firstRowAfterTwoNotches;
    } cases[] = {{TVQDBGrid::Conventions::Program, 6}, {TVQDBGrid::Conventions::FormsLibrary, 2}};
    for (const auto &c : cases) {
        // Far more rows than the window holds, so neither convention is stopped by the end of the
        // table.
        TableSource source = fixture(60);
        TVQDBGrid grid;
        grid.setConventions(c.conventions);
        grid.resize(300, 200);
        grid.setSource(&source);
        grid.SetStyl(1, false);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        for (int notch = 0; notch < 2; ++notch) {
            const QPointF at(50, 50);
            // An angle of 120 is one notch of a common wheel, and the minus sign scrolls down. Two
            // notches give 2 times 3 rows in the program's way and 2 times 1 in the library's.
            QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid.viewport(), &wheel);
        }
        // y 1 lies in the topmost visible row, whose number equals the rows scrolled away.
        EXPECT_EQ(grid.rowAt(1), c.firstRowAfterTwoNotches) << int(c.conventions);
    }
}

TEST(TVQDBGrid, ColumnWidthsKeepTheirLimits)
{
    TableSource source = fixture(2);
    TVQDBGrid grid;
    grid.resize(600, 200);
    grid.setSource(&source);
    // The numbers are the width, the least and the greatest width. A limit of 0, as for nr below,
    // means that there is none.
    grid.Column_As_string(u"czas"_s, u"Czas"_s, 100, 50, 150);
    grid.Column_As_string(u"nr"_s, u"Nr"_s, 60, 0, 0);
    grid.Column_As_CheckBox(u"aktywny"_s, u"A"_s, 24, false, clWindow);
    grid.Column_Visible(u"stan"_s, false);
    EXPECT_EQ(grid.columnWidth(0), 100);
    EXPECT_TRUE(grid.isColumnHidden(3));

    // czas is held between 50 and 150, so 300 becomes 150 and 10 becomes 50, while 120 passes. nr
    // has no limits and takes 5 and 400 as asked. The check box column stays at 24 whatever is
    // wanted.
    const struct
    {
        int column, wanted, got;
    } cases[] = {{0, 300, 150}, {0, 10, 50}, {0, 120, 120}, {1, 5, 5}, {1, 400, 400}, {2, 60, 24}};
    for (const auto &c : cases) {
        grid.horizontalHeader()->resizeSection(c.column, c.wanted);
        EXPECT_EQ(grid.columnWidth(c.column), c.got) << c.column << " to " << c.wanted;
        // The limited width, not the wanted one, must also arrive in the properties, or the two
        // would disagree the next time the properties are applied.
        EXPECT_EQ(grid.properties().Columns[c.column].Width, c.got);
    }
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    grid.ColumnResizeDisable();
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

// ---- hints, column groups, frozen columns -------------------------------------------------

// The tooltip the cell shows when the pointer rests on it; empty when none.
QString tooltipAt(TVQDBGrid &grid, int row, int column)
{
    // A tooltip leaves a moment after it is told to: wait until the last one is gone.
    QToolTip::hideText();
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
    EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
    // visualRect answers in the viewport's coordinates, which is also what the event sent to the
    // viewport needs.
    const QRect cell = grid.visualRect(grid.gridModel()->index(row, column));
    const QPoint pos = cell.center();
    QHelpEvent help(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
    // Sending the event directly skips the usual waiting time, and the grid has handled it when
    // the call returns, so the tooltip can be read at once.
    QApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(TVQDBGrid, ShowHintGivesACutCellItsWholeTextAsATooltip)
{
    TableSource source = fixture(3);
    const QString longText = u"Przestój z powodu braku materiału na linii"_s;
    // Changed before the grid gets the source, so no reload is needed.
    source.rows[0][0] = longText;
    source.rows[1][0] = u"krótki"_s;
    TVQDBGrid grid;
    grid.resize(500, 200);
    grid.setSource(&source);
    grid.Column_As_string(u"czas"_s, u"Czas"_s, 90, 0, 0);
    grid.Column_As_CheckBox(u"aktywny"_s, u"A"_s, 8, false, clWindow);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    struct Case
    {
        const char *name;
        bool showHint;
        int row;
        int column;
        QString tooltip;
    };
    const Case cases[] = {
        {"a cut text shows whole", true, 0, 0, longText},
        {"a text that fits has none", true, 1, 0, QString()},
        {"a check box has none however narrow", true, 0, 2, QString()},
        {"no hints without ShowHint", false, 0, 0, QString()},
    };
    for (const Case &c : cases) {
        // ShowHint is changed without applyProperties(): the grid must look at it when a tooltip
        // is asked for, not keep an earlier value.
        grid.properties().ShowHint = c.showHint;
        EXPECT_EQ(tooltipAt(grid, c.row, c.column), c.tooltip) << c.name;
    }
    // Widened until the text fits, the same cell has no hint.
    grid.properties().ShowHint = true;
    // The text's own width and 12 pixels more for the margins of the cell.
    grid.Column_As_string(u"czas"_s, u"Czas"_s, grid.fontMetrics().horizontalAdvance(longText) + 12, 0, 0);
    EXPECT_EQ(tooltipAt(grid, 0, 0), QString());
    QToolTip::hideText();
}

// A window that paints the cells itself (a delegate of its own, as the events and month reports
// have) in the grid's font, or in bold and saying so.
class OwnCellPainter : public QStyledItemDelegate
{
public:
    // The grid is the parent and would delete the painter with itself. A test that is done with it
    // sooner may delete it, which also takes it off the parent's list.
    OwnCellPainter(TVQDBGrid &grid, bool bold) : QStyledItemDelegate(&grid), m_bold(bold) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QFont f = option.font;
        f.setBold(m_bold);
        painter->save();
        painter->setFont(f);
        // The text starts 2 pixels in and ends 3 before the edge. These are the 5 pixels taken off
        // the width for shortening, and both have to change together.
        painter->drawText(option.rect.adjusted(2, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, option.rect.width() - 5));
        painter->restore();
    }

private:
    bool m_bold;
};

// Through CellFontSource the painter tells which font it uses, so the grid can judge whether a
// text is cut in that font and not in its own.
class OwnBoldCellPainter : public OwnCellPainter, public CellFontSource
{
public:
    explicit OwnBoldCellPainter(TVQDBGrid &grid) : OwnCellPainter(grid, true) {}
    // Has to agree with what paint() uses, here the grid's font made bold. If they differed, a
    // text cut on screen could be taken for whole.
    QFont cellFont(const QModelIndex &, const QFont &gridFont) const override
    {
        QFont f(gridFont);
        f.setBold(true);
        return f;
    }
};

TEST(TVQDBGrid, ACutCellsTooltipIsTheGridsWhoeverPaintsTheCells)
{
    TableSource source = fixture(3);
    const QString text = u"Przestój z powodu braku materiału"_s;
    source.rows[0][0] = text;
    TVQDBGrid grid;
    grid.resize(500, 200);
    grid.setSource(&source);
    grid.SetStyl(1, false);
    ASSERT_TRUE(grid.properties().ShowHint);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QFont bold = grid.font();
    bold.setBold(true);
    // Wide enough for the text in the plain font but, by the check below, not in bold. This width
    // shows whether the grid measures in the painter's font.
    const int plainWidth = grid.fontMetrics().horizontalAdvance(text) + 8;
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(text) + 8;
    ASSERT_LT(plainWidth, boldWidth);

    struct Case
    {
        const char *name;
        // Makes the painter only when its case is run; a null result means that the grid keeps its
        // own.
        std::function<QAbstractItemDelegate *()> painter;
        int width;
        QString tooltip;
    };
    const Case cases[] = {
        {"the grid's own painter, cut", [] { return nullptr; }, 90, text},
        {"a window's painter, cut", [&] { return new OwnCellPainter(grid, false); }, 90, text},
        {"a window's painter, whole", [&] { return new OwnCellPainter(grid, false); }, plainWidth, QString()},
        {"a bold painter, cut only in bold", [&] { return new OwnBoldCellPainter(grid); }, plainWidth, text},
        {"a bold painter, whole", [&] { return new OwnBoldCellPainter(grid); }, boldWidth, QString()},
    };
    // A view does not own its delegate and does not delete the former one when another is set, so
    // the grid's own can be kept here and put back after each case.
    QAbstractItemDelegate *gridsOwn = grid.itemDelegate();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAbstractItemDelegate *own = c.painter();
        grid.setItemDelegate(own ? own : gridsOwn);
        grid.Column_As_string(u"czas"_s, u"Czas"_s, c.width, 0, 0);
        EXPECT_EQ(tooltipAt(grid, 0, 0), c.tooltip);
        // The grid's painter goes back before the other is deleted, so the grid never holds a
        // deleted one. Deleting null in the first case does nothing.
        grid.setItemDelegate(gridsOwn);
        delete own;
    }

    // A frozen column has its own view over the cells: its tooltips are the grid's too.
    grid.Column_As_string(u"czas"_s, u"Czas"_s, 90, 0, 0);
    grid.properties().FixedCols = 1;
    grid.applyProperties();
    QTableView *frozen = grid.frozenView();
    ASSERT_TRUE(frozen->isVisible());
    QToolTip::hideText();
    EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
    // tooltipAt sends its event to the grid's viewport. Here the position is taken in the frozen
    // view and the event goes to that view's own viewport.
    const QPoint pos = frozen->visualRect(grid.gridModel()->index(0, 0)).center();
    QHelpEvent help(QEvent::ToolTip, pos, frozen->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(frozen->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), text);
    QToolTip::hideText();
}

TEST(TVQDBGrid, CollapsingHidesTheColumnsOfEachGroupAndExpandingShowsThemAgain)
{
    TableSource source = fixture(2);
    TVQDBGrid grid;
    grid.resize(500, 200);
    grid.setSource(&source);
    grid.properties().Columns[0].ExpandCols = 2; // czas heads nr and aktywny
    grid.properties().Columns[4].ExpandCols = 1; // past the last column: nothing more to hide
    grid.applyProperties();
    // Gives the state of all five columns at once, so a group that hides too much is noticed as
    // well as one that hides too little.
    const auto hidden = [&] {
        QList<bool> h;
        for (int i = 0; i < 5; ++i)
            h.append(grid.isColumnHidden(i));
        return h;
    };
    EXPECT_EQ(hidden(), QList<bool>({false, false, false, false, false}));
    // One call for both directions: the first closes the groups, the next opens them. The heading
    // column stays visible, so czas remains while nr and aktywny go.
    grid.ColumnCUNCollaps();
    EXPECT_EQ(hidden(), QList<bool>({false, true, true, false, false}));
    grid.ColumnCUNCollaps();
    EXPECT_EQ(hidden(), QList<bool>({false, false, false, false, false}));

    // A column hidden by its caller stays hidden when its group opens.
    grid.Column_Visible(u"nr"_s, false);
    // Closed and opened again, the group brings back aktywny but not nr, so opening must not
    // simply show every column of the group.
    grid.ColumnCUNCollaps();
    grid.ColumnCUNCollaps();
    EXPECT_EQ(hidden(), QList<bool>({false, true, false, false, false}));
}

TEST(TVQDBGrid, FixedColumnsStayAtTheLeftWhileTheGridScrollsSideways)
{
    TableSource source = fixture(30);
    QWidget window;
    window.resize(300, 200);
    TVQDBGrid grid(&window);
    grid.setGeometry(0, 0, 300, 200);
    grid.setSource(&source);
    grid.SetStyl(1, false);
    // Five columns of 120 make 600 pixels in a window of 300, so the grid has to scroll sideways.
    for (const QString &f : source.names)
        grid.Column_As_string(f, f.toUpper(), 120, 0, 0);
    grid.properties().FixedCols = 1;
    grid.applyProperties();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTableView *frozen = grid.frozenView();
    ASSERT_NE(frozen, nullptr);
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->geometry().left(), grid.viewport()->geometry().left());
    EXPECT_EQ(frozen->geometry().width(), 120);
    // The frozen view knows all five columns of the model and hides those that are not fixed.
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(frozen->isColumnHidden(i)) << i;

    QScrollBar *sideways = grid.horizontalScrollBar();
    // Without anything to scroll the checks below would pass for a grid that does nothing.
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    EXPECT_LT(grid.columnViewportPosition(0), 0) << "the grid's own copy scrolled away";
    EXPECT_EQ(frozen->columnViewportPosition(0), 0);
    EXPECT_EQ(frozen->geometry().left(), grid.viewport()->geometry().left());

    // What shows at the left edge is the first column's text, painted by the frozen view.
    const QImage image = render(window);
    // The cell's rectangle is moved by the viewport's place in the frozen view and by that view's
    // place in the grid. The grid sits at 0, 0 of the window, so this is already the place in the
    // window's picture.
    const QRect cell = frozen->visualRect(frozen->model()->index(0, 0)).translated(frozen->geometry().topLeft()
                                                                                    + frozen->viewport()->pos());
    // Counts dark pixels in the first 60 columns of the cell; a few are enough to tell a painted
    // date from an empty cell.
    int dark = 0;
    for (int x = cell.left(); x < cell.left() + 60; ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 5) << "the first column's text is drawn at the left";

    // Up and down the frozen rows follow the grid.
    grid.verticalScrollBar()->setValue(5);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 5);
    // The position of a row is compared as well as the scroll value, because equal values with
    // different row heights would still leave the rows out of line.
    EXPECT_EQ(frozen->rowViewportPosition(5), grid.rowViewportPosition(5));

    // A frozen column made wider keeps the view's width in step.
    grid.Column_As_string(u"czas"_s, u"CZAS"_s, 150, 0, 0);
    // The width follows from the set-up call alone, without applyProperties().
    EXPECT_EQ(frozen->geometry().width(), 150);

    grid.properties().FixedCols = 0;
    grid.applyProperties();
    // The view is only hidden, and the pointer taken earlier is still used to ask it.
    EXPECT_FALSE(frozen->isVisible());
}

TEST(TVQDBGrid, FixedThemeNoneDrawsTheGridsOwnTitlesAndDefaultTheStylesHeader)
{
    TableSource source = fixture(2);
    QWidget window;
    window.resize(300, 120);
    TVQDBGrid grid(&window);
    grid.setGeometry(0, 0, 300, 120);
    grid.setSource(&source);
    grid.Column_As_string(u"czas"_s, u"Czas"_s, 100, 0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No SetStyl is called in this test, so the grid starts with the theme ftDefault, and the
    // first check relies on that.
    const int left = grid.viewport()->geometry().left();
    const int frame = grid.frameWidth();
    const int height = grid.viewport()->geometry().top() - frame;
    const QPoint inTitle(left + 95, frame + height / 2);
    // The reference is painted in the real title's size and read at the same spot, since a style
    // may shade a header from top to bottom.
    const QRgb styled = styledHeaderPixel(*grid.horizontalHeader(), QSize(100, height), QPoint(95, height / 2));
    const QRgb own = StoredColor::toQColor(StoredColor::clBtnFace).rgb();
    // The test is only telling when the style's header differs from the grid's own colour.
    ASSERT_NE(hex(styled), hex(own));

    EXPECT_EQ(hex(render(grid).pixel(inTitle)), hex(styled)) << "ftDefault";
    // The theme is written straight into the properties, so applyProperties() has to follow before
    // the grid is painted again.
    grid.properties().FixedTheme = TFixedTheme::ftNone;
    grid.applyProperties();
    const QImage image = render(grid);
    EXPECT_EQ(hex(image.pixel(inTitle)), hex(own)) << "ftNone";
    EXPECT_EQ(hex(image.pixel(left + 50, frame)), hex(qRgb(255, 255, 255))) << "the grid's own raised edge";
}

} // namespace


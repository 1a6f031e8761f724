/*
 * Checks the form helpers of TZR_VCL and the row builder TZR_PHTMLGrid by calling them on real Qt
 * widgets and reading the widgets' state back. Two pieces of shared state matter. The resource
 * form counts as present while a TZR_F_DataM object lives, and the local ini file sits in the
 * TXZerdanPlus singleton, where the LocalIniTest fixture puts it before a test and removes it
 * afterwards. What the calendar draws has no property to read, so TextRecorder captures the
 * painted texts and textsWithin picks out those of one cell.
 */
#include "framework/core/txzerdanplus.h"
#include "framework/dialogs/tzr_f_datam.h"
#include "framework/dialogs/tzr_phtmlgrid.h"
#include "framework/dialogs/tzr_vcl.h"
#include "framework/helpers/tinifile.h"
#include "framework/widgets/tmultifiltr.h"
#include "framework/widgets/txibutton.h"
#include "tests/support/tempfolder.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(TZR_VCL, TabPageChoice)
{
    QTabWidget pc;
    for (int i = 0; i < 4; ++i)
        pc.addTab(new QWidget, QString::number(i));
    // Pages 2 and 3 stay visible, so the first visible page is 2. That differs from the hidden
    // page asked for and from the starting page 3, so the fallback can be told from no change.
    pc.setTabVisible(1, false);
    pc.setTabVisible(0, false);
    struct Case
    {
        const char *name;
        int nr;
        int page;
    };
    // Number 4 equals the page count, one past the last index 3. It gives page 0 although that tab
    // is hidden, so this case does not go through the search for the first visible page, which
    // would give 2.
    const Case cases[] = {{"Visible", 3, 3}, {"HiddenTakesFirstVisible", 1, 2}, {"AtTheCountTakesZero", 4, 0}};
    for (const Case &c : cases) {
        // Starting from page 3 each time keeps the result of one case from carrying into the next.
        pc.setCurrentIndex(3);
        TZR_VCL::ADVTabPI(&pc, c.nr);
        EXPECT_EQ(pc.currentIndex(), c.page) << c.name;
    }
}

TEST(TZR_VCL, TabHeightsFollowTheActivePage)
{
    QTabWidget pc;
    pc.addTab(new QWidget, u"a"_s);
    pc.addTab(new QWidget, u"b"_s);
    pc.setCurrentIndex(1);
    // The heights are matched to the tabs by index: page 1 is current, so 250 is taken and not
    // 100.
    TZR_VCL::ADVTabHeights(&pc, {100, 250});
    EXPECT_EQ(pc.height(), 250);
    TZR_VCL::ADVTabHeights(&pc, {120});
    EXPECT_EQ(pc.height(), 250) << "index outside the list leaves the height";
}

TEST(TZR_VCL, PictureTabStylesNeedTheResourceForm)
{
    QTabWidget pc;
    // No resource form lives yet, so the requested style 1 ends up as style 0 with its own style
    // sheet.
    TZR_VCL::ADVTab(&pc, 1, false);
    EXPECT_EQ(pc.property("tabStyle").toInt(), 0);
    EXPECT_TRUE(pc.styleSheet().contains(u"margin-left: -3px"_s));
    {
        // The form registers itself for as long as it lives, and the same call now keeps style 1.
        // The block ends its life before the next check.
        TZR_F_DataM dm(u"zasoby"_s);
        TZR_VCL::ADVTab(&pc, 1, false);
        EXPECT_EQ(pc.property("tabStyle").toInt(), 1);
        EXPECT_TRUE(pc.styleSheet().contains(u"padding-right: 35px"_s));
    }
    // The resource form is gone again, yet style 3 is applied as asked, so the fallback does not
    // cover every style number.
    TZR_VCL::ADVTab(&pc, 3, true);
    EXPECT_EQ(pc.property("tabStyle").toInt(), 3);
}

TEST(TZR_VCL, GlowButtonLook)
{
    fw::TXiButton b;
    // Bottom is neither the top layout that style 1 sets nor the left one that style 0 sets, so
    // finding it afterwards shows that style 5 did not touch the layout.
    b.setButtonLayout(fw::blGlyphBottom);
    TZR_VCL::ADVGBStyl(&b, 5);
    EXPECT_EQ(b.color(fw::TXiButton::ColorBorder), StoredColor::clBlack);
    EXPECT_EQ(b.color(fw::TXiButton::OverColorFace), 0x0080FFu);
    EXPECT_EQ(b.color(fw::TXiButton::OverColorGrad), 0x80FFFFu);
    EXPECT_EQ(b.buttonLayout(), fw::blGlyphBottom) << "other styles keep the layout";

    fw::TXiButton top;
    fw::TXiButton left;
    TZR_VCL::ADVGBStylArray({&top}, 1);
    TZR_VCL::ADVGBStylArray({&left}, 0);
    EXPECT_EQ(top.buttonLayout(), fw::blGlyphTop);
    EXPECT_EQ(left.buttonLayout(), fw::blGlyphLeft);
    EXPECT_TRUE(left.leftA());
}

TEST(TZR_VCL, SidePanelSwitch)
{
    // The glyphs are compared with this form's own images, so it has to live through all the
    // calls.
    TZR_F_DataM dm(u"zasoby"_s);
    QWidget form;
    auto *button = new fw::TXiButton(&form);
    auto *panel = new QWidget(&form);
    button->setCaption(u"x"_s);
    // Showing the form also shows its children. The panel therefore starts out not hidden, and
    // command 1 has something to hide.
    form.show();

    TZR_VCL::LeftPanelButtonSet(0, button, panel);
    EXPECT_EQ(button->width(), 11);
    EXPECT_TRUE(button->caption().isEmpty());
    EXPECT_EQ(button->glyph().toImage(), dm.Image_b_close.toImage());

    TZR_VCL::LeftPanelButtonSet(1, button, panel);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(button->glyph().toImage(), dm.Image_b_open.toImage());

    TZR_VCL::LeftPanelButtonSet(2, button, panel);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(button->property("Tag").toInt(), 10);
    // Shown once: while the tag is 10, command 2 leaves a hidden panel hidden.
    panel->hide();
    TZR_VCL::LeftPanelButtonSet(2, button, panel);
    EXPECT_TRUE(panel->isHidden());
    // The panel is still hidden at this point. The command 2 that follows can show it only because
    // command 3 came in between; without it the tag of 10 would block it, as just seen.
    TZR_VCL::LeftPanelButtonSet(3, button, panel);
    TZR_VCL::LeftPanelButtonSet(2, button, panel);
    EXPECT_FALSE(panel->isHidden());
}

TEST(TZR_VCL, DropDownPanelOpensUnderTheButton)
{
    QWidget form;
    auto *inner = new QWidget(&form);
    inner->setGeometry(20, 30, 200, 100);
    auto *button = new QWidget(inner);
    button->setGeometry(10, 5, 80, 25);
    // The panel starts in another window, so the call has to reparent it. It must land in the
    // button's top-level window, not in the button's direct parent.
    QWidget elsewhere;
    auto *panel = new QWidget(&elsewhere);
    panel->hide();
    form.show();

    TZR_VCL::PanelQuaziWindow(0, panel, button);
    EXPECT_EQ(panel->parentWidget(), &form);
    // The position is the button's lower left corner in form coordinates: x is 20 + 10 = 30, y is
    // 30 + 5 + 25 = 60.
    EXPECT_EQ(panel->pos(), QPoint(30, 60));
    EXPECT_FALSE(panel->isHidden());
    // The same command works as a toggle: on an open panel it closes it.
    TZR_VCL::PanelQuaziWindow(0, panel, button);
    EXPECT_TRUE(panel->isHidden());
}

class LocalIniTest : public ::testing::Test
{
protected:
    TempFolder folder;
    // A reference to the singleton's own pointer, so assigning it here is what hands the file to
    // the helpers under test.
    std::unique_ptr<TIniFile> &ini = TXZerdanPlus::instance().CFG.A.AppLIniFile;

    void SetUp() override { ini = std::make_unique<TIniFile>(folder.filePath(u"TarvoVidaSVSetsLSets.ini"_s)); }
    // Runs before the members are destroyed, so the ini object goes before its folder does, and
    // the singleton does not carry this file into later tests.
    void TearDown() override { ini.reset(); }
};

TEST_F(LocalIniTest, FilterPanelRoundTrip)
{
    fw::TMultiFiltr saved;
    saved.set_filtr(u"<b>Zmiana</b> I"_s, 7);
    // The name f1 becomes two keys in section raport: f1_id for the number and f1_n for the
    // markup, stored with its tags.
    TZR_VCL::MultiFiltrSave(&saved, u"raport"_s, u"f1"_s);
    EXPECT_EQ(ini->ReadInteger(u"raport"_s, u"f1_id"_s, -1), 7);
    EXPECT_EQ(ini->ReadString(u"raport"_s, u"f1_n"_s, QString()), u"<b>Zmiana</b> I"_s);

    fw::TMultiFiltr loaded;
    TZR_VCL::MultiFiltrLoad(&loaded, u"raport"_s, u"f1"_s);
    EXPECT_EQ(loaded.idd(), 7);
    EXPECT_EQ(loaded.filterMarkup(), u"<b>Zmiana</b> I"_s);

    // A fresh key: no filter, even on a panel that showed one.
    TZR_VCL::MultiFiltrLoad(&loaded, u"raport"_s, u"f2"_s);
    EXPECT_EQ(loaded.idd(), 0);
    EXPECT_TRUE(loaded.filterMarkup().isEmpty());
}

TEST_F(LocalIniTest, GridLayoutIsSavedOnHideAndLoaded)
{
    QStandardItemModel model(2, 3);
    {
        QWidget window;
        auto *grid = new QTableView(&window);
        // The object name and the window name together form the ini section, DBGrid1_w1. The
        // second grid below needs the same pair to find the layout.
        grid->setObjectName(u"DBGrid1"_s);
        grid->setModel(&model);
        (new QVBoxLayout(&window))->addWidget(grid);
        // Nothing is stored yet, so this call has no layout to load. It comes before the column
        // changes, and the layout is written when the window is hidden.
        TZR_VCL::XdbgridLayout(grid, u"w1"_s, false);
        window.show();
        grid->horizontalHeader()->resizeSection(1, 177);
        // Logical column 2 moves to the front. sectionSize takes logical indexes, so the width of
        // 177 is still read from column 1 although it now stands last.
        grid->horizontalHeader()->moveSection(2, 0);
        window.hide();
    }
    EXPECT_TRUE(ini->ValueExists(u"DBGrid1_w1"_s, u"layout"_s));

    QTableView grid;
    grid.setObjectName(u"DBGrid1"_s);
    grid.setModel(&model);
    TZR_VCL::XdbgridLayout(&grid, u"w1"_s, true);
    EXPECT_NE(grid.horizontalHeader()->sectionSize(1), 177) << "not_load leaves the layout";
    TZR_VCL::XdbgridLayout(&grid, u"w1"_s, false);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), 177);
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(2), 0);
}

// A device that keeps the texts painted on it and where they went, so a test can read what a
// widget shows without a screen.
class TextRecorder : public QPaintDevice
{
public:
    struct Text
    {
        QPointF at;
        QString text;
    };
    std::vector<Text> texts;

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // The figures agree with each other: 2000 pixels at 96 dpi are about 530 mm. The device is
        // also larger than the 420 by 320 calendar painted on it.
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 530;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this value by the same scale to get the ratio, so a plain 1 here would
            // read as a ratio near zero.
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Claiming all features makes QPainter pass the drawing on directly instead of emulating
        // parts of it.
        explicit Engine(TextRecorder &device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // The point arrives in the painter's logical coordinates. Mapping it gives device
            // coordinates, which can be compared with cell rectangles.
            m_device.texts.push_back({state->transform().map(p), item.text()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder &m_device;
    };
    // Mutable because paintEngine() is const but has to return a pointer to a non-const engine.
    mutable Engine m_engine{*this};
};

// A text counts for the cell in which its drawing origin lies, even if it runs on into the next
// one. The result keeps the painting order and is empty when nothing was drawn there.
QStringList textsWithin(const TextRecorder &r, const QRect &cell)
{
    QStringList out;
    for (const auto &t : r.texts)
        if (cell.contains(t.at.toPoint()))
            out << t.text;
    return out;
}

TEST(TZR_VCL, CalendarHeadsTheWeekColumnAndMovesByYears)
{
    QCalendarWidget pc;
    TZR_VCL::ADCalendarSet(&pc, false);
    TZR_VCL::ADCalendarSet(&pc, false); // set up twice: still one of each
    pc.setCurrentPage(2024, 6);
    pc.resize(420, 320);
    pc.show();

    auto *view = pc.findChild<QTableView *>(u"qt_calendar_calendarview"_s);
    ASSERT_NE(view, nullptr);
    TextRecorder painted;
    // visualRect() answers in viewport coordinates, so the viewport is rendered and not the whole
    // view.
    view->viewport()->render(&painted);
    const auto cell = [&](int row, int column) { return view->visualRect(view->model()->index(row, column)); };
    EXPECT_EQ(textsWithin(painted, cell(0, 0)), QStringList{u"Ty"_s});
    // The rest of the header row and the week numbers are still the calendar's own.
    const QStringList monday = textsWithin(painted, cell(0, 1));
    ASSERT_EQ(monday.size(), 1);
    EXPECT_NE(monday[0], u"Ty"_s);
    EXPECT_FALSE(monday[0].isEmpty());
    // 1 June 2024 is a Saturday, so row 1 holds 27 May to 2 June, which is ISO week 22.
    EXPECT_EQ(textsWithin(painted, cell(1, 0)), QStringList{u"22"_s});

    // Collecting all matches, not just the first, is what would reveal a second button from the
    // repeated setup.
    const QList<QToolButton *> prev = pc.findChildren<QToolButton *>(u"prevYearButton"_s);
    const QList<QToolButton *> next = pc.findChildren<QToolButton *>(u"nextYearButton"_s);
    ASSERT_EQ(prev.size(), 1);
    ASSERT_EQ(next.size(), 1);
    EXPECT_EQ(prev[0]->toolTip(), u"Poprzedni rok"_s);
    EXPECT_EQ(next[0]->toolTip(), u"Następny rok"_s);
    auto *prevMonth = pc.findChild<QToolButton *>(u"qt_calendar_prevmonth"_s);
    auto *nextMonth = pc.findChild<QToolButton *>(u"qt_calendar_nextmonth"_s);
    ASSERT_NE(prevMonth, nullptr);
    ASSERT_NE(nextMonth, nullptr);
    EXPECT_EQ(prevMonth->toolTip(), u"Poprzedni miesiąc"_s);
    EXPECT_EQ(nextMonth->toolTip(), u"Następny miesiąc"_s);
    EXPECT_TRUE(prev[0]->isVisible());
    EXPECT_LT(prev[0]->geometry().right(), prevMonth->geometry().left());
    EXPECT_GT(next[0]->geometry().left(), nextMonth->geometry().right());

    // The buttons step from the page shown: 2024 goes back to 2023, then two clicks forward reach
    // 2025, with June kept throughout.
    prev[0]->click();
    EXPECT_EQ(pc.yearShown(), 2023);
    EXPECT_EQ(pc.monthShown(), 6);
    next[0]->click();
    next[0]->click();
    EXPECT_EQ(pc.yearShown(), 2025);
    EXPECT_EQ(pc.monthShown(), 6);
}

TEST(TZR_PHTMLGrid, RowsTitlesAndSeparators)
{
    QTableWidget g;
    // Passed by reference and moved on by each call: the title takes row 0, the pair row 1 and the
    // separator row 2, which leaves 3 as the next free row.
    int idx = 0;
    TZR_PHTMLGrid::DBF_VG_title(&g, u"<b>Maszyna</b>"_s, idx);
    TZR_PHTMLGrid::DBF_VG(&g, u"Moc"_s, u"12 kW"_s, idx);
    TZR_PHTMLGrid::DBF_VG_separator(&g, idx);
    EXPECT_EQ(idx, 3);
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.columnSpan(0, 0), 2);
    EXPECT_EQ(g.item(0, 0)->text(), u"<b>Maszyna</b>"_s);
    EXPECT_EQ(g.item(0, 0)->background().color(), QColor(0xDF, 0xE0, 0xCE));
    EXPECT_EQ(g.item(1, 0)->text(), u"Moc"_s);
    // The value is stored with a trailing blank, while the label beside it is stored as given.
    EXPECT_EQ(g.item(1, 1)->text(), u"12 kW "_s);
    EXPECT_EQ(g.rowHeight(2), 4);
}

} // namespace

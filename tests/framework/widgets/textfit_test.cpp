// The fit check the window tests share: it reports each control whose text needs more room than
// it has, by window, control and text, and leaves alone what is wrapped, hidden or fits.
#include "framework/helpers/arialfont.h"
#include "framework/widgets/filedialog.h"
#include "framework/widgets/tvqdbgrid.h"
#include "framework/widgets/txibutton.h"
#include "tests/support/filedialogsample.h"
#include "tests/support/qstringprinter.h"
#include "tests/support/tempfolder.h"
#include "tests/support/textfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QTreeView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Long = u"Wymagana autoryzacja SMTP"_s;

template <class W>
W *place(QWidget *parent, const QString &name, int width)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(4, 4, width, 24);
    // Children added to a window already shown stay hidden until shown themselves.
    w->show();
    return w;
}

class TextFit : public ::testing::Test
{
protected:
    TextFit()
    {
        window.setObjectName(u"Okno"_s);
        window.setFont(ArialFont::make());
        window.resize(600, 400);
    }

    QStringList cuts(const textfit::Options &options = {})
    {
        window.show();
        QApplication::sendPostedEvents();
        QStringList out;
        for (const textfit::Cut &c : textfit::cutTexts(window, options))
            out << c.control + u':' + c.text;
        return out;
    }

    QWidget window;
};

TEST_F(TextFit, EachKindOfControlIsCutWhenNarrowAndWholeWhenWide)
{
    struct Case
    {
        const char *kind;
        std::function<QWidget *(QWidget *, int)> make;
        QString shown;
    };
    const Case cases[] = {
        {"label",
         [](QWidget *p, int w) {
             auto *l = place<QLabel>(p, u"Label1"_s, w);
             l->setText(Long);
             return l;
         },
         Long},
        {"rich label",
         [](QWidget *p, int w) {
             auto *l = place<QLabel>(p, u"Label2"_s, w);
             l->setText(u"<b>"_s + Long + u"</b>"_s);
             return l;
         },
         Long},
        {"push button",
         [](QWidget *p, int w) {
             auto *b = place<QPushButton>(p, u"Button1"_s, w);
             b->setText(u"&Zapisz i zamknij"_s);
             return b;
         },
         u"Zapisz i zamknij"_s},
        {"check box",
         [](QWidget *p, int w) { auto *b = place<QCheckBox>(p, u"CheckBox1"_s, w); b->setText(Long); return b; }, Long},
        {"radio button",
         [](QWidget *p, int w) { auto *b = place<QRadioButton>(p, u"Radio1"_s, w); b->setText(Long); return b; }, Long},
        {"group box",
         [](QWidget *p, int w) {
             auto *g = place<QGroupBox>(p, u"Group1"_s, w);
             g->setTitle(Long);
             g->resize(w, 60);
             return g;
         },
         Long},
        {"combo box (each item, as the closed box shows it)",
         [](QWidget *p, int w) {
             auto *c = place<QComboBox>(p, u"ComboBox1"_s, w);
             c->addItems({u"Tak"_s, Long});
             return c;
         },
         Long},
        {"gradient button",
         [](QWidget *p, int w) {
             auto *b = place<fw::TXiButton>(p, u"XiButton1"_s, w);
             b->setCaption(Long);
             return b;
         },
         Long},
    };
    textfit::Options options;
    options.rules << textfit::gradientButtonRule<fw::TXiButton>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<QWidget> narrow(c.make(&window, 80));
        const QString name = narrow->objectName();
        EXPECT_EQ(cuts(options), QStringList{name + u':' + c.shown});
        narrow.reset();
        std::unique_ptr<QWidget> wide(c.make(&window, 400));
        EXPECT_EQ(cuts(options), QStringList());
    }
}

TEST_F(TextFit, WrappedHiddenAndElidedByDesignTextsAreLeftAlone)
{
    auto *wrapped = place<QLabel>(&window, u"Wrapped"_s, 60);
    wrapped->setText(Long);
    wrapped->setWordWrap(true);
    auto *hidden = place<QLabel>(&window, u"Hidden"_s, 60);
    hidden->setText(Long);
    hidden->hide();
    auto *kept = place<QLabel>(&window, u"Kept"_s, 2);
    kept->setText(u"k.Nazwa"_s);
    textfit::Options options;
    options.elidedByDesign << u"k.Nazwa"_s;
    EXPECT_EQ(cuts(options), QStringList());
    EXPECT_EQ(cuts(), QStringList{u"Kept:k.Nazwa"_s});
}

TEST_F(TextFit, EveryTabPageIsLookedAtAndControlsAreNamedByTheirPath)
{
    auto *tabs = new QTabWidget(&window);
    tabs->setObjectName(u"Pages"_s);
    tabs->setGeometry(0, 0, 500, 300);
    for (int i = 1; i <= 2; ++i) {
        auto *page = new QWidget;
        page->setObjectName(u"Page%1"_s.arg(i));
        auto *box = place<QCheckBox>(page, u"CheckSMTP"_s, i == 1 ? 400 : 80);
        box->setText(Long);
        tabs->addTab(page, u"Konto %1"_s.arg(i));
    }
    EXPECT_EQ(cuts(), QStringList{u"Pages/Page2/CheckSMTP:"_s + Long});
    EXPECT_EQ(tabs->currentIndex(), 0) << "the window is left on the page it showed";
}

TEST_F(TextFit, GridTitlesAndChosenCellsNeedTheirTextAndMargins)
{
    auto *grid = new QTableView(&window);
    grid->setObjectName(u"XDBGrid1"_s);
    grid->setGeometry(0, 0, 580, 300);
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({u"Czas"_s, u"Czas Mikropostojów"_s, u"Uwagi"_s});
    model.setItem(0, 0, new QStandardItem(u"2026-12-28  20:48:58"_s));
    model.setItem(0, 2, new QStandardItem(u"Wymiana narzędzia na prasie numer trzy"_s));
    grid->setModel(&model);
    grid->setColumnWidth(0, 80);
    grid->setColumnWidth(1, 100);
    grid->setColumnWidth(2, 80);

    // Titles always count; cells only in the columns asked for.
    EXPECT_EQ(cuts(), QStringList{u"XDBGrid1/QHeaderView:Czas Mikropostojów"_s});
    textfit::Options options;
    options.cellsOf.insert(u"XDBGrid1"_s, {u"Czas"_s});
    QStringList found = cuts(options);
    found.sort();
    EXPECT_EQ(found, (QStringList{u"XDBGrid1/QHeaderView:Czas Mikropostojów"_s,
                                  u"XDBGrid1:2026-12-28  20:48:58 [column Czas]"_s}));

    // A header that wraps its titles needs only its widest line ("Mikropostojów"), when the lines
    // fit its height.
    grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    grid->horizontalHeader()->setFixedHeight(2 * grid->horizontalHeader()->fontMetrics().height() + 8);
    EXPECT_EQ(cuts(), QStringList());
}

// One text field, for the project's grid.
class TextFitGridSource : public GridSource
{
public:
    int rowCount() const override { return 1; }
    int columnCount() const override { return 1; }
    QString fieldName(int) const override { return u"t_mp"_s; }
    Kind fieldKind(int) const override { return Kind::Text; }
    QVariant value(int, int) const override { return u"01:10:00"_s; }
};

// The project's grid draws its titles inside margins of its own look (five pixels a side in the
// list look), wider than the style's header margin: a title is measured as the grid draws it.
TEST_F(TextFit, GridTitlesAreMeasuredAsTheGridDrawsThem)
{
    TextFitGridSource source;
    auto *grid = new fw::TVQDBGrid(&window);
    grid->setObjectName(u"XDBGrid1"_s);
    grid->setGeometry(0, 0, 580, 300);
    grid->setSource(&source);
    const QString title = u"Czas Mikropostojów"_s;
    grid->Column_As_string(u"t_mp"_s, title, 200, 0, 0);
    grid->SetStyl(1, false);
    grid->properties().Columns[0].Title.FontBold = true;
    grid->applyProperties();
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    const int styleMargin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
    // Wide enough for the title within the style's margins and a pixel more a side.
    const int styleWidth = QFontMetrics(bold).horizontalAdvance(title) + 2 * (styleMargin + 1);
    ASSERT_LT(styleWidth, grid->titleWidthNeeded(0)) << "the grid's margins are no wider than the style's";
    grid->setColumnWidth(0, styleWidth);
    EXPECT_EQ(cuts(), QStringList{u"XDBGrid1/QHeaderView:"_s + title});
    grid->setColumnWidth(0, grid->titleWidthNeeded(0));
    EXPECT_EQ(cuts(), QStringList());
}

// A label in a scroll area shows as far as the viewport reaches: one long line runs past it,
// the same text wrapped at the viewport's width reads whole.
TEST_F(TextFit, LabelsInScrollAreasShowWhatTheViewportShows)
{
    auto *area = new QScrollArea(&window);
    area->setObjectName(u"ScrollBox1"_s);
    area->setGeometry(0, 0, 200, 90);
    area->setWidgetResizable(true);
    auto *reason = new QLabel(Long + u" "_s + Long, area);
    reason->setObjectName(u"Label6"_s);
    area->setWidget(reason);
    EXPECT_EQ(cuts(), QStringList{u"ScrollBox1/Label6:"_s + Long + u" "_s + Long});
    reason->setWordWrap(true);
    EXPECT_EQ(cuts(), QStringList());
}

// A file dialog's detail view is looked at even while the dialog lists in icons, and the dialog is
// left in the view it showed. Its sizes, types and dates count where they are cut by their column
// or lie right of the viewport, and so do the side bar's places; the one file dialog opens with
// all of them whole.
TEST_F(TextFit, FileDialogSizesAndDatesAreLookedAtInTheDetailView)
{
    TempFolder folder;
    // CSV: the export whose type ("Dokument CSV") the type column once cut.
    ASSERT_TRUE(filedialogsample::fill(folder.path(), u"csv"_s));
    const filedialogsample::PolishQt polish;
    fw::FileDialog dialog;
    dialog.setFont(ArialFont::make());
    dialog.setDirectory(folder.path());
    dialog.setViewMode(QFileDialog::List);
    dialog.show();
    ASSERT_TRUE(filedialogsample::waitListed(dialog));
    const auto found = [&dialog] {
        QStringList texts;
        for (const textfit::Cut &c : textfit::cutTexts(dialog))
            texts << c.text;
        return texts;
    };
    EXPECT_EQ(found(), QStringList()) << found().join(u" | ").toStdString();
    EXPECT_EQ(dialog.viewMode(), QFileDialog::List);

    QHeaderView *columns = dialog.findChild<QTreeView *>(u"treeView"_s)->header();
    const int sizeWidth = columns->sectionSize(1), nameWidth = columns->sectionSize(0);
    columns->resizeSection(1, sizeWidth / 2);
    EXPECT_TRUE(found().contains(u"1023,99 MiB [column Rozmiar]"_s)) << found().join(u" | ").toStdString();
    columns->resizeSection(1, sizeWidth);
    const QAbstractItemModel *files = columns->model();
    const QString type = files->index(0, 2, dialog.findChild<QTreeView *>(u"treeView"_s)->rootIndex()).data().toString();
    ASSERT_FALSE(type.isEmpty());
    const int typeWidth = columns->sectionSize(2);
    columns->resizeSection(2, 20);
    EXPECT_TRUE(found().contains(type + u" [column Rodzaj]"_s)) << found().join(u" | ").toStdString();
    columns->resizeSection(2, typeWidth);
    columns->resizeSection(0, nameWidth + 2000);
    EXPECT_TRUE(found().contains(u"28.12.2028 20:48 [column Data modyfikacji]"_s)) << found().join(u" | ").toStdString();
    columns->resizeSection(0, nameWidth);

    // The side bar's places ("Komputer", the home folder) count where the side bar cuts them.
    auto *side = dialog.findChild<QListView *>(u"sidebar"_s);
    auto *splitter = dialog.findChild<QSplitter *>(u"splitter"_s);
    ASSERT_TRUE(side && splitter && side->model());
    const QString place = side->model()->index(0, 0).data().toString();
    ASSERT_FALSE(place.isEmpty());
    const QList<int> sizes = splitter->sizes();
    splitter->setSizes({30, sizes[0] + sizes[1] - 30});
    QApplication::sendPostedEvents();
    EXPECT_TRUE(found().contains(place + u" [side bar]"_s)) << found().join(u" | ").toStdString();
}

} // namespace

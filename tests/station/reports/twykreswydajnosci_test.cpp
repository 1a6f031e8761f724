// The efficiency chart window: what an activation shows, the printout through the report preview
// with every export read back, and "Wykres" in the main window opening the selected machine.
#include "station/reports/twykreswydajnosci.h"

#include "framework/core/tzrconfig.h"
#include "framework/report/reportexport.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/modalrunner.h"
#include "framework/widgets/txibutton.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "tests/station/reports/reportsmainwindow.h"
#include "tests/support/tempfolder.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Time given to the newest sample. It fixes the expected texts below: "2024-05-06 10:00:00" in the
// information line and "10:00" as the last label of the bottom axis.
const TDateTime ChartTenOClock = TDateTime::encode(2024, 5, 6, 10, 0, 0);
// The window chart's own background. The printout tests compare with this exact colour, both to
// see that it comes back after printing and to count stray pixels of it in the printed image.
const QColor Pink(0xFF, 0xDF, 0xDF);

// The bottom axis's labels as shown (the axis needs each label unique; the marks that make them so are invisible).
QStringList shownLabels(QCategoryAxis *axis)
{
    // The loop takes each label by value, so stripping U+200B changes the copy and leaves the axis
    // as it is. Calls that look a category up on the axis still need the label with its marks.
    QStringList out;
    for (QString l : axis->categoriesLabels())
        out << l.remove(QChar(0x200B));
    return out;
}

// One window on machine 3, fed from a record the tests can change. The window gets its data
// through the reader function, so a test edits stan or config, activates the window and looks at
// what was rebuilt. Each call of the reader is logged in reads, which lets the tests check both
// which machine was asked for and how often.
class EfficiencyWindow : public ::testing::Test
{
protected:
    EfficiencyWindow()
    {
        // The configuration is indexed by the machine number itself, so entry 3 belongs to machine
        // 3; the other entries stay value-initialized.
        KonfigNadzorcow konfig{};
        konfig[3].nazwa = u"Wtryskarka 3"_s;
        // Base 1 is the one shown as "6 minut". With it the 240 samples span 240 * 6 = 1440
        // minutes, the 24 hours named in the chart's title.
        konfig[3].tryb_wydajnosc = 1;
        config.publish(konfig);
        // Sample i + 1 holds i + 0.5: the halves show whether rounding takes them to the even one.
        for (int i = 0; i < 240; ++i)
            stan.wyd_probki[size_t(i)] = float(i) + 0.5f;
        stan.t_wyd = ChartTenOClock;
        // Selects the machine without reading its record: tests that never show or activate the
        // window find reads still empty after this.
        window.setNsv(3);
    }

    // Changes the time base of machine 3 by publishing an edited copy of its entry, since the
    // snapshot is not edited in place. The tests activate the window afterwards to see the effect.
    void setBase(int base)
    {
        TPPNadzorca r = (*config.snapshot())[3];
        r.tryb_wydajnosc = quint8(base);
        config.update(3, r);
    }

    // Heights of the drawn points in series order, so index 0 is the oldest sample and 239 the
    // newest.
    QList<qreal> ys() const
    {
        QList<qreal> out;
        for (const QPointF &p : window.series()->points())
            out << p.y();
        return out;
    }

    // The window is built from config and its reader captures this object, so config, stan and
    // reads are declared before window. Members are destroyed in reverse order, which means the
    // window goes first, while what it refers to still exists.
    SupervisorConfig config;
    TSVStan stan;
    QList<int> reads;
    TWykresWydajnosci window{config,
                             [this](int sv) {
                                 // The lambda returns the record by value. A later change to stan
                                 // therefore reaches the chart at the next read, not by itself.
                                 reads << sv;
                                 return stan;
                             },
                             u"TarvoVidaSV"_s};
};

TEST_F(EfficiencyWindow, ShowingDrawsTheMachinesTrend)
{
    window.show();
    EXPECT_EQ(window.size(), QSize(949, 515));
    ASSERT_FALSE(reads.isEmpty()) << "the showing reads the record";
    // The number of reads is left open, because showing a window may activate it more than once;
    // what matters is that no number other than 3 was asked for.
    EXPECT_EQ(reads.count(3), reads.size()) << "of the machine shown only";
    EXPECT_EQ(window.windowTitle(), u"Trend wydajności  dla Wtryskarka 3        TarvoVidaSV"_s);
    EXPECT_EQ(window.findChild<QLabel *>(u"Header"_s)->text(), u"Trend wydajności  dla Wtryskarka 3"_s);
    EXPECT_EQ(window.findChild<fw::HtmlLabel *>(u"HTMLabel1"_s)->HTMLText(),
              u"Podstawa czasu: <b>6 minut</b>   Ostatni zarejestrowany (<i>pierwszy na wykresie</i>) pomiar: "
              "<b>2024-05-06 10:00:00</b><br>"_s);

    QChart *chart = window.chart();
    EXPECT_EQ(chart->title(), u"Trend wydajności z ostatnich 24 godzin"_s);
    EXPECT_FALSE(chart->legend()->isVisible());
    EXPECT_EQ(chart->backgroundBrush().color(), Pink);
    EXPECT_EQ(chart->series().size(), 1);
    QLineSeries *series = window.series();
    EXPECT_EQ(series->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(series->pen().width(), 3);
    EXPECT_TRUE(series->pointsVisible());
    EXPECT_EQ(series->markerSize(), 2.0);

    const QList<qreal> y = ys();
    ASSERT_EQ(y.size(), 240);
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, 3.5 gives 4 and 239.5
    // gives 240. Rounding halves upwards would give 1 and 3 for the first and third points.
    EXPECT_EQ(y[0], 0.0);
    EXPECT_EQ(y[1], 2.0);
    EXPECT_EQ(y[2], 2.0);
    EXPECT_EQ(y[3], 4.0);
    EXPECT_EQ(y[239], 240.0);
    EXPECT_EQ(series->at(239).x(), 239.0);

    // One label for ten samples, at points 9, 19 and so on to 239. Point 239 is 10:00, so point 0
    // lies 239 * 6 = 1434 minutes earlier, at 10:06 the day before, and point 9 is 54 minutes
    // after that, at 11:00.
    const QStringList labels = shownLabels(window.bottomAxis());
    ASSERT_EQ(labels.size(), 24);
    EXPECT_EQ(labels.first(), u"11:00  "_s) << "sample 10, nine steps of 6 minutes after 10:06";
    EXPECT_EQ(labels.last(), u"10:00  "_s);
    // The lookup needs the label exactly as the axis stores it, invisible marks included, so it
    // takes the raw list and not shownLabels.
    EXPECT_EQ(window.bottomAxis()->endValue(window.bottomAxis()->categoriesLabels().last()), 239.0);
    EXPECT_EQ(window.bottomAxis()->labelsAngle(), -90);
    EXPECT_EQ(window.leftAxis()->min(), 0.0);
    // The highest point is 240 after rounding, already a multiple of ten, so the axis ends right
    // there.
    EXPECT_EQ(window.leftAxis()->max(), 240.0);
    EXPECT_EQ(window.leftAxis()->tickInterval(), 10.0);
}

// The left axis starts at 0 and ticks every 10 pieces per hour, however high the line goes; its
// numbers, on the axis beside it, are never cut to "..." by a crowded axis.
TEST_F(EfficiencyWindow, LeftAxisKeepsAStepOfTenWithNumbersThatFit)
{
    // highest is the value of the single sample that is not zero, top the end of the axis expected
    // for it.
    struct Case
    {
        const char *name;
        float highest;
        double top;
    };
    // A highest value that is a multiple of ten is its own top, as 250 and 2500 show, while 251
    // goes up to 260. With nothing but zeros the top is 10, so that the axis keeps a range to
    // draw.
    const Case cases[] = {{"all zero", 0.0f, 10.0}, {"spans 0..250", 250.0f, 250.0},
                          {"just above a ten", 251.0f, 260.0}, {"thousands", 2500.0f, 2500.0}};
    window.show();
    // The position of the numbers is checked below, so the window must really be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stan.wyd_probki.fill(0.0f);
        stan.wyd_probki[120] = c.highest;
        // Rereads the changed record and rebuilds the chart; the window is already open, so
        // nothing else in the loop would trigger it.
        window.FormActivate();
        QValueAxis *left = window.leftAxis();
        EXPECT_EQ(left->min(), 0.0);
        EXPECT_EQ(left->max(), c.top);
        // With dynamic ticks Qt places them from the anchor in steps of the interval. With fixed
        // ticks it would divide the range by a tick count, and the interval of 10 would have no
        // effect.
        EXPECT_EQ(left->tickType(), QValueAxis::TicksDynamic);
        EXPECT_EQ(left->tickAnchor(), 0.0);
        EXPECT_EQ(left->tickInterval(), 10.0);

        // The numbers sit on an axis of their own so that their step can widen while the ticks
        // stay at 10. Both axes must cover the same range, or a number would stand beside the
        // wrong height.
        QValueAxis *numbers = window.leftLabelsAxis();
        EXPECT_EQ(numbers->min(), 0.0);
        EXPECT_EQ(numbers->max(), c.top);
        // The step of the numbers must be a multiple of 10, so that each number falls on a tick of
        // the left axis.
        EXPECT_EQ(std::fmod(numbers->tickInterval(), 10.0), 0.0) << numbers->tickInterval();

        // What the scene shows on the left of the plot: numbers, none of them cut.
        window.chart()->layout()->activate();
        QStringList shown;
        for (QGraphicsItem *item : window.chart()->scene()->items()) {
            auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            // A visible text that ends left of the plot area is taken as a number of the left
            // axis. The text is measured in scene coordinates and the plot area in the chart's,
            // which agree as long as the chart sits at the scene's origin.
            if (text && text->isVisible() && text->sceneBoundingRect().right() < window.chart()->plotArea().left())
                shown << text->toPlainText();
        }
        // Qt Charts shortens a label that lacks room to "...", so a single one of these means the
        // step was too small for the height.
        EXPECT_FALSE(shown.contains(u"..."_s)) << shown.join(u' ').toStdString();
        EXPECT_TRUE(shown.contains(u"0"_s)) << shown.join(u' ').toStdString();
        // Two numbers are the least that make a scale readable: the 0 and one more.
        EXPECT_GE(shown.size(), 2) << shown.join(u' ').toStdString();
    }
}

// The numbers' step: 10 while every number has room, else the smallest round multiple that does.
TEST(EfficiencyWindowLabelStep, WidensOnlyWhereTheNumbersWouldNotFit)
{
    // top is the end of the axis, height the pixels available for it, and step the expected
    // distance between two numbers.
    struct Case
    {
        double top;
        double height;
        double step;
    };
    // Numbers 15 pixels high need 24 pixels each.
    const Case cases[] = {{10, 365, 10},   {100, 365, 10},    {140, 365, 10},  {160, 365, 20},
                          {250, 365, 20},  {250, 730, 10},    {2500, 365, 200}, {2500, 100, 1000},
                          {250, 5, 500}};
    // Room per number is height * step / top. For 140 in 365 pixels a step of 10 leaves 26 pixels,
    // enough; for 160 it leaves 22.8, so the step becomes 20. For 2500, 100 leaves 14.6 and 200
    // leaves 29.2. For 250 in 5 pixels no step gives 24 pixels, and the result is 500, which is
    // past the top and leaves just the 0.
    for (const Case &c : cases)
        EXPECT_EQ(TWykresWydajnosci::labelStep(c.top, c.height, 15), c.step) << c.top << " in " << c.height;
}

// The window is never shown here, so no activation comes from the window system and the number of
// reads can be checked exactly.
TEST_F(EfficiencyWindow, ActivatingAgainRebuildsWithoutDoubling)
{
    window.FormActivate();
    stan.wyd_probki.fill(7.0f);
    QEvent activate(QEvent::WindowActivate);
    // The second activation goes through the event, not a direct call, to prove that a
    // WindowActivate event leads to the same rebuild.
    QCoreApplication::sendEvent(&window, &activate);
    // One read for the direct call and one for the event.
    EXPECT_EQ(reads.size(), 2);
    // Still 240 points: the old ones are replaced, not added to.
    EXPECT_EQ(ys(), QList<qreal>(240, 7.0));
    EXPECT_EQ(window.bottomAxis()->count(), 24);

    // Base 3 has no length to show: the information line has an empty text between its bold tags,
    // and the labels before the last one all read 00:00, with just the newest sample's time left.
    setBase(3);
    window.FormActivate();
    window.FormActivate();
    EXPECT_EQ(window.series()->count(), 240);
    // With 23 equal texts this is where the invisible marks matter most: QCategoryAxis does not
    // add a label it already has, so without them the axis would end up with far fewer categories.
    QStringList expected(23, u"00:00  "_s);
    expected << u"10:00  "_s;
    EXPECT_EQ(shownLabels(window.bottomAxis()), expected);
    EXPECT_TRUE(window.findChild<fw::HtmlLabel *>(u"HTMLabel1"_s)->HTMLText().startsWith(u"Podstawa czasu: <b></b>"_s));
}

TEST_F(EfficiencyWindow, NoSampleYetShowsDashesNotTheZeroDate)
{
    // A value-initialized record has zero samples and a zero time, as for a machine that has not
    // recorded anything.
    stan = TSVStan{};
    window.FormActivate();
    EXPECT_EQ(shownLabels(window.bottomAxis()), QStringList(24, u"-  "_s));
    const QString info = window.findChild<fw::HtmlLabel *>(u"HTMLabel1"_s)->HTMLText();
    EXPECT_TRUE(info.endsWith(u"pomiar: <b>-</b><br>"_s)) << info.toStdString();
    EXPECT_EQ(ys(), QList<qreal>(240, 0.0)) << "a machine with nothing counted shows a flat line at 0";
    // A flat line at 0 still gets an axis from 0 to 10.
    EXPECT_EQ(window.leftAxis()->max(), 10.0);
}

// Numbers below and above the configured range must be turned away before the reader is called,
// since it would be handed a number with no entry behind it.
TEST_F(EfficiencyWindow, NoMachineOutsideTheConfigurationIsRead)
{
    for (const int nsv : {0, -1, 65, 1000}) {
        SCOPED_TRACE(nsv);
        window.setNsv(nsv);
        window.FormActivate();
        EXPECT_TRUE(reads.isEmpty());
        // The caption is then the bare prefix, its trailing blank included, with no name after it.
        EXPECT_EQ(window.trend().caption(), u"Trend wydajności  dla "_s);
        // The chart is still built at its full length of 240 points, so the code that uses the
        // series need not deal with an empty one.
        EXPECT_EQ(window.series()->count(), 240);
    }
}

// "Drukuj": the chart is white while its printout is shown, drawn into the printout's box at the
// box's own size, and the window's chart comes back pink at its own size afterwards.
TEST_F(EfficiencyWindow, PrintShowsTheChartOnWhiteInItsBox)
{
    window.show();
    // Lets the pending layout finish, so that the size noted next is the final one and a later
    // difference can come only from printing.
    QCoreApplication::processEvents();
    const QSizeF shownSize = window.chart()->size();
    QColor during;
    fw::ReportDocument pages;
    fw::ReportTable table;
    int previews = 0;
    // Takes the place of the preview. It runs while the printout is being shown, the one moment
    // when the white background can be observed, and keeps copies of the document and table to
    // examine after the click.
    window.setPrintRunner([&](const fw::ReportDocument &p, const fw::ReportTable &t) {
        during = window.chart()->backgroundBrush().color();
        pages = p;
        table = t;
        ++previews;
    });
    window.findChild<fw::TXiButton *>(u"XiButton1"_s)->click();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(during, QColor(Qt::white));
    EXPECT_EQ(window.chart()->backgroundBrush().color(), Pink);
    EXPECT_EQ(window.chart()->size(), shownSize);

    ASSERT_EQ(pages.pages.size(), 1);
    const QList<fw::ReportItem> &items = pages.pages[0].items;
    const qreal m = fw::ReportGeometry::Margin;
    // Finds the first item of a kind whose text matches exactly, or null. The pointer leads into
    // pages, so pages must not change while it is in use.
    const auto find = [&](fw::ReportItem::Kind kind, const QString &text) -> const fw::ReportItem * {
        for (const fw::ReportItem &i : items)
            if (i.kind == kind && i.text == text)
                return &i;
        return nullptr;
    };
    const fw::ReportItem *title = find(fw::ReportItem::Kind::Box, u"Trend wydajności  dla Wtryskarka 3"_s);
    ASSERT_NE(title, nullptr);
    // Positions are page coordinates: the margin plus the place inside it. The bar ends at 8 + 19
    // = 27 and the information text starts at 32, the gap of five that the long caption must keep
    // too.
    EXPECT_EQ(title->rect, QRectF(m + 8, m + 8, 699, 19));
    EXPECT_EQ(title->background, QColor(0x80, 0, 0));
    EXPECT_EQ(title->textColor, QColor(Qt::white));
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->pixelSize, 13);
    const fw::ReportItem *ng = find(fw::ReportItem::Kind::Box, window.trend().info());
    ASSERT_NE(ng, nullptr);
    EXPECT_TRUE(ng->richText);
    EXPECT_EQ(ng->rect, QRectF(m + 8, m + 32, 696, 60));
    // The picture item carries no text, and an empty QString matches that.
    const fw::ReportItem *picture = find(fw::ReportItem::Kind::Picture, QString());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->rect, QRectF(m + 8, m + 100, 696, 368));
    // The image has the box's proportions, scaled by PictureScale in both directions, so it fills
    // the box without distortion.
    ASSERT_EQ(picture->picture.size(), QSize(696, 368) * TWykresWydajnosci::PictureScale);
    ASSERT_NE(find(fw::ReportItem::Kind::Box, u"1"_s), nullptr) << "the page number";

    // The printed chart: the line's blue across most of the box's width, and no pink anywhere.
    const QImage &img = picture->picture;
    // The start values make an image without blue fail: maxBlueX - minBlueX is then -1 minus the
    // width, which is below the limit. Looking at every second pixel in both directions saves
    // three quarters of the work.
    int pink = 0, minBlueX = img.width(), maxBlueX = -1;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QColor c = img.pixelColor(x, y);
            if (c == Pink)
                ++pink;
            // A range, not an exact blue, because smoothing blends the line's edges with the white
            // behind it.
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60) {
                minBlueX = std::min(minBlueX, x);
                maxBlueX = std::max(maxBlueX, x);
            }
        }
    EXPECT_EQ(pink, 0);
    // Two thirds and not the full width, as the left axis and the chart's margins take their share
    // of the box.
    EXPECT_GT(maxBlueX - minBlueX, img.width() * 2 / 3);

    EXPECT_EQ(table.header, u"Trend wydajności  dla Wtryskarka 3"_s);
    EXPECT_EQ(table.header2, window.trend().infoPlain());
}

// A machine's name may take a hundred characters: the caption over the chart sets it whole in
// smaller letters (cut at its end, the whole in its tooltip, only where nothing holds it), and
// the printout's bar takes as many lines as the caption needs, the rest of the page moved down.
TEST_F(EfficiencyWindow, ALongMachineNameShowsWholeOverTheChartAndOnThePrintout)
{
    const QString longName =
        u"Szlifierka do wałków CNC Studer S33 - hala produkcyjna nr 2, linia montażowa łożysk tocznych 4"_s;
    ASSERT_LE(longName.size(), 100);
    TPPNadzorca r = (*config.snapshot())[3];
    r.nazwa = longName;
    config.update(3, r);
    window.show();
    QCoreApplication::processEvents();
    const QString caption = EfficiencyTrend::CaptionPrefix + longName;
    auto *header = window.findChild<QLabel *>(u"Header"_s);
    EXPECT_EQ(header->text(), caption);
    EXPECT_LT(header->font().pixelSize(), TWykresWydajnosci::HeaderPixels);
    EXPECT_GE(header->font().pixelSize(), TWykresWydajnosci::HeaderMinPixels);
    // The text is measured with the label's own reduced font against the space inside its frame,
    // so the caption fits on one line.
    EXPECT_LE(header->fontMetrics().horizontalAdvance(header->text()), header->contentsRect().width());
    // The whole caption is visible, so no tooltip is needed; the next case has to set one.
    EXPECT_TRUE(header->toolTip().isEmpty());
    // No blanks to break at and wide letters: cut at the end, the whole in the tooltip.
    r.nazwa = QString(100, u'W');
    config.update(3, r);
    window.FormActivate();
    // U+2026 is the single ellipsis character, which marks the caption as cut at its end.
    EXPECT_TRUE(header->text().endsWith(QChar(0x2026))) << header->text().toStdString();
    EXPECT_LE(header->fontMetrics().horizontalAdvance(header->text()), header->contentsRect().width());
    EXPECT_EQ(header->toolTip(), EfficiencyTrend::CaptionPrefix + r.nazwa);

    // Builds the page directly, with a null image: the layout is under test here, and the
    // picture's item must be there regardless.
    const fw::ReportDocument doc = TWykresWydajnosci::printPages(caption, u"info"_s, QImage());
    ASSERT_EQ(doc.pages.size(), 1);
    const fw::ReportItem *title = nullptr, *info = nullptr, *picture = nullptr;
    for (const fw::ReportItem &i : doc.pages[0].items) {
        // The caption and the information text are known by their exact text and the chart by its
        // kind; the page number matches none of these and is passed over.
        if (i.text == caption)
            title = &i;
        else if (i.text == u"info"_s)
            info = &i;
        else if (i.kind == fw::ReportItem::Kind::Picture)
            picture = &i;
    }
    ASSERT_TRUE(title && info && picture);
    EXPECT_TRUE(title->wrap);
    const qreal gx = fw::ReportGeometry::GapX, gy = fw::ReportGeometry::GapY;
    // Lays the caption out again with the item's own font, alignment and word wrap, in the width
    // left between the gaps. The height of 1e6 sets no real limit, so the result is the height the
    // text needs.
    const QRectF written = QFontMetricsF(title->font()).boundingRect(
        QRectF(0, 0, title->rect.width() - 2 * gx, 1e6), int(title->align) | Qt::TextWordWrap, caption);
    // One line measures about one font height and two lines about two, so 1.5 separates them
    // despite small differences between fonts.
    EXPECT_GT(written.height(), QFontMetricsF(title->font()).height() * 1.5) << "the caption takes two lines";
    EXPECT_LE(written.height(), title->rect.height() - 2 * gy);
    EXPECT_LE(written.width(), title->rect.width() - 2 * gx);
    // The page below keeps its spacing: five units to the information text, the chart under it.
    EXPECT_DOUBLE_EQ(info->rect.top() - title->rect.bottom(), 5);
    // The same distance as on the page with a short name, 100 - 32 = 68: the information text and
    // the chart move down together.
    EXPECT_DOUBLE_EQ(picture->rect.top() - info->rect.top(), 68);
}

// The real preview: printed to PDF and exported to every format, each file read back by a reader
// of its own; the page images hold the chart inside its box only.
TEST_F(EfficiencyWindow, PreviewExportsEveryFormat)
{
    TempFolder folder;
    // The window is never shown in this test, so the chart has to be filled by hand before it is
    // printed.
    window.FormActivate();
    QMap<fw::ExportFormat, QString> written;
    int previews = 0;
    // Receives the dialog that would otherwise run modally and returns its result code. The
    // exports happen inside, while the preview exists and the chart is still white.
    fw::ScopedModalRunner runner([&](QDialog &d) {
        auto *preview = qobject_cast<fw::ReportPreviewWindow *>(&d);
        EXPECT_NE(preview, nullptr);
        // Without this an unexpected dialog would lead to a null pointer below; the previews count
        // then makes the test fail as well.
        if (!preview)
            return int(QDialog::Rejected);
        ++previews;
        EXPECT_EQ(window.chart()->backgroundBrush().color(), QColor(Qt::white));
        EXPECT_EQ(preview->pageCount(), 1);
        for (const fw::ExportFormat f : {fw::ExportFormat::Pdf, fw::ExportFormat::Html, fw::ExportFormat::Xlsx,
                                         fw::ExportFormat::Xml, fw::ExportFormat::Rtf, fw::ExportFormat::Png,
                                         fw::ExportFormat::Text, fw::ExportFormat::Csv, fw::ExportFormat::Odf}) {
            const QString path = folder.filePath(u"trend."_s + fw::ReportPreviewWindow::extension(f));
            // The path is captured by value because the preview keeps the function beyond the
            // statement that sets it. Answering the file question this way lets exportAs run with
            // no file dialog.
            preview->setSaveFileAsker([path](fw::ExportFormat, const QString &) { return path; });
            EXPECT_TRUE(preview->exportAs(f)) << path.toStdString();
            written.insert(f, path);
        }
        return int(QDialog::Accepted);
    });
    window.XiButton1Click();
    ASSERT_EQ(previews, 1);
    EXPECT_EQ(window.chart()->backgroundBrush().color(), Pink);

    // Text of each file as its reader sees it: pdftotext, the XML inside the zip formats, else the bytes.
    const char *reader = R"(
import sys, zipfile, subprocess
import xml.etree.ElementTree as ET
p = sys.argv[1]
if p.endswith(".pdf"):
    print(subprocess.run(["pdftotext", p, "-"], capture_output=True, check=True).stdout.decode())
elif zipfile.is_zipfile(p):
    z = zipfile.ZipFile(p)
    for n in z.namelist():
        if n.endswith(".xml"):
            print(" ".join(ET.fromstring(z.read(n)).itertext()))
else:
    print(open(p, "rb").read().decode("utf-8", "replace"))
)";
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // A page image holds no text to read; it is checked by its pixels further down.
        if (it.key() == fw::ExportFormat::Png)
            continue;
        SCOPED_TRACE(it.value().toStdString());
        QProcess p;
        // The script is passed with -c, so the file's path arrives as sys.argv[1].
        p.start(u"python3"_s, {u"-c"_s, QString::fromUtf8(reader), it.value()});
        ASSERT_TRUE(p.waitForFinished(60000));
        // The script fails with a nonzero code when pdftotext reports an error or an XML part does
        // not parse, so this also checks that the files are well formed.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(u"Wtryskarka 3"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Podstawa czasu"_s)) << text.toStdString();
        if (it.key() == fw::ExportFormat::Pdf) {
            // The caption has two blanks in a row, and text extraction from a PDF may give them
            // back as one, so both spellings count.
            EXPECT_TRUE(text.contains(u"Trend wydajności  dla Wtryskarka 3"_s) ||
                        text.contains(u"Trend wydajności dla Wtryskarka 3"_s))
                << text.toStdString();
        }
    }

    // The page image: blue only inside the chart's box.
    const QStringList pngs = fw::pngPageFiles(written.value(fw::ExportFormat::Png), 1);
    ASSERT_EQ(pngs.size(), 1);
    const QImage page(pngs.first());
    ASSERT_FALSE(page.isNull());
    // Image pixels per page unit. Taken from the width and used for the height too, as the page is
    // scaled evenly.
    const qreal k = page.width() / fw::ReportGeometry::PageWidth;
    const qreal m = fw::ReportGeometry::Margin;
    // The chart's box as laid out for a one-line caption, 696 by 368 at 8 and 100 inside the
    // margin, converted to pixels.
    const QRectF box((m + 8) * k, (m + 100) * k, 696 * k, 368 * k);
    int inside = 0, outside = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) {
            const QColor c = page.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++(box.contains(x, y) ? inside : outside);
        }
    // Guards the check after it: on a blank page there would be no blue outside the box either.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

// "Wykres" in the main window: disabled until the chart is installed, then it opens the chart of
// the machine selected in the list, with that machine's samples as they stand.
TEST(EfficiencyWindowFromMainWindow, WykresOpensTheSelectedMachinesTrend)
{
    ReportsMainWindow m;
    // Starts with two machines, 5 listed before 2, and gives each the 6 minute base. Machine 5
    // comes out selected, so the chart opened later must be for 5.
    ASSERT_TRUE(m.startWith({5, 2}, [](int sv) { return u"Maszyna %1"_s.arg(sv); },
                            [](TPPNadzorca &n) { n.tryb_wydajnosc = 1; }));
    ASSERT_EQ(m.controller.crsv(), 5);
    // The records are shared, so they are changed under the base's lock. Only the newest sample
    // and its time are set; 61.5 rounds to 62, the even neighbour, at point 239.
    m.s.svBase->withLock([](StanyNadzorcow &stany) {
        stany[5].wyd_probki.back() = 61.5f;
        stany[5].t_wyd = ChartTenOClock;
    });

    auto *wykres = m.window.findChild<fw::TXiButton *>(u"XiButton3"_s);
    ASSERT_NE(wykres, nullptr);
    // With no efficiency function among the windows the button has nothing to call and is
    // disabled.
    m.window.setWindows({});
    EXPECT_FALSE(wykres->isEnabled());

    // Gives the launcher what it needs to open the chart: the configuration, a reader of the live
    // records and the main window as parent. The button stays as it was until setWindows hands
    // over a function that goes through the launcher.
    installEfficiencyWindow(m.launcher, m.s.config, [&m](int sv) { return m.s.svBase->stan(sv); }, m.s.cfg,
                            &m.window);
    ASSERT_TRUE(m.launcher.hasEfficiencyWindow());
    TMTARVOFORM::Windows windows;
    windows.efficiency = [&m](int sv) { m.launcher.TrendWydajnosci(sv); };
    m.window.setWindows(std::move(windows));
    EXPECT_TRUE(wykres->isEnabled());

    int opened = 0;
    fw::ScopedModalRunner runner([&](QDialog &d) {
        auto *chart = qobject_cast<TWykresWydajnosci *>(&d);
        EXPECT_NE(chart, nullptr);
        if (!chart)
            return int(QDialog::Rejected);
        ++opened;
        // The runner takes the place of the modal run, so it shows the dialog itself; showing is
        // what makes the window read the record and draw.
        d.show();
        EXPECT_EQ(chart->nsv(), 5);
        EXPECT_EQ(chart->findChild<QLabel *>(u"Header"_s)->text(), u"Trend wydajności  dla Maszyna 5"_s);
        EXPECT_EQ(chart->series()->count(), 240);
        EXPECT_EQ(chart->series()->at(239).y(), 62.0);
        EXPECT_EQ(shownLabels(chart->bottomAxis()).last(), u"10:00  "_s);
        EXPECT_EQ(chart->parentWidget(), &m.window);
        // Closes the dialog as a user would and passes its own result on to the caller.
        d.reject();
        return d.result();
    });
    // The whole path runs inside this click: button, launcher, chart window, runner. The checks
    // above are therefore done when it returns, and the count proves that they ran once.
    wykres->click();
    EXPECT_EQ(opened, 1);
}

} // namespace

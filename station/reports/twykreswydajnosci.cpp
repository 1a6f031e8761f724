/*
 * Builds a dialog around a line chart, fills it from one machine's efficiency samples and turns it
 * into a printable page. Both showing and activating the window end in one refresh, which loads
 * the trend object first and then derives the titles, the points, the time labels and the axis
 * ranges from it. Resizing leads to two smaller fits, one for the caption and one for the step of
 * the left numbers. Printing reads the trend as last loaded and borrows the live chart, changing
 * its background and size and then putting both back. The function at the end gives the launcher a
 * factory that makes one dialog per request.
 */
#include "station/reports/twykreswydajnosci.h"

#include "framework/core/tzrconfig.h"
#include "framework/helpers/fittedtitle.h"
#include "framework/helpers/storedcolor.h"
#include "framework/report/tfr_tool.h"
#include "framework/views/preview/reportpreviewwindow.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/ui/ttm_wf.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QScreen>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

namespace G = fw::ReportGeometry;

QColor storedColor(StoredColor::TColor c)
{
    return StoredColor::toQColor(c);
}

} // namespace

TWykresWydajnosci::TWykresWydajnosci(const SupervisorConfig &config, StanReader stan, QString appName,
                                     const Clock &clock, QWidget *parent)
    : QDialog(parent), m_config(config), m_stan(std::move(stan)), m_appName(std::move(appName)), m_clock(clock)
{
    setObjectName(u"WykresWydajnosci"_s);
    resize(ClientWidth, ClientHeight);
    // The centre is taken from rect(), so the resize above has to come first.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    auto *header = new QWidget(this);
    header->setFixedHeight(20);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, storedColor(0xEBEDF0));
    header->setPalette(pal);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 0, 2, 0);
    headerLayout->setSpacing(2);
    m_header = new QLabel(header);
    m_header->setObjectName(u"Header"_s);
    m_header->setTextFormat(Qt::PlainText);
    // Its width is what the buttons leave, whatever the caption; fitHeader sets the caption in it.
    m_header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_header->installEventFilter(this);
    QFont f = m_header->font();
    f.setPixelSize(HeaderPixels);
    m_header->setFont(f);
    QPalette textPal = m_header->palette();
    textPal.setColor(QPalette::WindowText, storedColor(0x003737));
    m_header->setPalette(textPal);
    auto *drukuj = new fw::TXiButton(header);
    drukuj->setObjectName(u"XiButton1"_s);
    drukuj->setCaption(u"Drukuj"_s);
    drukuj->setColorScheme(fw::csSun);
    drukuj->setFixedSize(90, 18);
    auto *zamknij = new fw::TXiButton(header);
    zamknij->setObjectName(u"XiButton_close"_s);
    zamknij->setCaption(u"Zamknij"_s);
    zamknij->setColorScheme(fw::csRose);
    zamknij->setFixedSize(90, 18);
    headerLayout->addWidget(m_header, 1);
    headerLayout->addWidget(drukuj);
    headerLayout->addWidget(zamknij);

    auto *infoPanel = new QWidget(this);
    infoPanel->setFixedHeight(29);
    infoPanel->setAutoFillBackground(true);
    QPalette white = infoPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    infoPanel->setPalette(white);
    auto *infoLayout = new QHBoxLayout(infoPanel);
    infoLayout->setContentsMargins(6, 2, 6, 2);
    m_info = new fw::HtmlLabel(infoPanel);
    m_info->setObjectName(u"HTMLabel1"_s);
    m_info->setAutoSizing(false);
    infoLayout->addWidget(m_info);

    m_chart = new QChart;
    m_chart->setObjectName(u"ch1"_s);
    m_chart->setBackgroundBrush(Background);
    m_chart->setBackgroundRoundness(0);
    m_chart->setDropShadowEnabled(false);
    // The chart fills its framed box, as one control, with no band of the view's grey around it.
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->legend()->hide();
    QMargins margins = m_chart->margins();
    margins.setBottom(10);
    m_chart->setMargins(margins);
    QFont titleFont = m_chart->titleFont();
    titleFont.setBold(true);
    m_chart->setTitleFont(titleFont);
    m_chart->setTitle(EfficiencyTrend::ChartTitle);

    m_series = new QLineSeries;
    m_series->setObjectName(u"Series1"_s);
    m_series->setPen(QPen(Qt::blue, 3));
    QImage marker(2, 2, QImage::Format_RGB32);
    marker.fill(Qt::yellow);
    m_series->setLightMarker(marker);
    m_series->setMarkerSize(2);
    m_series->setPointsVisible(true);
    // Qt Charts attaches an axis to a series only when both already belong to the same chart,
    // hence addSeries here and addAxis before each attachAxis below.
    m_chart->addSeries(m_series);

    m_bottom = new QCategoryAxis;
    // With labels on the value, each text stands at the index of its sample instead of in the
    // middle of a category.
    m_bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_bottom->setLabelsAngle(-90);
    m_bottom->setRange(0, EfficiencyTrend::PointCount - 1);
    m_chart->addAxis(m_bottom, Qt::AlignBottom);
    m_series->attachAxis(m_bottom);
    // The axis with the ticks, next to the plot; the numbers, with their grid lines, outside it.
    m_left = new QValueAxis;
    m_left->setTickType(QValueAxis::TicksDynamic);
    // Dynamic ticks count from this anchor, so they fall on 0, 10, 20 and so on whatever the top
    // of the range is.
    m_left->setTickAnchor(0);
    m_left->setTickInterval(LeftAxisStep);
    m_left->setLabelsVisible(false);
    m_left->setGridLineVisible(false);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    m_series->attachAxis(m_left);
    m_leftLabels = new QValueAxis;
    m_leftLabels->setObjectName(u"LeftLabels"_s);
    m_leftLabels->setTickType(QValueAxis::TicksDynamic);
    m_leftLabels->setTickAnchor(0);
    m_leftLabels->setTickInterval(LeftAxisStep);
    m_leftLabels->setLabelFormat(u"%.0f"_s);
    m_leftLabels->setLineVisible(false);
    m_chart->addAxis(m_leftLabels, Qt::AlignLeft);
    m_series->attachAxis(m_leftLabels);
    // The plot area also changes while chartPicture resizes the chart, so the numbers are fitted
    // to the printout's box too and fitted again when the window's size returns.
    connect(m_chart, &QChart::plotAreaChanged, this, &TWykresWydajnosci::fitLeftLabels);

    auto *view = new QChartView(m_chart, this);
    view->setFrameShape(QFrame::Box);
    view->setRenderHint(QPainter::Antialiasing);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(infoPanel);
    layout->addWidget(view, 1);

    connect(drukuj, &fw::TXiButton::clicked, this, &TWykresWydajnosci::XiButton1Click);
    connect(zamknij, &fw::TXiButton::clicked, this, &QDialog::close);

    // The tool and the preview are locals of the lambda and end as soon as run() returns.
    m_print = [this](const fw::ReportDocument &pages, const fw::ReportTable &table) {
        fw::TFR_Tool tool(m_clock);
        fw::ReportPreviewWindow preview(pages, table, tool, this);
        preview.run();
    };
}

TWykresWydajnosci::~TWykresWydajnosci() = default;

bool TWykresWydajnosci::event(QEvent *event)
{
    // The base class still gets the event afterwards. A first showing can refresh twice, here and
    // in showEvent, which is why FormActivate replaces content and does not add to it.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TWykresWydajnosci::showEvent(QShowEvent *event)
{
    // Filled before the first paint, whether or not the platform activates the window.
    FormActivate();
    QDialog::showEvent(event);
}

void TWykresWydajnosci::FormActivate()
{
    // The variable must stay alive for as long as machine is used, because machine refers into the
    // snapshot.
    const auto konfig = m_config.snapshot();
    // Supervisor numbers start at 1 and index the configuration directly, without subtracting one.
    // Any other number, including the initial 0, loads the trend from default records.
    const bool known = m_nsv >= 1 && m_nsv <= SupervisorCount;
    const TPPNadzorca none;
    const TPPNadzorca &machine = known ? (*konfig)[size_t(m_nsv)] : none;
    // Comes before everything below, as fitHeader and the axes read the trend. An empty reader is
    // not called, since calling an empty std::function throws; a default state is loaded in its
    // place.
    m_trend.load(known && m_stan ? m_stan(m_nsv) : TSVStan{}, machine.tryb_wydajnosc, machine.nazwa);

    setWindowTitle(m_trend.windowTitle(m_appName));
    fitHeader();
    m_info->setHTMLText(m_trend.info());

    const QList<int> &points = m_trend.points();
    QList<QPointF> xy;
    xy.reserve(points.size());
    for (int j = 0; j < points.size(); ++j)
        xy.append(QPointF(j, points[j]));
    // replace() drops the old points, so activating again never adds a second copy.
    m_series->replace(xy);

    // The list of labels is a copy, so removing from the axis inside the loop does not disturb the
    // iteration.
    for (const QString &old : m_bottom->categoriesLabels())
        m_bottom->remove(old);
    QStringList used;
    for (int j : EfficiencyTrend::shownLabelPoints()) {
        QString text = m_trend.label(j);
        // The axis keys its labels by text and drops a repeated one, yet "00:00" or the same hour
        // of another day repeat; invisible zero-width spaces keep each label its own.
        while (used.contains(text))
            text += QChar(0x200B);
        // One character is added per round until the text is unused: a third "00:00" ends with two
        // of them, because the bare text and the one with a single space are taken.
        used.append(text);
        // The axis ignores a category that does not end above the previous one, so the label
        // points have to come in ascending order.
        m_bottom->append(text, j);
    }
    m_bottom->setStartValue(0);
    m_bottom->setRange(0, EfficiencyTrend::PointCount - 1);

    // Both left axes need the same range, or the grid lines of the numbers would not meet the
    // ticks.
    m_left->setRange(0, m_trend.axisTop());
    m_leftLabels->setRange(0, m_trend.axisTop());
    // A new top can leave the plot area as it was, and then no plotAreaChanged arrives to fit the
    // step.
    fitLeftLabels();
}

bool TWykresWydajnosci::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header && event->type() == QEvent::Resize)
        fitHeader();
    return QDialog::eventFilter(watched, event);
}

void TWykresWydajnosci::fitHeader()
{
    QFont font = m_header->font();
    // Every fit starts again from the full size, so a caption shrunk in a narrow window grows back
    // when the window widens.
    font.setPixelSize(HeaderPixels);
    // One line: the bar is one line high.
    const FittedTitle fitted =
        TitleFit::fit(m_trend.caption(), font, QSize(m_header->contentsRect().width(), 0), HeaderMinPixels);
    m_header->setFont(fitted.font);
    // value(0) gives an empty string when the fit returns no lines.
    m_header->setText(fitted.lines.value(0));
    m_header->setToolTip(fitted.whole ? QString() : m_trend.caption());
}

double TWykresWydajnosci::labelStep(double top, double plotHeight, double textHeight)
{
    // Qt Charts gives each number the axis's height shared by the numbers, less a padding of
    // 4 pixels above and below; one pixel more for rounding.
    const double needed = textHeight + 2 * 4 + 1;
    // Tries 10, 20, 50, 100, 200, 500 and so on. For top 1000, a plot 300 high and text 15 high,
    // needed is 24: step 50 means 21 numbers at about 14 pixels each, step 100 means 11 at about
    // 27, so 100 is returned. A step that reaches top is taken even if it does not fit, which ends
    // the search; a top of 10 or less gives 10 at once.
    for (double decade = LeftAxisStep;; decade *= 10)
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = decade * m;
            // The one added is the number at zero.
            const double numbers = std::floor(top / step) + 1;
            if (plotHeight / numbers >= needed || step >= top)
                return step;
        }
}

void TWykresWydajnosci::fitLeftLabels()
{
    const double height = m_chart->plotArea().height();
    // Before the chart has been laid out there is no height to divide; the later change of the
    // plot area calls this again.
    if (height <= 0)
        return;
    const double step = labelStep(m_leftLabels->max(), height, QFontMetricsF(m_leftLabels->labelsFont()).height());
    // Setting the interval only when it differs spares the chart a needless new layout.
    if (step != m_leftLabels->tickInterval())
        m_leftLabels->setTickInterval(step);
}

void TWykresWydajnosci::XiButton1Click()
{
    // Has to precede chartPicture, which draws the chart with the brush it has at that moment. The
    // white stays until the runner returns.
    m_chart->setBackgroundBrush(Qt::white);
    if (m_print)
        m_print(printPages(m_trend.caption(), m_trend.info(), chartPicture()), printTable());
    m_chart->setBackgroundBrush(Background);
}

QImage TWykresWydajnosci::chartPicture()
{
    // 696 by 368 units at scale 3 make an image of 2088 by 1104 pixels.
    QImage image(PictureWidth * PictureScale, PictureHeight * PictureScale, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The chart is laid out for the box itself, not scaled from the window's size, so its text
    // keeps its size on paper; the window's own size comes back afterwards.
    const QSizeF shown = m_chart->size();
    m_chart->resize(PictureWidth, PictureHeight);
    // Forces the layout now; otherwise it would wait for the event loop and the old arrangement
    // would be drawn.
    m_chart->layout()->activate();
    {
        // The inner block ends the painter before the image is returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The source has the image's proportions, so the drawing is enlarged evenly and fills it.
        m_chart->scene()->render(&p, QRectF(image.rect()), m_chart->sceneBoundingRect());
    }
    m_chart->resize(shown);
    m_chart->layout()->activate();
    return image;
}

fw::ReportDocument TWykresWydajnosci::printPages(const QString &caption, const QString &info, const QImage &chart)
{
    fw::ReportDocument doc;
    fw::ReportPage page;
    const QPointF band(G::Margin, G::Margin);

    fw::ReportItem title;
    title.rect = QRectF(band + QPointF(8, 8), QSizeF(699, 19));
    title.text = caption;
    title.pixelSize = 13;
    title.bold = true;
    title.wrap = true;
    title.textColor = Qt::white;
    title.background = QColor(0x80, 0, 0); // maroon
    title.align = Qt::AlignLeft | Qt::AlignVCenter;
    // A caption longer than the bar goes on as many lines as it needs; what follows moves down.
    const QFontMetricsF fm(title.font());
    // Measures the wrapped caption at the bar's inner width, with a height large enough not to
    // limit it.
    const qreal lines = fm.boundingRect(QRectF(0, 0, title.rect.width() - 2 * G::GapX, 1e6),
                                        int(title.align) | Qt::TextWordWrap, caption)
                            .height()
                        + 2 * G::GapY;
    // Zero for a caption that fits, so the bar keeps at least its 19 units. If text and gaps need
    // 34.2, the extra 15.2 is rounded up to 16, the bar becomes 35 high and the information text
    // starts at 48 instead of 32.
    const qreal grown = std::max<qreal>(0, std::ceil(lines - title.rect.height()));
    title.rect.setHeight(title.rect.height() + grown);
    page.items.append(title);
    const QPointF below = band + QPointF(0, grown);

    fw::ReportItem ng;
    ng.rect = QRectF(below + QPointF(8, 32), QSizeF(PictureWidth, 60));
    ng.text = info;
    ng.richText = true;
    ng.pixelSize = 12;
    page.items.append(ng);

    fw::ReportItem picture;
    picture.kind = fw::ReportItem::Kind::Picture;
    picture.rect = QRectF(below + QPointF(8, 100), QSizeF(PictureWidth, PictureHeight));
    picture.picture = chart;
    page.items.append(picture);

    fw::ReportItem pageNumber;
    const qreal width = doc.pageSize.width() - 2 * G::Margin;
    // Placed from the page's foot and not from below, so a taller caption bar does not move it.
    pageNumber.rect = QRectF(G::Margin, doc.pageSize.height() - G::Margin - 20, width, 20);
    pageNumber.text = u"1"_s;
    pageNumber.align = Qt::AlignRight | Qt::AlignVCenter;
    page.items.append(pageNumber);

    doc.pages.append(page);
    return doc;
}

fw::ReportTable TWykresWydajnosci::printTable() const
{
    fw::ReportTable t;
    t.header = m_trend.caption();
    // The exports get the plain form of the information, while the page takes the rich text. No
    // rows are filled in.
    t.header2 = m_trend.infoPlain();
    return t;
}

void installEfficiencyWindow(TTM_WF &launcher, const SupervisorConfig &config, TWykresWydajnosci::StanReader stan,
                             const TZRConfig &cfg, QWidget *owner)
{
    // config and cfg are captured by reference and must outlive the factory. The reader is moved
    // into the lambda and copied for each chart, so the factory can be called repeatedly.
    launcher.setEfficiencyWindowFactory([&config, stan = std::move(stan), &cfg, owner](int nsv) {
        auto chart = std::make_unique<TWykresWydajnosci>(config, stan, cfg.S.AppName, Clock::system(), owner);
        // Set before the dialog is handed over, so the first refresh on showing already finds the
        // right machine.
        chart->setNsv(nsv);
        return std::unique_ptr<QDialog>(std::move(chart));
    });
}

/*
 * Builds the station's main window and keeps it in step with its controller. The constructor lays
 * out the top bar, information panel, machine grid, status bar and tray icon, then connects the
 * controller's signals. Each refreshRequested brings a new snapshot to the grid and one copy of
 * the chosen machine's counters to the panel, whose painters draw from that copy; a separate fast
 * timer drives the two signal LEDs. Commands go back to the controller, and the windows behind the
 * buttons are callbacks handed in through setWindows. Closing is refused until one of the ending
 * paths sets m_mayClose.
 */
#include "station/ui/tmtarvoform.h"

#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"
#include "framework/widgets/windowplacement.h"
#include "station/ui/machinegridmodel.h"
#include "station/ui/mainwindowcontroller.h"
#include "station/ui/paintbox.h"
#include "station/ui/toolwindowplacement.h"
#include "station/app/sigtermbridge.h"
#include "station/ui/ttmg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <unistd.h>

namespace {

// The client height includes the status bar, so the scrolled content is 725 - 22 = 703 high, and
// the area between the top bar and the status bar is 725 - 37 - 22 = 666.
constexpr int ClientWidth = 1000;
constexpr int ClientHeight = 725;
constexpr int TopBarHeight = 37;
constexpr int StatusBarHeight = 22;
// The left panel's two widths follow the grid columns: 22 + 140 = 162 when narrow and 22 + 140 +
// 750 = 912 when wide, with 23 pixels to spare in both cases. A change to a column width has to be
// carried over here.
constexpr int NarrowPanel = 185;
constexpr int WidePanel = 935;
constexpr int RowHeight = 85;
// How long SIGTERM waits for the window thread before the counting side is shut down without it:
// a busy window answers well within it, and a service manager's stop timeout is far longer.
constexpr std::chrono::seconds SigtermGrace{5};

// A child widget does not fill its own background by default, so the palette colour would not show
// without the autofill flag.
void setBackground(QWidget *w, const QColor &color)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // Operator texts must never turn into markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Grid columns 1 and 2 are the painter's tiles; column 0 is the grid's own.
class TileDelegate : public QStyledItemDelegate
{
public:
    // Only references are kept: the controller, the model and the painter must outlive the
    // delegate.
    TileDelegate(const MainWindowController &controller, const MachineGridModel &model, const TTMG &painter,
                 QObject *parent)
        : QStyledItemDelegate(parent), m_controller(controller), m_model(model), m_painter(painter)
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The tick's snapshot, in grid order: painting never takes the counters lock.
        const int row = index.row();
        const int column = index.column();
        const StationSnapshot::Machine *m = m_model.machine(row);
        // A row without a machine in the snapshot, and column 0, fall through to the ordinary item
        // painting below.
        if (m && (column == MachineGridModel::Tile || column == MachineGridModel::Trend)) {
            // The selected row comes live from the controller while the machine's data and the
            // time come from the snapshot, so a change of row needs a repaint but no new snapshot.
            if (column == MachineGridModel::Tile)
                m_painter.VidaRysuj(*p, option.rect, row == m_controller.currentRow(), m->record, m->stan,
                                    m_model.snapshot().czas);
            else
                m_painter.VidaRysujC2(*p, option.rect, m->sv, m->record, m->stan);
            return;
        }
        QStyledItemDelegate::paint(p, option, index);
    }

private:
    const MainWindowController &m_controller;
    const MachineGridModel &m_model;
    const TTMG &m_painter;
};

// Status bar pictures by index: 0 link OK, 1 link lost (flashing), 2 serial port, 3 simulator, 4 flash off.
QPixmap statusPicture(int index)
{
    static const QColor colors[] = {QColor(0, 170, 0), QColor(220, 0, 0), QColor(0, 90, 200), QColor(255, 140, 0),
                                    QColor(160, 160, 160)};
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    // An index outside the table gives a transparent picture, which clears the icon's place. This
    // test must stay ahead of the colour lookup and match the table's length.
    if (index < 0 || index > 4)
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(colors[index]);
    p.drawEllipse(1, 1, 12, 12);
    return pm;
}

// The two phases differ only in the upper lamp, bright or dark green; swapping them makes the icon
// blink.
QIcon trayPicture(bool phase)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(64, 64, 64));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(8, 2, 16, 28, 4, 4);
    p.setBrush(phase ? QColor(0, 255, 0) : QColor(0, 120, 0));
    p.drawEllipse(11, 6, 10, 10);
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(11, 17, 10, 10);
    return QIcon(pm);
}

void paintLed(QPainter &p, const QRect &r, bool on)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(on ? QColor(0, 255, 0) : QColor(0, 70, 0));
    // Drawn one pixel inside the box, so that the smoothed outline is not cut off at the edges.
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
}

} // namespace

TMTARVOFORM::TMTARVOFORM(MainWindowController &controller, const TTMG &painter, const QString &maker,
                         QWidget *parent)
    : QMainWindow(parent), m_controller(controller), m_painter(painter), m_maker(maker)
{
    setObjectName(QStringLiteral("MTARVOFORM"));
    // No system menu and no close box: the program ends through "Zamknij" only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Tarvo Rira VE"));

    // Created without a parent: the scroll area takes ownership in setWidget.
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("central"));
    setBackground(central, Qt::white);
    central->setMinimumSize(ClientWidth, ClientHeight - StatusBarHeight);
    m_content = central;
    // The layout is fixed: on a screen smaller than the window the content scrolls, so the top
    // bar's commands ("Zamknij", the only way to end the program, among them) stay within reach.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("centralScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(central);
    setCentralWidget(scroll);

    // The parts are built in this order for a reason. The grid's panel comes after the information
    // panel, so it is stacked above it, and the status bar must be in place before its height is
    // read for the window's size.
    buildTopBar(central);
    buildPanel(central);
    buildGrid(central);
    buildStatusBar();
    buildTray();
    // A status bar taller than the one the layout was drawn for adds to the window, so the
    // content never scrolls at the window's own size.
    resize(ClientWidth, std::max(ClientHeight, ClientHeight - StatusBarHeight + statusBar()->height()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Larger than the screen, it opens in the corner of the work area at the screen's size.
    fw::KeepOnScreenWhenShown(*this);

    // Polls the signal LEDs 20 times a second, apart from refreshRequested, so that they can
    // change between two refreshes.
    m_timer2 = new QTimer(this);
    m_timer2->setInterval(50);
    connect(m_timer2, &QTimer::timeout, this, &TMTARVOFORM::Timer2Timer);
    m_timer2->start();

    connect(&m_controller, &MainWindowController::refreshRequested, this, &TMTARVOFORM::refreshPanel);
    connect(&m_controller, &MainWindowController::beepRequested, this, [] { QApplication::beep(); });
    // A failed start-up ends the program: the window must let itself be closed, or quitting
    // (which closes every window first) would stop at it.
    connect(&m_controller, &MainWindowController::quitRequested, this, [this] {
        m_mayClose = true;
        // Queued, so that whatever emitted the signal returns to the event loop before the program
        // starts to quit.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });

    m_sigterm = new SigtermBridge(this);
    connect(m_sigterm, &SigtermBridge::terminateRequested, this, &TMTARVOFORM::terminate);
    // A window thread that never comes back (a frozen dialog, a call that does not return) must
    // not keep the counts from the disk: the counting side is then shut down from outside it,
    // and the process ends there, as nothing on the window thread can be waited for.
    m_sigterm->watchFromOutside(SigtermGrace, [station = &m_controller.station()] {
        // A false answer means this path has nothing to end, so the process is left running and
        // the ordinary path carries on.
        if (!station->shutdownFromOutside())
            return;
        if (station->recorder().endedWhole())
            qCritical("SIGTERM: the window thread did not answer within %lld s; the counters were saved from "
                      "outside it",
                      static_cast<long long>(SigtermGrace.count()));
        else
            qCritical("SIGTERM: the window thread did not answer within %lld s; the counters file or rows waiting "
                      "for the database could not be saved",
                      static_cast<long long>(SigtermGrace.count()));
        // _exit runs no destructors and no exit handlers and does not flush stdio, so buffered
        // output has to be written out first.
        std::fflush(nullptr);
        ::_exit(1);
    });
    // The end of the desktop session takes the same path as SIGTERM, without asking the controller
    // whether closing is allowed.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { terminate(); });
    // Whatever else ends the event loop, the counters are still saved.
    connect(qApp, &QCoreApplication::aboutToQuit, &m_controller, &MainWindowController::shutdown);

    // With no callbacks yet, the buttons that open windows start disabled; a later setWindows
    // enables those it has a callback for.
    setWindows({});
}

TMTARVOFORM::~TMTARVOFORM() = default;

// The button takes no keyboard focus, so a click leaves the focus where it was and a stray key
// cannot press it.
QPushButton *TMTARVOFORM::glowButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font: bold 9pt 'Arial'; border: 1px solid #202020; border-radius: 3px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6a6a6a, stop:0.5 #3c3c3c, stop:1 #202020); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8a8a8a, stop:1 #404040); }"
        "QPushButton:disabled { color: #909090; }"));
    return b;
}

void TMTARVOFORM::buildTopBar(QWidget *central)
{
    m_topBar = new QFrame(central);
    m_topBar->setObjectName(QStringLiteral("Panel1"));
    m_topBar->setGeometry(0, 0, ClientWidth, TopBarHeight);
    setBackground(m_topBar, QColor(192, 192, 192));

    auto *clockBox = new QFrame(m_topBar);
    clockBox->setGeometry(4, 3, 250, 31);
    setBackground(clockBox, Qt::black);
    m_clock = plainLabel(clockBox, QStringLiteral("Label1"));
    m_clock->setGeometry(6, 0, 170, 31);
    m_shift = plainLabel(clockBox, QStringLiteral("Label4"));
    m_shift->setGeometry(176, 0, 72, 31);
    for (QLabel *l : {m_clock, m_shift}) {
        QFont f(QStringLiteral("Arial"), 10, QFont::Bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #00ff00;"));
    }

    // Running left edge of the next button; each step is the button's width plus a gap of 4. The
    // buttons land at 262, 366, 470, 604 and 708, and the last ends at 788, clear of the closing
    // button, which is set from the right edge at 896.
    int x = 262;
    const auto place = [&](QPushButton *b, int width) {
        b->setGeometry(x, 4, width, 29);
        x += width + 4;
    };
    m_reportsButton = glowButton(QStringLiteral("AdvGlowButton1"), QStringLiteral("Raporty"), m_topBar);
    place(m_reportsButton, 100);
    m_settingsButton = glowButton(QStringLiteral("AdvGlowButton2"), QStringLiteral("Ustawienia"), m_topBar);
    place(m_settingsButton, 100);
    m_inputsButton = glowButton(QStringLiteral("AdvGlowButton4"), QStringLiteral("Symulator wejść"), m_topBar);
    place(m_inputsButton, 130);
    m_trayButton = glowButton(QStringLiteral("AdvGlowButton5"), QStringLiteral("Do ikony"), m_topBar);
    place(m_trayButton, 100);
    m_infoButton = glowButton(QStringLiteral("AdvGlowButton6"), QStringLiteral("Info"), m_topBar);
    place(m_infoButton, 80);
    m_closeButton = glowButton(QStringLiteral("AdvGlowButton3"), QStringLiteral("Zamknij"), m_topBar);
    m_closeButton->setGeometry(ClientWidth - 104, 4, 100, 29);

    // The callbacks are looked up at the click and not when connecting, so setWindows can replace
    // them at any time without new connections. An empty one is skipped.
    connect(m_reportsButton, &QPushButton::clicked, this, [this] {
        if (m_windows.reports)
            m_windows.reports();
    });
    connect(m_settingsButton, &QPushButton::clicked, this, [this] {
        if (m_windows.settings)
            m_windows.settings();
    });
    connect(m_inputsButton, &QPushButton::clicked, this, [this] {
        if (m_windows.inputs)
            m_windows.inputs();
    });
    connect(m_infoButton, &QPushButton::clicked, this, [this] {
        if (m_windows.about)
            m_windows.about();
    });
    connect(m_trayButton, &QPushButton::clicked, this, &TMTARVOFORM::AdvGlowButton5Click);
    connect(m_closeButton, &QPushButton::clicked, this, &TMTARVOFORM::AdvGlowButton3Click);
}

void TMTARVOFORM::buildGrid(QWidget *central)
{
    m_leftPanel = new QFrame(central);
    m_leftPanel->setObjectName(QStringLiteral("Panel_lm"));
    m_leftPanel->setGeometry(0, TopBarHeight, NarrowPanel, ClientHeight - TopBarHeight - StatusBarHeight);
    setBackground(m_leftPanel, QColor(192, 192, 192));
    // 666 - 64 = 602 pixels, enough for seven full rows of 85. The 64 below hold the scroll
    // buttons (28 high from 606) and the check box (22 high from 638), which ends at 660.
    const int gridHeight = m_leftPanel->height() - 64;

    m_gridModel = new MachineGridModel(this);
    m_grid = new QTableView(m_leftPanel);
    m_grid->setObjectName(QStringLiteral("sg1"));
    // Must come before selectionModel() is used below: setting a model gives the view a new
    // selection model, and a connection made to the earlier one would hear nothing.
    m_grid->setModel(m_gridModel);
    m_grid->setGeometry(0, 0, NarrowPanel, gridHeight);
    // The trend column exists from the start but is hidden until the panel is widened by
    // AdvGlassButton3Click.
    m_grid->setColumnHidden(MachineGridModel::Trend, true);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_grid->setColumnWidth(0, 22);
    m_grid->setColumnWidth(1, 140);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setShowGrid(true);
    m_grid->setFocusPolicy(Qt::NoFocus);
    // The view does not own its delegate; the grid as parent deletes it.
    m_grid->setItemDelegate(new TileDelegate(m_controller, *m_gridModel, m_painter, m_grid));
    // Mouse presses in a table arrive at its viewport and not at the view itself, so eventFilter
    // has to watch the viewport.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                const int row = current.row();
                // An invalid index has row -1 and is ignored. The comparison also stops a change
                // that came from the controller in the first place from being sent back to it.
                if (row >= 0 && row != m_controller.currentRow()) {
                    m_controller.setCurrentRow(row);
                    // The whole viewport, since the frame leaves one tile and appears on another.
                    m_grid->viewport()->update();
                }
            });

    const int y = gridHeight + 4;
    m_wideButton = new QPushButton(QStringLiteral("▶"), m_leftPanel);
    m_wideButton->setObjectName(QStringLiteral("AdvGlassButton3"));
    m_wideButton->setGeometry(4, y, 30, 28);
    m_wideButton->setFocusPolicy(Qt::NoFocus);
    connect(m_wideButton, &QPushButton::clicked, this, &TMTARVOFORM::AdvGlassButton3Click);

    auto *scroll = new QLabel(QStringLiteral("Przewijaj"), m_leftPanel);
    scroll->setGeometry(40, y, 60, 28);
    scroll->setAlignment(Qt::AlignCenter);
    m_prevButton = new QPushButton(QStringLiteral("▲"), m_leftPanel);
    m_prevButton->setObjectName(QStringLiteral("AdvGlassButton1"));
    m_prevButton->setGeometry(104, y, 36, 28);
    m_nextButton = new QPushButton(QStringLiteral("▼"), m_leftPanel);
    m_nextButton->setObjectName(QStringLiteral("AdvGlassButton2"));
    m_nextButton->setGeometry(144, y, 36, 28);
    for (QPushButton *b : {m_prevButton, m_nextButton})
        b->setFocusPolicy(Qt::NoFocus);
    // The controller chooses the row and syncGrid then moves the grid to it; the grid's own
    // selection is not the source here.
    connect(m_prevButton, &QPushButton::clicked, this, [this] {
        m_controller.previousRow();
        syncGrid();
    });
    connect(m_nextButton, &QPushButton::clicked, this, [this] {
        m_controller.nextRow();
        syncGrid();
    });

    m_animuj = new QCheckBox(QStringLiteral("Animuj"), m_leftPanel);
    m_animuj->setObjectName(QStringLiteral("CheckBox1"));
    m_animuj->setGeometry(6, y + 32, 120, 22);
    // toggled also fires when the program changes the box, so code that only mirrors the
    // controller's state has to block the box's signals around setChecked.
    connect(m_animuj, &QCheckBox::toggled, this, [this](bool on) { m_controller.setAnimuj(on); });
}

void TMTARVOFORM::buildPanel(QWidget *central)
{
    m_panel = new QFrame(central);
    m_panel->setObjectName(QStringLiteral("pg1"));
    m_panel->setGeometry(NarrowPanel, TopBarHeight, ClientWidth - NarrowPanel,
                         ClientHeight - TopBarHeight - StatusBarHeight);
    m_panel->setFrameShape(QFrame::StyledPanel);

    m_panelCaption = plainLabel(m_panel, QStringLiteral("pg1Caption"));
    m_panelCaption->setGeometry(1, 1, m_panel->width() - 2, 22);
    m_panelCaption->setText(QStringLiteral("     Panel informacyjny "));
    m_panelCaption->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    m_panelCaption->setStyleSheet(QStringLiteral(
        "color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #404080, stop:1 #8080c0);"));

    m_picture = new QLabel(m_panel);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(12, 30, 250, 122);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_lamp = new PaintBox(m_panel);
    m_lamp->setObjectName(QStringLiteral("image4"));
    m_lamp->setGeometry(270, 30, 33, 95);
    m_led1 = new PaintBox(m_panel);
    m_led1->setObjectName(QStringLiteral("AbLED1"));
    m_led1->setGeometry(270, 132, 14, 14);
    // The LED painters read only the flags Timer2Timer keeps, so a repaint from any cause shows
    // the state last polled.
    m_led1->setPainter([this](QPainter &p, const QRect &r) { paintLed(p, r, m_led1On); });
    m_led2 = new PaintBox(m_panel);
    m_led2->setObjectName(QStringLiteral("AbLED2"));
    m_led2->setGeometry(288, 132, 14, 14);
    m_led2->setPainter([this](QPainter &p, const QRect &r) { paintLed(p, r, m_led2On); });
    m_label6 = plainLabel(m_panel, QStringLiteral("Label6"));
    m_label6->setGeometry(306, 130, 40, 18);

    m_html2 = new fw::HtmlLabel(m_panel);
    m_html2->setObjectName(QStringLiteral("HTMLabel2"));
    m_html2->setAutoSizing(false);
    m_html2->setGeometry(310, 28, 358, 120);
    connect(m_html2, &fw::HtmlLabel::anchorClick, this, &TMTARVOFORM::HTMLabelAnchorClick);

    m_chartView = new QChartView(m_panel);
    m_chartView->setObjectName(QStringLiteral("Chart1"));
    m_chartView->setGeometry(670, 28, 141, 108);
    // Created without a parent, as are the series and the axes: addSeries and addAxis give those
    // to the chart, and setChart gives the chart to the view.
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->setBackgroundRoundness(0);
    m_series = new QLineSeries;
    m_series->setPen(QPen(Qt::red, 2));
    m_chart->addSeries(m_series);
    m_axisX = new QValueAxis;
    m_axisY = new QValueAxis;
    // Horizontally there is room for points 0 to 239. The vertical range of 0 to 1 only stands
    // until updateChart sets it from the data.
    m_axisX->setRange(0, 239);
    m_axisY->setRange(0, 1);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    // An axis can be attached only once it and the series both belong to the chart, so these calls
    // must follow addSeries and addAxis.
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    m_axisX->hide();
    m_axisY->hide();
    m_chartView->setChart(m_chart);
    m_chartView->setRenderHint(QPainter::Antialiasing);

    m_efficiencyButton = new fw::TXiButton(m_panel);
    m_efficiencyButton->setObjectName(QStringLiteral("XiButton3"));
    m_efficiencyButton->setCaption(QStringLiteral("Wykres"));
    m_efficiencyButton->setGeometry(670, 140, 141, 24);
    connect(m_efficiencyButton, &fw::TXiButton::clicked, this, [this] {
        // Needs a chosen machine as well as a callback; with a number of 0 or less the click does
        // nothing.
        if (m_windows.efficiency && m_controller.crsv() > 0)
            m_windows.efficiency(m_controller.crsv());
    });
    m_commentButton = new fw::TXiButton(m_panel);
    m_commentButton->setObjectName(QStringLiteral("XiButton2"));
    m_commentButton->setCaption(QStringLiteral("komentarz"));
    m_commentButton->setGeometry(670, 168, 141, 24);
    connect(m_commentButton, &fw::TXiButton::clicked, this, [this] { m_controller.addComment(); });

    m_label2 = plainLabel(m_panel, QStringLiteral("Label2"));
    m_label2->setGeometry(12, 156, 540, 18);
    m_label2->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    m_html3 = new fw::HtmlLabel(m_panel);
    m_html3->setObjectName(QStringLiteral("HTMLabel3"));
    m_html3->setAutoSizing(false);
    m_html3->setGeometry(12, 174, 540, 18);

    m_split = new PaintBox(m_panel);
    m_split->setObjectName(QStringLiteral("Image2"));
    m_split->setGeometry(12, 196, 345, 243);
    m_periodGroup = new QFrame(m_panel);
    m_periodGroup->setObjectName(QStringLiteral("AdvOfficeRadioGroup1"));
    m_periodGroup->setGeometry(362, 196, 74, 80);
    m_period = new QButtonGroup(this);
    const QString periods[] = {QStringLiteral("Miesiąc"), QStringLiteral("Zmiana"), QStringLiteral("Reset")};
    // The loop index becomes the button's id, and that id is what the split picture passes to
    // StatusCP as the period. Reordering the captions therefore changes which period each one
    // shows.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(periods[i], m_periodGroup);
        b->setGeometry(2, 4 + 24 * i, 72, 22);
        m_period->addButton(b, i);
    }
    // The group is exclusive, so once one button is checked checkedId() cannot return -1 to the
    // painter.
    m_period->button(0)->setChecked(true);
    // A repaint is enough: the painter reads the checked id each time it draws, and the counters
    // have not changed.
    connect(m_period, &QButtonGroup::idClicked, this, [this] { m_split->update(); });

    m_html1 = new fw::HtmlLabel(m_panel);
    m_html1->setObjectName(QStringLiteral("HTMLabel1"));
    m_html1->setAutoSizing(false);
    m_html1->setAutoFillBackground(true);
    setBackground(m_html1, Qt::white);
    m_html1->setGeometry(441, 196, 338, 243);
    m_html1->setStyleSheet(QStringLiteral("border: 1px solid #808080;"));
    connect(m_html1, &fw::HtmlLabel::anchorClick, this, &TMTARVOFORM::HTMLabelAnchorClick);

    m_trendLabel = plainLabel(m_panel, QStringLiteral("Label3"));
    m_trendLabel->setGeometry(12, 439, 600, 14);
    m_trendLabel->setText(InfoPanel::trendHint());
    m_trend = new PaintBox(m_panel);
    m_trend->setObjectName(QStringLiteral("Image_tr1"));
    m_trend->setGeometry(12, 453, 766, 58);
    // Without tracking, moves are reported only while a mouse button is held, and the cursor text
    // would not follow the pointer.
    m_trend->setMouseTracking(true);
    connect(m_trend, &PaintBox::pointerMoved, this, &TMTARVOFORM::trendPointer);
    // -1 stands for no position and brings the hint text back.
    connect(m_trend, &PaintBox::pointerLeft, this, [this] { trendPointer(-1); });

    m_distribution = new PaintBox(m_panel);
    m_distribution->setObjectName(QStringLiteral("Image_tr2"));
    m_distribution->setGeometry(12, 516, 766, 105);
    m_switch = new QCheckBox(QStringLiteral("Cykle"), m_panel);
    m_switch->setObjectName(QStringLiteral("AbToggleSwitch1"));
    m_switch->setGeometry(12, 624, 120, 20);
    m_switch->setChecked(true);
    connect(m_switch, &QCheckBox::toggled, this, [this] { m_distribution->update(); });

    // All of them draw the counters the last refresh took, the same the texts show.
    m_lamp->setPainter([this](QPainter &p, const QRect &) {
        m_painter.rysujlampe(p, 0, 0, m_stan.st_postoj, m_stan.st_praca, m_stan.st_mp);
    });
    // The chosen machine is checked when painting, since m_stan holds no machine's counters before
    // the first refresh and keeps the last machine's when none is chosen any more.
    m_trend->setPainter([this](QPainter &p, const QRect &r) {
        if (m_controller.crsv() > 0)
            m_painter.DrawTrend(p, r, m_stan, false);
    });
    m_distribution->setPainter([this](QPainter &p, const QRect &r) {
        if (m_controller.crsv() <= 0)
            return;
        // Follows the view composed in the last refresh, so the kind of distribution drawn agrees
        // with the texts beside it.
        if (m_view.distributionOfCycles)
            TTMG::RozkladCM(p, r, m_stan);
        else
            TTMG::RozkladCP(p, r, m_stan);
    });
    m_split->setPainter([this](QPainter &p, const QRect &r) {
        if (m_controller.crsv() > 0)
            TTMG::StatusCP(p, r, m_stan, m_period->checkedId());
    });
}

void TMTARVOFORM::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("asb1"));
    bar->setSizeGripEnabled(false);
    // The panels' usual widths; a panel grows past its width when its text needs more in the
    // font installed, and the company line takes whatever the bar has left.
    const int widths[] = {110, 150, 210, 90, 0};
    for (int i = 0; i < 5; ++i) {
        auto *box = new QWidget(bar);
        box->setObjectName(QStringLiteral("asb1Box%1").arg(i));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(2, 1, 2, 1);
        row->setSpacing(4);
        auto *icon = new QLabel(box);
        icon->setFixedSize(14, 14);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto *text = plainLabel(box, QStringLiteral("asb1Panel%1").arg(i));
        row->addWidget(text, 1);
        if (widths[i]) {
            box->setMinimumWidth(widths[i]);
            bar->addWidget(box);
        } else {
            // A long company line is cut at the window's edge rather than widening the window.
            text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            box->setMinimumWidth(200);
            bar->addWidget(box, 1);
        }
        // The position in these two lists is the panel number updateStatusBar hands to the
        // controller, so the order of adding must stay the order of the panels.
        m_statusIcons.append(icon);
        m_statusTexts.append(text);
    }
    // Tall enough for the font's whole line, so no text loses its lower part; never lower than
    // the bar the window's layout was drawn for.
    bar->setFixedHeight(std::max(StatusBarHeight, bar->sizeHint().height()));
    setStatusBar(bar);
}

void TMTARVOFORM::buildTray()
{
    // Created even when there is no tray, but started only with one. Without a tray the method
    // leaves here with no icon, which is why the other methods test m_tray before using it.
    m_trayTimer = new QTimer(this);
    m_trayTimer->setInterval(500);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(trayPicture(false), this);
    m_tray->setObjectName(QStringLiteral("TrIcon1"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            m_controller.restore();
    });
    connect(m_trayTimer, &QTimer::timeout, this, [this] {
        // When the animation is off the icon simply keeps the phase it last had.
        if (!m_controller.trayAnimated())
            return;
        m_trayPhase = !m_trayPhase;
        m_tray->setIcon(trayPicture(m_trayPhase));
    });
    m_trayTimer->start();
    m_tray->show();
}

void TMTARVOFORM::setWindows(Windows windows)
{
    m_windows = std::move(windows);
    m_reportsButton->setEnabled(bool(m_windows.reports));
    // Settings need the controller's consent besides a callback. FormActivate repeats this test,
    // as the answer may differ once the controller has started.
    m_settingsButton->setEnabled(bool(m_windows.settings) && m_controller.settingsEnabled());
    m_inputsButton->setEnabled(bool(m_windows.inputs));
    m_infoButton->setEnabled(bool(m_windows.about));
    m_efficiencyButton->setEnabled(bool(m_windows.efficiency));
}

// Only a hidden window is placed. One already open keeps the position the user gave it and is just
// brought to the front.
void TMTARVOFORM::openToolWindow(QWidget &tool) const
{
    if (tool.isHidden()) {
        // The size the first showing would give it.
        if (!tool.testAttribute(Qt::WA_Resized))
            tool.adjustSize();
        // Before its first showing a window's frame is not known yet: this window's stands in.
        QSize size = tool.frameGeometry().size();
        // Equal sizes mean the frame is still unknown. If this window measures 1008 x 760 with its
        // frame and 1000 x 725 without, 8 x 35 is added to the tool's size.
        if (size == tool.size())
            size += frameGeometry().size() - this->size();
        const QRect topBar(m_topBar->mapToGlobal(QPoint(0, 0)), m_topBar->size());
        const QScreen *screen = this->screen();
        // With no screen to ask, the main window's own rectangle serves as the area to stay
        // within.
        const QRect available = screen ? screen->availableGeometry() : frameGeometry();
        tool.move(ToolWindowPlacement::place(frameGeometry(), topBar, size, available));
    }
    tool.show();
    tool.raise();
}

void TMTARVOFORM::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first showing activates; coming back from the tray shows the window again but must
    // not start the controller a second time.
    if (!m_activated) {
        m_activated = true;
        // After the window is on screen, as the first activation.
        QMetaObject::invokeMethod(this, &TMTARVOFORM::FormActivate, Qt::QueuedConnection);
    }
}

void TMTARVOFORM::FormActivate()
{
    // Comes first: the title, the captions, the settings permission and the snapshot read below
    // are taken as the controller leaves them after its activation.
    m_controller.FormActivate();
    const QString title = m_controller.applicationTitle();
    // An empty title keeps the one set in the constructor.
    if (!title.isEmpty())
        setWindowTitle(m_maker.isEmpty() ? title : title + QStringLiteral("                    ") + m_maker);
    m_inputsButton->setText(m_controller.inputButtonCaption());
    m_settingsButton->setEnabled(bool(m_windows.settings) && m_controller.settingsEnabled());
    if (m_tray)
        m_tray->setToolTip(m_controller.trayHint());
    // The snapshot goes in before syncGrid, which can only select a row the model already has.
    m_gridModel->setSnapshot(m_controller.snapshot());
    syncGrid();
    updateStatusBar();
}

// Carries the controller's row and animation state into the widgets, never the other way. Widgets
// that already agree are left alone, so it can be called on each refresh.
void TMTARVOFORM::syncGrid()
{
    const int row = m_controller.currentRow();
    // A row beyond the model is skipped and tried again at the next call, when a newer snapshot
    // may contain it.
    if (row < m_gridModel->rowCount() && m_grid->currentIndex().row() != row) {
        const QModelIndex cell = m_gridModel->index(row, MachineGridModel::Tile);
        {
            // While the selection model is silent neither the handler from buildGrid nor the view
            // itself learns of the new row. That is why the scrolling and the repaint are done by
            // hand below.
            const QSignalBlocker block(m_grid->selectionModel());
            m_grid->setCurrentIndex(cell);
        }
        m_grid->scrollTo(cell);
        // The selected tile's frame moved.
        m_grid->viewport()->update();
    }
    if (m_animuj->isChecked() != m_controller.animuj()) {
        // Otherwise toggled would send the state just read from the controller back to it.
        const QSignalBlocker block(m_animuj);
        m_animuj->setChecked(m_controller.animuj());
    }
}

void TMTARVOFORM::updateStatusBar()
{
    for (int i = 0; i < m_statusTexts.size(); ++i) {
        m_statusTexts[i]->setText(m_controller.statusText(i));
        const int image = m_controller.statusImage(i);
        // The picture is drawn again only when its index changes. A property never set reads as 0,
        // so the index is stored plus one: picture 0 is kept as 1 and is still drawn the first
        // time, while -1 matches the unset state and draws nothing.
        if (m_statusIcons[i]->property("image").toInt() != image + 1) {
            m_statusIcons[i]->setProperty("image", image + 1);
            m_statusIcons[i]->setPixmap(statusPicture(image));
        }
    }
}

// Slot of refreshRequested, also called directly after a reset or a cleared list. The clock,
// status bar and grid are renewed on each call; the panel below them only when something it shows
// has changed.
void TMTARVOFORM::refreshPanel()
{
    m_clock->setText(m_controller.clockText());
    m_shift->setText(m_controller.shiftText());
    updateStatusBar();
    m_gridModel->setSnapshot(m_controller.snapshot());
    syncGrid();

    const int sv = m_controller.crsv();
    if (sv <= 0) {
        m_panelCaption->setText(QStringLiteral("     Panel informacyjny "));
        // Forgetting the machine makes the next chosen one count as new, even if it is the same
        // one with the same counters.
        m_panelSv = -1;
        return;
    }
    // One copy of the counters per refresh, for the texts and every picture; nothing is laid
    // out or painted again while what the panel shows stays the same.
    const TSVStan stan = m_controller.stan(sv);
    InfoPanelView view =
        InfoPanel::compose(sv, m_controller.record(sv), stan, m_controller.snapshot()->czas, m_switch->isChecked());
    // All three are compared: two machines may have equal counters, and the view can change with
    // the time or the switch while the counters stand still.
    if (sv == m_panelSv && view == m_view && stan == m_stan)
        return;
    // Must run before m_view is replaced, as it compares the new colour with the one now on
    // screen.
    if (sv != m_panelSv || view.windowColor != m_view.windowColor)
        setBackground(m_content, QColor(view.windowColor));
    m_panelSv = sv;
    m_stan = stan;
    // view is moved from here, so everything below has to read m_view. The painters also depend on
    // these three members being set before any update().
    m_view = std::move(view);
    m_html3->setHTMLText(m_view.htmlLabel3);
    m_label6->setText(m_view.label6);

    // The picture is decoded once per change of machine and not when only counters change. Its
    // number is kept apart from m_panelSv, so a spell with no machine chosen does not force a
    // reload of the same picture.
    if (sv != m_shownPictureSv) {
        QPixmap pm;
        const QByteArray bmp = m_controller.picture(sv);
        if (!bmp.isEmpty())
            pm.loadFromData(bmp, "BMP");
        // With no picture data, or data that cannot be decoded, pm is null and the previous
        // machine's picture is cleared.
        m_picture->setPixmap(pm);
        m_shownPictureSv = sv;
    }
    m_panelCaption->setText(m_view.caption);
    m_label2->setText(m_view.label2);
    m_lamp->setVisible(m_view.lampVisible);
    m_lamp->update();
    m_html1->setHTMLText(m_view.htmlLabel1);
    m_html2->setHTMLText(m_view.htmlLabel2);

    // The view gives only the vertical places; the trend moves up or down with its label and keeps
    // its left edge.
    m_trendLabel->move(m_trendLabel->x(), m_view.trendLabelTop);
    m_trend->move(m_trend->x(), m_view.trendTop);
    m_trend->update();
    m_distribution->setVisible(m_view.distributionVisible);
    m_switch->setVisible(m_view.switchVisible);
    m_distribution->update();
    m_split->setVisible(m_view.splitVisible);
    m_periodGroup->setVisible(m_view.splitVisible);
    m_split->update();
    m_html1->setGeometry(m_view.htmlLabel1Left, m_html1->y(), m_view.htmlLabel1Width, m_view.htmlLabel1Height);

    m_chartView->setVisible(m_view.efficiencyVisible);
    m_efficiencyButton->setVisible(m_view.efficiencyVisible);
    // A hidden chart is not recalculated; it catches up at the refresh that shows it.
    if (m_view.efficiencyVisible) {
        updateChart(m_stan);
        m_efficiencyButton->setCaption(m_view.efficiencyCaption);
    }
}

void TMTARVOFORM::updateChart(const TSVStan &stan)
{
    const QList<int> points = TTMG::efficiencyPoints(stan);
    // Counters may change without moving the curve, so the points themselves are compared before
    // the chart is laid out again.
    if (points == m_chartPoints)
        return;
    m_chartPoints = points;
    QList<QPointF> xy;
    xy.reserve(points.size());
    // The position in the list is the x value: the points 3, 5 become (0, 3) and (1, 5).
    for (int i = 0; i < points.size(); ++i)
        xy.append(QPointF(i, points[i]));
    m_series->replace(xy);
    const double top = TTMG::efficiencyAxisMax(points);
    // A curve of zeros would give the axis no height, so a top of 0 becomes 1 and the line lies
    // along the bottom.
    m_axisY->setRange(0, top > 0 ? top : 1);
}

void TMTARVOFORM::Timer2Timer()
{
    const int sv = m_controller.crsv();
    // Read straight from the station and not from the snapshot, which changes only with a refresh.
    // With no machine chosen both bits are false and the LEDs go dark.
    const auto [b0, b1] = sv > 0 ? m_controller.station().svBase().signalBits(sv) : std::pair<bool, bool>{};
    if (b0 != m_led1On) {
        m_led1On = b0;
        m_led1->update();
    }
    if (b1 != m_led2On) {
        m_led2On = b1;
        m_led2->update();
    }
}

void TMTARVOFORM::AdvGlowButton5Click()
{
    // Without a tray icon nothing could bring a hidden window back.
    if (m_tray && m_tray->isVisible())
        hide();
    else
        showMinimized();
}

void TMTARVOFORM::AdvGlassButton3Click()
{
    // Widening lays the left panel over the information panel, from x 185 to 935, and leaves the
    // latter where it is. Narrowing uncovers it again.
    m_wide = !m_wide;
    if (m_wide) {
        m_leftPanel->resize(WidePanel, m_leftPanel->height());
        m_grid->resize(WidePanel, m_grid->height());
        m_grid->setColumnHidden(MachineGridModel::Trend, false);
        m_grid->setColumnWidth(MachineGridModel::Trend, 750);
        // The two panels are siblings that now overlap, so the wide one has to be on top.
        m_leftPanel->raise();
    } else {
        m_leftPanel->resize(NarrowPanel, m_leftPanel->height());
        m_grid->resize(NarrowPanel, m_grid->height());
        m_grid->setColumnHidden(MachineGridModel::Trend, true);
    }
    m_wideButton->setText(m_wide ? QStringLiteral("◀") : QStringLiteral("▶"));
    m_grid->viewport()->update();
}

// Serves both HTML labels. "rst" resets the counters and "pklp" clears the event list; any other
// link is ignored without a refresh.
void TMTARVOFORM::HTMLabelAnchorClick(const QString &link)
{
    if (link == u"rst")
        m_controller.resetCounters();
    else if (link == u"pklp")
        m_controller.clearEventList();
    else
        return;
    // Shows the result at once instead of at the next refresh.
    refreshPanel();
}

void TMTARVOFORM::trendPointer(int x)
{
    // A position on the trend is turned into text with the controller's present time; a negative x
    // puts the hint back.
    m_trendLabel->setText(x < 0 ? InfoPanel::trendHint() : InfoPanel::trendCursorText(x, m_controller.now()));
}

bool TMTARVOFORM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Pressing the mouse on the grid switches the animation off, so that the row the user
        // picks stays chosen.
        m_controller.setAnimuj(false);
        // The controller has been told already; unblocked, the box would tell it a second time.
        const QSignalBlocker block(m_animuj);
        m_animuj->setChecked(false);
    }
    // The press is passed on, so the table still selects the row under the mouse.
    return QMainWindow::eventFilter(watched, event);
}

void TMTARVOFORM::AdvGlowButton3Click()
{
    // The controller may refuse, and then the window stays open and nothing has changed.
    if (!m_controller.AdvGlowButton3Click())
        return;
    // Has to be set before close(), because closeEvent ignores the request while the flag is
    // false.
    m_mayClose = true;
    close();
    // Other windows (the input monitor, the simulator) must not keep the program running.
    QCoreApplication::quit();
}

// Ends the program without asking. The counters are saved first, before any window closes.
// closeEvent and aboutToQuit call the controller's shutdown again, so it must bear being called
// repeatedly.
void TMTARVOFORM::terminate()
{
    m_controller.shutdown();
    m_mayClose = true;
    close();
    QCoreApplication::quit();
}

// The single gate for closing: a request from the window manager, or a quit that nobody has
// cleared, is ignored until m_mayClose is set.
void TMTARVOFORM::closeEvent(QCloseEvent *event)
{
    if (!m_mayClose) {
        event->ignore();
        return;
    }
    m_controller.shutdown();
    // The icon is taken away with the window, so none stays in the tray while the program is still
    // ending.
    if (m_tray)
        m_tray->hide();
    event->accept();
}

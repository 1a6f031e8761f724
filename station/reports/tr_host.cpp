#include "station/reports/tr_host.h"

#include "framework/dialogs/tzr_vcl.h"
#include "framework/widgets/tdtselector.h"
#include "framework/widgets/txibutton.h"
#include "framework/widgets/windowplacement.h"
#include "framework/windows/tzr_wf.h"
#include "station/engine/supervisorconfig.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const PositionKey = "10";
// $EBEDF0 as blue-green-red.
const QColor PanelColour(0xF0, 0xED, 0xEB);

QWidget *panel(QWidget *parent, int height)
{
    auto *p = new QWidget(parent);
    p->setFixedHeight(height);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, PanelColour);
    p->setPalette(pal);
    return p;
}

fw::TXiButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint = {})
{
    auto *b = new fw::TXiButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCaption(caption);
    b->setToolTip(hint.isEmpty() ? caption : hint);
    b->setFixedHeight(24);
    return b;
}

// The buttons' pictures are drawn here rather than taken from an icon theme, so they look the
// same on every desktop and exist where no theme is installed.
constexpr int GlyphSize = 12;
const QColor GlyphColour(0x00, 0x00, 0x80); // navy

QPixmap blankGlyph()
{
    QPixmap pm(GlyphSize, GlyphSize);
    pm.fill(Qt::transparent);
    return pm;
}

// First (1), prior (2), next (3), last (4): a triangle pointing the way, with a bar at the end
// for the first and the last record.
QPixmap navigationGlyph(int tag)
{
    QPixmap pm = blankGlyph();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(GlyphColour);
    const bool backwards = tag <= 2;
    const bool toEnd = tag == 1 || tag == 4;
    const qreal s = GlyphSize;
    // Drawn pointing right, mirrored for the backward pair.
    if (backwards) {
        p.translate(s, 0);
        p.scale(-1, 1);
    }
    const qreal tipX = toEnd ? s - 3.5 : s - 2;
    const qreal baseX = toEnd ? 2 : 3;
    p.drawPolygon(QPolygonF({QPointF(baseX, 1), QPointF(tipX, s / 2), QPointF(baseX, s - 1)}));
    if (toEnd)
        p.drawRect(QRectF(s - 3, 1, 2, s - 2));
    return pm;
}

// A window frame with its title bar: back to the window's default size and place.
QPixmap defaultSizeGlyph()
{
    QPixmap pm = blankGlyph();
    QPainter p(&pm);
    p.setPen(QPen(GlyphColour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 1.5, GlyphSize - 1, GlyphSize - 3));
    p.fillRect(QRectF(0, 1, GlyphSize, 3), GlyphColour);
    return pm;
}

void setGlyph(fw::TXiButton *b, const QPixmap &glyph)
{
    // The picture's own transparency is its mask; no colour of it is keyed out.
    b->setTransparentGlyph(false);
    b->setGlyph(glyph);
}

} // namespace

TR_HOST::TR_HOST(TZR_WF &wf, const SupervisorConfig &config, TZR_Dialog *dialog, TIniFile *localIni,
                 const Clock &clock, QWidget *parent)
    : QDialog(parent),
      m_wf(wf),
      m_logic(wf, [this](int command, int argument) { m_wf.FMES_Send_Get_PControl(m_pages, command, argument); })
{
    setObjectName(QStringLiteral("R_HOST"));
    setWindowTitle(QStringLiteral("Raporty"));
    resize(1003, 684);
    // Creation: nothing docked yet may have left the lock set by an earlier showing.
    m_wf.lock_message = false;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QWidget *header = panel(this, 20);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 0, 4, 0);
    headerRow->addStretch();
    auto *defaults = button(header, "XiButton_wdefault", QString(), QStringLiteral("Domyślny rozmiar i położenie okna"));
    defaults->setFixedSize(18, 18);
    setGlyph(defaults, defaultSizeGlyph());
    auto *close = button(header, "XiButton_close", QStringLiteral("Zamknij"));
    close->setColorScheme(fw::csNeoRose);
    close->setFixedHeight(18);
    headerRow->addWidget(defaults);
    headerRow->addWidget(close);
    outer->addWidget(header);

    QWidget *tools = panel(this, 53);
    auto *toolRows = new QVBoxLayout(tools);
    toolRows->setContentsMargins(4, 2, 4, 2);
    toolRows->setSpacing(2);
    auto *top = new QHBoxLayout;
    auto *refresh = button(tools, "XiButton_refresh", QStringLiteral("Odśwież"));
    top->addWidget(refresh);
    const char *const navNames[] = {"XiButton_N1", "XiButton_N2", "XiButton_N3", "XiButton_N4"};
    const QString navHints[] = {QStringLiteral("Pierwszy rekord"), QStringLiteral("Poprzedni rekord"),
                                QStringLiteral("Następny rekord"), QStringLiteral("Ostatni rekord")};
    for (int i = 0; i < 4; ++i) {
        fw::TXiButton *b = button(tools, navNames[i], QString(), navHints[i]);
        b->setFixedWidth(30);
        b->setProperty("Tag", i + 1);
        setGlyph(b, navigationGlyph(i + 1));
        // Navigation runs on the press, as a held button would repeat it.
        b->installEventFilter(this);
        m_navigation.append(b);
        top->addWidget(b);
    }
    m_find = button(tools, "XiButton_find", QStringLiteral("Szukaj"));
    m_export = button(tools, "XiButton2", QStringLiteral("EXPORT"));
    m_print = button(tools, "XiButton3", QStringLiteral("Drukuj"));
    top->addWidget(m_find);
    top->addWidget(m_export);
    top->addWidget(m_print);
    top->addStretch();
    toolRows->addLayout(top);

    auto *bottom = new QHBoxLayout;
    m_timeRange = new QComboBox(tools);
    m_timeRange->setObjectName(QStringLiteral("HTMLComboBox1"));
    m_timeRange->setFixedWidth(430);
    bottom->addWidget(m_timeRange);
    auto *machineLabel = new QLabel(QStringLiteral("Maszyna"), tools);
    bottom->addWidget(machineLabel);
    m_machine = new QComboBox(tools);
    m_machine->setObjectName(QStringLiteral("ComboBox1"));
    m_machine->setFixedWidth(233);
    m_machine->setEditable(true);
    m_machine->setInsertPolicy(QComboBox::NoInsert);
    bottom->addWidget(m_machine);
    bottom->addStretch();
    toolRows->addLayout(bottom);
    outer->addWidget(tools);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("AdvPageControl1"));
    outer->addWidget(m_pages, 1);

    m_selector = new fw::TDTSelector(clock, this);
    m_selector->setDialog(dialog);
    m_selector->setLocalIni(localIni);
    m_selector->Setup(m_timeRange, 26, 27);

    // Only the reports whose windows exist get a tab.
    for (const ReportHostLogic::DockedReport &r : ReportHostLogic::Reports)
        m_wf.DWDock(r.slot, r.picture, m_pages, QString());
    TZR_VCL::ADVTab(m_pages, 3, true);

    m_logic.setMachines(config.ustawienia().kolejnosc, *config.snapshot());
    m_machine->addItems(m_logic.machineItems());
    m_machine->setCurrentIndex(0);
    m_machine->setMaxVisibleItems(m_machine->count() + 1);
    fitMachineList();
    showMachineStart();
    applyToolbar();

    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        applyToolbar();
        m_logic.tabChanged();
    });
    connect(m_selector, &fw::TDTSelector::OnChange, this, [this] { m_logic.timeRangeChanged(timeFilter()); });
    connect(m_machine, &QComboBox::activated, this, [this](int item) { m_logic.machineChanged(item); });
    connect(m_machine, &QComboBox::currentIndexChanged, this, [this] { showMachineStart(); });
    connect(m_machine, &QComboBox::currentTextChanged, m_machine, &QWidget::setToolTip);
    // Typed text counts as the item it names exactly, anything else as all machines.
    connect(m_machine->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_logic.machineChanged(m_machine->findText(text, Qt::MatchFixedString));
    });
    connect(refresh, &fw::TXiButton::clicked, this,
            [this] { m_logic.refresh(m_logic.slotOfPage(m_pages->currentWidget())); });
    connect(m_find, &fw::TXiButton::clicked, this, [this] { m_logic.find(); });
    connect(m_export, &fw::TXiButton::clicked, this, [this] { m_logic.exportData(); });
    connect(m_print, &fw::TXiButton::clicked, this, [this] { m_logic.print(); });
    connect(close, &fw::TXiButton::clicked, this, &QDialog::reject);
    connect(defaults, &fw::TXiButton::clicked, this, [this] { restoreDefaultSize(); });
}

TR_HOST::~TR_HOST()
{
    // A window freed without closing still gives its reports back to the window manager.
    if (!m_closed)
        m_logic.close({});
}

ReportHostLogic::TimeFilter TR_HOST::timeFilter() const
{
    return {m_selector->FActive(), m_selector->DTStart(), m_selector->DTStop(), m_selector->RangeAsStr()};
}

void TR_HOST::applyToolbar()
{
    const ReportHostLogic::Toolbar t = ReportHostLogic::toolbarFor(m_logic.slotOfPage(m_pages->currentWidget()));
    m_find->setEnabled(t.find);
    m_export->setEnabled(t.exportData);
    m_print->setEnabled(t.print);
    m_timeRange->setEnabled(t.timeRange);
    m_machine->setEnabled(t.machine);
}

void TR_HOST::fitMachineList()
{
    // The list opens as wide as its longest name (the box itself keeps its width), so no name
    // is cut in the list; only a screen narrower than the name cuts it.
    QAbstractItemView *list = m_machine->view();
    int widest = 0;
    for (int i = 0; i < m_machine->count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(m_machine->itemText(i)));
    // The item's margins either side, the list's frame, a scroll bar should the screen be too
    // short for the list, and a few pixels the popup's own frame takes.
    constexpr int PopupFrame = 8;
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1)
                        + 2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list)
                        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) + PopupFrame;
    int width = widest + margins;
    if (const QScreen *screen = m_machine->screen())
        width = std::min(width, screen->availableGeometry().width());
    list->setMinimumWidth(std::max(width, m_machine->width()));
    // A name longer than the screen is wide keeps its start, as the closed box does.
    list->setTextElideMode(Qt::ElideRight);
}

void TR_HOST::showMachineStart()
{
    // The box shows a name's start, where names differ, and the whole name as its tooltip.
    if (QLineEdit *edit = m_machine->lineEdit())
        edit->setCursorPosition(0);
    m_machine->setToolTip(m_machine->currentText());
}

void TR_HOST::restoreDefaultSize()
{
    setWindowState(Qt::WindowNoState);
    resize(1010, 710);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // On a screen smaller than that size: the screen's size, in the corner of its work area.
    fw::KeepOnScreen(*this);
}

void TR_HOST::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_first)
        return;
    m_first = true;
    try {
        m_wf.WindowPositionLoad(this, QLatin1String(PositionKey));
    } catch (const EConvertError &) {
        // A damaged stored position leaves the window where it is.
    }
    // Where the window was closed on a larger screen, or on a screen no longer there.
    fw::KeepOnScreen(*this);
    m_selector->SetBM(true);
    m_logic.firstActivation(timeFilter());
}

bool TR_HOST::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (fw::TXiButton *b : std::as_const(m_navigation)) {
            if (b == watched && b->isEnabled())
                m_logic.navigate(b->property("Tag").toInt());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TR_HOST::done(int r)
{
    if (!m_closed) {
        m_closed = true;
        m_logic.close([this] { m_wf.WindowPositionSave(this, QLatin1String(PositionKey)); });
    }
    QDialog::done(r);
}

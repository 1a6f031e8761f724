/*
 * Shows the live state of the concentrator link: its port and settings, the packet counters and a
 * grid of input LEDs. The constructor builds the widgets and subscribes to the link's tick;
 * refresh() then copies the link's current values into them. FormActivate() writes the two upper
 * lines, which change with the settings and not with the ticks. Ticks are passed over while the
 * window is hidden, so showEvent() brings everything up to date first.
 */
#include "station/ui/rsmonitor.h"

#include "station/link/trs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Holds the state an LED was last given, so setLed() can compare without parsing the style sheet.
const char *const LitProperty = "lit";

QLabel *makeLed(QWidget *parent, const QString &name)
{
    auto *led = new QLabel(parent);
    led->setObjectName(name);
    led->setFixedSize(14, 14);
    led->setProperty(LitProperty, true); // so the first setLed() paints it
    return led;
}

// Restyles only on a change: the rows refresh twenty times a second.
void setLed(QLabel *led, bool lit)
{
    // The property alone is not enough: makeLed() sets it to true without a style, so an LED whose
    // first state is lit would stay unpainted. The empty style sheet lets that first call through.
    if (led->property(LitProperty).toBool() == lit && !led->styleSheet().isEmpty())
        return;
    led->setProperty(LitProperty, lit);
    led->setStyleSheet(lit ? QStringLiteral("background:#00e000; border:1px solid #006000; border-radius:7px;")
                           : QStringLiteral("background:#104010; border:1px solid #002000; border-radius:7px;"));
}

QLabel *makeCaption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

RsMonitorWindow::RsMonitorWindow(Trs &rs, QWidget *parent) : QDialog(parent), m_rs(&rs)
{
    setObjectName(QStringLiteral("rs"));
    setWindowTitle(QStringLiteral("Stan wejść koncentratora"));

    m_label5 = new QLabel(this);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label8 = new QLabel(this);
    m_label8->setObjectName(QStringLiteral("Label8"));

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(6);
    for (int m = 1; m <= 10; ++m) {
        // Groups 1 to 8 take grid rows 0 to 7, row 8 holds the caption, and groups 9 and 10 take
        // rows 9 and 10.
        const int row = m <= 8 ? m - 1 : m; // a line for the virtual inputs' caption between
        // The numbering starts again for the virtual inputs: group 3 reads 17-24, group 9 reads
        // 1-8 and group 10 reads 9-16.
        const int first = m <= 8 ? 8 * (m - 1) + 1 : 8 * (m - 9) + 1;
        rows->addWidget(makeCaption(this, QStringLiteral("%1-%2").arg(first).arg(first + 7)), row, 0);
        for (int j = 1; j <= 8; ++j) {
            QLabel *led = makeLed(this, QStringLiteral("Led%1_%2").arg(m).arg(j));
            // Group and bit count from 1, as in the LED names and in bityrs(); only the array
            // counts from 0.
            m_leds[m - 1][j - 1] = led;
            rows->addWidget(led, row, j);
        }
    }
    auto *virtualInputs =
        new QLabel(QStringLiteral("Wejścia wirtualne odpowiadają wejściom 1 do 16 z podziałem przez 4"), this);
    virtualInputs->setObjectName(QStringLiteral("LabelVirtual"));
    // Spans nine columns: the range caption and the eight LEDs.
    rows->addWidget(virtualInputs, 8, 0, 1, 9);

    m_ledLink = makeLed(this, QStringLiteral("LedLink"));
    m_label6 = new QLabel(this);
    m_label6->setObjectName(QStringLiteral("Label6"));
    m_label7 = new QLabel(this);
    m_label7->setObjectName(QStringLiteral("Label7"));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &RsMonitorWindow::BitBtn1Click);

    auto *link = new QHBoxLayout;
    link->addWidget(m_ledLink);
    link->addWidget(m_label6, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label5);
    layout->addWidget(m_label8);
    layout->addLayout(rows);
    layout->addLayout(link);
    layout->addWidget(m_label7);
    layout->addLayout(buttons);

    // Queued: the link ticks on its own thread.
    connect(&rs, &Trs::ticked, this, [this] {
        // A hidden window skips the work; showEvent() refreshes it when it comes back.
        if (isVisible())
            refresh();
    });
    // Gives the LEDs and counters their first state before the window is shown.
    refresh();
}

QString RsMonitorWindow::modulesText(int portmode)
{
    // Each module adds 16 inputs, so portmode 3 stands for 48. Any other value, 0 included, gives
    // an empty text.
    switch (portmode) {
    case 1:
        return QStringLiteral("skonfigurowany 1 moduł - 16 wejść");
    case 2:
        return QStringLiteral("skonfigurowane 2 moduły - 32 wejścia");
    case 3:
        return QStringLiteral("skonfigurowane 3 moduły - 48 wejść");
    case 4:
        return QStringLiteral("skonfigurowany 4 moduły - 64 wejścia");
    default:
        return QString();
    }
}

void RsMonitorWindow::FormActivate()
{
    // Without a link the two lines keep their last text.
    if (!m_rs)
        return;
    m_label5->setText(QStringLiteral("Port: ") + m_rs->portName() + QStringLiteral("  TimeOut: ")
                      + QString::number(m_rs->settimeout2()) + QStringLiteral(" sec."));
    // Settings that keep the link off are what the operator must see here, not the modules.
    const LinkSettings::Problem problem = m_rs->settings().problem();
    m_label8->setText(problem == LinkSettings::Problem::None ? modulesText(m_rs->settings().portmode)
                                                             : LinkSettings::problemMonitorText(problem));
}

void RsMonitorWindow::refresh()
{
    // The link is freed at shutdown, on its thread while this one waits; a tick queued before
    // then finds it gone.
    if (!m_rs)
        return;
    setLed(m_ledLink, m_rs->bitlink());
    m_label7->setText(QStringLiteral("zapytań : %1   odebranych bajtów: %2 lwz: %3")
                          .arg(m_rs->licznikzapytan())
                          .arg(m_rs->licznikbajtow())
                          .arg(m_rs->lwznowien()));
    m_label6->setText(
        QStringLiteral("odebrane pakiety dobre: %1 wadliwe: %2").arg(m_rs->licznikpakietow()).arg(m_rs->licznikerr()));
    // Goes through all 80 LEDs at each refresh; setLed() makes this cheap, since an unchanged LED
    // is not restyled. Groups 9 and 10 are the virtual inputs.
    for (int m = 1; m <= 10; ++m) {
        for (int j = 1; j <= 8; ++j)
            setLed(m_leds[m - 1][j - 1], m_rs->bityrs(m, j));
    }
}

void RsMonitorWindow::showEvent(QShowEvent *event)
{
    // Both run before the base class handles the event: the settings may have changed while the
    // window was hidden, and its ticks were skipped.
    FormActivate();
    refresh();
    QDialog::showEvent(event);
}

void RsMonitorWindow::BitBtn1Click()
{
    close();
}

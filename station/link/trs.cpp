#include "station/link/trs.h"

#include "station/engine/concentratorinputs.h"

#include <QRandomGenerator>
#include <QtGlobal>

namespace {

constexpr char Request = char(0xAA);
// Gives the concentrator time to turn its line around before the next request.
constexpr std::chrono::milliseconds RequestDelay{4};
constexpr std::chrono::milliseconds WatchdogPeriod{50};

// The counters are 32-bit as the monitor shows them; polling at 9600 baud takes the byte
// counter past 2^31 in about a month, so it wraps to negative instead of overflowing.
// Atomic arithmetic wraps, so the byte counter turns negative instead of overflowing.
void bump(std::atomic<qint32> &counter)
{
    counter.fetch_add(1, std::memory_order_relaxed);
}

struct Entry
{
    int frameByte;
    quint8 fromPortmode; // copied when portmode is at least this
};

// Entry m of `bajtyrs` (index m - 1): module bytes in input order, then the virtual inputs.
constexpr std::array<Entry, 10> EntryMap{{
    {4, 1}, {3, 1}, {6, 2}, {5, 2}, {9, 3}, {8, 3}, {11, 4}, {10, 4}, {13, 1}, {14, 1},
}};

void scramble(TRamkaRS &frame, const DescramblingKey &key)
{
    for (int i = 0; i < 4; ++i)
        frame[3 + i] ^= quint8(frame[12] + key[i]);
}

} // namespace

// The port and the timers are children, so they follow the link to its thread.
Trs::Trs(const LinkSettings &settings, ConcentratorInputs &inputs, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_inputs(inputs),
      m_port(this),
      m_timer1(this),
      m_requestDelay(this),
      m_settimeout2(settings.timeout)
{
    setObjectName(QStringLiteral("rs"));
    m_port.setPortName(m_settings.portName());
    connect(&m_port, &QSerialPort::readyRead, this, &Trs::ComPort1RxChar);
    connect(&m_port, &QSerialPort::errorOccurred, this, &Trs::onPortError);

    m_requestDelay.setSingleShot(true);
    m_requestDelay.setTimerType(Qt::PreciseTimer);
    m_requestDelay.setInterval(RequestDelay);
    connect(&m_requestDelay, &QTimer::timeout, this, &Trs::writeRequest);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(WatchdogPeriod);
    connect(&m_timer1, &QTimer::timeout, this, &Trs::Timer1Timer);
    m_timer1.start();
}

Trs::~Trs()
{
    m_keepOpen = false;
    m_port.close();
    m_portOpen = false;
}

bool Trs::openPort()
{
    m_keepOpen = openAndConfigure();
    return m_keepOpen;
}

bool Trs::openAndConfigure()
{
    m_port.close();
    m_portOpen = false;
    m_port.clearError();
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    m_portOpen = true;
    // A pseudo-terminal (the emulator, a network adapter's virtual port) has no modem lines;
    // the link works without them, so a refusal is only noted once.
    const bool dtr = m_port.setDataTerminalReady(true);
    const bool rts = m_port.setRequestToSend(true);
    if (!(dtr && rts)) {
        if (!m_dtrRtsWarned)
            qInfo("%s: DTR/RTS cannot be switched on (%s); polling without them", qUtf8Printable(portName()),
                  qUtf8Printable(m_port.errorString()));
        m_dtrRtsWarned = true;
        m_port.clearError();
    }
    return true;
}

void Trs::onPortError(QSerialPort::SerialPortError error)
{
    // The device went away (adapter unplugged, emulator gone): close it so the watchdog can
    // reopen it once it is back, instead of the port reporting the same failure forever.
    if (error == QSerialPort::ResourceError && m_port.isOpen()) {
        qWarning("%s: %s", qUtf8Printable(portName()), qUtf8Printable(m_port.errorString()));
        m_port.close();
        m_portOpen = false;
    }
}

void Trs::sendrs()
{
    m_lw.store(0, std::memory_order_relaxed);
    m_requestDelay.start();
}

void Trs::writeRequest()
{
    if (m_port.isOpen())
        m_port.write(&Request, 1);
    bump(m_licznikzapytan);
}

void Trs::Timer1Timer()
{
    if (m_keepOpen && m_lw.fetch_add(1, std::memory_order_relaxed) + 1 >= WatchdogTicks) {
        // Whatever already arrived is parsed before the port is dropped; a zero wait only
        // collects what the system holds and delivers it through readyRead.
        if (m_port.isOpen())
            m_port.waitForReadyRead(0);
        openAndConfigure();
        bump(m_lwznowien);
        sendrs();
    }
    emit ticked();
}

void Trs::ComPort1RxChar()
{
    const QByteArray bytes = m_port.readAll();
    receiveBytes(bytes);
}

void Trs::receiveBytes(QByteArrayView bytes)
{
    for (const char c : bytes) {
        bump(m_licznikbajtow);
        switch (m_parser.feed(quint8(c))) {
        case FrameParser::Result::Pending:
            break;
        case FrameParser::Result::FaultyFrame:
            bump(m_licznikerr);
            sendrs();
            break;
        case FrameParser::Result::GoodFrame:
            goodFrame();
            break;
        }
    }
}

void Trs::goodFrame()
{
    m_inbuff = m_parser.frame();
    zdekoduj_rs();
    m_port_error.store(false, std::memory_order_relaxed);
    bump(m_licznikpakietow);
    for (int m = 1; m <= 10; ++m) {
        const Entry &e = EntryMap[m - 1];
        if (m_settings.portmode >= e.fromPortmode)
            m_bajtyrs[m].store(m_inbuff[e.frameByte], std::memory_order_relaxed);
    }
    for (int n = 1; n <= 10; ++n)
        bajtx(n);
    publish();
    m_bitlink.store(!m_bitlink.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_timeoutl.store(0, std::memory_order_relaxed);
    sendrs();
}

void Trs::publish()
{
    quint64 bits = 0;
    for (int m = 1; m <= 8; ++m)
        bits |= quint64(m_bajtyrs[m].load(std::memory_order_relaxed)) << (8 * (m - 1));
    m_inputs.publish(bits);
}

void Trs::zdekoduj_rs()
{
    scramble(m_inbuff, m_settings.key);
}

void Trs::zakoduj_rs()
{
    m_outbuff[0] = FrameParser::Sync0;
    m_outbuff[1] = FrameParser::Sync1;
    m_outbuff[2] = FrameParser::Sync2;
    for (int i = 7; i <= 14; ++i)
        m_outbuff[i] = quint8(QRandomGenerator::global()->bounded(255));
    scramble(m_outbuff, m_settings.key);
    m_outbuff[15] = FrameParser::checksum(m_outbuff);
}

void Trs::bajtx(int n)
{
    Q_ASSERT(n >= 1 && n <= 10);
    const quint8 byte = m_bajtyrs[n].load(std::memory_order_relaxed);
    for (int j = 1; j <= 8; ++j)
        m_bityrs[n][j].store((byte >> (j - 1)) & 1, std::memory_order_relaxed);
}

void Trs::kasuj()
{
    for (int m = 1; m <= 4; ++m) {
        m_bajtyrs[m].store(0, std::memory_order_relaxed);
        bajtx(m);
    }
    publish();
}

bool Trs::linkTimeoutStep()
{
    if (m_settings.portmode == 0)
        return false;
    const qint32 silent = m_timeoutl.fetch_add(1, std::memory_order_relaxed) + 1;
    // The exchange makes the loss reported once, whichever thread set the flag meanwhile.
    return silent > settimeout2() && !m_port_error.exchange(true, std::memory_order_relaxed);
}

quint8 Trs::bajtyrs(int m) const
{
    Q_ASSERT(m >= 1 && m <= 10);
    return m_bajtyrs[m].load(std::memory_order_relaxed);
}

bool Trs::bityrs(int m, int j) const
{
    Q_ASSERT(m >= 1 && m <= 10 && j >= 1 && j <= 8);
    return m_bityrs[m][j].load(std::memory_order_relaxed);
}

// The serial link to the concentrator: polls it back to back, checks and unpacks its reply
// frames, publishes the input bits and keeps the counters the input monitor shows.
//
// Threads: the link lives on a thread of its own (LinkThread); the port, the timers, the
// parser and the frames belong to that thread. The counters, the received bytes and bits, the
// port-error flag and the timeouts are atomics that any thread may read, and linkTimeoutStep()
// may run on any one other thread.
#pragma once

#include "station/link/frameparser.h"
#include "station/link/linksettings.h"

#include <QByteArrayView>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <array>
#include <atomic>

class ConcentratorInputs;

class Trs : public QObject
{
    Q_OBJECT

public:
    // This many 50-ms ticks without a request sent (one second) make the watchdog reopen the port.
    static constexpr int WatchdogTicks = 20;

    Trs(const LinkSettings &settings, ConcentratorInputs &inputs, QObject *parent = nullptr);
    ~Trs() override;

    const LinkSettings &settings() const { return m_settings; }
    QString portName() const { return m_settings.portName(); }

    // Opens the port at 9600 baud, 8N1, no flow control, with DTR and RTS on. Sends nothing:
    // the watchdog's first expiry a second later reopens the port and sends the first request.
    // False when the port cannot be opened; the watchdog then leaves it alone.
    bool openPort();
    bool isPortOpen() const { return m_portOpen.load(std::memory_order_relaxed); }
    // The port's last error; on the link's thread only.
    QString portErrorString() const { return m_port.errorString(); }

    // The request: clears `lw`, and 4 ms later writes 0xAA if the port is open and counts it
    // either way. A call while a request is already waiting restarts that wait instead of
    // queuing a second request.
    void sendrs();
    // The 50-ms watchdog; emits ticked() for the monitor.
    void Timer1Timer();
    // Bytes as they arrive from the port, in order.
    void receiveBytes(QByteArrayView bytes);

    void zdekoduj_rs();
    void zakoduj_rs();
    // Spreads entry n (1..10) of `bajtyrs` over the bits of entry n of `bityrs`.
    void bajtx(int n);
    // Clears entries 1..4 of `bajtyrs` and `bityrs`.
    void kasuj();

    // The once-a-second link timeout. True exactly when the link has just been found lost:
    // the caller then restores the main window and logs "TimeOut Potyu RS".
    bool linkTimeoutStep();

    quint8 ls() const { return m_parser.state(); }
    qint32 licznikzapytan() const { return m_licznikzapytan.load(std::memory_order_relaxed); }
    qint32 licznikbajtow() const { return m_licznikbajtow.load(std::memory_order_relaxed); }
    qint32 licznikpakietow() const { return m_licznikpakietow.load(std::memory_order_relaxed); }
    qint32 licznikerr() const { return m_licznikerr.load(std::memory_order_relaxed); }
    qint32 lw() const { return m_lw.load(std::memory_order_relaxed); }
    qint32 lwznowien() const { return m_lwznowien.load(std::memory_order_relaxed); }
    bool bitlink() const { return m_bitlink.load(std::memory_order_relaxed); }

    // m 1..10: 1..8 the module bytes in input order, 9..10 the virtual inputs.
    quint8 bajtyrs(int m) const;
    // Bit j (1..8) of entry m: input 8 x (m - 1) + j.
    bool bityrs(int m, int j) const;

    bool port_error() const { return m_port_error.load(std::memory_order_relaxed); }
    void set_port_error(bool value) { m_port_error.store(value, std::memory_order_relaxed); }
    qint32 timeoutl() const { return m_timeoutl.load(std::memory_order_relaxed); }
    void set_timeoutl(qint32 value) { m_timeoutl.store(value, std::memory_order_relaxed); }
    qint32 settimeout2() const { return m_settimeout2.load(std::memory_order_relaxed); }
    void set_settimeout2(qint32 value) { m_settimeout2.store(value, std::memory_order_relaxed); }

    // The last complete frame, descrambled when it was good.
    const TRamkaRS &inbuff() const { return m_inbuff; }
    // Bytes 3..6 are the plain module bytes that zakoduj_rs() scrambles.
    TRamkaRS &outbuff() { return m_outbuff; }
    const TRamkaRS &outbuff() const { return m_outbuff; }

signals:
    void ticked();

private:
    void ComPort1RxChar();
    void writeRequest();
    void onPortError(QSerialPort::SerialPortError error);
    bool openAndConfigure();
    void goodFrame();
    void publish();

    const LinkSettings m_settings;
    ConcentratorInputs &m_inputs;
    QSerialPort m_port;
    QTimer m_timer1;
    QTimer m_requestDelay;
    FrameParser m_parser;
    // Set once the start-up opening succeeded: from then on the watchdog keeps the port open,
    // also after a failed reopening or a vanished device.
    bool m_keepOpen = false;
    bool m_dtrRtsWarned = false;

    std::atomic<bool> m_portOpen{false};
    std::atomic<qint32> m_licznikzapytan{0};
    std::atomic<qint32> m_licznikbajtow{0};
    std::atomic<qint32> m_licznikpakietow{0};
    std::atomic<qint32> m_licznikerr{0};
    std::atomic<qint32> m_lw{0};
    std::atomic<qint32> m_lwznowien{0};
    TRamkaRS m_inbuff{};
    TRamkaRS m_outbuff{};
    std::atomic<bool> m_bitlink{false};
    std::array<std::atomic<quint8>, 11> m_bajtyrs{}; // [1..10]
    std::array<std::array<std::atomic<bool>, 9>, 11> m_bityrs{}; // [1..10][1..8]
    std::atomic<bool> m_port_error{false};
    std::atomic<qint32> m_timeoutl{0};
    std::atomic<qint32> m_settimeout2{0};
};

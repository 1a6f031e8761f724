// The serial link to the concentrator: polls it back to back, checks and unpacks its reply
// frames, publishes the input bits and keeps the counters the input monitor shows.
#pragma once

#include "station/link/frameparser.h"
#include "station/link/linksettings.h"

#include <QByteArrayView>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <array>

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
    bool isPortOpen() const { return m_port.isOpen(); }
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
    qint32 licznikzapytan() const { return m_licznikzapytan; }
    qint32 licznikbajtow() const { return m_licznikbajtow; }
    qint32 licznikpakietow() const { return m_licznikpakietow; }
    qint32 licznikerr() const { return m_licznikerr; }
    qint32 lw() const { return m_lw; }
    qint32 lwznowien() const { return m_lwznowien; }
    bool bitlink() const { return m_bitlink; }

    // m 1..10: 1..8 the module bytes in input order, 9..10 the virtual inputs.
    quint8 bajtyrs(int m) const;
    // Bit j (1..8) of entry m: input 8 x (m - 1) + j.
    bool bityrs(int m, int j) const;

    bool port_error() const { return m_port_error; }
    void set_port_error(bool value) { m_port_error = value; }
    qint32 timeoutl() const { return m_timeoutl; }
    void set_timeoutl(qint32 value) { m_timeoutl = value; }
    qint32 settimeout2() const { return m_settimeout2; }
    void set_settimeout2(qint32 value) { m_settimeout2 = value; }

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

    qint32 m_licznikzapytan = 0;
    qint32 m_licznikbajtow = 0;
    qint32 m_licznikpakietow = 0;
    qint32 m_licznikerr = 0;
    qint32 m_lw = 0;
    qint32 m_lwznowien = 0;
    TRamkaRS m_inbuff{};
    TRamkaRS m_outbuff{};
    bool m_bitlink = false;
    std::array<quint8, 11> m_bajtyrs{}; // [1..10]
    std::array<std::array<bool, 9>, 11> m_bityrs{}; // [1..10][1..8]
    bool m_port_error = false;
    qint32 m_timeoutl = 0;
    qint32 m_settimeout2 = 0;
};

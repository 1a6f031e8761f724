// An X server of its own (Xvfb, on a display number it picks itself) with a real window manager
// (openbox) on it, for tests that must see windows framed: offscreen, a window never gets a
// title bar. Both processes end with the object.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

class WindowManagerDisplay
{
public:
    // What is missing to run one, empty when Xvfb, openbox and xprop are all installed.
    static QString missingPrograms()
    {
        QStringList missing;
        for (const char *program : {"Xvfb", "openbox", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                missing << QString::fromLatin1(program);
        }
        return missing.join(QLatin1String(", "));
    }

    explicit WindowManagerDisplay(const QSize &screen)
    {
        // -displayfd 1: the server takes the first free display and writes its number on its
        // standard output once it accepts connections.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        const QDeadlineTimer serverLimit(20000);
        while (!number.endsWith('\n') && m_server.state() != QProcess::NotRunning && !serverLimit.hasExpired()) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (!number.endsWith('\n'))
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // The window manager is ready once it has named itself on the root window.
        const QDeadlineTimer managerLimit(20000);
        while (!managerLimit.hasExpired() && m_manager.state() != QProcess::NotRunning) {
            QProcess xprop;
            xprop.setProcessEnvironment(env);
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            xprop.waitForFinished(5000);
            if (xprop.readAllStandardOutput().contains("window id")) {
                m_ready = true;
                return;
            }
            QThread::msleep(20);
        }
    }

    ~WindowManagerDisplay()
    {
        for (QProcess *p : {&m_manager, &m_server}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    WindowManagerDisplay(const WindowManagerDisplay &) = delete;
    WindowManagerDisplay &operator=(const WindowManagerDisplay &) = delete;

    bool ready() const { return m_ready; }
    // ":N", for DISPLAY.
    QString display() const { return m_display; }
    // What the server and the window manager said, for a failure's message.
    QString output()
    {
        return QString::fromLocal8Bit(m_server.readAllStandardError() + m_manager.readAllStandardOutput()
                                      + m_manager.readAllStandardError());
    }

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    bool m_ready = false;
};

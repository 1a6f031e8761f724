#include "station/link/linkthread.h"

#include "station/link/trs.h"

LinkThread::LinkThread(const LinkSettings &settings, ConcentratorInputs &inputs)
{
    m_thread.setObjectName(QStringLiteral("link"));
    m_rs = new Trs(settings, inputs);
    m_rs->moveToThread(&m_thread);
    // Above the window thread: a request is sent 4 ms after each reply, and the watchdog's
    // reopening should not wait for a busy window.
    m_thread.start(QThread::HighestPriority);
}

LinkThread::~LinkThread()
{
    stop();
}

bool LinkThread::openPort()
{
    bool opened = false;
    QMetaObject::invokeMethod(
        m_rs, [this] { return m_rs->openPort(); }, Qt::BlockingQueuedConnection, &opened);
    return opened;
}

void LinkThread::run(const std::function<void(Trs &)> &f)
{
    if (m_rs)
        QMetaObject::invokeMethod(m_rs, [this, &f] { f(*m_rs); }, Qt::BlockingQueuedConnection);
}

void LinkThread::stop()
{
    if (!m_rs)
        return;
    Trs *rs = m_rs;
    QMetaObject::invokeMethod(rs, [rs] { delete rs; }, Qt::BlockingQueuedConnection);
    m_rs = nullptr;
    m_thread.quit();
    m_thread.wait();
}

#include "station/link/linkthread.h"

#include "station/engine/threadpriority.h"
#include "station/link/trs.h"

LinkThread::LinkThread(const LinkSettings &settings, ConcentratorInputs &inputs)
{
    m_thread.setObjectName(QStringLiteral("link"));
    m_rs = new Trs(settings, inputs);
    m_rs->moveToThread(&m_thread);
    // A request goes out 4 ms after each reply and the input word must follow the concentrator
    // within a pulse: on a loaded machine a thread at normal priority waits too long for its
    // turn. Qt's priorities do nothing under the normal policy, so the thread raises itself.
    QObject::connect(
        &m_thread, &QThread::started, &m_thread,
        [] { ThreadPriority::raiseCurrent(ThreadPriority::LinkFifo, ThreadPriority::LinkNice); },
        Qt::DirectConnection);
    m_thread.start();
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

// Answers the library's modal windows as they open, in order, by a step each; a window with no
// step left is closed by its border. The library runs its own modal loops, so the answers come
// from a timer inside them.
#pragma once

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace formtest {

class ModalAnswerer
{
public:
    using Step = std::function<void(QWidget &)>;

    explicit ModalAnswerer(QList<Step> steps = {}) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }
    const QStringList &seen() const { return m_seen; }

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == m_current || !w->isVisible())
            return;
        m_current = w;
        m_seen << w->objectName();
        if (m_steps.isEmpty())
            w->close();
        else
            m_steps.takeFirst()(*w);
    }

    QList<Step> m_steps;
    QStringList m_seen;
    QPointer<QWidget> m_current;
    QTimer m_timer;
};

} // namespace formtest

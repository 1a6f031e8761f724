// Answers the library's modal windows as they open, in order, by a step each; a window with no
// step left is closed by its border. The library runs its own modal loops, so the answers come
// from a timer inside them.
#pragma once

#include <QApplication>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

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

// The control named `name` in a window the library opened; fails the test when there is none.
template <class W = QWidget>
W *named(QWidget &form, const char *name)
{
    W *w = form.findChild<W *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name << " in " << form.objectName().toStdString();
    return w;
}

inline void clickNow(QWidget &form, const char *name)
{
    if (QWidget *w = named(form, name))
        QTest::mouseClick(w, Qt::LeftButton);
}

// A click that opens a modal window of its own must come after the answering step has returned,
// so that the answerer keeps answering inside that window's modal loop.
inline void clickLater(QWidget &form, const char *name)
{
    QPointer<QWidget> w = named(form, name);
    QTimer::singleShot(0, w, [w] {
        if (w)
            QTest::mouseClick(w, Qt::LeftButton);
    });
}

} // namespace formtest

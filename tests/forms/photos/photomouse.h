// The mouse as the photo tests drive it: events sent straight to a widget, a drag of a crop
// line, and a click on a named child that may open a modal window of its own.
#pragma once

#include "tests/forms/modalanswerer.h"

#include <QApplication>
#include <QLatin1String>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace phototest {

inline void send(QWidget &w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Drags one crop line as a user would; the release is also the click that refreshes the preview.
inline void drag(QWidget &w, QPoint from, QPoint to)
{
    send(w, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

using formtest::clickLater;
using formtest::named;

} // namespace phototest

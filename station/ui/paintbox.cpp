/*
 * Lets the window supply a drawing function instead of a subclass: setPainter() stores it and asks
 * for a repaint, paintEvent() runs it over the whole box, and pointer moves and leaves go out as
 * signals.
 */
#include "station/ui/paintbox.h"

#include <QMouseEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PaintBox::setPainter(Painter painter)
{
    m_painter = std::move(painter);
    update();
}

void PaintBox::paintEvent(QPaintEvent *)
{
    if (!m_painter)
        return;
    QPainter p(this);
    m_painter(p, rect());
}

void PaintBox::mouseMoveEvent(QMouseEvent *event)
{
    // Qt sends moves without a pressed button only while mouse tracking is on for the widget.
    emit pointerMoved(event->position().toPoint().x());
    QWidget::mouseMoveEvent(event);
}

void PaintBox::leaveEvent(QEvent *event)
{
    emit pointerLeft();
    QWidget::leaveEvent(event);
}

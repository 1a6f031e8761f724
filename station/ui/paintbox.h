// A plain widget that paints through a function: the window's images, lamps and LEDs.
#pragma once

#include <QWidget>

#include <functional>

class PaintBox : public QWidget
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter &, const QRect &)>;

    explicit PaintBox(QWidget *parent = nullptr);

    void setPainter(Painter painter);

Q_SIGNALS:
    // The pointer moved over the box (x in the box's pixels) or left it.
    void pointerMoved(int x);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Painter m_painter;
};

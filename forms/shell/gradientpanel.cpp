/*
 * Fills a widget with a two-colour gradient and can keep that widget inset in its parent. The
 * setters store their values and schedule a repaint, and paintEvent() rebuilds the gradient from
 * the stored values each time. After followParent(), the panel watches its parent's events and
 * refits itself on every resize.
 */
#include "forms/shell/gradientpanel.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace qbn {

GradientPanel::GradientPanel(QWidget *parent) : QWidget(parent)
{
    // Tells Qt not to erase the background first, which holds only as long as paintEvent() covers
    // the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GradientPanel::setColors(TColor from, TColor to)
{
    m_from = from;
    m_to = to;
    update();
}

void GradientPanel::setGradientStyle(TGradientStyle style)
{
    m_style = style;
    update();
}

void GradientPanel::followParent(int margin)
{
    m_margin = margin;
    // Without a parent only the margin is stored; giving the panel a parent later does not install
    // the filter.
    if (QWidget *owner = parentWidget()) {
        owner->installEventFilter(this);
        lower();
        fitParent();
    }
}

bool GradientPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitParent();
    // The event is passed on, not consumed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void GradientPanel::fitParent()
{
    // A negative margin, the initial value, means the panel does not follow its parent.
    if (m_margin < 0 || !parentWidget())
        return;
    const QSize client = parentWidget()->size();
    // A margin of 4 in a 400 by 300 parent gives 392 by 292 at (4, 4).
    setGeometry(m_margin, m_margin, client.width() - 2 * m_margin, client.height() - 2 * m_margin);
}

void GradientPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor from = StoredColor::toQColor(m_from, QColor(Qt::white));
    const QColor to = StoredColor::toQColor(m_to, QColor(Qt::white));
    const QRectF r = rect();
    QGradient gradient;
    switch (m_style) {
    case gsHorizontal1:
    case gsHorizontal2:
    case gsHorizontal3: {
        QLinearGradient g(r.topLeft(), r.topRight());
        // Style 1 runs from m_from to m_to, style 3 the reverse, and style 2 reaches m_to halfway
        // and returns; the vertical styles follow the same scheme.
        if (m_style == gsHorizontal2)
            g.setStops({{0.0, from}, {0.5, to}, {1.0, from}});
        else
            g.setStops({{0.0, m_style == gsHorizontal1 ? from : to}, {1.0, m_style == gsHorizontal1 ? to : from}});
        gradient = g;
        break;
    }
    case gsVertical1:
    case gsVertical2:
    case gsVertical3: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (m_style == gsVertical2)
            g.setStops({{0.0, from}, {0.5, to}, {1.0, from}});
        else
            g.setStops({{0.0, m_style == gsVertical1 ? from : to}, {1.0, m_style == gsVertical1 ? to : from}});
        gradient = g;
        break;
    }
    case gsTopLeft:
        gradient = QLinearGradient(r.topLeft(), r.bottomRight());
        gradient.setStops({{0.0, from}, {1.0, to}});
        break;
    case gsTopRight:
        gradient = QLinearGradient(r.topRight(), r.bottomLeft());
        gradient.setStops({{0.0, from}, {1.0, to}});
        break;
    default: {
        // Elliptic, rectangle and diamond styles: from the centre outwards.
        QRadialGradient g(r.center(), std::max(r.width(), r.height()) / 2.0);
        // The radius is half the longer side: a 200 by 100 panel gets 100, so its corners, about
        // 112 from the centre, take the last stop's colour.
        const bool inward = m_style == gsElliptic2 || m_style == gsDiamond2;
        g.setStops({{0.0, inward ? to : from}, {1.0, inward ? from : to}});
        gradient = g;
        break;
    }
    }
    painter.fillRect(rect(), gradient);
}

GradientPanel *addGradientPanel(QWidget &form, int margin)
{
    auto *panel = new GradientPanel(&form);
    panel->setObjectName(QStringLiteral("AbGradient1"));
    panel->followParent(margin);
    return panel;
}

} // namespace qbn

#include "framework/widgets/elidedlabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

TARVO_WIDGETS_BEGIN

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void ElidedLabel::setText(const QString &text)
{
    QLabel::setText(text);
    updateToolTip();
}

QRect ElidedLabel::textRect() const
{
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // QLabel's own indent of a framed label: half an "x".
    const int indent = this->indent() >= 0 ? this->indent()
                                           : (frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2 : 0);
    if (indent > 0) {
        if (alignment() & Qt::AlignRight)
            r.setRight(r.right() - indent);
        else
            r.setLeft(r.left() + indent);
    }
    return r;
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > textRect().width();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis alone, whatever the text: its length never changes the window's.
    const int frame = width() - textRect().width();
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("…")) + std::max(frame, 0);
    // One line high even while empty, so that the row does not jump when a text comes.
    const int line = fontMetrics().height() + height() - textRect().height();
    return {least, std::max(QLabel::minimumSizeHint().height(), line)};
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    // Whole, the label draws itself, so a selectable text still selects.
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    const QRect r = textRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(), isEnabled(),
                          shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    setToolTip(isElided() ? text() : QString());
}

TARVO_WIDGETS_END

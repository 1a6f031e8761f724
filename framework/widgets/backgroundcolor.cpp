/*
 * Changes only the palette's Window role, then turns on automatic filling, without which a child
 * widget may leave it unpainted.
 */
#include "framework/widgets/backgroundcolor.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

TARVO_WIDGETS_BEGIN

void setBackgroundColor(QWidget &widget, StoredColor::TColor colour)
{
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, StoredColor::toQColor(colour, QColor(Qt::white)));
    widget.setPalette(p);
    widget.setAutoFillBackground(true);
}

TARVO_WIDGETS_END

/*
 * Fills a widget's background through its palette, with white where the colour has no RGB value.
 */
#include "framework/dialogs/qtcolor.h"

#include <QPalette>
#include <QWidget>

void setBackgroundColor(QWidget &widget, DelphiColor::TColor colour)
{
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, toQColor(colour, QColor(Qt::white)));
    widget.setPalette(p);
    widget.setAutoFillBackground(true);
}

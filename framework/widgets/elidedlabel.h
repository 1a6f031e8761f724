// A one-line label for a text the user or the data choose (a machine name, a path): it never asks
// its window for more width than a few letters, draws as much of the text as its width holds with
// "…" at the cut, and then shows the whole text as its tooltip.
#pragma once

#include "framework/widgets/widgetsnamespace.h"

#include <QLabel>

TARVO_WIDGETS_BEGIN

class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // Takes the place of QLabel::setText, whose callers through a QLabel pointer would leave the
    // tooltip stale until the next resize. text() stays the whole text.
    void setText(const QString &text);

    // True while the label is too narrow for its whole text.
    bool isElided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect textRect() const;
    void updateToolTip();
};

TARVO_WIDGETS_END

// The two-colour gradient panel behind most of the library's forms.
#pragma once

#include "framework/helpers/storedcolor.h"

#include <QWidget>

namespace qbn {

enum TGradientStyle {
    gsHorizontal1, gsHorizontal2, gsHorizontal3, gsVertical1, gsVertical2, gsVertical3,
    gsElliptic1, gsElliptic2, gsElliptic3, gsRectangle, gsDiamond1, gsDiamond2, gsTopLeft, gsTopRight
};

class GradientPanel : public QWidget
{
    Q_OBJECT

public:
    using TColor = StoredColor::TColor;

    explicit GradientPanel(QWidget *parent = nullptr);

    TColor colorFrom() const { return m_from; }
    TColor colorTo() const { return m_to; }
    TGradientStyle gradientStyle() const { return m_style; }
    void setColors(TColor from, TColor to);
    void setGradientStyle(TGradientStyle style);

    // Keeps the panel `margin` pixels inside its parent's client area, through every resize,
    // and behind the parent's other controls.
    void followParent(int margin);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitParent();

    TColor m_from = 0xFFFFFF;
    TColor m_to = 0xC0C0C0;
    TGradientStyle m_style = gsHorizontal1;
    int m_margin = -1;
};

// Adds the gradient panel AbGradient1 to a form, `margin` pixels inside its client area through
// every resize.
GradientPanel *addGradientPanel(QWidget &form, int margin);

} // namespace qbn

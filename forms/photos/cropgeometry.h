// The arithmetic of the crop control: where the scaled picture sits, where the four crop lines
// are, how the mouse moves them and which part of the picture they cut out. No widgets.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <qnamespace.h>

namespace qbn {

class CropGeometry
{
public:
    // Bits of the lines the mouse is near or is dragging.
    enum Line : unsigned { LeftLine = 1, RightLine = 2, TopLine = 4, BottomLine = 8 };

    // Distances of the left, top, right and bottom line from the matching edge of the
    // thumbnail, in control pixels.
    struct Insets
    {
        int left = 20;
        int top = 20;
        int right = 20;
        int bottom = 20;
        friend bool operator==(const Insets &, const Insets &) = default;
    };

    // Positions of the four lines in control coordinates.
    struct Lines
    {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };

    static constexpr int HitDistance = 4;
    static constexpr int MinimumSide = 50;
    static constexpr int DefaultSide = 100;

    static const QString borderWidthError;
    static const QString toolWidthError;

    CropGeometry();

    // Where a picture of `picture` pixels is drawn in a control of `client` pixels: scaled down
    // to fit keeping its aspect ratio (never enlarged), `borderWidth` taken off each side when
    // `border` is on, at least 1 x 1, centred. An empty picture takes the client size.
    static QRect fitPicture(QSize picture, QSize client, bool border, int borderWidth);

    QSize clientSize() const { return m_client; }
    // Resizes the control (never below 50 x 50) and recomputes; true when the thumbnail's size
    // changed and it must be rebuilt.
    bool setClientSize(QSize size);

    QSize pictureSize() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isEmpty(); }
    // A new picture (an empty size: none): the layout and the scale recomputed, the lines reset.
    void setPictureSize(QSize size);

    bool border() const { return m_border; }
    void setBorder(bool on);
    int borderWidth() const { return m_borderWidth; }
    // Throws std::invalid_argument (borderWidthError) outside 3..10.
    void setBorderWidth(int width);
    int toolWidth() const { return m_toolWidth; }
    // Throws std::invalid_argument (toolWidthError) unless odd and within 1..5.
    void setToolWidth(int width);

    // Fits the picture again; true when the thumbnail's size changed and it must be rebuilt.
    bool recompute();
    // Puts the lines back: 2 x tool width from each edge with a picture, else 0.4 of the control.
    void resetToolRect();

    QRect thumbRect() const { return m_thumb; }
    // Thumbnail pixels per picture pixel, the mean of both directions; 0 without a picture.
    double scale() const { return m_scale; }
    Insets insets() const { return m_insets; }
    void setInsets(const Insets &insets) { m_insets = insets; }
    Lines lines() const;
    // Where the lines start and end: the border width with a border, else 0.
    int lineMargin() const { return m_border ? m_borderWidth : 0; }

    // The lines within HitDistance of `point`.
    unsigned hitTest(QPoint point) const;
    static Qt::CursorShape cursorFor(unsigned lines);

    // Mouse handling; each returns true when the lines moved and the control must repaint.
    bool mousePress(Qt::MouseButton button, QPoint point);
    bool mouseMove(QPoint point);
    bool mouseRelease();
    unsigned mouseIsOver() const { return m_over; }
    unsigned dragging() const { return m_dragging; }
    QPoint mark() const { return m_mark; }

    // The part of the picture between the lines, in picture pixels, within the picture; an
    // empty rectangle without a picture or when the lines leave nothing between them.
    QRect sourceRect() const;

private:
    void noPictureInsets();

    QSize m_client{DefaultSide, DefaultSide};
    QSize m_picture;
    QRect m_thumb;
    double m_scale = 0.0;
    Insets m_insets;
    bool m_border = false;
    int m_borderWidth = 3;
    int m_toolWidth = 1;
    unsigned m_over = 0;
    bool m_mouseDown = false;
    unsigned m_dragging = 0;
    QPoint m_mark;
};

} // namespace qbn

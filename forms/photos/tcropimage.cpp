/*
 * Paints a scaled picture with four crop lines and turns mouse events into line movements. The
 * layout, the hit test and the drag state live in m_geometry; the widget keeps the full picture,
 * its scaled copy and a press flag. A change of layout must be followed by rebuildThumbnail, or
 * the painted copy no longer matches the rectangle the lines are measured from. The cut-out is
 * taken from the full picture, not from the scaled copy.
 */
#include "forms/photos/tcropimage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <qdrawutil.h>

namespace qbn {

TCropImage::TCropImage(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // change when it hovers over a line.
    setMouseTracking(true);
    setMinimumSize(CropGeometry::MinimumSide, CropGeometry::MinimumSide);
    resize(CropGeometry::DefaultSide, CropGeometry::DefaultSide);
    m_geometry.setClientSize(size());
}

TCropImage::~TCropImage() = default;

double TCropImage::scale() const
{
    syncSize();
    return m_geometry.scale();
}

const CropGeometry &TCropImage::geometryModel() const
{
    syncSize();
    return m_geometry;
}

const QImage &TCropImage::thumbnail() const
{
    syncSize();
    return m_thumb;
}

// Const so that the getters can call it, which is why m_geometry and m_thumb are mutable. The copy
// is rebuilt only when its own size changes: a 40 x 30 picture without a border stays 40 x 30 when
// the control grows from 100 to 200 pixels, and only its position moves.
void TCropImage::syncSize() const
{
    if (m_geometry.clientSize() != size() && m_geometry.setClientSize(size()))
        rebuildThumbnail();
}

void TCropImage::setPicture(const QImage &picture)
{
    // The picture is kept opaque: what is cut out becomes a JPEG, which has no alpha.
    if (picture.isNull())
        m_picture = QImage();
    else if (picture.format() == QImage::Format_RGB32)
        m_picture = picture;
    else
        m_picture = picture.convertToFormat(QImage::Format_RGB32);
    // The size comes first: lines reset against an outdated layout would be rescaled by the next
    // sync and lose their starting distance.
    syncSize();
    m_geometry.setPictureSize(m_picture.size());
    rebuildThumbnail();
    update();
}

void TCropImage::setBorder(bool on)
{
    syncSize();
    m_geometry.setBorder(on);
    rebuildThumbnail();
    update();
}

void TCropImage::setBorderWidth(int width)
{
    syncSize();
    // A width out of range throws before the geometry changes, so the old layout and thumbnail
    // stay matched.
    m_geometry.setBorderWidth(width);
    rebuildThumbnail();
    update();
}

void TCropImage::setToolWidth(int width)
{
    // Lines already placed stay put; only the pen and the next reset use the new width.
    m_geometry.setToolWidth(width);
    update();
}

void TCropImage::setToolColor(const QColor &colour)
{
    if (colour == m_toolColor)
        return;
    m_toolColor = colour;
    update();
}

void TCropImage::setNoFlicker(bool on)
{
    if (on == m_noFlicker)
        return;
    m_noFlicker = on;
    update();
}

void TCropImage::ResetToolRect()
{
    syncSize();
    m_geometry.resetToolRect();
    update();
}

QImage TCropImage::GetRegion() const
{
    syncSize();
    // Example: 4000 x 3000 in a 353 x 345 control with border 3 gives a 347 x 258 thumbnail and a
    // scale of 0.086375. Insets of 6 then cut from x = 69 to 3948 and from y = 69 to 2918.
    const QRect source = m_geometry.sourceRect();
    if (source.isEmpty() || m_picture.isNull())
        return {};
    return m_picture.copy(source);
}

void TCropImage::rebuildThumbnail() const
{
    // The geometry has already settled the proportions, so the scaling below must hit this size
    // exactly.
    const QSize size = m_geometry.thumbRect().size();
    if (m_picture.isNull() || size.isEmpty()) {
        m_thumb = QImage();
        return;
    }
    // Scaled once per layout; painting and dragging only ever draw this copy.
    m_thumb = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TCropImage::paintEvent(QPaintEvent *)
{
    syncSize();
    if (m_geometry.recompute())
        rebuildThumbnail();
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    if (m_geometry.border()) {
        const int b = m_geometry.borderWidth();
        qDrawShadeRect(&p, rect(), palette(), false, 1);
        qDrawShadeRect(&p, rect().adjusted(b - 1, b - 1, 1 - b, 1 - b), palette(), true, 1);
    }
    if (!m_thumb.isNull())
        p.drawImage(m_geometry.thumbRect().topLeft(), m_thumb);

    // Flat caps end the lines at the margin; square ones would run half the pen width into the
    // border.
    p.setPen(QPen(m_toolColor, m_geometry.toolWidth(), Qt::SolidLine, Qt::FlatCap));
    const CropGeometry::Lines l = m_geometry.lines();
    const int b = m_geometry.lineMargin();
    p.drawLine(b, l.top, width() - b, l.top);
    p.drawLine(b, l.bottom, width() - b, l.bottom);
    p.drawLine(l.left, b, l.left, height() - b);
    p.drawLine(l.right, b, l.right, height() - b);
}

void TCropImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_geometry.setClientSize(size()))
        rebuildThumbnail();
}

void TCropImage::mousePressEvent(QMouseEvent *event)
{
    syncSize();
    const QPoint at = event->position().toPoint();
    // Where the press lands counts, even when no move reported it first.
    if (!m_pressed)
        m_geometry.mouseMove(at);
    m_pressed = true;
    // Drags the lines found by the last hit test, so it has to come after mouseMove. Near a corner
    // both bits are set, such as 1 | 4 for left and top, and both lines move.
    m_geometry.mousePress(event->button(), at);
}

void TCropImage::mouseMoveEvent(QMouseEvent *event)
{
    syncSize();
    const QPoint at = event->position().toPoint();
    if (m_geometry.mouseMove(at)) {
        linesMoved();
        return;
    }
    if (!m_pressed)
        setCursor(CropGeometry::cursorFor(m_geometry.mouseIsOver()));
}

void TCropImage::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // Must precede clicked(), so that a handler calling GetRegion sees the lines in order: in a
    // width of 347, insets left 300 and right 100 have crossed and become 247 and 47.
    m_geometry.mouseRelease();
    linesMoved();
    // A drag that ends inside the control counts as a click too, which is how the form's preview
    // follows the lines.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TCropImage::linesMoved()
{
    // repaint() draws at once for each move, while update() lets Qt merge several moves into one
    // paint.
    if (m_noFlicker)
        repaint();
    else
        update();
}

} // namespace qbn

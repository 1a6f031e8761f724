#include "forms/photos/cropgeometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

// Halves go to the even neighbour, as the control always rounded.
int roundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// a * b / c truncated, in integers: the fitted side without a floating quotient that could
// land a hair below a whole number.
int mulDiv(int a, int b, int c)
{
    return static_cast<int>(static_cast<qint64>(a) * b / c);
}

} // namespace

const QString CropGeometry::borderWidthError = u"Border width should have value between three and ten."_s;
const QString CropGeometry::toolWidthError = u"Crop tool width must have odd value between one and five."_s;

CropGeometry::CropGeometry() = default;

QRect CropGeometry::fitPicture(QSize picture, QSize client, bool border, int borderWidth)
{
    const int cw = client.width();
    const int ch = client.height();
    int w = cw;
    int h = ch;
    if (!picture.isEmpty()) {
        const int pw = picture.width();
        const int ph = picture.height();
        if (pw > cw || ph > ch) {
            if (pw > ph) {
                w = cw;
                h = mulDiv(cw, ph, pw);
                if (h > ch) {
                    h = ch;
                    w = mulDiv(ch, pw, ph);
                }
            } else {
                h = ch;
                w = mulDiv(ch, pw, ph);
                if (w > cw) {
                    w = cw;
                    h = mulDiv(cw, ph, pw);
                }
            }
        } else {
            w = pw;
            h = ph;
        }
    }
    if (border) {
        w -= 2 * borderWidth;
        h -= 2 * borderWidth;
    }
    // A very thin picture would otherwise get a thumbnail of no or negative height.
    w = std::max(w, 1);
    h = std::max(h, 1);
    return QRect((cw - w) / 2, (ch - h) / 2, w, h);
}

bool CropGeometry::setClientSize(QSize size)
{
    m_client = QSize(std::max(size.width(), MinimumSide), std::max(size.height(), MinimumSide));
    return recompute();
}

void CropGeometry::setPictureSize(QSize size)
{
    m_picture = size.isEmpty() ? QSize() : size;
    // Forget the old layout, so the scale is always the new picture's, even when it happens
    // to fit into the same thumbnail size as the last one.
    m_thumb = QRect();
    m_scale = 0.0;
    recompute();
    resetToolRect();
}

void CropGeometry::setBorder(bool on)
{
    m_border = on;
    recompute();
}

void CropGeometry::setBorderWidth(int width)
{
    if (width < 3 || width > 10)
        throw std::invalid_argument(borderWidthError.toStdString());
    m_borderWidth = width;
    recompute();
}

void CropGeometry::setToolWidth(int width)
{
    if (width < 1 || width > 5 || width % 2 == 0)
        throw std::invalid_argument(toolWidthError.toStdString());
    m_toolWidth = width;
}

bool CropGeometry::recompute()
{
    const QRect fitted = fitPicture(m_picture, m_client, m_border, m_borderWidth);
    const bool resized = fitted.size() != m_thumb.size();
    m_thumb = fitted;
    if (resized) {
        if (!hasPicture()) {
            m_scale = 0.0;
        } else {
            const double scale = (double(fitted.width()) / m_picture.width()
                                  + double(fitted.height()) / m_picture.height())
                                 / 2.0;
            const double old = m_scale;
            m_scale = scale;
            if (old != 0.0) {
                m_insets.left = roundEven(m_insets.left * scale / old);
                m_insets.top = roundEven(m_insets.top * scale / old);
                m_insets.right = roundEven(m_insets.right * scale / old);
                m_insets.bottom = roundEven(m_insets.bottom * scale / old);
            } else {
                resetToolRect();
            }
        }
    }
    if (!hasPicture())
        noPictureInsets();
    return resized;
}

void CropGeometry::noPictureInsets()
{
    m_insets.left = m_insets.right = roundEven(0.4 * m_client.width());
    m_insets.top = m_insets.bottom = roundEven(0.4 * m_client.height());
}

void CropGeometry::resetToolRect()
{
    if (!hasPicture()) {
        noPictureInsets();
        return;
    }
    const int d = 2 * m_toolWidth;
    m_insets = {d, d, d, d};
}

CropGeometry::Lines CropGeometry::lines() const
{
    Lines l;
    l.left = m_thumb.left() + m_insets.left;
    l.right = m_thumb.left() + m_thumb.width() - m_insets.right;
    l.top = m_thumb.top() + m_insets.top;
    l.bottom = m_thumb.top() + m_thumb.height() - m_insets.bottom;
    return l;
}

unsigned CropGeometry::hitTest(QPoint point) const
{
    const Lines l = lines();
    unsigned bits = 0;
    if (std::abs(point.x() - l.left) < HitDistance)
        bits |= LeftLine;
    if (std::abs(point.x() - l.right) < HitDistance)
        bits |= RightLine;
    if (std::abs(point.y() - l.top) < HitDistance)
        bits |= TopLine;
    if (std::abs(point.y() - l.bottom) < HitDistance)
        bits |= BottomLine;
    return bits;
}

Qt::CursorShape CropGeometry::cursorFor(unsigned lines)
{
    switch (lines) {
    case LeftLine:
    case RightLine:
        return Qt::SizeHorCursor;
    case TopLine:
    case BottomLine:
        return Qt::SizeVerCursor;
    case LeftLine | TopLine:
    case RightLine | BottomLine:
        return Qt::SizeFDiagCursor;
    case RightLine | TopLine:
    case LeftLine | BottomLine:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool CropGeometry::mousePress(Qt::MouseButton button, QPoint point)
{
    m_mouseDown = true;
    if (button == Qt::LeftButton && m_over != 0 && m_scale > 0.0) {
        m_dragging = m_over;
        m_mark = point;
    }
    return false;
}

bool CropGeometry::mouseMove(QPoint point)
{
    if (!m_mouseDown) {
        m_over = hitTest(point);
        return false;
    }
    if (m_dragging == 0)
        return false;
    if (m_dragging & LeftLine)
        m_insets.left = point.x() - m_thumb.left();
    if (m_dragging & RightLine)
        m_insets.right = m_thumb.left() + m_thumb.width() - point.x();
    if (m_dragging & TopLine)
        m_insets.top = point.y() - m_thumb.top();
    if (m_dragging & BottomLine)
        m_insets.bottom = m_thumb.top() + m_thumb.height() - point.y();
    return true;
}

bool CropGeometry::mouseRelease()
{
    m_mouseDown = false;
    m_dragging = 0;
    const Insets old = m_insets;
    const int w = m_thumb.width();
    const int h = m_thumb.height();
    // Lines dragged past each other swap roles, so the left line is the left one again.
    if (old.left + old.right > w) {
        m_insets.left = w - old.right;
        m_insets.right = w - old.left;
    }
    if (old.top + old.bottom > h) {
        m_insets.top = h - old.bottom;
        m_insets.bottom = h - old.top;
    }
    m_insets.left = std::max(m_insets.left, 0);
    m_insets.top = std::max(m_insets.top, 0);
    m_insets.right = std::max(m_insets.right, 0);
    m_insets.bottom = std::max(m_insets.bottom, 0);
    return true;
}

QRect CropGeometry::sourceRect() const
{
    if (m_scale <= 0.0 || !hasPicture())
        return {};
    const int w = m_thumb.width();
    const int h = m_thumb.height();
    // The mean scale maps the far lines past the picture's edge in one direction and short of it
    // in the other when the two were scaled differently. A line on (or dragged past) the
    // thumbnail's edge stands for the picture's edge, so no row or column is lost there; the
    // cut-out never reaches outside the picture.
    const auto map = [this](int thumbPoint, int pictureSide) {
        return std::clamp(roundEven(thumbPoint / m_scale), 0, pictureSide);
    };
    const int pw = m_picture.width();
    const int ph = m_picture.height();
    const int left = m_insets.left <= 0 ? 0 : map(m_insets.left, pw);
    const int right = m_insets.right <= 0 ? pw : map(w - m_insets.right, pw);
    const int top = m_insets.top <= 0 ? 0 : map(m_insets.top, ph);
    const int bottom = m_insets.bottom <= 0 ? ph : map(h - m_insets.bottom, ph);
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

} // namespace qbn

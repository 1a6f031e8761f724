/*
 * Holds the preview's state as plain values that its callers read back. Positions and the page are
 * written unchecked and then pulled into range by clamp(), using the limits last given to
 * setLimits; until that is called they stay at 0, 0 and page 1. Zoom works apart from this:
 * scaleFor works out the fitting modes afresh from the sizes passed in.
 */
#include "framework/report/reportpreviewcontrol.h"

#include <algorithm>

TARVO_REPORT_BEGIN

void ReportPreviewControl::Sets(quint8 styl)
{
    if (styl == 0)
        m_buttons = AllButtons;
    else if (styl == 1)
        m_buttons = AllButtons & ~PreviewButtons(PreviewButton::Print);
}

void ReportPreviewControl::Zoom(bool stat)
{
    m_zoomMode = stat ? ZoomMode::PageWidth : ZoomMode::Default;
    // Fitting to the width leaves m_zoom as it was, since scaleFor replaces it for a page with a
    // real size.
    if (!stat)
        m_zoom = 1.0;
}

void ReportPreviewControl::zoomIn(qreal shown)
{
    m_zoomMode = ZoomMode::Default;
    // A shown scale of 0.9 becomes 1.125, while 3.5 would give 4.375 and stops at 4.
    m_zoom = std::clamp(shown * ZoomStep, MinZoom, MaxZoom);
}

void ReportPreviewControl::zoomOut(qreal shown)
{
    m_zoomMode = ZoomMode::Default;
    m_zoom = std::clamp(shown / ZoomStep, MinZoom, MaxZoom);
}

qreal ReportPreviewControl::scaleFor(QSizeF page, QSizeF view) const
{
    qreal scale = m_zoom;
    if (m_zoomMode != ZoomMode::Default && page.width() > 0 && page.height() > 0) {
        // A page of 800 by 1000 in a view of 1000 by 600 gives 1.25 by width, but 0.6 as a whole
        // page.
        scale = view.width() / page.width();
        if (m_zoomMode == ZoomMode::WholePage)
            scale = std::min(scale, view.height() / page.height());
    }
    return std::max<qreal>(0.1, scale);
}

void ReportPreviewControl::setLimits(int maxVertical, int maxHorizontal, int viewWidth, int pageCount)
{
    m_maxVertical = std::max(0, maxVertical);
    m_maxHorizontal = std::max(0, maxHorizontal);
    m_viewWidth = std::max(0, viewWidth);
    // The lower bound of 1 keeps the page range valid, as std::clamp needs its low end not above
    // its high end.
    m_pageCount = std::max(1, pageCount);
    clamp();
}

void ReportPreviewControl::setPosition(int vertical, int horizontal)
{
    m_vertical = vertical;
    m_horizontal = horizontal;
    clamp();
}

void ReportPreviewControl::setPage(int page)
{
    m_page = page;
    clamp();
}

void ReportPreviewControl::PreviewKeyHandler(int key, Qt::KeyboardModifiers shift)
{
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_PageUp:
        if (!ctrl)
            m_vertical -= PageStep;
        break;
    case Qt::Key_PageDown:
        if (!ctrl)
            m_vertical += PageStep;
        break;
    case Qt::Key_Up:
        m_vertical -= LineStep;
        break;
    case Qt::Key_Down:
        m_vertical += LineStep;
        break;
    case Qt::Key_Left:
        m_horizontal -= LineStep;
        break;
    case Qt::Key_Right:
        m_horizontal += LineStep;
        break;
    case Qt::Key_Home:
        if (ctrl)
            m_page = 1;
        else
            m_horizontal = 0;
        break;
    case Qt::Key_End:
        if (ctrl)
            m_page = m_pageCount;
        else
            m_horizontal = m_viewWidth;
        break;
    default:
        break;
    }
    // Steps may overshoot: Page Up from 100 gives -200, which becomes 0 here.
    clamp();
}

void ReportPreviewControl::clamp()
{
    m_vertical = std::clamp(m_vertical, 0, m_maxVertical);
    m_horizontal = std::clamp(m_horizontal, 0, m_maxHorizontal);
    m_page = std::clamp(m_page, 1, m_pageCount);
}

TARVO_REPORT_END

// What a report preview offers and where it stands, apart from any widget: the toolbar's button
// set, the zoom, the scroll positions and the current page, moved by the keyboard. The preview
// window only mirrors this state onto its scroll bars and actions.
#pragma once

#include "framework/report/reportnamespace.h"

#include <QFlags>
#include <QSizeF>
#include <Qt>
#include <QtGlobal>

TARVO_REPORT_BEGIN

enum class PreviewButton : unsigned {
    Print = 0x01,
    Export = 0x02,
    Zoom = 0x04,
    Find = 0x08,
    PageSetup = 0x10,
    Tools = 0x20,
    Navigator = 0x40,
    QuickExport = 0x80,
};
Q_DECLARE_FLAGS(PreviewButtons, PreviewButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PreviewButtons)

class ReportPreviewControl
{
public:
    enum class ZoomMode { Default, PageWidth, WholePage };

    static constexpr PreviewButtons AllButtons = PreviewButtons(0xFF);
    static constexpr int PageStep = 300;
    static constexpr int LineStep = 8;
    static constexpr qreal MinZoom = 0.25;
    static constexpr qreal MaxZoom = 4.0;
    static constexpr qreal ZoomStep = 1.25;

    PreviewButtons buttons() const { return m_buttons; }
    // 0: every button; 1: every button but print; any other value changes nothing.
    void Sets(quint8 styl);

    // false: the default mode at 100 %; true: the page fills the view's width.
    void Zoom(bool stat);
    // The whole page in the view.
    void zoomWholePage() { m_zoomMode = ZoomMode::WholePage; }
    // One step larger or smaller from the scale shown now (`shown`, what scaleFor gave), kept
    // within MinZoom..MaxZoom; the mode becomes the default one at that zoom.
    void zoomIn(qreal shown);
    void zoomOut(qreal shown);
    ZoomMode zoomMode() const { return m_zoomMode; }
    qreal zoom() const { return m_zoom; }
    // The scale a page of `page` size is shown at in a view of `view` size (the room for the
    // page, gaps taken off): the zoom, or what fits the mode. Never below 0.1.
    qreal scaleFor(QSizeF page, QSizeF view) const;

    // The scroll ranges (0..max), the width of one view and the page count; positions and the
    // page are pulled back inside them.
    void setLimits(int maxVertical, int maxHorizontal, int viewWidth, int pageCount);
    void setPosition(int vertical, int horizontal);
    // Pages count from 1.
    void setPage(int page);

    int vertical() const { return m_vertical; }
    int horizontal() const { return m_horizontal; }
    int page() const { return m_page; }

    // Moves the view for a key (a Qt::Key) with the held modifiers. The key is left for others
    // too: this never consumes it.
    void PreviewKeyHandler(int key, Qt::KeyboardModifiers shift);

private:
    void clamp();

    PreviewButtons m_buttons = AllButtons;
    ZoomMode m_zoomMode = ZoomMode::Default;
    qreal m_zoom = 1.0;
    int m_maxVertical = 0;
    int m_maxHorizontal = 0;
    int m_viewWidth = 0;
    int m_pageCount = 1;
    int m_vertical = 0;
    int m_horizontal = 0;
    int m_page = 1;
};

TARVO_REPORT_END

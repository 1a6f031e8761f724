/*
 * Turns house markup into a Qt rich-text document, sizes the label to it, paints it and finds the
 * link under the mouse. A new text or picture list goes through rebuild(), which refills the
 * document and ends in relayout(); a change of font, wrap width or sizing mode needs relayout()
 * alone. Painting and hit-testing share the document's own coordinates, so its origin must stay at
 * the label's top left corner.
 */
#include "framework/widgets/htmllabel.h"

#include "framework/helpers/housemarkup.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

TARVO_WIDGETS_BEGIN

namespace {
QString imageUrl(int index)
{
    return QStringLiteral("htmllabelidx:%1").arg(index);
}
} // namespace

HtmlLabel::HtmlLabel(QWidget *parent) : QWidget(parent)
{
    m_document.setDocumentMargin(0);
    m_document.setDefaultFont(font());
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not appear on plain hovering.
    setMouseTracking(true);
}

void HtmlLabel::setHTMLText(const QString &markup)
{
    // Laying rich text out again is the costly part of a refresh: only a new text does it.
    if (markup == m_markup && !m_markup.isNull())
        return;
    m_markup = markup;
    rebuild();
}

void HtmlLabel::setAutoSizing(bool on)
{
    m_autoSizing = on;
    relayout();
}

void HtmlLabel::setWrapWidth(int width)
{
    m_wrapWidth = std::max(0, width);
    relayout();
}

void HtmlLabel::setImages(const QList<QPixmap> &images)
{
    m_images = images;
    rebuild();
}

void HtmlLabel::rebuild()
{
    for (int i = 0; i < m_images.size(); ++i)
        m_document.addResource(QTextDocument::ImageResource, QUrl(imageUrl(i)), m_images.at(i));
    const int count = int(m_images.size());
    // With two pictures, indexes 0 and 1 give the names registered above; index 2 gives an empty
    // name.
    m_document.setHtml(HouseMarkup::toQtRichText(m_markup, [count](int index) {
        return index >= 0 && index < count ? imageUrl(index) : QString();
    }));
    relayout();
}

QSize HtmlLabel::sizeHint() const
{
    if (!m_autoSizing)
        return size();
    return QSize(int(std::ceil(m_document.idealWidth())), int(std::ceil(m_document.size().height())));
}

void HtmlLabel::relayout()
{
    if (m_autoSizing) {
        // The old wrap is lifted first, so idealWidth() measures the unwrapped text. With a wrap
        // width of 300, a 450 wide text is then wrapped at 300 and a 200 wide one keeps its
        // natural width.
        m_document.setTextWidth(-1);
        if (m_wrapWidth > 0 && m_document.idealWidth() > m_wrapWidth)
            m_document.setTextWidth(m_wrapWidth);
        resize(sizeHint());
    } else {
        m_document.setTextWidth(width());
    }
    update();
}

void HtmlLabel::resizeEvent(QResizeEvent *)
{
    // The guard keeps the resize() made by relayout() from replacing the wrap chosen there.
    if (!m_autoSizing)
        m_document.setTextWidth(width());
}

QString HtmlLabel::anchorAt(QPoint pos) const
{
    return m_document.documentLayout()->anchorAt(QPointF(pos));
}

void HtmlLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout draws uncoloured text with the Text role, while a label's colour is
    // WindowText.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_document.documentLayout()->draw(&painter, context);
}

void HtmlLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (anchorAt(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void HtmlLabel::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button forgets the link, so the left release that follows reports no click.
    m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QWidget::mousePressEvent(event);
}

void HtmlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is press and release on the same link; the handler may close the window.
    const QString pressed = std::exchange(m_pressedAnchor, QString());
    if (event->button() == Qt::LeftButton && !pressed.isEmpty()
        && anchorAt(event->position().toPoint()) == pressed) {
        Q_EMIT anchorClick(pressed);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void HtmlLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        relayout();
    }
}

TARVO_WIDGETS_END

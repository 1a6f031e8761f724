/*
 * Renders house markup through a QTextDocument and keeps the widget as large as the laid-out text.
 * New text and font changes both end in relayout(), which sizes the widget that paintEvent() then
 * draws the document into.
 */
#include "forms/shell/htmllabel.h"

#include "framework/helpers/housemarkup.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace qbn {

namespace {
// The key under which a picture is registered and then looked up, so both uses must build it here.
QString imageUrl(int index)
{
    return QStringLiteral("qbnidx:%1").arg(index);
}
} // namespace

HtmlLabel::HtmlLabel(QWidget *parent) : QWidget(parent)
{
    m_document.setDocumentMargin(0);
    m_document.setDefaultFont(font());
}

void HtmlLabel::setHTMLText(const QString &markup)
{
    m_markup = markup;
    for (int i = 0; i < m_images.size(); ++i)
        m_document.addResource(QTextDocument::ImageResource, QUrl(imageUrl(i)), m_images.at(i));
    const int count = int(m_images.size());
    m_document.setHtml(HouseMarkup::toQtRichText(markup, [count](int index) {
        // With three pictures, indexes 0 to 2 resolve and idx:3 gets an empty address.
        return index >= 0 && index < count ? imageUrl(index) : QString();
    }));
    relayout();
}

QSize HtmlLabel::sizeHint() const
{
    // Rounded up so that a fractional width such as 80.2 gets 81 pixels and is not clipped.
    return QSize(int(std::ceil(m_document.idealWidth())), int(std::ceil(m_document.size().height())));
}

void HtmlLabel::relayout()
{
    m_document.setTextWidth(-1);
    resize(sizeHint());
    update();
}

void HtmlLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document draws with the Text role, while a label's colour is WindowText.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    m_document.documentLayout()->draw(&painter, context);
}

void HtmlLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The document does not follow the widget's font by itself.
        m_document.setDefaultFont(font());
        relayout();
    }
}

} // namespace qbn

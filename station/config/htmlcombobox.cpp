/*
 * Draws a drop-down whose items are rich text, in the open list and in the closed box. Adding an
 * item stores its plain text as the item text and its markup under MarkupRole; the delegate draws
 * the list from that role, and paintEvent draws the closed box from it. Measuring and painting lay
 * the markup out through the same helper, so the measured widths match what is drawn.
 */
#include "station/config/htmlcombobox.h"

#include "framework/dialogs/htmlitemdelegate.h"
#include "framework/helpers/housemarkup.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextDocument>

#include <cmath>

namespace {

void prepare(QTextDocument &doc, const QFont &font, const QString &markup)
{
    // The document's own margin would otherwise add to the measured width and shift the drawn
    // text.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    doc.setHtml(HouseMarkup::toQtRichText(markup));
}

} // namespace

HtmlComboBox::HtmlComboBox(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new HtmlItemDelegate(this, MarkupRole));
}

void HtmlComboBox::addHtmlItem(const QString &markup)
{
    addItem(HouseMarkup::plainText(markup));
    setItemData(count() - 1, markup, MarkupRole);
    // The list may be wider than the closed box, so no item is cut there.
    QTextDocument doc;
    prepare(doc, font(), markup);
    // Only grows: items 100 and then 80 wide leave the list at least 116 wide.
    m_widestItem = qMax(m_widestItem, int(doc.idealWidth()) + 16);
    view()->setMinimumWidth(m_widestItem);
}

int HtmlComboBox::itemMarkupWidth(int index) const
{
    const QString markup = itemData(index, MarkupRole).toString();
    if (markup.isEmpty())
        return 0;
    QTextDocument doc;
    prepare(doc, font(), markup);
    return int(std::ceil(doc.idealWidth()));
}

QRect HtmlComboBox::markupField() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

int HtmlComboBox::markupRoom() const
{
    return markupField().width() - 2 * MarkupInset;
}

void HtmlComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Without this the style would draw the plain text underneath the markup.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);

    const QString markup = currentData(MarkupRole).toString();
    if (markup.isEmpty())
        return;
    const QRect field = markupField();
    QTextDocument doc;
    prepare(doc, font(), markup);
    // Centred vertically: a 14-high text in a 20-high field starts 3 down. The clip below is in
    // these shifted coordinates, so it starts at 0; the document has no set width, so a long item
    // is cut, not wrapped.
    painter.translate(field.left() + MarkupInset, field.top() + (field.height() - doc.size().height()) / 2);
    painter.setClipRect(QRect(0, 0, markupRoom(), field.height()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                             QPalette::ButtonText));
    doc.documentLayout()->draw(&painter, context);
}

/*
 * Draws a cell in two passes: the style paints the cell without its text, then a text document
 * made from the markup is drawn into the rectangle the style keeps for text. Painting and size
 * hint share one document setup, so the measured size matches what is drawn.
 */
#include "framework/dialogs/htmlitemdelegate.h"

#include "framework/helpers/housemarkup.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

HtmlItemDelegate::HtmlItemDelegate(QObject *parent, int markupRole) : QStyledItemDelegate(parent), m_role(markupRole)
{
}

void HtmlItemDelegate::prepare(QTextDocument &doc, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    doc.setDocumentMargin(0);
    doc.setDefaultFont(option.font);
    doc.setHtml(HouseMarkup::toQtRichText(index.data(m_role).toString()));
}

void HtmlItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With the text left in, the style would draw it underneath the markup.
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    QTextDocument doc;
    prepare(doc, option, index);
    painter->save();
    // Centres the document vertically: 14 pixels of text in a 20 pixel rectangle start 3 pixels
    // down.
    painter->translate(textRect.left(), textRect.top() + (textRect.height() - doc.size().height()) / 2);
    // The clip follows the translation, so it is given relative to the text rectangle's corner.
    painter->setClipRect(QRect(0, 0, textRect.width(), textRect.height()));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = opt.palette;
    if (opt.state & QStyle::State_Selected)
        ctx.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
    doc.documentLayout()->draw(painter, ctx);
    painter->restore();
}

QSize HtmlItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    QTextDocument doc;
    prepare(doc, option, index);
    // The larger value wins in each direction, so neither the style's own needs nor the unwrapped
    // markup is cut short.
    return QSize(qMax(base.width(), int(doc.idealWidth()) + 4), qMax(base.height(), int(doc.size().height()) + 2));
}

/*
 * Draws list rows written in house markup by giving the list a delegate that turns the row's text
 * into a QTextDocument. Painting and measuring go through the same layout step, so both work from
 * the same font and margin. Hot tracking relies on Qt's mouse tracking flag, with no state of its
 * own.
 */
#include "forms/dialogs/htmllistbox.h"

#include "framework/helpers/housemarkup.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>

namespace qbn {

namespace {
class MarkupDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        // Fills in the row's text, font and palette from the model; layout reads the text and font
        // from opt.
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(opt.rect, selected ? opt.palette.highlight() : opt.palette.base());
        QTextDocument doc;
        layout(doc, opt);
        QAbstractTextDocumentLayout::PaintContext context;
        // This is the colour for text that the markup gives none; colours set in the markup stay,
        // on a selected row too.
        context.palette.setColor(QPalette::Text,
                                 selected ? opt.palette.highlightedText().color() : opt.palette.text().color());
        painter->translate(opt.rect.topLeft() + QPoint(2, 1));
        painter->setClipRect(QRect(QPoint(0, 0), opt.rect.size()));
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QTextDocument doc;
        layout(doc, opt);
        // The extra 4 and 2 pixels are the offset of 2 across and 1 down used in paint, counted on
        // both sides.
        return QSize(int(doc.idealWidth()) + 4, int(doc.size().height()) + 2);
    }

private:
    static void layout(QTextDocument &doc, const QStyleOptionViewItem &opt)
    {
        doc.setDocumentMargin(0);
        doc.setDefaultFont(opt.font);
        doc.setHtml(HouseMarkup::toQtRichText(opt.text));
    }
};
} // namespace

HtmlListBox::HtmlListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new MarkupDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        // Without mouse tracking Qt still reports entered rows while a button is held down, and
        // those must not move the current row.
        if (hasMouseTracking())
            setCurrentItem(item);
    });
}

void HtmlListBox::setHotTracking(bool on)
{
    setMouseTracking(on);
}

} // namespace qbn

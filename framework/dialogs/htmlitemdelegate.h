// Draws item-view cells whose text is house markup: check box and selection as the style does, then the markup.
#pragma once

#include <QStyledItemDelegate>

class QTextDocument;

class HtmlItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // markupRole: the model role that holds the markup.
    explicit HtmlItemDelegate(QObject *parent = nullptr, int markupRole = Qt::DisplayRole);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void prepare(QTextDocument &doc, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    int m_role;
};

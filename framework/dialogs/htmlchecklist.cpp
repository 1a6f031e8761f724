/*
 * Builds a check list whose items carry their markup in a role of their own for the delegate to
 * draw, while the check state stays in the ordinary item data, read and set by row.
 */
#include "framework/dialogs/htmlchecklist.h"

#include "framework/dialogs/htmlitemdelegate.h"
#include "framework/helpers/housemarkup.h"

HtmlCheckList::HtmlCheckList(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new HtmlItemDelegate(this, MarkupRole));
}

void HtmlCheckList::addHtmlItem(const QString &markup, bool checked)
{
    // Passing the list as parent appends the item and gives the list ownership.
    auto *item = new QListWidgetItem(HouseMarkup::plainText(markup), this);
    item->setData(MarkupRole, markup);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool HtmlCheckList::isChecked(int index) const
{
    // A row outside the list gives null and reads as unchecked.
    const QListWidgetItem *it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void HtmlCheckList::setChecked(int index, bool checked)
{
    if (QListWidgetItem *it = item(index))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString HtmlCheckList::itemMarkup(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->data(MarkupRole).toString() : QString();
}

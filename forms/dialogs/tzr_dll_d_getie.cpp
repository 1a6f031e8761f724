/*
 * Lets the user pick an address from a table of browser windows or type one. The address and page
 * name that count as the answer live in m_list: a click on a row and each change of the edit are
 * reported to it, and heldAddress() and heldPageName() read it back. setup() replaces the list,
 * fills the table from it and brings the edit in line with the current row.
 */
#include "forms/dialogs/tzr_dll_d_getie.h"

#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

namespace qbn {

// The list starts engaged but empty because the handlers and getters dereference it without a
// check, and they can run before setup().
TZR_DLL_D_GETIE::TZR_DLL_D_GETIE(QWidget *parent) : TagDialog(parent), m_list(std::in_place, QList<BrowserWindow>())
{
    setObjectName(QStringLiteral("ZR_DLL_D_GETIE"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    setClientSize(810, 335);
    AbGradient1 = addGradientPanel(*this, 2);

    sg1 = new QTableWidget(0, 2, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setGeometry(8, 8, 794, 240);
    sg1->setHorizontalHeaderLabels({QStringLiteral("Adres URL"), QStringLiteral("Nazwa strony")});
    sg1->verticalHeader()->hide();
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setSelectionMode(QAbstractItemView::SingleSelection);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->installEventFilter(this);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 256, 794, 24);

    XiButton1 = addButton(this, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(8, 292, 120, 34));
    XiButton2 = addButton(this, QStringLiteral("XiButton2"), QStringLiteral("Anuluj"), QRect(136, 292, 120, 34));

    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) { m_list->addressEdited(text); });
    connect(sg1, &QTableWidget::cellClicked, this, [this](int row, int) {
        // QLineEdit emits textChanged only when the text really changes, so for equal text the
        // list has to be told directly.
        const QString address = m_list->selectRow(row);
        // The edit may already show this address; the held page name follows the row all the same.
        if (Edit1->text() == address)
            m_list->addressEdited(address);
        else
            Edit1->setText(address);
    });
    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZR_DLL_D_GETIE::setup(const QString &caption, const QList<BrowserWindow> &windows)
{
    setWindowTitle(caption);
    SetGradientStyle(*AbGradient1, 0);
    m_list.emplace(windows);
    // Bound after emplace(), which destroys the former list; a reference taken earlier would
    // dangle.
    const QList<BrowserWindow> &rows = m_list->rows();
    sg1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        sg1->setItem(r, 0, new QTableWidgetItem(rows.at(r).address));
        sg1->setItem(r, 1, new QTableWidgetItem(rows.at(r).pageName));
    }
    // A negative current row means there is nothing to select in the table.
    if (m_list->currentRow() >= 0)
        sg1->selectRow(m_list->currentRow());
    const QString address = m_list->selectRow(m_list->currentRow());
    Edit1->setText(address);
    // Needed when setText() changes nothing, such as an empty address in an empty edit, for then
    // no signal reaches the list.
    m_list->addressEdited(address);
    fitColumns();
    centerWhenShown();
}

QString TZR_DLL_D_GETIE::heldAddress() const
{
    // The tag is not looked at, so the held address can be read after a cancel too; the caller has
    // to check how the window closed.
    return m_list->heldAddress();
}

QString TZR_DLL_D_GETIE::heldPageName() const
{
    return m_list->heldPageName();
}

void TZR_DLL_D_GETIE::fitColumns()
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Both columns share what the scroll bar and 8 spare pixels leave: 794 wide with a 16 pixel
    // bar gives 385 each.
    const int column = (sg1->width() - scrollBar - 8) / 2;
    sg1->setColumnWidth(0, column);
    sg1->setColumnWidth(1, column);
}

bool TZR_DLL_D_GETIE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sg1 && event->type() == QEvent::Resize)
        fitColumns();
    // The resize is only observed; the event still goes on to the table.
    return TagDialog::eventFilter(watched, event);
}

} // namespace qbn

/*
 * Lets the user pick a month from a list with a single click, which stores the row and closes the
 * form.
 */
#include "forms/dialogs/tzr_dll_d_mc.h"

#include "forms/dialogs/htmllistbox.h"
#include "forms/shell/zr_dll_tools.h"

namespace qbn {

TZR_DLL_D_MC::TZR_DLL_D_MC(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_MC"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    setWindowTitle(QStringLiteral("Mc"));
    resize(125, 205);
    HTMListBox1 = new HtmlListBox(this);
    HTMListBox1->setObjectName(QStringLiteral("HTMListBox1"));
    HTMListBox1->setGeometry(2, 2, 121, 201);
    HTMListBox1->setHotTracking(true);
    connect(HTMListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The row is stored before the form closes, so month() is ready for the caller; the first
        // row gives 0.
        mc = quint16(HTMListBox1->row(item));
        closeWithTag(TagOk);
    });
}

void TZR_DLL_D_MC::setup(quint16 defaultMonth)
{
    FormAtCursor(*this);
    FillMonthList(*HTMListBox1);
    // Closing the form without a click therefore answers with the default.
    mc = defaultMonth;
}

} // namespace qbn

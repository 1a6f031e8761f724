/*
 * Builds a prompt with one line edit, which Enter accepts and Escape or the button cancels.
 * setup() gives the window its title and place, closing leaves a tag behind, and code() reads the
 * edit by that tag, so its answer counts once the window has closed.
 */
#include "forms/dialogs/tzr_dll_d_bar.h"

#include "forms/dialogs/formpictures.h"
#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>
#include <QLineEdit>

namespace qbn {

TZR_DLL_D_BAR::TZR_DLL_D_BAR(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_BAR"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(300, 96);
    AbGradient1 = addGradientPanel(*this, 2);
    SetGradientStyle(*AbGradient1, 0);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 10, 64, 40);
    Image1->setPixmap(FormPictures::barCode());

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(82, 18, 208, 24);

    XiButton2 = new TXiButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setCaption(QStringLiteral("Anuluj [Esc]"));
    XiButton2->setGeometry(82, 56, 208, 30);

    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    setEnterAction([this] { closeWithTag(TagOk); });
    setEscapeAction([this] { closeWithTag(TagCancel); });
}

void TZR_DLL_D_BAR::setup(const QString &caption)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Kod") : caption);
    FormAtCursor(*this);
}

QString TZR_DLL_D_BAR::code() const
{
    // The tag decides, not the text: "123" typed and then cancelled gives "". An accepted empty
    // edit gives "" too, so the result alone does not tell the two apart.
    return Tag == TagOk ? Edit1->text() : QString();
}

void TZR_DLL_D_BAR::activated(bool first)
{
    if (first)
        Edit1->setFocus();
}

} // namespace qbn

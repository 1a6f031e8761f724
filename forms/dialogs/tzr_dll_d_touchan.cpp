/*
 * Takes a line of text through an on-screen keyboard or a real one. The keyboard widget is tied to
 * the edit once, in the constructor, and the edit holds the only copy of the text. text() returns
 * that copy without asking Tag, so whatever must not be answered has to be removed from the edit
 * before the form closes.
 */
#include "forms/dialogs/tzr_dll_d_touchan.h"

#include "forms/dialogs/touchkeyboard.h"
#include "forms/shell/gradientpanel.h"
#include "framework/widgets/passwordcharstyle.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLineEdit>

namespace qbn {

TZR_DLL_D_TOUCHAN::TZR_DLL_D_TOUCHAN(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_TOUCHAN"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(713, 388);
    AbGradient1 = addGradientPanel(*this, 2);
    AbGradient1->setColors(0x80FFFF, 0x00D2D2);
    AbGradient1->setGradientStyle(gsHorizontal1);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 8, 697, 40);
    QFont big = Edit1->font();
    big.setPointSize(18);
    Edit1->setFont(big);

    AdvSmoothTouchKeyBoard1 = new TouchKeyboard(this);
    AdvSmoothTouchKeyBoard1->setObjectName(QStringLiteral("AdvSmoothTouchKeyBoard1"));
    AdvSmoothTouchKeyBoard1->setGeometry(8, 56, 697, 257);
    // The edit has to exist by now, as the keyboard is given its pointer.
    AdvSmoothTouchKeyBoard1->setTarget(Edit1);

    XiButton1 = new TXiButton(this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setCaption(QStringLiteral("OK"));
    XiButton1->setGeometry(8, 321, 273, 59);
    XiButton2 = new TXiButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setCaption(QStringLiteral("Anuluj"));
    XiButton2->setGeometry(519, 321, 186, 59);

    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    connect(XiButton2, &TXiButton::clicked, this, [this] {
        // Emptying comes before closing, because text() would otherwise return the typed
        // characters after "Anuluj" too.
        Edit1->clear();
        closeWithTag(TagCancel);
    });
}

void TZR_DLL_D_TOUCHAN::setup(const QString &caption, bool passwordMode)
{
    // The mask changes what is displayed; text() still returns the real characters.
    if (passwordMode)
        PasswordCharStyle::apply(*Edit1, QLatin1Char('#'));
    setWindowTitle(caption);
    CentreOnScreen(*this);
}

QString TZR_DLL_D_TOUCHAN::text() const
{
    return Edit1->text();
}

void TZR_DLL_D_TOUCHAN::activated(bool first)
{
    // Later activations leave the focus where the user put it.
    if (first)
        Edit1->setFocus();
}

} // namespace qbn

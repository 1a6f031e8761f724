/*
 * Asks for an integer or a float and leaves parsing and limits to the value editor. setup() puts
 * the editor in one of the two modes and loads the start value and limits; OK closes the window
 * only if the editor reports no error, and the caller then reads the getter that matches the mode.
 */
#include "forms/dialogs/tzr_dll_d_getnum.h"

#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/tmultiedit.h"
#include "framework/widgets/txibutton.h"

#include <QLineEdit>

namespace qbn {

TZR_DLL_D_GetNum::TZR_DLL_D_GetNum(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_GetNum"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(239, 116);
    AbGradient1 = addGradientPanel(*this, 2);
    SetGradientStyle(*AbGradient1, 0);

    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->move(11, 10);

    MultiEdit1 = new TMultiEdit(this);
    MultiEdit1->setObjectName(QStringLiteral("MultiEdit1"));
    MultiEdit1->setGeometry(11, 44, 217, 20);

    XiButton1 = addButton(this, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(11, 76, 105, 30));
    XiButton2 = addButton(this, QStringLiteral("XiButton2"), QStringLiteral("Anuluj"), QRect(123, 76, 105, 30));
    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_D_GetNum::okClicked);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZR_DLL_D_GetNum::setup(const QString &caption, const QString &prompt, std::int32_t intValue, bool floatMode,
                             double floatValue, std::int32_t minimumValue, std::int32_t maximumValue)
{
    HTMLabel1->setHTMLText(prompt);
    setWindowTitle(caption);
    FormAtCursor(*this);
    first = intValue;
    minimum = minimumValue;
    maximum = maximumValue;
    // The mode is set before the value, and just the value of that mode is loaded; in float mode
    // intValue still ends up in first.
    if (floatMode) {
        MultiEdit1->setMeMode(meFloat);
        MultiEdit1->setvFloat(static_cast<float>(floatValue));
    } else {
        MultiEdit1->setMeMode(meInteger);
        MultiEdit1->setvInt(intValue);
    }
    // A float holds whole numbers exactly up to 16777216, so a limit of 16777217 reaches the
    // editor as 16777216.
    MultiEdit1->setMeMin(static_cast<float>(minimumValue));
    MultiEdit1->setMeMax(static_cast<float>(maximumValue));
}

std::int32_t TZR_DLL_D_GetNum::intValue() const
{
    // Neither getter checks the tag or the mode, so a cancelled prompt still gives the editor's
    // value.
    return MultiEdit1->vInt();
}

float TZR_DLL_D_GetNum::floatValue() const
{
    return MultiEdit1->vFloat();
}

void TZR_DLL_D_GetNum::okClicked()
{
    // A value in error keeps the window open; only a good value or cancel closes it.
    if (MultiEdit1->num_error() != 0)
        return;
    closeWithTag(TagOk);
}

void TZR_DLL_D_GetNum::activated(bool firstTime)
{
    // The focus goes to the line edit inside the editor, so typing can start at once.
    if (firstTime)
        MultiEdit1->Fedit()->setFocus();
}

} // namespace qbn

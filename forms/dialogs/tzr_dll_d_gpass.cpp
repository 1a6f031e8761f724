/*
 * Asks for a password in a masked edit, with OK or Enter to accept and Anuluj or Escape to cancel.
 * The constructor builds the tall form with room for a prompt; setup() loads the texts, shrinks
 * the form if there is no prompt and centres it. password() goes by the tag that closing leaves,
 * so it is read afterwards.
 */
#include "forms/dialogs/tzr_dll_d_gpass.h"

#include "forms/dialogs/formpictures.h"
#include "forms/shell/gradientpanel.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/passwordcharstyle.h"
#include "forms/shell/uppercasevalidator.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>
#include <QLineEdit>

namespace qbn {

TZR_DLL_D_GPASS::TZR_DLL_D_GPASS(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_GPASS"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(ClientWidth, 108);
    AbGradient1 = addGradientPanel(*this, 2);
    SetGradientStyle(*AbGradient1, 0);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 8, 32, 32);
    Image1->setPixmap(FormPictures::key());

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(50, 10, 238, 24);
    // The limit holds for setText() as well: a start text of 60 characters is cut to its first 50.
    Edit1->setMaxLength(MaxLength);
    UpperCaseValidator::apply(*Edit1);
    // The mask changes what is drawn, not what is stored, so password() gets the real characters.
    PasswordCharStyle::apply(*Edit1, QLatin1Char('#'));

    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->move(50, 40);

    XiButton1 = new TXiButton(this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setCaption(QStringLiteral("OK"));
    XiButton1->setGeometry(50, 68, 115, 30);
    XiButton2 = new TXiButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setCaption(QStringLiteral("Anuluj"));
    XiButton2->setGeometry(173, 68, 115, 30);

    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    setEnterAction([this] { closeWithTag(TagOk); });
    setEscapeAction([this] { closeWithTag(TagCancel); });
}

void TZR_DLL_D_GPASS::setup(const QString &startText, const QString &caption, const QString &prompt)
{
    Edit1->setText(startText);
    HTMLabel1->setHTMLText(prompt);
    // Buttons and bottom edge both rise by 24, from 68 to 44 and from 108 to 84, which keeps the
    // 10 pixels below the 30 pixel buttons.
    if (prompt.isEmpty()) {
        XiButton1->move(XiButton1->x(), 44);
        XiButton2->move(XiButton2->x(), 44);
        resize(width(), 84);
    }
    setWindowTitle(caption.isEmpty() ? QStringLiteral("?") : caption);
    // Centring comes last because the compact form has another height.
    CentreOnScreen(*this);
}

QString TZR_DLL_D_GPASS::password() const
{
    // After a cancel even an unchanged start text is withheld.
    return Tag == TagOk ? Edit1->text() : QString();
}

void TZR_DLL_D_GPASS::activated(bool first)
{
    // The start text is selected, so typing replaces it and End keeps it.
    if (first) {
        Edit1->setFocus();
        Edit1->selectAll();
    }
}

} // namespace qbn

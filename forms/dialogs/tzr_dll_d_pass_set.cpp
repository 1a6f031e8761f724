/*
 * Asks for a new password in two masked edits and accepts it when both agree. "OK" checks the
 * entries and either leaves the form open or closes it with TagOk; password() gives the first
 * edit's text for that tag alone. The two edits are built by one helper, so they treat input
 * alike.
 */
#include "forms/dialogs/tzr_dll_d_pass_set.h"

#include "forms/dialogs/formpictures.h"
#include "forms/dialogs/txiedit.h"
#include "forms/shell/gradientpanel.h"
#include "framework/widgets/passwordcharstyle.h"
#include "forms/shell/uppercasevalidator.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>

namespace qbn {

namespace {
// Builds one masked edit, which the form owns as its parent. Both edits must get the same
// validator and mask, since their texts are compared later.
TxiEdit *passwordEdit(QWidget *form, const char *name, int top)
{
    auto *edit = new TxiEdit(form);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(48, top, 200, 24);
    UpperCaseValidator::apply(*edit);
    PasswordCharStyle::apply(*edit, QLatin1Char('#'));
    return edit;
}

QLabel *caption(QWidget *form, const QString &text, int top)
{
    auto *label = new QLabel(text, form);
    label->setGeometry(48, top, 200, 16);
    return label;
}
} // namespace

TZR_DLL_D_PASS_SET::TZR_DLL_D_PASS_SET(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_PASS_SET"));
    useLibraryLook();
    setWindowTitle(QStringLiteral(u"Nowe Hasło"));
    resize(260, 148);
    AbGradient1 = addGradientPanel(*this, 0);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 32, 32);
    Image1->setPixmap(FormPictures::key());

    Label1 = caption(this, QStringLiteral(u"Nowe Hasło"), 8);
    Label1->setObjectName(QStringLiteral("Label1"));
    xiEdit1 = passwordEdit(this, "xiEdit1", 24);
    Label2 = caption(this, QStringLiteral(u"Jeszcze raz nowe Hasło"), 54);
    Label2->setObjectName(QStringLiteral("Label2"));
    xiEdit2 = passwordEdit(this, "xiEdit2", 70);

    XiButton1 = new TXiButton(this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setCaption(QStringLiteral("OK"));
    XiButton1->setGeometry(48, 108, 95, 30);
    XiButton2 = new TXiButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setCaption(QStringLiteral("Zrezygnuj"));
    XiButton2->setGeometry(153, 108, 95, 30);

    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_D_PASS_SET::XiButton1Click);
    connect(XiButton2, &TXiButton::clicked, this, &TZR_DLL_D_PASS_SET::XiButton2Click);
}

void TZR_DLL_D_PASS_SET::setup()
{
    SetGradientStyle(*AbGradient1, 0);
    FormAtCursor(*this);
}

QString TZR_DLL_D_PASS_SET::password() const
{
    // The first edit speaks for both, as "OK" has already compared them.
    return Tag == TagOk ? xiEdit1->text() : QString();
}

void TZR_DLL_D_PASS_SET::activated(bool)
{
    // The argument is ignored on purpose: the focus returns here on later activations as well as
    // on the first.
    xiEdit1->setFocus();
}

void TZR_DLL_D_PASS_SET::XiButton1Click()
{
    // With the first edit empty "OK" does nothing and the form stays open, even if the second one
    // holds text. An empty password is therefore never accepted.
    if (xiEdit1->text().isEmpty())
        return;
    // Letter case does not count: "Abc1" and "aBC1" agree.
    if (xiEdit1->text().toUpper() != xiEdit2->text().toUpper()) {
        ZDLLInfo(2, QStringLiteral(u"Hasła nie są takie same  "));
        // The characters are masked, so the user cannot see which entry was mistyped; both are
        // emptied and typed again.
        xiEdit1->clear();
        xiEdit2->clear();
        xiEdit1->setFocus();
        return;
    }
    closeWithTag(TagOk);
}

void TZR_DLL_D_PASS_SET::XiButton2Click()
{
    // The typed text is dropped before closing, in addition to the tag test in password().
    xiEdit1->clear();
    closeWithTag(TagCancel);
}

} // namespace qbn

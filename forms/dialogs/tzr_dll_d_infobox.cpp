/*
 * Shows an HTML message with one or two buttons and reports which of them ended it. The
 * constructor lays out the designed size; setup() then measures the text, sizes the form around it
 * and moves the buttons below. Each way out stores 0 or 1 in Tag, which answer() returns
 * unchanged.
 */
#include "forms/dialogs/tzr_dll_d_infobox.h"

#include "forms/dialogs/formpictures.h"
#include "forms/dialogs/tzr_dll_d_d1.h"
#include "framework/widgets/htmllabel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"
#include "framework/widgets/windowplacement.h"

namespace qbn {

QString TZR_DLL_D_InfoBox::expandPictureTags(QString text)
{
    // One digit is taken, so "imgx12" becomes the tag for picture 1 followed by "2". The inserted
    // tag does not contain "imgx", so later rounds leave it alone.
    for (int n = 0; n <= 9; ++n)
        text.replace(QStringLiteral("imgx%1").arg(n), QStringLiteral("<img \"idx:%1\">").arg(n), Qt::CaseInsensitive);
    return text;
}

TZR_DLL_D_InfoBox::TZR_DLL_D_InfoBox(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_InfoBox"));
    useLibraryLook();
    setFormColor(StoredColor::clWhite);
    resize(DesignedClient);

    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->move(8, 8);
    HTMLabel1->setImages(FormPictures::infoBoxImages());

    XiButton1 = new TXiButton(this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setCaption(QStringLiteral("OK"));
    XiButton1->setGeometry(8, DesignedClient.height() - 44, 97, 33);
    XiButton2 = new TXiButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setCaption(QStringLiteral("Anuluj"));
    XiButton2->setGeometry(113, DesignedClient.height() - 44, 97, 33);

    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(0); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(1); });
    // Enter is "OK"; Esc is "Anuluj" where the box offers it and otherwise closes as the border does.
    setEnterAction([this] { closeWithTag(0); });
    // isVisibleTo asks whether the button itself was hidden by setup(), whatever the state of the
    // form around it.
    setEscapeAction([this] { closeWithTag(XiButton2->isVisibleTo(this) ? 1 : 0); });
}

void TZR_DLL_D_InfoBox::setup(const QString &text, const QString &caption, bool withCancel,
                              StoredColor::TColor formColor)
{
    if (formColor != 0)
        setFormColor(formColor);
    XiButton2->setVisible(withCancel);

    // A long line wraps where the window would pass the screen; a text still taller than the
    // screen is cut above the buttons rather than pushing them out of reach.
    const QSize limit = WorkAreaClientLimit();
    // The wrap width is in place before the text is set, because the label's size is read right
    // after that to fit the form.
    HTMLabel1->setWrapWidth(limit.width() - 30);
    HTMLabel1->setHTMLText(expandPictureTags(text));
    auto fit = TZR_DLL_D_D1::fitToMessage(HTMLabel1->size(), DesignedClient, 30, 44);
    if (fit.client.height() > limit.height()) {
        // With a limit of 700 the buttons start at 656 and the label gets 640. Starting at 8, it
        // ends at 648, which leaves a gap of 8 above the buttons.
        fit.client.setHeight(limit.height());
        fit.buttonTop = fit.client.height() - 44;
        // Automatic sizing goes off first, so that the label keeps the cut height given next.
        HTMLabel1->setAutoSizing(false);
        HTMLabel1->resize(HTMLabel1->width(), fit.buttonTop - 16);
    }
    resize(fit.client);
    XiButton1->move(XiButton1->x(), fit.buttonTop);
    XiButton2->move(XiButton2->x(), fit.buttonTop);

    CentreOnScreen(*this);
    setWindowTitle(caption);
}

} // namespace qbn

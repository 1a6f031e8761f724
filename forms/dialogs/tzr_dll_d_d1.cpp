/*
 * Shows a message with one or two buttons and keeps the answer, 1 or 0, in the dialog's tag. The
 * constructor lays out the two-button question form; setup() then turns it into an OK box for
 * kinds 2 to 4, fits the window to the message and places it. The steps of setup() build on each
 * other: text, size, buttons, position.
 */
#include "forms/dialogs/tzr_dll_d_d1.h"

#include "forms/dialogs/formpictures.h"
#include "forms/shell/gradientpanel.h"
#include "framework/widgets/htmllabel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>

namespace qbn {

namespace {
QLabel *picture(QWidget *form, const char *name, const QPixmap &pixmap, bool visible)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(12, 12, 48, 48);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(pixmap);
    label->setVisible(visible);
    return label;
}
} // namespace

// Width and height are tested separately, and a side within its limit keeps the designed measure.
// With 288 x 95 designed, widthExtra 90 and buttonGap 34, a 300 x 50 label gives a 390 x 110
// client and buttons at 76, while a 210 x 41 label leaves 288 x 95 and buttons at 61.
TZR_DLL_D_D1::Fit TZR_DLL_D_D1::fitToMessage(QSize label, QSize designed, int widthExtra, int buttonGap)
{
    Fit fit{designed, 0};
    if (label.width() > 210)
        fit.client.setWidth(label.width() + widthExtra);
    if (label.height() > 41)
        fit.client.setHeight(label.height() + 60);
    fit.buttonTop = fit.client.height() - buttonGap;
    return fit;
}

TZR_DLL_D_D1::TZR_DLL_D_D1(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_D1"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(DesignedClient);
    AbGradient1 = addGradientPanel(*this, 2);

    Image3 = picture(this, "Image3", FormPictures::question(), true);
    Image1 = picture(this, "Image1", FormPictures::note(), false);
    Image4 = picture(this, "Image4", FormPictures::information(), false);
    Image5 = picture(this, "Image5", FormPictures::stop(), false);

    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->move(72, 8);

    XiButton1 = new TXiButton(this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setCaption(QStringLiteral("Tak"));
    XiButton1->setGeometry(8, 60, 105, 30);
    XiButton2 = new TXiButton(this);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setCaption(QStringLiteral("Nie"));
    XiButton2->setGeometry(120, 60, 105, 30);

    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(1); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(0); });
    setEnterAction([this] { closeWithTag(1); });
    setEscapeAction([this] { closeWithTag(0); });
}

void TZR_DLL_D_D1::setup(quint32 kind, const QString &message, const QString &caption)
{
    t = quint8(kind);
    const bool okOnly = kind >= 2 && kind <= 4;
    // Kinds 0 and 2 take style 0, kind 3 takes 2, kinds 1 and 4 take 1; above 4 the panel is left
    // as it was.
    if (kind <= 4)
        SetGradientStyle(*AbGradient1, kind == 0 || kind == 2 ? 0 : kind == 3 ? 2 : 1);
    if (okOnly) {
        // Image1, Image4 and Image5 stay hidden and merely store pictures; Image3 is the label
        // that is seen, so it borrows the pixmap.
        const QLabel *source = kind == 2 ? Image1 : kind == 3 ? Image4 : Image5;
        Image3->setPixmap(source->pixmap());
        // The chosen picture is drawn opaque.
        QPalette p = Image3->palette();
        p.setColor(QPalette::Window, Qt::white);
        Image3->setPalette(p);
        Image3->setAutoFillBackground(true);
        XiButton1->setCaption(QStringLiteral("OK"));
        XiButton1->resize(220, XiButton1->height());
        // The Escape action from the constructor still stands, so an OK box left by Escape answers
        // 0.
        XiButton2->hide();
    }

    HTMLabel1->setHTMLText(message);
    const Fit fit = fitToMessage(HTMLabel1->size(), DesignedClient, 90, 34);
    resize(fit.client);
    XiButton1->move(XiButton1->x(), fit.buttonTop);
    XiButton2->move(XiButton2->x(), fit.buttonTop);

    // Placing comes after the resize, so that it works with the final size.
    if (kind <= 1) {
        FormAtCursor(*this);
    } else if (okOnly) {
        CentreOnScreen(*this);
        CursorToForm(*this, 10, fit.buttonTop - 10);
    }
    setWindowTitle(caption.isEmpty() ? QStringLiteral("?") : caption);
}

} // namespace qbn

/*
 * Asks a question or shows a message with buttons large enough for a finger. The caller sets typ
 * and txt1 and calls BuildForm, which picks the captions, the visible buttons and the fill colour;
 * after closing, the answer is in d_return and in the Tag.
 */
#include "framework/dialogs/tzr_d_touchdialogform.h"

#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"

#include <QFrame>

using namespace Qt::StringLiterals;

namespace {
void setPixelFont(QWidget *w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}
} // namespace

TZR_D_TouchDialogForm::TZR_D_TouchDialogForm(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_D_TouchDialogForm"_s);
    setClientSize(571, 322);

    m_shape = new QFrame(this);
    m_shape->setObjectName(u"Shape1"_s);
    m_shape->setGeometry(0, 0, 571, 208);

    m_label = new fw::HtmlLabel(this);
    m_label->setObjectName(u"HTMLabel1"_s);
    // The label keeps the fixed area below instead of taking its size from the text.
    m_label->setAutoSizing(false);
    m_label->setGeometry(16, 8, 539, 181);
    setPixelFont(m_label, 19);

    QWidget *bottom = addPanel(this, u"Panel1"_s, 114, 0xFFAA55);
    bottom->setGeometry(0, 208, 571, 114);
    m_button1 = addButton(bottom, u"XiButton1"_s, u"TAK"_s, QRect(288, 6, 119, 95));
    m_button2 = addButton(bottom, u"XiButton2"_s, u"NIE"_s, QRect(432, 6, 123, 95));
    setPixelFont(m_button1, 19);
    setPixelFont(m_button2, 19);
    connect(m_button1, &fw::TXiButton::clicked, this, [this] { answer(true); });
    connect(m_button2, &fw::TXiButton::clicked, this, [this] { answer(false); });

    m_shapeColor = StoredColor::clWhite;
    m_shape->setStyleSheet(u"QFrame#Shape1 { background: %1; border: 5px solid black; }"_s.arg(
        StoredColor::toHtml(m_shapeColor)));
    centerWhenShown();
}

void TZR_D_TouchDialogForm::BuildForm()
{
    // Changing a window flag hides a widget that is already visible, so BuildForm belongs before
    // the form is shown.
    setWindowFlag(Qt::FramelessWindowHint);
    m_label->setHTMLText(txt1);
    switch (typ) {
    case Information:
    case Note:
    case Error: {
        // Indexed by typ, so the order must follow Kind 0 to 2. Blue is the high byte: 0x6AFFFF
        // has full red and green and is a light yellow.
        static constexpr StoredColor::TColor fills[] = {0x6AFFFF, 0xFFE6CD, 0xB7B7FF};
        // The button that stays is button 2, so OK on a message gives d_return false and
        // TagCancel.
        m_button1->setVisible(false);
        m_button2->setCaption(u"OK"_s);
        m_shapeColor = fills[typ];
        break;
    }
    case Question:
    case QuestionRed:
        m_button1->setVisible(true);
        m_button1->setCaption(u"TAK"_s);
        m_button2->setCaption(u"NIE"_s);
        // A plain Question keeps the colour already set, which is white after the constructor.
        if (typ == QuestionRed)
            m_shapeColor = 0xB7B7FF;
        break;
    default:
        break;
    }
    m_shape->setStyleSheet(u"QFrame#Shape1 { background: %1; border: 5px solid black; }"_s.arg(
        StoredColor::toHtml(m_shapeColor)));
}

void TZR_D_TouchDialogForm::answer(bool value)
{
    d_return = value;
    closeWithTag(value ? TagOk : TagCancel);
}

/*
 * Takes one line of text from an on-screen keyboard or a real one. The keyboard types into the
 * edit field, and the caller reads text() after the dialog closes. OK and Enter keep the text
 * under different Tags, while Anuluj and Esc go through cancelAndClose, which empties the field
 * first.
 */
#include "framework/dialogs/tzr_d_touchkey.h"

#include "framework/dialogs/touchkeyboard.h"
#include "framework/widgets/passwordcharstyle.h"
#include "framework/widgets/txibutton.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

TZR_D_TouchKey::TZR_D_TouchKey(QWidget *parent) : TagDialog(parent)
{
    setObjectName(u"ZR_D_TouchKey"_s);
    useToolWindowLook();
    setFormColor(0xFFD7AE);
    setClientSize(974, 510);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"Edit1"_s);
    m_edit->setGeometry(8, 4, 961, 39);
    QFont f = m_edit->font();
    f.setPixelSize(24);
    m_edit->setFont(f);
    m_edit->setStyleSheet(u"QLineEdit#Edit1 { background: %1; }"_s.arg(StoredColor::toHtml(0xE1FFFF)));

    m_keyboard = new TouchKeyboard(this);
    m_keyboard->setObjectName(u"TouchKeyboard1"_s);
    m_keyboard->setKeyDistance(2);
    m_keyboard->setGeometry(8, 45, 961, 357);
    m_keyboard->setTarget(m_edit);
    // The signal arrives after the key was delivered, and that key may have closed the dialog, as
    // Enter can; a hidden window then leaves the focus alone.
    connect(m_keyboard, &TouchKeyboard::keyClicked, this, [this] {
        if (isVisible())
            m_edit->setFocus();
    });

    QWidget *bottom = addPanel(this, u"Panel1"_s, 97, 0xFF8A15);
    bottom->setGeometry(0, 510 - 97, 974, 97);
    // Both buttons sit at the panel's right edge, OK left of Anuluj.
    connect(addButton(bottom, u"XiButton1"_s, u"OK"_s, QRect(974 - 6 - 166 - 6 - 328, 6, 328, 85)),
            &fw::TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    // Anuluj spans 802 to 968 and OK 468 to 796, which leaves 6 pixels between them and 6 at the
    // edge.
    connect(addButton(bottom, u"XiButton2"_s, u"Anuluj"_s, QRect(974 - 6 - 166, 6, 166, 85)),
            &fw::TXiButton::clicked, this, [this] { cancelAndClose(TagCancel); });

    setEnterAction([this] { closeWithTag(TagEnter); });
    setEscapeAction([this] { cancelAndClose(TagCancel); });
    centerWhenShown();
}

void TZR_D_TouchKey::setPasswordChar(QChar c)
{
    if (c.isNull()) {
        m_edit->setEchoMode(QLineEdit::Normal);
        return;
    }
    fw::PasswordCharStyle::apply(*m_edit, c);
}

QString TZR_D_TouchKey::text() const
{
    return m_edit->text();
}

void TZR_D_TouchKey::activated(bool)
{
    m_edit->setFocus();
}

void TZR_D_TouchKey::cancelAndClose(int tag)
{
    // Cleared before closing, so a caller that reads text() without looking at the Tag gets an
    // empty string.
    m_edit->clear();
    closeWithTag(tag);
}

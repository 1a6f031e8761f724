// The on-screen keyboard dialog: a text typed on a touch keyboard.
#pragma once

#include "framework/widgets/tagdialog.h"

class QLineEdit;
class TouchKeyboard;

// Tool window, client 974 x 510. Controls: "Edit1", "TouchKeyboard1", "Panel1" (bottom) with
// "XiButton1" ("OK": Tag 10) and "XiButton2" ("Anuluj": Tag 0, text cleared). Enter: Tag 1,
// text kept; Esc: Tag 0, text cleared; both close.
class TZR_D_TouchKey : public fw::TagDialog
{
    Q_OBJECT

public:
    static constexpr int TagEnter = 1;

    explicit TZR_D_TouchKey(QWidget *parent = nullptr);

    // A non-null character hides the text behind it; a null one shows the text.
    void setPasswordChar(QChar c);
    // Passwords show '#' for every character.
    void setPasswordMode(bool on) { setPasswordChar(on ? QLatin1Char('#') : QChar()); }
    QString text() const;

    QLineEdit *edit() const { return m_edit; }
    TouchKeyboard *keyboard() const { return m_keyboard; }

protected:
    void activated(bool first) override;

private:
    void cancelAndClose(int tag);

    QLineEdit *m_edit = nullptr;
    TouchKeyboard *m_keyboard = nullptr;
};

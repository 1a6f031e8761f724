// The large-button message and question box for touch screens.
#pragma once

#include "framework/widgets/tagdialog.h"

class QFrame;
namespace fw {
class HtmlLabel;
class TXiButton;
}

// Client 571 x 322, centred, no border. Controls: "Shape1" (the framed rectangle over the upper
// 208 pixels), "HTMLabel1" on it, "Panel1" (bottom, 114 high) with "XiButton1" (answers true)
// and "XiButton2" (answers false).
class TZR_D_TouchDialogForm : public fw::TagDialog
{
    Q_OBJECT

public:
    // Kinds of typ: 0 information, 1 note, 2 error (one "OK" button); 3 question, 4 question in
    // red ("TAK" and "NIE").
    enum Kind { Information = 0, Note = 1, Error = 2, Question = 3, QuestionRed = 4 };

    explicit TZR_D_TouchDialogForm(QWidget *parent = nullptr);

    qint32 typ = 0;
    // The message (HTML).
    QString txt1;
    // Carried for the caller; not shown.
    QString txt2;
    // The answer: true after button 1 ("TAK").
    bool d_return = false;

    // Shows txt1 and sets the buttons and the shape's colour by typ.
    void BuildForm();

    // The shape's fill (0x00BBGGRR).
    StoredColor::TColor shapeColor() const { return m_shapeColor; }

private:
    void answer(bool value);

    QFrame *m_shape = nullptr;
    fw::HtmlLabel *m_label = nullptr;
    fw::TXiButton *m_button1 = nullptr;
    fw::TXiButton *m_button2 = nullptr;
    StoredColor::TColor m_shapeColor = StoredColor::clWhite;
};

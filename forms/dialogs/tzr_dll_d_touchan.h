// The on-screen keyboard prompt behind ZDLLtouchkey.
#pragma once

#include "framework/widgets/tagdialog.h"

class QLineEdit;

namespace qbn {

class GradientPanel;
class TouchKeyboard;
class TXiButton;

class TZR_DLL_D_TOUCHAN : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_TOUCHAN(QWidget *parent = nullptr);

    // passwordMode shows '#' for every character.
    void setup(const QString &caption, bool passwordMode);

    // What the edit holds, however the form closed ("Anuluj" empties it first).
    QString text() const;

protected:
    void activated(bool first) override;

private:
    GradientPanel *AbGradient1;
    QLineEdit *Edit1;
    TouchKeyboard *AdvSmoothTouchKeyBoard1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn

// The new-password form behind DLLpassset: the password typed twice alike.
#pragma once

#include "framework/widgets/tagdialog.h"

class QLabel;

namespace qbn {

class GradientPanel;
class TxiEdit;
class TXiButton;

class TZR_DLL_D_PASS_SET : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_PASS_SET(QWidget *parent = nullptr);

    void setup();

    // The new password after "OK", "" otherwise.
    QString password() const;

protected:
    // Every activation (also the return from the mismatch message) focuses the first edit.
    void activated(bool first) override;

private:
    void XiButton1Click();
    void XiButton2Click();

    GradientPanel *AbGradient1;
    QLabel *Label1;
    QLabel *Label2;
    TxiEdit *xiEdit1;
    TxiEdit *xiEdit2;
    QLabel *Image1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn

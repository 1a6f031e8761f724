// The bar-code prompt behind ZDLLdialogGetBarCode: a scanner types the code and ends it with Enter.
#pragma once

#include "framework/widgets/tagdialog.h"

class QLabel;
class QLineEdit;

namespace qbn {

class GradientPanel;
class TXiButton;

class TZR_DLL_D_BAR : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_BAR(QWidget *parent = nullptr);

    // An empty caption shows "Kod".
    void setup(const QString &caption);

    // The edit's text after Enter, "" otherwise.
    QString code() const;

protected:
    void activated(bool first) override;

private:
    GradientPanel *AbGradient1;
    QLineEdit *Edit1;
    QLabel *Image1;
    TXiButton *XiButton2;
};

} // namespace qbn

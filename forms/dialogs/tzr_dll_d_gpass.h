// The password prompt behind ZDLLdialogGetPass: an upper-case edit that shows '#'.
#pragma once

#include "framework/widgets/tagdialog.h"

class QLabel;
class QLineEdit;

namespace qbn {

class GradientPanel;
class HtmlLabel;
class TXiButton;

class TZR_DLL_D_GPASS : public TagDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 300;
    static constexpr int MaxLength = 50;

    explicit TZR_DLL_D_GPASS(QWidget *parent = nullptr);

    // An empty prompt gives the compact form (buttons at 44, client height 84); an empty
    // caption shows "?".
    void setup(const QString &startText, const QString &caption, const QString &prompt);

    // The edit's text after "OK" or Enter, "" otherwise.
    QString password() const;

protected:
    void activated(bool first) override;

private:
    GradientPanel *AbGradient1;
    QLabel *Image1;
    QLineEdit *Edit1;
    HtmlLabel *HTMLabel1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn

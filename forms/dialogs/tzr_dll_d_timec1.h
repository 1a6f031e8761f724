// The duration prompt behind ZDLLdialogTC: days, hours and minutes; its answer is what the fields
// show when it closes, whichever way.
#pragma once

#include "forms/dialogs/datedialoglogic.h"
#include "framework/widgets/tagdialog.h"

class QSpinBox;

namespace qbn {

class GradientPanel;
class HtmlLabel;
class TXiButton;

class TZR_DLL_D_TIMEC1 : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_TIMEC1(QWidget *parent = nullptr);

    void setup(const QString &caption, const QString &prompt, std::int32_t startSeconds);

    DateDialogLogic::DurationFields fields() const;
    // The fields in seconds.
    std::int32_t seconds() const;

private:
    GradientPanel *AbGradient1;
    HtmlLabel *HTMLabel1;
    HtmlLabel *HTMLabel2;
    QSpinBox *SpinEdit1;
    QSpinBox *SpinEdit2;
    QSpinBox *SpinEdit3;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn

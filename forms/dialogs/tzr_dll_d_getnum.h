// The number prompt behind ZDLLdialogGetNum: an integer or a float within limits, in the value editor.
#pragma once

#include "framework/widgets/tagdialog.h"

#include <cstdint>

namespace qbn {

class GradientPanel;
class HtmlLabel;
class TMultiEdit;
class TXiButton;

class TZR_DLL_D_GetNum : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_GetNum(QWidget *parent = nullptr);

    // floatMode: the editor takes a float starting at floatValue, else an integer starting at
    // intValue. The float and both limits carry single precision (the editor's fields); a limit
    // of 0 is none.
    void setup(const QString &caption, const QString &prompt, std::int32_t intValue, bool floatMode,
               double floatValue, std::int32_t minimum, std::int32_t maximum);

    std::int32_t intValue() const;
    float floatValue() const;

    std::int32_t first = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;

protected:
    void activated(bool first) override;

private:
    void okClicked();

    GradientPanel *AbGradient1;
    TMultiEdit *MultiEdit1;
    HtmlLabel *HTMLabel1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn

// The mini calculator behind ZDLLVidaCalc and ZDLLVidaCalcInt: four operations on a small keypad,
// mouse only. Its keys only forward to MiniCalcEngine.
#pragma once

#include "forms/calc/minicalcengine.h"
#include "framework/widgets/tagdialog.h"

class QLabel;

namespace qbn {

class GradientPanel;
class TXiButton;

class TZR_DLL_mCalc : public TagDialog
{
    Q_OBJECT

public:
    static constexpr QSize DesignedClient{154, 210};

    explicit TZR_DLL_mCalc(QWidget *parent = nullptr);

    // integerOnly disables the point key.
    void setup(const QString &caption, double start, bool integerOnly);

    // The running value after OK.
    double value() const { return m_engine.running(); }
    const MiniCalcEngine &engine() const { return m_engine; }

private:
    void refresh();

    MiniCalcEngine m_engine;
    GradientPanel *AbGradient1;
    QLabel *Entry;
    TXiButton *XiButton17;
};

} // namespace qbn

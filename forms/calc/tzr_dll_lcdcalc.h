// The LCD calculator behind ZDLLLCDCalc and ZDLLLCDCalcInt: an entry keypad that also takes its
// keys from the keyboard. Its keys only forward to LCDCalcEngine.
#pragma once

#include "forms/calc/lcdcalcengine.h"
#include "framework/widgets/tagdialog.h"

class QLabel;

namespace qbn {

class GradientPanel;
class TXiButton;

class TZR_DLL_LCDCalc : public TagDialog
{
    Q_OBJECT

public:
    static constexpr QSize DesignedClient{289, 419};

    explicit TZR_DLL_LCDCalc(QWidget *parent = nullptr);

    // integerOnly disables the point key.
    void setup(const QString &caption, double start, bool integerOnly);

    // The running value after OK or Enter.
    double value() const { return m_engine.running(); }
    const LCDCalcEngine &engine() const { return m_engine; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void ok();
    void closeByKey(const QString &caption, int tag);

    LCDCalcEngine m_engine;
    GradientPanel *AbGradient1;
    QLabel *Panel1;
    TXiButton *XiButton11;
    QLabel *Entry;
    TXiButton *XiButton17;
};

} // namespace qbn

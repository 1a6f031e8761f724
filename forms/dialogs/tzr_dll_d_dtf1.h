// The date prompt behind ZDLLdialog_get_dt: a day, with the time of day when asked.
#pragma once

#include "framework/widgets/tagdialog.h"

#include "framework/helpers/tdatetime.h"

class QLabel;

namespace qbn {

class DateGroup;
class GradientPanel;
class TXiButton;

class TZR_DLL_D_DTF1 : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_DTF1(QWidget *parent = nullptr);

    // start: the moment shown first (the caller's 0 already turned into now).
    void setup(const QString &label, bool withTime, TDateTime start);
    // The calendar's day, plus the time fields when the form takes a time.
    TDateTime result() const;

    bool first = true;

private:
    void yearClicked();

    bool m_withTime = true;
    bool m_held = false;
    GradientPanel *AbGradient1;
    QLabel *Label1;
    DateGroup *m_group;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    TXiButton *XiButton4;
    TXiButton *XiButton5;
};

} // namespace qbn

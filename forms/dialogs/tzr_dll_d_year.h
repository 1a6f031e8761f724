// The year planner dialog behind ZDLLdialog_get_year: one day, or in range mode a range of days.
#pragma once

#include "forms/dialogs/datedialoglogic.h"
#include "framework/widgets/tagdialog.h"

#include <optional>

class QLabel;

namespace qbn {

class TXiButton;
class YearPlanner;

class TZR_DLL_D_YEAR : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_YEAR(QWidget *parent = nullptr);

    // Shows `year` (1..9999, else EDateDialogInput); rangeMode lets a drag mark a range. Until
    // the user picks, the planner marks today when it shows this year, else 1 January.
    void setup(int year, bool rangeMode, TDateTime today);

    // The marked days (one day: start = stop).
    std::optional<DateDialogLogic::Range> selection() const;

    bool first = true;
    bool selx = false;

private:
    YearPlanner *yp1;
    QLabel *Label1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
};

} // namespace qbn

/*
 * Shows a planner for one year and lets the user mark a day or a range of days. setup() passes
 * year and mode to the planner and marks a first day; selection() then reads the marks straight
 * from the planner, whichever way the form was closed. The caller tells "OK" from "Anuluj" by Tag.
 */
#include "forms/dialogs/tzr_dll_d_year.h"

#include "forms/dialogs/yearplanner.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>

namespace qbn {

TZR_DLL_D_YEAR::TZR_DLL_D_YEAR(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_YEAR"));
    useLibraryLook();
    setWindowTitle(QStringLiteral("Rok"));
    resize(900, 400);

    yp1 = new YearPlanner(this);
    yp1->setObjectName(QStringLiteral("yp1"));
    yp1->setGeometry(4, 4, 892, 340);

    Label1 = new QLabel(QStringLiteral("Zaznacz zakres czasu"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(250, 356, 300, 30);

    XiButton1 = addButton(this, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(8, 356, 105, 32));
    XiButton2 = addButton(this, QStringLiteral("XiButton2"), QStringLiteral("Anuluj"), QRect(120, 356, 105, 32));
    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
}

void TZR_DLL_D_YEAR::setup(int year, bool rangeMode, TDateTime today)
{
    // Checked before anything is changed, so a refused year such as 0 or 10000 leaves the form as
    // it was.
    if (year < 1 || year > 9999)
        throw EDateDialogInput("the year planner has no year " + std::to_string(year));
    selx = rangeMode;
    yp1->setYear(year);
    yp1->setRangeMode(rangeMode);
    // The label asks for a range to be marked, which makes no sense when a single day is picked.
    Label1->setVisible(rangeMode);
    centerWhenShown();
    const TDateTime::Parts t = today.decode();
    // A cell is month and day without a year, so the year is set first. If today is 15 March 2024,
    // the year 2024 starts at 3/15 and 2025 at 1/1.
    yp1->select(t.year == year ? DateDialogLogic::PlannerCell{t.month, t.day} : DateDialogLogic::PlannerCell{1, 1});
}

std::optional<DateDialogLogic::Range> TZR_DLL_D_YEAR::selection() const
{
    return yp1->selection();
}

} // namespace qbn

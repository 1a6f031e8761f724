/*
 * Asks for one moment through a date group, with or without the time of day. setup() chooses the
 * layout, places the window and loads the start moment; the year button can replace the day from
 * the year planner; result() reads the group back in the mode that setup() stored. So setup() has
 * to run before result() means anything.
 */
#include "forms/dialogs/tzr_dll_d_dtf1.h"

#include "forms/dialogs/dategroup.h"
#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QLabel>

namespace qbn {

namespace {
constexpr int GroupTop = 34;
constexpr int ButtonsTopWithTime = 340;
constexpr int ButtonsTopDateOnly = 295;

const DateGroup::Names startNames{"SpinEdit_y", "ComboBox4", "HTMListBox1", "Calendar1", "SpinEdit1", "SpinEdit2",
                                  "SpinEdit3", "ComboBox1", "ComboBox2", "ComboBox3", "XiButton3"};
} // namespace

TZR_DLL_D_DTF1::TZR_DLL_D_DTF1(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_DTF1"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(400, 390);
    AbGradient1 = addGradientPanel(*this, 2);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 8, 380, 22);

    // The group gets the address of a hold flag. This form leaves m_held false throughout, whereas
    // the range form raises its flag while it sets both groups.
    m_group = new DateGroup(this, QPoint(10, GroupTop), startNames, DateGroup::MonthDoubleClick::FirstDayStart,
                            &m_held, TDateTime::today().year());

    XiButton5 = addButton(this, QStringLiteral("XiButton5"), QStringLiteral("x"),
                          QRect(356, GroupTop + DateGroup::TimeRowTop, 34, 22));
    XiButton1 = addButton(this, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(10, ButtonsTopWithTime, 120, 32));
    XiButton2 = addButton(this, QStringLiteral("XiButton2"), QStringLiteral("Anuluj"),
                          QRect(136, ButtonsTopWithTime, 120, 32));
    XiButton4 = addButton(this, QStringLiteral("XiButton4"), QStringLiteral("Rok "),
                          QRect(270, ButtonsTopWithTime, 120, 32));

    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    // Puts the time of day back to 0:00:00 and leaves the calendar's day to the group.
    connect(XiButton5, &TXiButton::clicked, this, [this] { m_group->setTime(0, 0, 0); });
    connect(XiButton4, &TXiButton::clicked, this, &TZR_DLL_D_DTF1::yearClicked);
}

void TZR_DLL_D_DTF1::setup(const QString &label, bool withTime, TDateTime start)
{
    m_withTime = withTime;
    // Without the time row the buttons move up from 340 to 295 and the client shrinks from 390 to
    // 360.
    if (!withTime) {
        resize(width(), 360);
        m_group->setTimeVisible(false);
        XiButton5->hide();
        for (TXiButton *b : {XiButton1, XiButton2, XiButton4})
            b->move(b->x(), ButtonsTopDateOnly);
    } else {
        resize(width(), 390);
    }
    FormAtCursor(*this);
    Label1->setText(label);
    SetGradientStyle(*AbGradient1, 8);
    m_group->setDateTime(start);
}

TDateTime TZR_DLL_D_DTF1::result() const
{
    return m_group->dateTime(m_withTime);
}

void TZR_DLL_D_DTF1::yearClicked()
{
    // The planner opens with the group's year; b1 is false here and true in the range form, which
    // also reads stopdt.
    TDLL_Params p;
    p.i1 = m_group->yearField();
    p.b1 = false;
    TDLL_DTR picked;
    ZDLLdialog_get_year(&picked, p);
    // An aborted pick leaves the group as it is. Otherwise datePart() drops the time, so the group
    // is handed the picked day at midnight.
    if (!picked.abort)
        m_group->setDateTime(TDateTime(picked.startdt).datePart());
}

} // namespace qbn

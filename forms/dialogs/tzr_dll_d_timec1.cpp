/*
 * Asks for a length of time in days, hours and minutes. setup() splits the start value into three
 * spin boxes, and fields() and seconds() read the boxes back, so the boxes themselves hold the
 * state and no copy is kept. The answer does not depend on Tag: a caller who must tell "OK" from
 * another way of closing has to look at the tag itself.
 */
#include "forms/dialogs/tzr_dll_d_timec1.h"

#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/htmllabel.h"
#include "framework/widgets/txibutton.h"

#include <QSpinBox>

namespace qbn {

namespace {
// Builds a box for 0 to maximum, owned by the parent. QSpinBox pulls values outside the range to
// the nearer end, so no negative part can be entered or set.
QSpinBox *addSpin(QWidget *parent, const char *name, int maximum, const QRect &geometry)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(0, maximum);
    spin->setFrame(false);
    spin->setGeometry(geometry);
    return spin;
}
} // namespace

TZR_DLL_D_TIMEC1::TZR_DLL_D_TIMEC1(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_TIMEC1"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(262, 130);
    AbGradient1 = addGradientPanel(*this, 2);
    SetGradientStyle(*AbGradient1, 0);

    HTMLabel1 = new HtmlLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->move(11, 8);

    HTMLabel2 = new HtmlLabel(this);
    HTMLabel2->setObjectName(QStringLiteral("HTMLabel2"));
    HTMLabel2->move(11, 36);
    // The indents line the captions up with the boxes below: the label starts at 11, so 80 and 160
    // fall on 91 and 171, the left edges of the second and third box.
    HTMLabel2->setHTMLText(QStringLiteral("Dni<IND x=\"80\">Godzin<IND x=\"160\">Minut"));

    SpinEdit1 = addSpin(this, "SpinEdit1", DateDialogLogic::MaxDays, QRect(11, 54, 72, 22));
    SpinEdit2 = addSpin(this, "SpinEdit2", DateDialogLogic::MaxHours, QRect(91, 54, 72, 22));
    SpinEdit3 = addSpin(this, "SpinEdit3", DateDialogLogic::MaxMinutes, QRect(171, 54, 72, 22));

    XiButton1 = addButton(this, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(11, 88, 200, 30));
    XiButton2 = addButton(this, QStringLiteral("XiButton2"), QStringLiteral("x"), QRect(219, 88, 30, 30));
    connect(XiButton1, &TXiButton::clicked, this, [this] { closeWithTag(TagOk); });
    // This button sets the duration to zero and leaves the form open; "OK" then answers with zero.
    connect(XiButton2, &TXiButton::clicked, this, [this] {
        SpinEdit1->setValue(0);
        SpinEdit2->setValue(0);
        SpinEdit3->setValue(0);
    });
}

void TZR_DLL_D_TIMEC1::setup(const QString &caption, const QString &prompt, std::int32_t startSeconds)
{
    setWindowTitle(caption);
    HTMLabel1->setHTMLText(prompt);
    // A part beyond its box's maximum is shown as that maximum, and seconds() then returns the
    // reduced value instead of startSeconds.
    const DateDialogLogic::DurationFields f = DateDialogLogic::splitDuration(startSeconds);
    SpinEdit1->setValue(f.days);
    SpinEdit2->setValue(f.hours);
    SpinEdit3->setValue(f.minutes);
    FormAtCursor(*this);
}

DateDialogLogic::DurationFields TZR_DLL_D_TIMEC1::fields() const
{
    // The order has to match the members of DurationFields: days, hours, minutes.
    return {SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value()};
}

std::int32_t TZR_DLL_D_TIMEC1::seconds() const
{
    return DateDialogLogic::durationSeconds(fields());
}

} // namespace qbn

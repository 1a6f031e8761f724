/*
 * Asks for a time range through two date groups, one for the start and one for the stop. The
 * groups can be filled by hand, from a menu of quick ranges or from the year planner; the last two
 * write both groups while no_change is raised, a flag both groups were given by address. OK
 * compares the two moments and closes the window only when they are in order. setup() fixes
 * whether times count, and start(), stop() and that comparison all follow it.
 */
#include "forms/dialogs/tzr_dll_d_dtf2.h"

#include "forms/dialogs/datedialoglogic.h"
#include "forms/dialogs/dategroup.h"
#include "forms/shell/gradientpanel.h"
#include "forms/shell/zr_dll_tools.h"
#include "framework/widgets/txibutton.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>

namespace qbn {

namespace {
constexpr int GroupTop = 56;
constexpr int ButtonsTopWithTime = 362;
constexpr int ButtonsTopDateOnly = 295;

const DateGroup::Names startNames{"SpinEdit_y", "ComboBox4", "HTMListBox1", "Calendar1", "SpinEdit1", "SpinEdit2",
                                  "SpinEdit3", "ComboBox1", "ComboBox2", "ComboBox3", "XiButton3"};
const DateGroup::Names stopNames{"SpinEdit_y2", "ComboBox8", "HTMListBox2", "Calendar2", "SpinEdit4", "SpinEdit5",
                                 "SpinEdit6", "ComboBox5", "ComboBox6", "ComboBox7", "XiButton6"};

// Holds the group handlers off for a scope.
class Holding
{
public:
    // The destructor sets the flag to false, not to its former value, so an inner Holding on the
    // same flag would end the outer one's hold early. Copying is barred for the same reason: a
    // copy would release the flag a second time.
    explicit Holding(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Holding() { m_flag = false; }
    Holding(const Holding &) = delete;
    Holding &operator=(const Holding &) = delete;

private:
    bool &m_flag;
};
} // namespace

TZR_DLL_D_DTF2::TZR_DLL_D_DTF2(QWidget *parent) : TagDialog(parent)
{
    setObjectName(QStringLiteral("ZR_DLL_D_DTF2"));
    useLibraryLook();
    setFormColor(StoredColor::clBlack);
    resize(800, 412);
    AbGradient1 = addGradientPanel(*this, 2);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 8, 780, 22);
    Label2 = new QLabel(QStringLiteral("od"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(10, 32, 100, 20);
    Label3 = new QLabel(QStringLiteral("do"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(410, 32, 100, 20);

    // Read once, so both groups get the same year even when the form is built at the turn of the
    // year.
    const int thisYear = TDateTime::today().year();
    m_start = new DateGroup(this, QPoint(10, GroupTop), startNames, DateGroup::MonthDoubleClick::FirstDayStart,
                            &no_change, thisYear);
    m_stop = new DateGroup(this, QPoint(410, GroupTop), stopNames, DateGroup::MonthDoubleClick::LastDayEnd,
                           &no_change, thisYear);

    XiButton1 = addButton(this, QStringLiteral("XiButton1"), QStringLiteral("OK"), QRect(10, ButtonsTopWithTime, 120, 32));
    XiButton2 = addButton(this, QStringLiteral("XiButton2"), QStringLiteral("Anuluj"),
                          QRect(136, ButtonsTopWithTime, 120, 32));
    XiButton4 = addButton(this, QStringLiteral("XiButton4"), QStringLiteral("Rok "),
                          QRect(410, ButtonsTopWithTime, 120, 32));
    XiButton5 = addButton(this, QStringLiteral("XiButton5"), QStringLiteral("Zmiany"),
                          QRect(536, ButtonsTopWithTime, 120, 32));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const DateDialogLogic::QuickRange &range : DateDialogLogic::quickRanges()) {
        QAction *item = PopupMenu1->addAction(QString::fromUtf8(range.caption));
        // The handler captures this number by value, so it does not depend on the loop's range
        // entry when the menu is used later.
        const int tag = range.tag;
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag] { applyQuickRange(tag); });
        if (DateDialogLogic::separatorAfter(tag))
            PopupMenu1->addSeparator();
    }

    connect(XiButton1, &TXiButton::clicked, this, &TZR_DLL_D_DTF2::okClicked);
    connect(XiButton2, &TXiButton::clicked, this, [this] { closeWithTag(TagCancel); });
    connect(XiButton4, &TXiButton::clicked, this, &TZR_DLL_D_DTF2::yearClicked);
    connect(XiButton5, &TXiButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
}

void TZR_DLL_D_DTF2::setup(const QString &label, bool withTime, TDateTime startValue, TDateTime stopValue)
{
    m_withTime = withTime;
    if (!withTime) {
        resize(width(), 360);
        m_start->setTimeVisible(false);
        m_stop->setTimeVisible(false);
        // The quick ranges set times of day, so the button that opens their menu goes away
        // together with the time fields.
        XiButton5->hide();
        for (TXiButton *b : {XiButton1, XiButton2, XiButton4})
            b->move(b->x(), ButtonsTopDateOnly);
    }
    FormAtCursor(*this);
    Label1->setText(label);
    SetGradientStyle(*AbGradient1, 8);
    m_start->setDateTime(startValue);
    m_stop->setDateTime(stopValue);
}

TDateTime TZR_DLL_D_DTF2::start() const
{
    return m_start->dateTime(m_withTime);
}

TDateTime TZR_DLL_D_DTF2::stop() const
{
    return m_stop->dateTime(m_withTime);
}

void TZR_DLL_D_DTF2::applyQuickRange(int tag)
{
    // The range is worked out from the start group's day before anything is written to either
    // group.
    const DateDialogLogic::Range range = DateDialogLogic::quickRange(tag, m_start->calendarDate());
    const Holding held(no_change);
    const TDateTime::Parts s = range.start.decode();
    // The start group keeps its day and takes just the time of the range, while the stop group
    // takes the whole moment, day included.
    m_start->setTime(s.hour, s.minute, s.second);
    m_stop->setDateTime(range.stop);
}

void TZR_DLL_D_DTF2::okClicked()
{
    // A stop before the start selects nothing: the reader of the range would be shown an empty
    // list with no reason given.
    if (stop() < start()) {
        ZDLLInfo(3, ReversedRangeText);
        return;
    }
    closeWithTag(TagOk);
}

void TZR_DLL_D_DTF2::yearClicked()
{
    TDLL_Params p;
    p.i1 = m_start->yearField();
    p.b1 = true;
    TDLL_DTR picked;
    ZDLLdialog_get_year(&picked, p);
    // Leaving before the hold and the writes keeps both groups untouched when the planner is
    // aborted.
    if (picked.abort)
        return;
    const Holding held(no_change);
    // The picked days are widened to run from the start of the first to the end of the last, so
    // the final day belongs to the range.
    m_start->setDateTime(DateDialogLogic::dayStart(TDateTime(picked.startdt)));
    m_stop->setDateTime(DateDialogLogic::dayEnd(TDateTime(picked.stopdt)));
}

} // namespace qbn

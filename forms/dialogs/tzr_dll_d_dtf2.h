// The range prompt behind ZDLLdialog_get_dtz: a start and a stop, each a day with the time of day
// when asked, with the shift ranges of the "Zmiany" menu and a range from the year planner.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "framework/widgets/tagdialog.h"

class QLabel;
class QMenu;

namespace qbn {

class DateGroup;
class GradientPanel;
class TXiButton;

class TZR_DLL_D_DTF2 : public TagDialog
{
    Q_OBJECT

public:
    // Why "OK" keeps the window open while the stop lies before the start.
    static inline const QString ReversedRangeText =
        QStringLiteral("Koniec zakresu czasu jest wcześniejszy niż jego początek !");

    explicit TZR_DLL_D_DTF2(QWidget *parent = nullptr);

    void setup(const QString &label, bool withTime, TDateTime start, TDateTime stop);
    TDateTime start() const;
    TDateTime stop() const;

    // Applies quick-range menu entry `tag` to the start group's day.
    void applyQuickRange(int tag);

    bool first = true;
    // True only while a quick range or a planner range is applied.
    bool no_change = false;

private:
    void okClicked();
    void yearClicked();

    bool m_withTime = true;
    GradientPanel *AbGradient1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    DateGroup *m_start;
    DateGroup *m_stop;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    TXiButton *XiButton4;
    TXiButton *XiButton5;
    QMenu *PopupMenu1;
};

} // namespace qbn

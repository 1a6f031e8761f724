// One-call styling and set-up of the framework's controls: memos, page controls, buttons, panels, filters, grids, calendars.
#pragma once

#include <QList>
#include <QString>

class AdvMemo;
class QCalendarWidget;
class QTabWidget;
class QTableView;
class QWidget;
namespace fw {
class TMultiFiltr;
class TXiButton;
}

// The operations that need the shared resource form (memo set-up, tab pictures, panel-button
// pictures) use TZR_F_DataM::instance(); without it they do what needs no form. A button's or
// panel's "tag" is its dynamic property "Tag".
class TZR_VCL
{
public:
    // The resource form's memo set-up with the popup menu, links clickable.
    static void ADVMemoSet(AdvMemo *aMemo);
    // The memo set-up without popup menu, links clickable.
    static void ADVMemoSetOnlyStyle(AdvMemo *aMemo);

    static void ADVTab(QTabWidget *pc, int styl, bool cbacgr);
    // The page control's height := heights[active page]; an index outside the list leaves it.
    static void ADVTabHeights(QTabWidget *pc, const QList<int> &heights);
    // Selects page nr when its tab is visible; with a hidden tab the first page with a visible
    // tab; nr outside the pages: page 0.
    static void ADVTabPI(QTabWidget *pc, int nr);

    // Border black, hot colours $0080FF to $80FFFF; styl 0 glyph left and adjusted, 1 glyph on
    // top, others keep the layout.
    static void ADVGBStyl(fw::TXiButton *b, int styl);
    static void ADVGBStylArray(const QList<fw::TXiButton *> &buttons, int styl);

    // 0: make aButton the side-panel switch; 1: toggle acontrol; 2: show a hidden acontrol
    // once (while the button's tag is 0, which then becomes 10); 3: tag := 0.
    static void LeftPanelButtonSet(int command, fw::TXiButton *aButton, QWidget *acontrol);
    // 0: hide a shown panel, or show it on the button's window right under the button;
    // 1: hide it when the mouse is on neither the panel nor the button.
    static void PanelQuaziWindow(int command, QWidget *aPanel, QWidget *aButton);

    // The filter panel's text and id in the local ini, section inikey, keys AParams + "_n" and
    // AParams + "_id". Nothing before start-up opened the local ini.
    static void MultiFiltrSave(fw::TMultiFiltr *mf, const QString &inikey, const QString &AParams);
    static void MultiFiltrLoad(fw::TMultiFiltr *mf, const QString &inikey, const QString &AParams);

    // The grid keeps its column layout in the local ini, section grid name + "_" + wid, key
    // "layout"; it is saved whenever the grid is hidden, and loaded now unless not_load.
    static void XdbgridLayout(QTableView *DB, const QString &wid, bool not_load);

    // Polish month names, the week column headed "Ty", year buttons either side of the month
    // arrows and the navigation hints; with showToday today's date is marked and the calendar's
    // hint reads "dzisiaj" and the date.
    static void ADCalendarSet(QCalendarWidget *pc, bool showToday);
};

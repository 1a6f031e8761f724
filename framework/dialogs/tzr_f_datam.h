// The shared resource form: pictures, image lists, the alert window, the memo styles and the memo popup menu. Never shown.
#pragma once

#include "framework/core/tzr_alertwindow.h"
#include "framework/dialogs/memostyler.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class AdvAlertWindow;
class AdvMemo;
class Clock;
class QAction;
class QMenu;
class QPlainTextEdit;

class TZR_F_DataM : public QWidget, public TZR_AlertWindow
{
    Q_OBJECT

public:
    // Commands of the memo popup menu, by the tag of their item.
    enum MemoCommand {
        PasteClipboard = 1, InsertDate = 2, InsertDateTime = 3, InsertSeparator = 4,
        MarkCaret = 8, MarkBar = 9, MarkQuote = 10, MarkBrace = 11, CommentLine = 12,
        Print = 13, CopyAll = 14
    };

    // The form registers itself as the one resource form (instance()) and as the tools' alert window.
    explicit TZR_F_DataM(const QString &caption, QWidget *parent = nullptr);
    ~TZR_F_DataM() override;

    // The resource form while it exists; nullptr before start-up made it or after it was freed.
    static TZR_F_DataM *instance();

    // Tab pictures of page-control styles 1 and 2 (36 x 22), the side-panel button pictures and
    // three spare pictures.
    QPixmap image_Tab1_1, Image_tab1_2, image_Tab2_1, image_Tab2_2;
    QPixmap Image_b_close, Image_b_open;
    QPixmap Image1, Image_p_left, Image_p_right;
    // ImageList2 holds the alert window's 50 x 50 icons.
    QList<QPixmap> ImageList1, ImageList2, ImageList_SF, ImageList_preview;

    AdvAlertWindow *AdvAlertWindow2 = nullptr;
    MemoStyler MemoStyler1;
    MemoStyler MemoStyler2;
    // A memo that no operation uses.
    AdvMemo *AdvMemo1 = nullptr;
    QMenu *AdvPopupMenu_For_Memo = nullptr;

    // The memo set-up: the first memo style, the popup menu (AdvMemoSet only; AdvMemoSetOnlyStyle
    // removes any), web links clickable when use_link (they open in the browser), gutter hidden.
    void AdvMemoSet(AdvMemo *aMemo, bool use_link);
    void AdvMemoSetOnlyStyle(AdvMemo *aMemo, bool use_link);
    // Runs the memo command with tag nr on aMemo; a number without a command does nothing.
    void ADVMEMOEdit(int nr, QPlainTextEdit *aMemo);

    void AddAlert(const QString &shtml, int iconr, bool shw) override;
    void ShowAlerts() override;

    // The clock the date commands read; the system clock unless a test sets one.
    void setClock(const Clock *clock);

    // Handler of every popup item: the item's command on the memo the menu was opened on.
    void aa2Click(QAction *item);

private:
    void openUrl(const QString &url);
    void makePictures();
    void makePopupMenu();

    const Clock *m_clock;
};

// The HTML check-list dialog: the items of a Tcheck_list_set, their check marks back after OK.
#pragma once

#include "framework/core/tzr_dialog.h"
#include "framework/widgets/tagdialog.h"

class HtmlCheckList;
namespace fw {
class HtmlLabel;
}

// Sizeable tool window, client 400 x 523 until the caller sizes it. Controls: "Panel1" (top,
// white, 41 high, hidden when htmltxt is empty) holding "Panel3" (the 8-pixel white margin) and
// "HTMLabel1"; "HTMLCheckList1"; "Panel2" (bottom, 31 high) with "XiButton1" ("OK": check marks
// back, accept true, Tag 10), "XiButton2" ("Anuluj": accept false, Tag 0) and "XiButton3" (the
// square glyph button: the window goes to the top of the screen and takes its whole height).
class TZR_D_CheckListForm : public fw::TagDialog
{
    Q_OBJECT

public:
    // The record is read now (caption, HTML) and at the first activation (items); it must
    // outlive the form. Items beyond the record's last index are never shown.
    explicit TZR_D_CheckListForm(Tcheck_list_set &set, QWidget *parent = nullptr);

    // The list has been filled.
    bool first = false;

    HtmlCheckList *checkList() const { return m_list; }

protected:
    void activated(bool first) override;

private:
    void okClick();
    void cancelClick();
    void stretchClick();
    int lastIndex() const;

    Tcheck_list_set &m_set;
    HtmlCheckList *m_list = nullptr;
    fw::HtmlLabel *m_label = nullptr;
};

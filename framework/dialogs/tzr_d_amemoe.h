// The memo editor and viewer: a text in, Tag 10 and the edited text out after OK.
#pragma once

#include "framework/widgets/tagdialog.h"

class AdvMemo;

// Tool window, caption "memo", client 645 x 504. Controls: "AdvMemo1", "Panel1" (bottom) with
// "XiButton1" ("OK": Tag 10, close) and "XiButton2" ("Anuluj": close, Tag stays 0). The memo
// comes bare; the caller gives it the shared memo set-up (TZR_VCL::ADVMemoSet or ADVMemoSetOnlyStyle).
class TZR_D_AMEMOE : public fw::TagDialog
{
    Q_OBJECT

public:
    explicit TZR_D_AMEMOE(QWidget *parent = nullptr);

    AdvMemo *memo() const { return m_memo; }
    QString text() const;
    void setText(const QString &text);
    // Viewing: the memo takes no edits.
    void setReadOnly(bool on);

protected:
    void activated(bool first) override;

private:
    AdvMemo *m_memo = nullptr;
};

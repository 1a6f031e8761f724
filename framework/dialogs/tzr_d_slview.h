// The read-only text-list viewer.
#pragma once

#include "framework/widgets/tagdialog.h"

#include <QStringList>

class QPlainTextEdit;

// Sizeable tool window, client 690 x 514. Controls: "Memo1" (read-only, both scroll bars, no
// wrap), "Panel1" (bottom, white, 34 high) with "XiButton1" ("OK", closes).
class TZR_D_SLView : public fw::TagDialog
{
    Q_OBJECT

public:
    explicit TZR_D_SLView(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QStringList lines() const;
    QPlainTextEdit *memo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo = nullptr;
};

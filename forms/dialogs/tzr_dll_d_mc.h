// The month pick behind ZDLLdialog_get_mc: one click on the month list answers.
#pragma once

#include "framework/widgets/tagdialog.h"

namespace qbn {

class HtmlListBox;

class TZR_DLL_D_MC : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_MC(QWidget *parent = nullptr);

    // defaultMonth: 0-based; it stays the answer until a row is clicked.
    void setup(quint16 defaultMonth);
    // The chosen row, 0-based.
    quint16 month() const { return mc; }

    bool first = true;
    quint16 mc = 0;

private:
    HtmlListBox *HTMListBox1;
};

} // namespace qbn

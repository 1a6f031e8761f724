// The text prompt behind ZDLLdialogGetText: edit width by the maximum length, optional symbol filter.
#pragma once

#include "framework/widgets/tagdialog.h"

class QLineEdit;

namespace qbn {

class GradientPanel;
class HtmlLabel;
class TXiButton;

class TZR_DLL_D_GT : public TagDialog
{
    Q_OBJECT

public:
    static constexpr int DesignedEditWidth = 553;

    // 0..30 -> 217, 31..50 -> 300, above -> 553 (compared unsigned, so 0 = no limit is narrow).
    static int editWidthFor(quint32 maxLength);
    // The characters the symbol filter drops.
    static bool isFilteredSymbol(QChar c);

    explicit TZR_DLL_D_GT(QWidget *parent = nullptr);

    // style 0 and 1: gradient style 0 or 1 and "OK" on the first button; other values keep the
    // designed look. maxLength 0: no limit. An empty caption shows "?", an empty prompt gives
    // the compact form.
    void setup(const QString &startText, const QString &caption, const QString &prompt, quint32 style,
               quint32 maxLength, bool symbolFilter);

    // The edit's text after "OK" or Enter, "" otherwise.
    QString text() const;

protected:
    void activated(bool first) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GradientPanel *AbGradient1;
    QLineEdit *Edit1;
    HtmlLabel *HTMLabel1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    bool only_symbol = false;
};

} // namespace qbn

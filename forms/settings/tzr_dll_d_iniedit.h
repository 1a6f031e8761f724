// The text and ini file editor behind ZDLLinieditor.
#pragma once

#include "framework/widgets/tagdialog.h"

class QLineEdit;

namespace qbn {

class GradientPanel;
class HtmlLabel;
class IniMemo;
class TXiButton;

class TZR_DLL_D_IniEdit : public TagDialog
{
    Q_OBJECT

public:
    static constexpr int TagSaved = 1;

    explicit TZR_DLL_D_IniEdit(QWidget *parent = nullptr);

    // readOnly: the caller's wish that the file is only shown; nothing is saved then.
    void setup(const QString &prompt, const QString &caption, const QString &path, bool readOnly);

    // 1 after "OK" (whether or not the changes were saved), 0 after "Anuluj" or closing.
    int answer() const { return Tag == TagSaved ? 1 : 0; }

    bool Nofirst = false;
    bool edch = false;
    QString inifilename;

private:
    void XiButton1Click();

    GradientPanel *AbGradient1;
    HtmlLabel *HTMLabel1;
    QLineEdit *Edit1;
    IniMemo *AdvMemo1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    bool m_hadBom = false;
};

} // namespace qbn

// The auto-login password of this copy of the program, behind ZDLLUSER_AUTOLSET.
#pragma once

#include "framework/widgets/tagdialog.h"

class QLabel;
class QLineEdit;

namespace qbn {

class HtmlLabel;

class TZR_DLL_USR_SETAUTOLOGIN : public TagDialog
{
    Q_OBJECT

public:
    static const QString noteText;

    explicit TZR_DLL_USR_SETAUTOLOGIN(QWidget *parent = nullptr);

    // Shows the heading for the switch and the stored password of the settings ini at iniPath.
    void setup(bool autoLoginOn, const QString &iniPath);
    // Runs the form; after "OK" writes the typed text. A write that fails is reported.
    int run();

    QString AppSetIniFile;
    QString outpass;

protected:
    void activated(bool first) override;

private:
    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *LabelP;
    HtmlLabel *HTMLabel1;
};

} // namespace qbn

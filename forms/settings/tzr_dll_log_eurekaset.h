// The crash-report settings dialog behind ZDLLLOG_EUREKASET: [EurekaSets] of the settings ini.
#pragma once

#include "forms/settings/eurekasettings.h"
#include "framework/widgets/tagdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace qbn {

class GradientPanel;
class TXiButton;

class TZR_DLL_LOG_EurekaSet : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_LOG_EurekaSet(QWidget *parent = nullptr);

    void setup(const QString &settingsIni);

    // True after "OK" once every key was written.
    bool saved() const { return Tag == TagOk; }

    QString AppSetIniFile;
    QString f_path;

private:
    void okClick();

    GradientPanel *AbGradient1;
    QLabel *Label1;
    QLabel *Image1;
    QLabel *Label10;
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QComboBox *ComboBox2;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QSpinBox *SpinEdit1;
    QLineEdit *Edit6;
    QLineEdit *Edit7;
    QLabel *PassNote;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    EurekaSettings m_loaded;
    bool m_passEdited = false;
};

} // namespace qbn

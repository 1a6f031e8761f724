// The database-connection error report behind ZDLLDBError1: what failed, the connection's ini
// file (which may be repaired here) and a report of both to a text file or the clipboard.
#pragma once

#include "framework/widgets/tagdialog.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace qbn {

class GradientPanel;
class IniMemo;
class TXiButton;

class TZR_DLL_D_DBERROR1 : public TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DLL_D_DBERROR1(QWidget *parent = nullptr);

    void setup(const QString &caption, const QString &database, const QString &error, const QString &iniPath);

    // The report as "Raport do pliku TXT" and "Raport do schowka" give it, secrets masked.
    QStringList reportLines() const;

    bool first = true;
    bool zmiana = false;

private:
    void saveReportToFile();
    void copyReport();
    void okClick();

    GradientPanel *AbGradient1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLineEdit *Edit1;
    QScrollArea *ScrollBox1;
    QLabel *Label6;
    QLineEdit *Edit2;
    IniMemo *AdvMemo1;
    QCheckBox *CheckBox1;
    TXiButton *XiButton1;
    TXiButton *XiButton2;
    TXiButton *XiButton3;
    QString m_iniPath;
    QString m_error;
    bool m_hadBom = false;
};

} // namespace qbn

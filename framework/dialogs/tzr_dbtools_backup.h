// The backup window: the engine's services write a backup beside each database.
#pragma once

#include "framework/dialogs/databasetoolsupport.h"
#include "framework/widgets/tagdialog.h"

class TZR_DBTools;

// "Kopia baz danych": "Memo2" the run's status lines, "Memo1" the service's output, "XiButton1"
// "Wykonaj" and "XiButton2" "Zamknij".
class TZR_DBTools_Backup : public fw::TagDialog
{
    Q_OBJECT

public:
    TZR_DBTools_Backup(const DatabaseToolsSetup &setup, const TZR_DBTools &tools, QWidget *parent = nullptr);
    void WykonajClick();

private:
    DatabaseToolsSetup m_setup;
    QString m_loginLine;
    QString m_passwordLine;
    QPlainTextEdit *m_status = nullptr;
    QPlainTextEdit *m_output = nullptr;
};

// The update-script window: the operator reads the script, runs it once with "Wykonaj" and
// reads the log of each block.
#pragma once

#include "framework/widgets/tagdialog.h"

#include <QStringList>

class DbQuery;
class QLabel;
class QPlainTextEdit;

// Fixed tool window "Aktualizator bazy danych SQL". Controls: "Panel1" (top) with "Label1" (the
// script's title) and "HTMLabel1" (the warning note); "Memo1" (the script, read-only); "Memo2"
// (the log, read-only); "XiButton1" "Wykonaj" (runs the script once: Tag 10 after the run) and
// "XiButton2" "Anuluj / Zamknij" (closes).
class TZR_DBTools_Updater : public fw::TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DBTools_Updater(QWidget *parent = nullptr);

    // The script shown and run, its title, and the query the blocks run through.
    void setScript(const QStringList &lines, const QString &title);
    DbQuery *FibQ = nullptr;

    // The operator ran the script and every block of it succeeded.
    bool succeeded() const { return m_succeeded; }

    void WykonajClick();

private:
    QLabel *m_title = nullptr;
    QPlainTextEdit *m_script = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QWidget *m_run = nullptr;
    bool m_succeeded = false;
};

// Installs the window as the database tools' SQLUpdater: made for one call, shown modally, freed.
void installSQLUpdaterWindow();

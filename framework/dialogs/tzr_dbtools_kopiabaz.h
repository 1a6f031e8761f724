// The copy window: the database files copied into a folder of the operator's choice.
#pragma once

#include "framework/dialogs/databasetoolsupport.h"
#include "framework/widgets/tagdialog.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class TZR_DBTools;

// "Kopiowani plików baz danych": "Panel1" status, "ProgressBar1", "MultiEdit1" the target folder
// with "MultiEdit1Browse", "XiButton1" plain copy, "XiButton2" packed copy, "XiButton3" "OK",
// "CheckBox1" the date in the archive name.
class TZR_DBTools_KopiaBaz : public fw::TagDialog
{
    Q_OBJECT

public:
    TZR_DBTools_KopiaBaz(const DatabaseToolsSetup &setup, const TZR_DBTools &tools, QWidget *parent = nullptr);

    QString database_path;

    void BrowseClick();
    void KopiujClick();
    void SpakujClick();

private:
    DatabaseToolsSetup m_setup;
    QStringList m_entries;
    QString m_archiveName;
    QLabel *m_status = nullptr;
    QLineEdit *m_target = nullptr;
    QProgressBar *m_progress = nullptr;
    QCheckBox *m_withDate = nullptr;
};

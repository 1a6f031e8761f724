// The database information, backup and copy windows of the database tools, and what they read
// of the framework's configuration.
#pragma once

#include "framework/widgets/tagdialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QCheckBox;
class TZR_DBTools;
class TZR_Dialog;

// The connections are Qt connection names; a database's own name is the connection's database
// name ("host:path" or a file path).
struct DatabaseToolsSetup
{
    QString appName;
    QString baseConnection;
    bool useFoto = false;
    QString fotoConnection;
    bool useFiles = false;
    QString fileConnection;
    // The settings ini, where the copy window keeps its last target folder.
    QString settingsIni;
    TZR_Dialog *dialog = nullptr;

    // What the framework's root holds.
    static DatabaseToolsSetup fromRoot();
};

// "Lokalizacja baz programu …": one row per configured database ("Edit1".."Edit3" with the
// database's name, "SpeedButton1".."SpeedButton3" putting it on the clipboard, "LabelSize1"..
// "LabelSize3" with its size) and "OKButton".
class TZR_DB_DBINFO : public fw::TagDialog
{
    Q_OBJECT

public:
    explicit TZR_DB_DBINFO(const DatabaseToolsSetup &setup, QWidget *parent = nullptr);
};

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

private:
    DatabaseToolsSetup m_setup;
    QStringList m_entries;
    QLabel *m_status = nullptr;
    QLineEdit *m_target = nullptr;
};

// Installs the three windows as the database tools' ZDBInfo, DataBaseBackup and DataBaseCopyForm,
// each reading the framework's root when it opens.
void installDatabaseToolWindows();

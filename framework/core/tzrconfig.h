// The framework's configuration: what the application states before start-up, what start-up
// works out, the database part and the run-time settings, and the start-up itself.
#pragma once

#include "framework/core/applicationshell.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/tdatetime.h"
#include "framework/helpers/tinifile.h"

#include <QString>
#include <QStringList>

#include <memory>

class DbQuery;
class TZR_DBTools;

// Filled by the application before Start.
struct TZRConfigSetup
{
    // Empty: the program folder; an absolute path: used as it is; anything else: a folder of
    // that name under the user's application-data folder.
    QString path_user_folder;
    QString AppName;
    QString spl_name1;
    QString spl_name2;
    bool no_database_program = false;
    qint32 nr_wersji_bazy = 0;
    qint32 nr_kompilacji = 0;
    qint32 nr_poprawki = 0;
    QString WersjaAsStr;
    QString UniqueString;
    // The database lives on a server: no local database folder is expected.
    bool w_sieciowa = false;
    // The users objects' emergency password, an installation setting (never built in): Start
    // fills it from the settings ini in the stored password form; empty switches that login off.
    QString a_pass;
    // The special login of the users object over ZR_USERS, the same way.
    QString spec_pass;
    QString dm_caption;
    QString FastHelpFile;
    bool useGuide = false;
    QString GuideFileName;
    bool useHTMLHelp = false;
    QString HTMLHelpBaseLink;
    // How this installation prepares a local database (markup), added where one is missing.
    QString database_setup_hint;
};

// Worked out by Start. Folder paths end with '/'.
struct TZRConfigAfter
{
    QString WersjaAsStr;
    QString WersjaAsStrHTML;
    QString path_user_folder;
    QString path_SerwerDataBase;
    QString path_temp_directory;
    QString FileNameNoExt;
    qint32 nr_wersji_bazy = 0;
    QString nr_wersji_txt;
    QString SetIniFile;
    QString SetIniFileEx;
    QString SetLIniFile;
    QString SetLIniFileEx;
    std::unique_ptr<TIniFile> AppIniFile;
    std::unique_ptr<TIniFile> AppLIniFile;
    // Unassigned when the application gave DB.set_serwer_path.
    std::unique_ptr<TIniFile> SerwerIni;
    QString SerwerIniFileName;
    bool tray_icon_use = false;
    bool TestMode = false;
    TDateTime TimeProgramStart;
    QString Computer_Name;
    bool Use_Debug = false;
};

// The database part. Connections are named Qt SQL connections owned by the application;
// queries are the application's own objects.
struct TZRConfigDB
{
    QString Local_Database_path;
    bool AutoReconnect = false;
    QString BaseDataBase;
    DbQuery *TOOLIBQ = nullptr;
    QString set_serwer_path;
    QString serwer_ini_name;
    bool Use_DataBase_Files = false;
    bool Use_DataBase_Foto = false;
    QString FOTODataBase;
    DbQuery *Foto_TOOL_IBQ = nullptr;
    QString FileDataBase;
    DbQuery *File_TOOL_IBQ = nullptr;
    bool Use_PData_Base1 = false;
    bool Use_PData_Base2 = false;
    QString PDataBase1;
    DbQuery *PBTOOLIBQ1 = nullptr;
    QString PDataBase1Name;
    QString PDataBase1path;
    bool PDataBase1Start = false;
    QString PDataBase2Name;
    QString PDataBase2path;
    bool PDataBase2Start = false;
};

struct TZRConfigCSet
{
    bool manual_refresh = false;
    bool max_window = false;
    qint32 profil_c_id = 0;
    QString profil_c_name;
};

class TZRConfig
{
public:
    TZRConfigSetup S;
    TZRConfigAfter A;
    TZRConfigDB DB;
    TZRConfigCSet CS;
    QStringList config_info;
    // The tray icon of SetSimplyTrayIcon (the shell keeps it); null before it or without a tray.
    ApplicationTrayIcon *ZTrayIcon = nullptr;
    // Where the dialog facade's balloon hints go; null makes Balon do nothing.
    ApplicationTrayIcon *Current_TrayIcon = nullptr;

    // Where start-up's window work goes; the program installs its own before Start.
    void setShell(ApplicationShell *shell) { m_shell = shell ? shell : &m_nullShell; }
    ApplicationShell &shell() const { return *m_shell; }
    void setClock(const Clock *clock) { m_clock = clock ? clock : &Clock::system(); }
    // The program file's path; tests name one in their own folder.
    void setProgramFile(const QString &path) { m_programFile = path; }
    QString programFile() const;

    // Formats, folders, ini files, server ini, title and test mode, the forms library, the
    // project information file and the debug window. Opens no connection, logs nobody in.
    void Start(TZR_DBTools &dbTools);
    void StandardWersjonID();
    void App_Restore();
    void SetSimplyTrayIcon();
    void Open_Path_User_Folder();

private:
    NullApplicationShell m_nullShell;
    ApplicationShell *m_shell = &m_nullShell;
    const Clock *m_clock = &Clock::system();
    QString m_programFile;
};

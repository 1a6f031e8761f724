/*
 * Stands between the configuration, the database tools and the dialogs. The connecting calls copy
 * what the tools need out of CFG, let them do the work and pass the result to reported(), which
 * shows a failure and turns the result into a bool. The SQL window instead gets callbacks that ask
 * and tell through D.
 */
#include "framework/core/tzr_dbconnect.h"

#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/sql/tzr_dbtools.h"

namespace {

bool reported(TZR_Dialog &D, const TZR_DBConnectResult &result)
{
    // Shown before the return, so a caller that gets false need not report again.
    if (result.failure)
        TZR_DBConnect::report(D, *result.failure);
    return result.ok();
}

} // namespace

TZR_DBSettings TZR_DBConnect::settings(const TZRConfig &CFG)
{
    TZR_DBSettings s;
    s.localDatabasePath = CFG.DB.Local_Database_path;
    s.baseConnection = CFG.DB.BaseDataBase;
    s.fotoConnection = CFG.DB.FOTODataBase;
    s.fileConnection = CFG.DB.FileDataBase;
    s.useFotoDatabase = CFG.DB.Use_DataBase_Foto;
    s.useFileDatabase = CFG.DB.Use_DataBase_Files;
    s.serverPath = CFG.A.path_SerwerDataBase;
    s.serverIniFileName = CFG.A.SerwerIniFileName;
    s.toolQuery = CFG.DB.TOOLIBQ;
    s.fotoToolQuery = CFG.DB.Foto_TOOL_IBQ;
    s.fileToolQuery = CFG.DB.File_TOOL_IBQ;
    return s;
}

void TZR_DBConnect::report(TZR_Dialog &D, const TZR_DBFailure &failure)
{
    D.DBError(failure.message, failure.databaseName, failure.error, failure.iniFile);
}

bool TZR_DBConnect::PodlaczBazeJS(TZR_DBTools &tools, TZRConfig &CFG, TZR_Dialog &D, const QString &fn, bool test,
                                  TZR_DBFailure *failure)
{
    const TZR_DBConnectResult result = tools.PodlaczBazeJS(settings(CFG), fn, test);
    // Stored before the failure is looked at, since a result can carry both a version and a
    // failure.
    if (result.schemaVersion)
        CFG.A.nr_wersji_bazy = *result.schemaVersion;
    // Left untouched on success, so the caller should not read it then.
    if (failure && result.failure)
        *failure = *result.failure;
    return reported(D, result);
}

bool TZR_DBConnect::DB_Link(TZR_DBTools &tools, const TZRConfig &CFG, TZR_Dialog &D, const QString &connectionName,
                            const QString &filename, const QString &inifile)
{
    return reported(D, tools.DB_Link(settings(CFG), connectionName, filename, inifile));
}

TZR_DBTools::SQLWindowOutcome TZR_DBConnect::SQLEdytor(const TZR_DBTools &tools, const TZRConfig &CFG, TZR_Dialog &D)
{
    TZR_DBTools::SQLWindowGate gate;
    gate.settingsIniPath = CFG.A.SetIniFile;
    // Captures D by reference, so the gate must not outlive the dialog.
    gate.askPassword = [&D] { return D.GetPassword(QString(), QStringLiteral("Hasło okna SQL")); };
    gate.tell = [&D](const QString &message) { D.OK_Info(message); };
    return tools.SQLEdytor(CFG.DB.BaseDataBase, gate);
}

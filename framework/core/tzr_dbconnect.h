// Connecting the configuration's databases as the program does: the database tools get what they
// need from the configuration, and a failure they return reaches the user through the dialog facade.
#pragma once

#include "framework/sql/tzr_dbtools.h"

#include <QString>

class TZR_DBTools;
class TZR_Dialog;
class TZRConfig;
struct TZR_DBFailure;
struct TZR_DBSettings;

class TZR_DBConnect
{
public:
    static TZR_DBSettings settings(const TZRConfig &CFG);

    // The database error dialog with the failure's message, database, reason and ini file.
    static void report(TZR_Dialog &D, const TZR_DBFailure &failure);

    // The tools' PodlaczBazeJS with CFG's settings. The schema version it read goes to
    // CFG.A.nr_wersji_bazy even when a later database then fails; a failure is reported through
    // D (and copied to failure when given) and the result is false, after which the caller ends
    // the program.
    static bool PodlaczBazeJS(TZR_DBTools &tools, TZRConfig &CFG, TZR_Dialog &D, const QString &fn, bool test,
                              TZR_DBFailure *failure = nullptr);

    // The tools' DB_Link with CFG's settings; a failure is reported through D and the result is false.
    // The tools' SQL window on the main connection, behind the password of the settings ini;
    // the question and the message go through D.
    static TZR_DBTools::SQLWindowOutcome SQLEdytor(const TZR_DBTools &tools, const TZRConfig &CFG, TZR_Dialog &D);

    static bool DB_Link(TZR_DBTools &tools, const TZRConfig &CFG, TZR_Dialog &D, const QString &connectionName,
                        const QString &filename, const QString &inifile);
};

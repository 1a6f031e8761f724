// The database information, backup and copy windows of the database tools, installed as the
// tools' openers.
#pragma once

#include "framework/dialogs/tzr_db_dbinfo.h"
#include "framework/dialogs/tzr_dbtools_backup.h"
#include "framework/dialogs/tzr_dbtools_kopiabaz.h"

// Installs the three windows as the database tools' ZDBInfo, DataBaseBackup and DataBaseCopyForm,
// each reading the framework's root when it opens.
void installDatabaseToolWindows();

/*
 * Connects the database tools to their three windows. Each opener builds its window on the stack
 * from a fresh copy of the root's configuration and returns once the window closes.
 */
#include "framework/dialogs/databasetoolwindows.h"

#include "framework/core/txzerdanplus.h"
#include "framework/sql/tzr_dbtools.h"

// The settings are copied, so later changes in the root do not reach an open window. The dialog is
// a pointer into the root, which must outlive the setup.
DatabaseToolsSetup DatabaseToolsSetup::fromRoot()
{
    TXZerdanPlus &root = TXZerdanPlus::instance();
    const TZRConfig &cfg = root.CFG;
    DatabaseToolsSetup s;
    s.appName = cfg.S.AppName;
    s.baseConnection = cfg.DB.BaseDataBase;
    s.useFoto = cfg.DB.Use_DataBase_Foto;
    s.fotoConnection = cfg.DB.FOTODataBase;
    s.useFiles = cfg.DB.Use_DataBase_Files;
    s.fileConnection = cfg.DB.FileDataBase;
    s.settingsIni = cfg.A.SetIniFile;
    s.dialog = &root.D();
    return s;
}

void installDatabaseToolWindows()
{
    using Kind = TZR_DBTools::DatabaseToolWindowKind;
    // This window needs no tools object; the other two are given theirs.
    TZR_DBTools::setDatabaseToolWindow(Kind::Information, [](TZR_DBTools &) {
        TZR_DB_DBINFO form(DatabaseToolsSetup::fromRoot());
        form.showModalTag();
    });
    TZR_DBTools::setDatabaseToolWindow(Kind::Backup, [](TZR_DBTools &tools) {
        TZR_DBTools_Backup form(DatabaseToolsSetup::fromRoot(), tools);
        form.showModalTag();
    });
    TZR_DBTools::setDatabaseToolWindow(Kind::Copy, [](TZR_DBTools &tools) {
        TZR_DBTools_KopiaBaz form(DatabaseToolsSetup::fromRoot(), tools);
        form.showModalTag();
    });
}

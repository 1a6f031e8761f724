/*
 * Brings the process from the program's settings in S to the derived values in A and DB. Start
 * does this in a fixed order: formats first, then the user folder, the ini files named inside it,
 * the logins, the server settings and finally the title and optional debug window. Later steps use
 * paths and files set by earlier ones, so the steps cannot be reordered freely. Each stage adds
 * lines to config_info, and contact with the user interface goes through m_shell.
 */
#include "framework/core/tzrconfig.h"

#include "framework/core/loginsecrets.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/localtimezone.h"
#include "framework/helpers/qttranslation.h"
#include "framework/helpers/tmyfile.h"
#include "framework/helpers/tmysystem.h"
#include "framework/sql/tzr_dbtools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString withSlash(const QString &path)
{
    // An empty path stays empty, since adding a slash would turn it into the root folder.
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
} // namespace

QString TZRConfig::programFile() const
{
    // A preset name wins. Otherwise Qt is asked, but only once an application object exists,
    // because the path query depends on it.
    if (!m_programFile.isEmpty())
        return m_programFile;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

void TZRConfig::Start(TZR_DBTools &dbTools)
{
    // 1. Formats of the whole process.
    FormatSettings formats = formatSettings();
    // Only the fields named here change in the copy. In these patterns mm is the month and nn the
    // minutes, and nothing takes effect until setFormatSettings.
    formats.decimalSeparator = QLatin1Char('.');
    formats.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    formats.dateSeparator = QLatin1Char('-');
    formats.timeSeparator = QLatin1Char(':');
    formats.shortTimeFormat = QStringLiteral("hh:nn:ss");
    formats.longTimeFormat = QStringLiteral("hh:nn:ss");
    setFormatSettings(formats);
    // Every timestamp a report reads becomes a local date-time; see LocalTimeZone::pin.
    LocalTimeZone::pin();
    // Qt's own widgets (file dialogs' dates and sizes, calendars) follow the default locale.
    QtTranslation::usePolishLocale();

    // 2-3.
    config_info.clear();
    config_info << QStringLiteral("appname: ") + S.AppName;
    m_shell->createResourceForm(S.dm_caption);

    // 4. User data folder.
    const QString programFolder = Tmysystem::MojKatalog();
    // Set before the first ini object in this method is created.
    TIniFile::setDefaultFolder(programFolder);
    // Three cases: no folder means the program folder, an absolute one is used as given, and a
    // relative one such as Shop is placed under the user's application data. The last two get a
    // closing slash, which the joins below rely on.
    if (S.path_user_folder.isEmpty())
        A.path_user_folder = programFolder;
    else if (QDir::isAbsolutePath(S.path_user_folder))
        A.path_user_folder = withSlash(S.path_user_folder);
    else
        A.path_user_folder = withSlash(Tmyfile::f_DaneAplikacji() + S.path_user_folder);

    // 5. Local database folder.
    DB.Local_Database_path = A.path_user_folder + QStringLiteral("bazy/");
    // Only a program with a local database is checked. A missing folder brings up a message, and
    // start-up then goes on.
    if (!S.w_sieciowa && !S.no_database_program && !QFileInfo(DB.Local_Database_path).isDir())
        m_shell->showStopMessage(QStringLiteral("Brak katalogu DB: <br>") + HouseMarkup::escapeOperatorText(DB.Local_Database_path)
                                 + (S.database_setup_hint.isEmpty() ? QString() : QStringLiteral("<br>") + S.database_setup_hint));

    // 6-7.
    QDir().mkpath(A.path_user_folder);
    config_info << QStringLiteral("path_user: ") + A.path_user_folder;
    config_info << QStringLiteral("local_database_path: ") + DB.Local_Database_path;

    // 8. Settings ini and local ini, named after the program file.
    const QFileInfo program(programFile());
    // Only the last extension is dropped, so App.v2.exe gives App.v2.
    A.FileNameNoExt = program.completeBaseName();
    A.SetIniFile = A.path_user_folder + A.FileNameNoExt + QStringLiteral("Sets.ini");
    const QFileInfo setIni(A.SetIniFile);
    // Built from the settings ini's own base name: App gives AppSets.ini and then
    // AppSetsLSets.ini. Changing the first name therefore moves the second file too.
    A.SetLIniFile = setIni.path() + QLatin1Char('/') + setIni.completeBaseName() + QStringLiteral("LSets.ini");
    A.SetLIniFileEx = QFileInfo(A.SetLIniFile).fileName();
    A.AppIniFile = std::make_unique<TIniFile>(A.SetIniFile);
    A.AppLIniFile = std::make_unique<TIniFile>(A.SetLIniFile);
    config_info << QStringLiteral("setini: ") + A.SetIniFile;
    // The login passwords an installer may have written in the clear are kept hashed from now on;
    // none is built in, so an absent key leaves that login off.
    if (!LoginSecrets::protect(A.SetIniFile))
        qWarning("The login passwords in %s could not be stored hashed", qUtf8Printable(A.SetIniFile));
    // Read only after protect has run, so S receives the passwords in the form the file holds from
    // then on.
    const LoginSecrets::Stored logins = LoginSecrets::read(A.SetIniFile);
    S.a_pass = logins.emergency;
    S.spec_pass = logins.special;

    // 9. A scratch folder of this user's own.
    A.path_temp_directory = Tmyfile::PrivateTempFolder(QStringLiteral("velmar_temporary"));
    config_info << QStringLiteral("temp: ") + A.path_temp_directory;

    // 10. Server ini.
    if (DB.serwer_ini_name.isEmpty())
        DB.serwer_ini_name = QStringLiteral("serwer.ini");
    // A server path preset by the program skips the ini altogether, which leaves SerwerIni and the
    // dbTools login settings as they were.
    if (DB.set_serwer_path.isEmpty()) {
        A.SerwerIniFileName = programFolder + DB.serwer_ini_name;
        A.SerwerIni = std::make_unique<TIniFile>(A.SerwerIniFileName);
        const QString sql = QStringLiteral("sql");
        // Missing keys are not errors: the database path comes back empty and use_key stays off.
        A.path_SerwerDataBase = A.SerwerIni->ReadString(sql, QStringLiteral("baza"), QString());
        dbTools.change_login = A.SerwerIni->ReadBool(sql, QStringLiteral("use_key"), false);
        dbTools.change_login_key = A.SerwerIni->ReadString(sql, QStringLiteral("key"), QString());
    } else {
        A.path_SerwerDataBase = DB.set_serwer_path;
    }
    config_info << QStringLiteral("serwerini: ") + programFolder + DB.serwer_ini_name;
    config_info << QStringLiteral("serwer: ") + A.path_SerwerDataBase;

    // 11-13. Title, start time, test mode.
    if (!S.AppName.isEmpty())
        m_shell->setTitle(S.AppName);
    A.TimeProgramStart = m_clock->now();
    // The mere presence of the file turns test mode on; its contents are not read.
    A.TestMode = QFileInfo::exists(programFolder + QStringLiteral("testemode.txt"));
    // Done after the title is set, because the mark is put in front of whatever title the shell
    // now has.
    if (A.TestMode)
        m_shell->setTitle(QStringLiteral("[CM!]") + m_shell->title());

    // 14-15.
    m_shell->startFormsLibrary();
    m_shell->setHintColor(0x00FF00);

    // 16. The project information file is only ever rewritten, never created.
    const QString projectInfo = programFolder + QStringLiteral("__projekt_info.ini");
    if (QFileInfo::exists(projectInfo)) {
        TIniFile info(projectInfo);
        info.WriteString(QStringLiteral("dane"), QStringLiteral("start"),
                         FormatDateTime(QStringLiteral("c"), m_clock->now()));
        info.WriteString(QStringLiteral("dane"), QStringLiteral("appname"), S.AppName);
        info.WriteString(QStringLiteral("dane"), QStringLiteral("exename"), program.fileName());
        info.WriteBool(QStringLiteral("ver"), QStringLiteral("s"), S.w_sieciowa);
        info.WriteString(QStringLiteral("path"), QStringLiteral("fu"), A.path_user_folder);
        info.WriteString(QStringLiteral("path"), QStringLiteral("localdb"), DB.Local_Database_path);
    }

    // 17. Debug window.
    const QString debugIni = programFolder + QStringLiteral("_debug.ini");
    if (QFileInfo::exists(debugIni)) {
        // The file alone is not enough: use in section set must be true as well. Coming last, the
        // window receives the complete config_info.
        A.Use_Debug = TIniFile(debugIni).ReadBool(QStringLiteral("set"), QStringLiteral("use"), false);
        if (A.Use_Debug)
            m_shell->showDebugWindow(S.AppName, config_info);
    }
}

void TZRConfig::StandardWersjonID()
{
    // Base 3, compilation 120 and correction 2 give PID:3.120 c:2. The markup variant below must
    // be kept in step with this one.
    A.WersjaAsStr = QStringLiteral("PID:%1.%2 c:%3").arg(S.nr_wersji_bazy).arg(S.nr_kompilacji).arg(S.nr_poprawki);
    A.WersjaAsStrHTML =
        QStringLiteral("PID:<b>%1.%2</b> c:%3").arg(S.nr_wersji_bazy).arg(S.nr_kompilacji).arg(S.nr_poprawki);
}

void TZRConfig::App_Restore()
{
    m_shell->restoreApplication();
}

void TZRConfig::SetSimplyTrayIcon()
{
    // Both fields refer to the same new icon afterwards; a later call replaces both.
    ZTrayIcon = m_shell->createTrayIcon();
    Current_TrayIcon = ZTrayIcon;
}

void TZRConfig::Open_Path_User_Folder()
{
    // Relies on Start having set the folder.
    Tmysystem::odpal(A.path_user_folder);
}

/*
 * Connects the program to three logging channels: the crash handler, the log1 database table and
 * the mini-log file. Crash reporting runs in order: Eureka_LoadConfig fills Eureka_Set from the
 * settings ini, then Eureka_Start turns that struct into a log path for CrashHandler, and the view
 * methods show the result. Both need the paths and program name that the configuration's start-up
 * puts in m_root.CFG.A. Event rows go through the shared tool query in a transaction of their own.
 * Mini-log calls build a MiniLogFile for the current path each time, so a change of folder takes
 * effect at the next call.
 */
#include "framework/core/tzr_log.h"

#include "framework/core/crashhandler.h"
#include "framework/core/txzerdanplus.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmyfile.h"
#include "framework/helpers/tmysystem.h"
#include "framework/sql/tmyfibdatabase.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

const QString Section = QStringLiteral("EurekaSets");
const QString LogSuffix = QStringLiteral("_Log_Error.elf");

} // namespace

// Registers a callback rather than finished text, so the SQL and info lines are gathered when the
// handler asks for them, not at construction.
TZR_Log::TZR_Log(TXZerdanPlus &root) : m_root(root)
{
    CrashHandler::setReportLines([this] { return reportLines(); });
}

// --- Crash report -------------------------------------------------------------------------------

void TZR_Log::Eureka_LoadConfig()
{
    // SetIniFile must already be set. A key missing from the ini takes the default given here, for
    // instance lmode 1, which Eureka_Start maps to the user data folder.
    const TIniFile ini(m_root.CFG.A.SetIniFile);
    TEurekaSet &e = Eureka_Set;
    e.PathMode = static_cast<quint8>(ini.ReadInteger(Section, QStringLiteral("lmode"), 1));
    e.UserPath = ini.ReadString(Section, QStringLiteral("userpath"), QString());
    e.Mail_Mode = static_cast<quint8>(ini.ReadInteger(Section, QStringLiteral("mailmode"), 0));
    e.Mail_atarget = ini.ReadString(Section, QStringLiteral("mail"), QString());
    e.Mail_adress = ini.ReadString(Section, QStringLiteral("smail"), QString());
    e.Mail_port = ini.ReadInteger(Section, QStringLiteral("port"), 25);
    e.Mail_host = ini.ReadString(Section, QStringLiteral("host"), QString());
    e.Mail_login = ini.ReadString(Section, QStringLiteral("login"), QString());
    const ProtectedValue::Result pass = ProtectedValue().readSecret(ini, Section, QStringLiteral("pass"));
    // A password that cannot be read is only warned about: the other settings stay loaded, and
    // start-up goes on with whatever text the result carries.
    if (!pass.ok())
        qWarning().noquote() << QStringLiteral("The crash-report mail password could not be read: ") + pass.error;
    e.Mail_pass = pass.text;
}

// Applies the loaded PathMode to the crash handler, so Eureka_LoadConfig has to run first; on a
// fresh struct PathMode is 0 and no log path is set.
void TZR_Log::Eureka_Start()
{
    const TZRConfigAfter &a = m_root.CFG.A;
    switch (Eureka_Set.PathMode) {
    case 0:
        CrashHandler::setLogPath(QString());
        break;
    case 1:
        // The parts are joined as plain text, so path_user_folder must end in a slash. With folder
        // /data/ and program name App the log is /data/App_Log_Error.elf.
        CrashHandler::setLogPath(a.path_user_folder + a.FileNameNoExt + LogSuffix);
        break;
    case 2:
        CrashHandler::setLogPath(Tmysystem::MojKatalog() + a.FileNameNoExt + LogSuffix);
        break;
    case 3:
        CrashHandler::setLogPath(Tmyfile::ForceBackslash(Tmyfile::f_MojeDokumenty()) + a.FileNameNoExt + LogSuffix);
        break;
    case 4:
        CrashHandler::setLogPath(Eureka_Set.UserPath + LogSuffix);
        break;
    // An unknown mode leaves the handler's present path as it was.
    default:
        break;
    }
    // Read back from the handler instead of being composed again, so the viewer and the settings
    // page name the path really in force, also after an unknown mode.
    Eureka_log_Path = CrashHandler::logPath();
    CrashHandler::setFreezeDetection(false, 20);
    // Mail is kept in the settings and shown, never sent from here.
}

bool TZR_Log::Eureka_Installed() const
{
    return true;
}

bool TZR_Log::Eureka_Active() const
{
    return CrashHandler::isActive();
}

// Returns the state now in force, not success: false answers both a switch-off and a handler that
// is not installed.
bool TZR_Log::Eureka_SetActive(bool s)
{
    if (!CrashHandler::isInstalled())
        return false;
    CrashHandler::setActive(s);
    return s;
}

void TZR_Log::Eureka_AntiFreze(bool s, qint32 time)
{
    CrashHandler::setFreezeDetection(s, time);
}

void TZR_Log::Eureka_Error(const QString &ev)
{
    throw std::runtime_error(ev.toStdString());
}

bool TZR_Log::Eureka_SetBox()
{
    // A true answer means the dialog saved the ini. Eureka_Set is not reloaded here;
    // Eureka_LoadConfig and then Eureka_Start bring the new values into use.
    return m_windows->EurekaSetBox(m_root.CFG.A.SetIniFile);
}

QString TZR_Log::Eureka_ConfigHtml() const
{
    const TEurekaSet &e = Eureka_Set;
    QString h = Eureka_Installed() ? QStringLiteral("<b>System raportowania zainstalowany</b><br><br>")
                                   : QStringLiteral("<b>System raportowania nie zainstalowany</b><br><br>");
    h += Eureka_Active() ? QStringLiteral("<b>System raportowania załaczony</b><br><br>")
                         : QStringLiteral("<b>System raportowania wyłaczony</b><br><br>");
    h += QStringLiteral("<b>Konfiguracja systemu raportowania błędów EUREKA</b><br>");
    QString place;
    // These cases mirror the ones in Eureka_Start, so a mode added there needs its text here too.
    // An unknown mode shows an empty place.
    switch (e.PathMode) {
    case 0:
        place = QStringLiteral("Nie zapisuj pliku logu");
        break;
    case 1:
        place = QStringLiteral("W katalogu danych aplikacji: (") + m_root.CFG.A.path_user_folder + QLatin1Char(')');
        break;
    case 2:
        place = QStringLiteral("W katalogu aplikacji");
        break;
    case 3:
        place = QStringLiteral("W katalogu Moje Dokumenty");
        break;
    case 4:
        place = QStringLiteral("W katalogu użykownika: ") + e.UserPath;
        break;
    default:
        break;
    }
    h += QStringLiteral("Lokalizacja pliku logu:<IND x=\"200\"><font color=\"clblue\">") + place
         + QStringLiteral("</font><br>");
    QString mail;
    switch (e.Mail_Mode) {
    case 0:
        mail = QStringLiteral("Nie wysyłaj");
        break;
    case 1:
        mail = QStringLiteral("Wyślij do producenta");
        break;
    case 2:
        mail = QStringLiteral("Wyślij na adres : ") + e.Mail_atarget;
        break;
    default:
        break;
    }
    h += QStringLiteral("Wysyłanie raportu pocztą email:  <IND x=\"200\"><font color=\"clblue\">") + mail
         + QStringLiteral("</font><br><br>");
    // The sender address is shown only for mode 2, the one mode that names a target address of its
    // own.
    if (e.Mail_Mode == 2)
        h += QStringLiteral("<IND x=\"30\">wyślij z adresu: <IND x=\"200\"><font color=\"clblue\">") + e.Mail_adress
             + QStringLiteral("</font><br><br>");
    h += Eureka_log_Path;
    return h;
}

void TZR_Log::Eureka_ViewConfig()
{
    m_root.D().InfoBox(Eureka_ConfigHtml(), QStringLiteral("Eureka Log"), 0xFFFFFF);
}

void TZR_Log::Eureka_LogView()
{
    m_root.D().TxtFileView(Eureka_log_Path, Eureka_log_Path);
}

// Runs while a crash report is being put together, so it only reads state that is already in
// memory on this side and opens nothing itself.
QStringList TZR_Log::reportLines() const
{
    QStringList lines;
    lines << QStringLiteral("ESQL=") + TmyFibDataBase::LastErrorSQL();
    lines << QStringLiteral("ECMT=") + TmyFibDataBase::ContextComment();
    const QStringList &info = m_root.eureka_info;
    // The separator appears only when there are info lines to follow it.
    if (!info.isEmpty()) {
        lines << QStringLiteral("[=-----------------------");
        // Indexes are padded to two digits: entry 3 gives [03]= and entry 12 gives [12]=. The info
        // text is appended after arg has run, so a percent sign in it is not taken for a
        // placeholder.
        for (qsizetype i = 0; i < info.size(); ++i)
            lines << QStringLiteral("[%1]=").arg(i, 2, 10, QLatin1Char('0')) + info.at(i);
    }
    return lines;
}

// --- Event log ----------------------------------------------------------------------------------

void TZR_Log::DoLogu1(qint32 typ, const QString &user, const QString &ev)
{
    DbQuery *toolQuery = m_root.CFG.DB.TOOLIBQ;
    // Without a tool query the event is dropped silently, which lets callers log before the
    // database is set up.
    if (!toolQuery)
        return;
    try {
        QSqlDatabase db = toolQuery->database();
        QSqlQuery &q = toolQuery->query();
        // The query object is shared, so a result still active from its last user is released
        // before the transaction state changes.
        q.finish();
        // A transaction left open on the tool connection is ended first, as its own.
        if (db.isOpen() && !db.transaction()) {
            // The first attempt may have failed because a transaction was already open. Committing
            // it keeps that earlier work, and the second attempt then starts one for this row
            // alone.
            db.commit();
            if (!db.transaction()) {
                qWarning().noquote() << QStringLiteral("log1: no transaction: ") + db.lastError().text();
                return;
            }
        }
        // On a closed connection ok is false at once, and the code falls through to the warning
        // below.
        bool ok = db.isOpen() && q.prepare(QStringLiteral("Insert into log1 ( te,usr,ev) Values ( :te,:usr,:ev)"));
        if (ok) {
            // Cut after the text is made storable, so each character left is one stored byte.
            q.bindValue(QStringLiteral(":te"), typ);
            q.bindValue(QStringLiteral(":usr"), Cp1250::storable(user).left(50));
            q.bindValue(QStringLiteral(":ev"), Cp1250::storable(ev).left(200));
            ok = q.exec();
        }
        // The error text is taken before finish and rollback, which could otherwise replace it.
        const QString error = ok ? QString() : q.lastError().text();
        q.finish();
        // Success needs both the insert and the commit; either one failing leads to the rollback.
        if (ok && db.commit())
            return;
        db.rollback();
        qWarning().noquote() << QStringLiteral("log1: the row was not written: ") + error;
    } catch (...) {
        // Nothing thrown above may reach the caller, since logging must not break the operation
        // being logged.
        qWarning("log1: the row was not written");
    }
}

void TZR_Log::Log1View(bool res)
{
    TLog1set set = Log1Set;
    // The count is limited in a copy, so the viewer cannot index past the 20-entry arrays and
    // Log1Set keeps its own value. A count of 25 becomes 20, and -3 becomes 0.
    set.pozycji = qBound(0, set.pozycji, TLog1set::MaxKinds);
    m_windows->Log1View(m_root.CFG.DB.BaseDataBase, set, res);
}

// --- Mini-log -----------------------------------------------------------------------------------

namespace {

// Falls back to the program file's own base name while FileNameNoExt is still empty.
// TZRConfig::Start derives that field the same way, so the mini-log has the same name before and
// after start-up.
QString programName(const TZRConfig &cfg)
{
    return cfg.A.FileNameNoExt.isEmpty() ? QFileInfo(cfg.programFile()).completeBaseName() : cfg.A.FileNameNoExt;
}

} // namespace

// With ex true gives the full path of the log file, with false only its folder. Callers append
// names directly to the folder, so it must end in a slash.
QString TZR_Log::Minilog_File(bool ex) const
{
    const QString folder = vida_log_local ? Tmysystem::MojKatalog() : m_root.CFG.A.path_user_folder;
    return ex ? folder + programName(m_root.CFG) + QStringLiteral(".zlg") : folder;
}

// Channel 2 of program App gives App_2.txt in the mini-log folder.
QString TZR_Log::Minilog_File_TXT(int nr) const
{
    return Minilog_File(false) + programName(m_root.CFG) + QLatin1Char('_') + QString::number(nr)
           + QStringLiteral(".txt");
}

MiniLogFile::Result TZR_Log::AddLocalVidaLog(int Nr, const QString &Ev)
{
    return MiniLogFile(Minilog_File(true)).add(Nr, m_clock->now(), Ev);
}

MiniLogFile::Result TZR_Log::LocalVidaLogAsTxt(int Nr, const QString &Fname)
{
    // The check comes before any path is built, so an export cannot leave the mini-log folder. The
    // test for two dots is a plain search, so a harmless name such as a..b.txt is refused as well.
    if (Fname.contains(QLatin1Char('/')) || Fname.contains(QLatin1Char('\\')) || Fname.contains(QStringLiteral(".."))) {
        MiniLogFile::Result refused;
        refused.error = QStringLiteral("Not a bare file name: ") + Fname;
        return refused;
    }
    // An empty name selects the channel's default text file.
    const QString target = Fname.isEmpty() ? Minilog_File_TXT(Nr) : Minilog_File(false) + Fname;
    return MiniLogFile(Minilog_File(true)).exportText(Nr, target);
}

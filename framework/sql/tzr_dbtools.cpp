/*
 * Opens the program's database connections, keeps the login lines they use, reads the server's
 * clock, and hands windows to code installed from outside. Each connection goes through connectAs,
 * which reports a failure as data, and rebindToolQueries then renews the tool queries. DB_Link
 * first puts the login lines on its connection, so setDefaultLogin or ChangeServerLogin has to run
 * before it; PodlaczBazeJS leaves the login as the connections hold it. The installed windows sit
 * in function-local statics, one set for the whole process and not one per TZR_DBTools object.
 */
#include "framework/sql/tzr_dbtools.h"

#include "framework/helpers/cp1250.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tinifile.h"
#include "framework/sql/tvsys.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// This prefix both parses the line in applyLogin and builds it in ChangeServerLogin.
// setDefaultLogin spells the same text out, so the two must change together.
const QString &userKey()
{
    static const QString k = QStringLiteral("user_name=");
    return k;
}

const QString &passwordKey()
{
    static const QString k = QStringLiteral("password=");
    return k;
}

// False when the line carries another key.
bool valueOf(const QString &line, const QString &key, QString *value)
{
    // The key is matched in any case and the rest is taken untrimmed: "user_name=SYSDBA" gives
    // "SYSDBA". On a mismatch *value is left as it was.
    if (!line.startsWith(key, Qt::CaseInsensitive))
        return false;
    *value = line.mid(key.size());
    return true;
}

QString errorText(const QSqlDatabase &db)
{
    // A driver may report a failure without a text; the dialog then still gets a reason to show.
    const QSqlError e = db.lastError();
    return e.text().isEmpty() ? QStringLiteral("unknown error") : e.text();
}

// Closes, renames and opens one connection; what went wrong comes back in the dialog's texts.
std::optional<TZR_DBFailure> connectAs(const QString &connectionName, const QString &databaseName,
                                       const QString &message, const QString &iniFile)
{
    // The false keeps Qt from opening the connection here under its old name. An unknown
    // connection name gives an invalid handle, which is reported below as a failure of its own.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.isOpen())
        db.close();
    // A new database name takes effect only at the next open, hence the close before it.
    db.setDatabaseName(databaseName);
    if (db.isValid() && db.open())
        return std::nullopt;
    const QString why = db.isValid() ? errorText(db)
                                     : QStringLiteral("no database connection named \"%1\"").arg(connectionName);
    return TZR_DBFailure{message, databaseName, why, iniFile};
}

// Qt's Firebird driver gives a statement object the attachment of the moment it was made, so one
// made before this (re)connection would keep failing; the tool queries start over.
void rebindToolQueries(const TZR_DBSettings &settings)
{
    // A tool query the installation does not use is null and skipped. The DbQuery objects stay in
    // place and only their statement is replaced, so pointers to them remain good.
    for (DbQuery *q : {settings.toolQuery, settings.fotoToolQuery, settings.fileToolQuery})
        if (q)
            q->query() = QSqlQuery(q->database());
}

} // namespace

void TZR_DBTools::setDefaultLogin(const QString &databasePassword)
{
    dbc_login = QStringLiteral("user_name=SYSDBA");
    dbc_password = QStringLiteral("password=") + databasePassword;
    dbc_charset = QStringLiteral("lc_ctype=WIN1250");
}

// Changes only the settings of the connection; they count from its next open, which in DB_Link
// follows at once through connectAs.
void TZR_DBTools::applyLogin(const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QString value;
    if (valueOf(dbc_login, userKey(), &value))
        db.setUserName(value);
    if (valueOf(dbc_password, passwordKey(), &value))
        db.setPassword(value);
    // Qt's driver exchanges all text as UTF-8 whatever the line asks for; Firebird converts it to
    // and from the database's code page 1250.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

// The parts are joined without a separator, so the folder must end with one: "/dane/" and "a.fdb"
// give "/dane/a.fdb", or "localhost:/dane/a.fdb" with test, which goes through the Firebird server
// on this machine.
QString TZR_DBTools::localDatabaseName(const QString &localDatabasePath, const QString &fn, bool test)
{
    return (test ? QStringLiteral("localhost:") : QString()) + localDatabasePath + fn;
}

QString TZR_DBTools::serverDatabaseName(const QString &serverPath, const QString &filename)
{
    return serverPath + filename;
}

TZR_DBConnectResult TZR_DBTools::PodlaczBazeJS(const TZR_DBSettings &settings, const QString &fn, bool test)
{
    const QString &folder = settings.localDatabasePath;
    TZR_DBConnectResult result;
    result.failure = connectAs(settings.baseConnection, localDatabaseName(folder, fn, test),
                               QStringLiteral("Brak połączenia z bazą danych"), QString());
    // Runs before the failure check because connectAs has closed the old attachment even when the
    // new one did not open.
    rebindToolQueries(settings);
    if (result.failure)
        return result;

    if (settings.useFotoDatabase) {
        result.failure = connectAs(settings.fotoConnection,
                                   localDatabaseName(folder, QStringLiteral("fotobase.fdb"), test),
                                   QStringLiteral("Brak połączenia z bazą grafik"), QString());
        // All three queries are renewed again, and before the version is read, so that toolQuery
        // does not run on a statement older than this connection.
        rebindToolQueries(settings);
        if (result.failure)
            return result;
        // Set before the file database is tried, so a failure there still comes back with the
        // schema version filled in.
        result.schemaVersion =
            settings.toolQuery
                ? Vsys.myFib.GetInteger(*settings.toolQuery, 1, QStringLiteral("Zver"), QStringLiteral("nrv"))
                : -1;
    }

    // The last step needs no early return: its failure, if there is one, is already in the result.
    if (settings.useFileDatabase) {
        result.failure = connectAs(settings.fileConnection,
                                   localDatabaseName(folder, QStringLiteral("bazaplikow.fdb"), true),
                                   QStringLiteral("Brak połączenia z bazą plików"), QString());
        rebindToolQueries(settings);
    }
    return result;
}

TZR_DBConnectResult TZR_DBTools::DB_Link(const TZR_DBSettings &settings, const QString &connectionName,
                                         const QString &filename, QString inifile)
{
    // Must come before connectAs, which opens the connection with the user, password and options
    // it finds there.
    applyLogin(connectionName);
    TmyFibDataBase::setContextComment(QStringLiteral("Podłaczenie bazy ") + filename);
    if (inifile.isEmpty())
        inifile = settings.serverIniFileName;
    TZR_DBConnectResult result;
    result.failure = connectAs(connectionName, serverDatabaseName(settings.serverPath, filename),
                               QStringLiteral("Brak połączenia z bazą danych"), inifile);
    rebindToolQueries(settings);
    return result;
}

// Changes only the two login lines. An open connection keeps its old login until DB_Link or
// applyLogin is used on it and it is opened again.
bool TZR_DBTools::ChangeServerLogin(const ProtectedValue &protector)
{
    if (change_login_key.isEmpty())
        return false;
    const ProtectedValue::Result opened = protector.unprotect(change_login_key);
    if (!opened.ok())
        return false;
    QString login = opened.text;
    if (opened.wasPlain) {
        // Older installations kept the login Base64-encoded in the system code page; a value that
        // is neither protected nor Base64 is refused rather than taken as a plain login.
        const auto decoded =
            QByteArray::fromBase64Encoding(login.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        login = Cp1250::decode(*decoded);
    }

    // Only the first "$" separates: "jan$a$b" gives user "jan" and password "a$b". Without a "$"
    // the whole text is the user and the password is empty.
    const qsizetype dollar = login.indexOf(QLatin1Char('$'));
    QString user = dollar < 0 ? login : login.left(dollar);
    QString password = dollar < 0 ? QString() : login.mid(dollar + 1);
    // Spaces are dropped everywhere in both parts, not just at the ends.
    user.remove(QLatin1Char(' '));
    password.remove(QLatin1Char(' '));
    // The lines are written only after every check has passed, which is what keeps the old login
    // intact on a false return.
    dbc_login = userKey() + user;
    dbc_password = passwordKey() + password;
    return true;
}

bool TZR_DBTools::ChangeServerLogin()
{
    return ChangeServerLogin(ProtectedValue());
}

TDateTime TZR_DBTools::GetServerDateTime(DbQuery &TOOLIBQ)
{
    // The read ends here rather than holding a transaction open until the next user of the
    // tool query: a long-open transaction keeps Firebird from collecting old record versions.
    QSqlQuery &q = TOOLIBQ.query();
    // Ends whatever result the previous user of the shared query left, since forward-only mode has
    // to be set before the next statement runs.
    q.finish();
    q.setForwardOnly(true);
    TDateTime result;
    if (q.exec(QStringLiteral("select * from czas_serwera ")) && q.next()) {
        const QDateTime t = q.value(0).toDateTime();
        // A NULL or unreadable value gives an invalid QDateTime, and the result then keeps its
        // default.
        if (t.isValid())
            result = TDateTime::fromQDateTime(t);
    }
    q.finish();
    return result;
}

// For example "imie> <nazwisko" becomes "imie||' '||nazwisko", and "^Nr <id" becomes "'Nr '||id".
// The order of the replacements does not matter, as none of them inserts a character that another
// one looks for.
QString TZR_DBTools::splf(const QString &mask)
{
    QString s = mask;
    s.replace(QLatin1Char('>'), QStringLiteral("||'"));
    s.replace(QLatin1Char('<'), QStringLiteral("'||"));
    s.replace(QLatin1Char('^'), QLatin1Char('\''));
    return s;
}

namespace {

// Built at first use, so an opener can be installed even during static initialisation.
TZR_DBTools::SQLWindowOpener &sqlWindowOpener()
{
    static TZR_DBTools::SQLWindowOpener opener;
    return opener;
}

TZR_DBTools::SQLUpdaterWindow &sqlUpdaterWindow()
{
    static TZR_DBTools::SQLUpdaterWindow window;
    return window;
}

TZR_DBTools::DatabaseToolWindow &databaseToolWindow(TZR_DBTools::DatabaseToolWindowKind kind)
{
    // One slot per kind, indexed by the enum's value; a new kind needs a larger array.
    static std::array<TZR_DBTools::DatabaseToolWindow, 3> windows;
    return windows[std::size_t(kind)];
}

} // namespace

// An empty function uninstalls the window, and SQLEdytor then answers NotInstalled.
void TZR_DBTools::setSQLWindowOpener(SQLWindowOpener opener)
{
    sqlWindowOpener() = std::move(opener);
}

TZR_DBTools::SQLWindowOutcome TZR_DBTools::SQLEdytor(const QString &connectionName, const SQLWindowGate &gate) const
{
    // Read on each call, so a changed password counts without a restart. A value of spaces alone
    // is trimmed to nothing and counts as no password.
    const QString stored = TIniFile(gate.settingsIniPath).ReadString(SQLWindowSection, SQLWindowKey, QString()).trimmed();
    if (stored.isEmpty()) {
        if (gate.tell)
            gate.tell(QStringLiteral("Okno SQL jest wyłączone w tej instalacji"));
        return SQLWindowOutcome::Disabled;
    }
    const QString typed = gate.askPassword ? gate.askPassword() : QString();
    // A missing askPassword callback ends here too, as an empty answer.
    if (typed.isEmpty() || !StoredPassword::match(typed, Cp1250::encode(stored)))
        return SQLWindowOutcome::Refused;
    // Checked after the password, so only someone who knows it learns that no window is installed.
    if (!sqlWindowOpener())
        return SQLWindowOutcome::NotInstalled;
    sqlWindowOpener()(connectionName);
    return SQLWindowOutcome::Opened;
}

bool TZR_DBTools::protectSQLWindowPassword(const QString &settingsIniPath)
{
    TIniFile ini(settingsIniPath);
    const QString stored = ini.ReadString(SQLWindowSection, SQLWindowKey, QString()).trimmed();
    // Nothing to rewrite counts as success, so the call can be repeated at every start-up without
    // hashing a hash.
    if (stored.isEmpty() || StoredPassword::isHashed(Cp1250::encode(stored)))
        return true;
    return ini.WriteString(SQLWindowSection, SQLWindowKey, QString::fromLatin1(StoredPassword::make(stored)));
}

TZR_DBTools::SQLUpdaterWindow TZR_DBTools::setSQLUpdaterWindow(SQLUpdaterWindow window)
{
    // The moved-from slot has no defined content until the next line fills it.
    SQLUpdaterWindow previous = std::move(sqlUpdaterWindow());
    sqlUpdaterWindow() = std::move(window);
    return previous;
}

bool TZR_DBTools::SQLUpdater(DbQuery &ibq, const QStringList &S, const QString &nazwa)
{
    const SQLUpdaterWindow &window = sqlUpdaterWindow();
    return window ? window(ibq, S, nazwa) : false;
}

TZR_DBTools::DatabaseToolWindow TZR_DBTools::setDatabaseToolWindow(DatabaseToolWindowKind kind,
                                                                    DatabaseToolWindow window)
{
    DatabaseToolWindow previous = std::move(databaseToolWindow(kind));
    databaseToolWindow(kind) = std::move(window);
    return previous;
}

// The window receives this object, so it works on the caller's own login lines and copy list.
bool TZR_DBTools::openDatabaseToolWindow(DatabaseToolWindowKind kind)
{
    // A copy: the window may install another one while it is open.
    const DatabaseToolWindow window = databaseToolWindow(kind);
    if (!window)
        return false;
    window(*this);
    return true;
}

// True here and in the two methods below means that a window was installed and called, not that
// its work succeeded.
bool TZR_DBTools::ZDBInfo()
{
    return openDatabaseToolWindow(DatabaseToolWindowKind::Information);
}

bool TZR_DBTools::DataBaseBackup()
{
    return openDatabaseToolWindow(DatabaseToolWindowKind::Backup);
}

bool TZR_DBTools::DataBaseCopyForm()
{
    return openDatabaseToolWindow(DatabaseToolWindowKind::Copy);
}

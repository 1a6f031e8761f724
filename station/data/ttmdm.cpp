/*
 * Registers the station's Firebird connection, opens it and runs the station's statements on it:
 * the configuration blobs, event and hourly rows, comments and pictures. The constructor only
 * registers the connection, DataModuleCreate passes its name and tool query to the framework and
 * applies the login, and PodlaczBaze then connects; the reads and writes need that done first.
 * Updates go through runInTransaction, while event and hourly inserts go through insertAll. Both
 * the inserts and the look-ups of stored rows pass each row through storedForm first, so a row is
 * compared in the shape in which it was written.
 */
#include "station/data/ttmdm.h"

#include "framework/core/tzr_dbconnect.h"
#include "framework/core/tzr_dialog.h"
#include "framework/core/tzrconfig.h"
#include "framework/helpers/cp1250.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/tmysystem.h"
#include "framework/sql/firebirdbatch.h"
#include "framework/sql/tvsys.h"
#include "framework/sql/tzr_dbtools.h"
#include "station/engine/stationdata.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"

#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QDataStream>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using Params = QList<QPair<QString, QVariant>>;

// One SQL text with its named values. An update by id passes rows = 1, so that a missing row
// counts as a failure and not as a successful update of nothing.
struct Statement
{
    QString sql;
    Params params;
    // Rows the statement must change; -1: any number.
    int rows = -1;
};

// The statements in one transaction of their own: committed when every one ran (and changed
// the rows it must), rolled back otherwise, so a failure leaves the tables as they were.
bool runInTransaction(const QString &connection, std::initializer_list<Statement> statements, QString *error)
{
    // The false argument keeps Qt from opening the connection during the look-up, so a closed
    // database is reported here and no connection attempt is made.
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen()) {
        *error = QStringLiteral("the database is not connected");
        return false;
    }
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    for (const Statement &st : statements) {
        QSqlQuery q(db);
        // A failed prepare is only remembered here. The values are still bound, but the && below
        // skips exec, so lastError() keeps the reason the prepare gave.
        bool ok = q.prepare(st.sql);
        for (const auto &[name, value] : st.params)
            q.bindValue(name, value);
        ok = ok && q.exec();
        if (!ok) {
            *error = q.lastError().text();
        } else if (st.rows >= 0 && q.numRowsAffected() != st.rows) {
            *error = QStringLiteral("%1 rows changed instead of %2").arg(q.numRowsAffected()).arg(st.rows);
            ok = false;
        }
        // The error text has been copied by now. Finishing the query releases its statement before
        // the transaction is rolled back or committed.
        q.finish();
        if (!ok) {
            db.rollback();
            return false;
        }
    }
    if (db.commit())
        return true;
    *error = db.lastError().text();
    // The commit's error is read before this call, because the rollback may replace the
    // connection's last error. Without the rollback the failed transaction could stay open on the
    // connection.
    db.rollback();
    return false;
}

// The first `length` characters as the code-page-1250 column will hold them: a character the
// page lacks becomes '?' (Firebird would otherwise refuse the whole row), so every character
// left is one byte of the column and the cut cannot split a surrogate pair.
QString columnText(const QString &text, int length)
{
    return Cp1250::storable(text).left(length);
}

QString msnvSets()
{
    return QStringLiteral("msnv_sets");
}

} // namespace

QString TTMDM::DatabaseFileName()
{
    return QStringLiteral("tarvominidb.fdb");
}

TTMDM::TTMDM(TZRConfig &CFG, TZR_DBTools &DBTools, TZR_Dialog &D, SupervisorConfig &config, TSVBase &svBase,
             const QString &connectionName)
    : TMHD(connectionName),
      m_cfg(CFG),
      m_dbTools(DBTools),
      m_dialog(D),
      m_config(config),
      m_svBase(svBase),
      m_connection(connectionName)
{
    // The connection has to be registered before the tool query is made, since the query is built
    // from the connection's name.
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connection);
    m_queryP1 = std::make_unique<DbQuery>(m_connection);
}

TTMDM::~TTMDM()
{
    // The framework's pointer is cleared only while it still points at this module's query, so a
    // query set there by someone else stays in place.
    if (m_cfg.DB.TOOLIBQ == m_queryP1.get())
        m_cfg.DB.TOOLIBQ = nullptr;
    // Qt wants no query or handle left on a connection when it is removed, so the tool query goes
    // first. The inner block below serves the same end: its local handle is gone before
    // removeDatabase runs.
    m_queryP1.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString TTMDM::databaseName() const
{
    // Reads the name back from the registered connection without opening it, so it also works
    // after a failed connect.
    return QSqlDatabase::database(m_connection, false).databaseName();
}

void TTMDM::DataModuleCreate()
{
    m_cfg.S.AppName = QStringLiteral("Tarvo Rira VE");
    m_cfg.S.nr_wersji_bazy = 1;
    m_cfg.S.w_sieciowa = false;
    m_cfg.S.path_user_folder.clear();
    m_cfg.S.FastHelpFile = Tmysystem::MojKatalog() + QStringLiteral("tarvominiff.bin");
    m_cfg.S.database_setup_hint = databaseSetupHint();
    m_cfg.DB.BaseDataBase = m_connection;
    m_cfg.DB.TOOLIBQ = m_queryP1.get();
    // The settings, the connection name and the tool query are all in CFG before Start runs. The
    // login is applied last, after any change made by ChangeServerLogin.
    m_cfg.Start(m_dbTools);

    if (m_dbTools.change_login)
        m_dbTools.ChangeServerLogin();
    m_dbTools.applyLogin(m_connection);
}

bool TTMDM::PodlaczBaze(bool test)
{
    const TZR_DBConnectResult result =
        m_dbTools.PodlaczBazeJS(TZR_DBConnect::settings(m_cfg), DatabaseFileName(), test);
    // Taken over before the failure is looked at, so a version that was read is kept even when the
    // connect is then reported as failed.
    if (result.schemaVersion)
        m_cfg.A.nr_wersji_bazy = *result.schemaVersion;
    if (!result.failure) {
        m_lastError.clear();
        return true;
    }
    TZR_DBFailure failure = *result.failure;
    // Holds the bare reason, without the hint that is added to the dialog's copy further down.
    // connectFailureLines adds the hint itself, so storing it here would show it twice.
    m_lastError = failure.error;
    // Said on standard error before the dialog waits for the operator, so a station started by a
    // service manager or from a terminal tells why at once. One message per line of the message:
    // a line end inside a file name or the engine's reason is written out by the log, not kept.
    for (const QString &line : connectFailureLines())
        qCritical("%s", qUtf8Printable(HouseMarkup::plainText(line)));
    // The operator sees one window: how to prepare a missing database goes under the engine's
    // reason in the database-error dialog (which shows its reason as plain text).
    if (!QFileInfo::exists(databaseName()))
        failure.error += QStringLiteral("\n\nPliku bazy nie ma. ") + HouseMarkup::plainText(databaseSetupHint());
    TZR_DBConnect::report(m_dialog, failure);
    return false;
}

QString TTMDM::databaseSetupHint()
{
    return QStringLiteral("Przygotuj bazę skryptem scripts/create-db.sh albo uruchom program przez "
                          "scripts/run-station.sh, który przygotuje ją sam.");
}

// Builds three lines, or four when the file does not exist. The file name and the reason are
// escaped because the lines are markup; the hint is markup already and is appended as it is.
QStringList TTMDM::connectFailureLines() const
{
    const QString file = databaseName();
    QStringList lines{QStringLiteral("Brak połączenia z bazą danych"),
                      QStringLiteral("Plik bazy: ") + HouseMarkup::escapeOperatorText(file),
                      QStringLiteral("Błąd: ") + HouseMarkup::escapeOperatorText(m_lastError)};
    if (!QFileInfo::exists(file))
        lines << QStringLiteral("Pliku bazy nie ma. ") + databaseSetupHint();
    return lines;
}

QString TTMDM::connectFailureMessage() const
{
    return connectFailureLines().join(QStringLiteral("<br>"));
}

TTMDM::LoadResult TTMDM::LoadConfiguration()
{
    // Both blobs are read and decoded before either is taken over, so a bad row 2 also leaves the
    // configuration from row 1 unpublished.
    m_lastError.clear();
    bool found1 = false;
    bool found2 = false;
    const QByteArray bl1 = Vsys.myFib.GetBlob(*m_queryP1, 1, msnvSets(), QStringLiteral("bl"), &found1);
    const QByteArray bl2 = Vsys.myFib.GetBlob(*m_queryP1, 2, msnvSets(), QStringLiteral("bl"), &found2);
    const auto konfig = found1 ? decodeKonfigNadzorcow(bl1) : std::nullopt;
    const auto ustawienia = found2 ? TPPUstawienia::decode(bl2) : std::nullopt;
    if (!konfig || !ustawienia) {
        const auto why = [](int row, bool found, qsizetype size, int expected) {
            return found ? QStringLiteral("msnv_sets row %1: %2 bytes, %3 expected").arg(row).arg(size).arg(expected)
                         : QStringLiteral("msnv_sets row %1 cannot be read").arg(row);
        };
        // Only one row is named: when both are bad, the message is about row 1. A row that was
        // read but did not decode is reported by its size, an unread one as unreadable.
        m_lastError = !konfig ? why(1, found1, bl1.size(), KonfigNadzorcowSize)
                              : why(2, found2, bl2.size(), TPPUstawienia::Size);
        return LoadResult::ConfigurationUnreadable;
    }
    m_config.publish(*konfig);
    m_config.ustawienia() = *ustawienia;

    // The counters are read after the configuration has been published, and a failure here does
    // not take it back. lastError() stays empty in this case; the dialog carries the message.
    if (m_svBase.LoadFromDisc() == TSVBase::LoadResult::Failed) {
        m_dialog.OK_Stop(TSVBase::loadFailedMessage());
        return LoadResult::CountersUnreadable;
    }
    return LoadResult::Loaded;
}

bool TTMDM::SaveConfiguration()
{
    m_lastError.clear();
    const QString update = QStringLiteral("update msnv_sets set bl = :bl where id = :id");
    // Both records are encoded before the transaction starts. Each update must change exactly one
    // row, so if row 2 is missing, the new value of row 1 is rolled back as well.
    const QByteArray konfig = encodeKonfigNadzorcow(*m_config.snapshot());
    const QByteArray ustawienia = m_config.ustawienia().encode();
    return runInTransaction(m_connection,
                            {{update, {{QStringLiteral(":bl"), konfig}, {QStringLiteral(":id"), 1}}, 1},
                             {update, {{QStringLiteral(":bl"), ustawienia}, {QStringLiteral(":id"), 2}}, 1}},
                            &m_lastError);
}

TDateTime TTMDM::LastRH(bool *ok)
{
    if (ok)
        *ok = false;
    TDateTime result;
    if (!m_queryP1->database().isOpen())
        return result;
    QSqlQuery &q = m_queryP1->query();
    // The tool query is shared, so a result left over from its previous use is closed before it is
    // set up again.
    q.finish();
    q.setForwardOnly(true);
    // max() over an empty table still returns one row, holding NULL. So ok becomes true with the
    // default time for an empty table, and stays false only when the read itself failed.
    if (q.exec(QStringLiteral("select max(czas) from raporth ")) && q.next()) {
        if (ok)
            *ok = true;
        if (!q.value(0).isNull())
            result = TDateTime::fromQDateTime(q.value(0).toDateTime());
    }
    q.finish();
    return result;
}

namespace {

// The four placeholders are filled by position, so their order must match the slots written by
// bindEvent.
const QString &eventInsert()
{
    static const QString sql = QStringLiteral("Insert into log_ev ( czas,sv,mode,ev  ) Values ( ?,?,?,?)");
    return sql;
}

// Eleven columns but eight placeholders: MOD, R1 and R2 are written as constant 0. bindHourly
// fills slots 0 to 7 in the order of the remaining columns, so a new column must be added in both
// places.
const QString &hourlyInsert()
{
    static const QString sql = QStringList{QStringLiteral("INSERT INTO raporth ("),
                                           QStringLiteral("CZAS,Z,SV,MOD,D_L,D_G,D_TIME,d_NONE,D_TMP,R1,R2"),
                                           QStringLiteral(") Values ("),
                                           QStringLiteral("?,?,?,0,?,?,?,?,?,0,0"),
                                           QStringLiteral(")")}
                                   .join(QLatin1Char('\n'));
    return sql;
}

void bindEvent(const TTMDM::EventRow &given, QVariant *values)
{
    const TTMDM::EventRow row = TTMDM::storedForm(given);
    values[0] = row.czas.toQDateTime();
    values[1] = row.sv;
    values[2] = row.mode;
    values[3] = row.text;
}

// Takes the capped form of the row, so d_time = 4000 is bound as 3600. D_NONE comes before D_TMP
// here, as in the insert's column list.
void bindHourly(const TTMDM::HourlyRow &given, QVariant *values)
{
    const TTMDM::HourlyRow row = TTMDM::storedForm(given);
    values[0] = row.czas.toQDateTime();
    values[1] = row.zmiana;
    values[2] = row.sv;
    values[3] = row.d_l;
    values[4] = static_cast<double>(row.d_g);
    values[5] = row.d_time;
    values[6] = row.d_none;
    values[7] = row.d_tmp;
}

// Returns true when the connection is closed, and then fills in an error of type ConnectionError,
// which callers can tell apart from a refused statement.
bool notConnected(const QSqlDatabase &db, QSqlError *error)
{
    if (db.isOpen())
        return false;
    *error = QSqlError(QStringLiteral("the database is not connected"), QString(), QSqlError::ConnectionError);
    return true;
}

// One prepared statement executed for every row, all in one transaction. Through the Firebird API
// rather than QSqlQuery, whose driver pays for a failing cursor close before every execution.
template<class Row>
bool insertAll(QSqlDatabase &db, const QString &sql, const std::vector<Row> &rows,
               void (*bind)(const Row &, QVariant *), QSqlError *error, const TTMDM::BeforeCommit &beforeCommit = {},
               bool *committing = nullptr)
{
    // Reset before any early return, so the caller never reads a value left from an earlier call.
    if (committing)
        *committing = false;
    // An empty list counts as success without touching the database, and beforeCommit is not
    // called for it.
    if (rows.empty())
        return true;
    return FirebirdBatch::execute(
        db, sql, qsizetype(rows.size()), [&](qsizetype i, QVariant *values) { bind(rows[size_t(i)], values); }, error,
        beforeCommit, committing);
}

// Returns true when the list must be refused. Supervisors run from 1 to SupervisorCount, so the sv
// 0 of a program event is not valid in an hourly row. One bad row refuses the whole list before
// anything is sent.
bool refuseNoSupervisor(const std::vector<TTMDM::HourlyRow> &rows, QSqlError *error)
{
    for (const TTMDM::HourlyRow &row : rows)
        if (row.sv < 1 || row.sv > SupervisorCount) {
            *error = QSqlError(QString(), QStringLiteral("no supervisor %1").arg(row.sv), QSqlError::StatementError,
                               QStringLiteral("-625"));
            return true;
        }
    return false;
}


} // namespace

TTMDM::EventRow TTMDM::storedForm(const EventRow &row)
{
    EventRow stored = row;
    stored.text = columnText(row.text, EventTextLength);
    return stored;
}

// Limits only the three second counters, and only from above: 3601 becomes 3600, while 3600 and
// less stay as they are. d_l and d_g pass through unchanged.
TTMDM::HourlyRow TTMDM::storedForm(const HourlyRow &row)
{
    HourlyRow stored = row;
    stored.d_time = std::min(row.d_time, HourlySecondsCap);
    stored.d_none = std::min(row.d_none, HourlySecondsCap);
    stored.d_tmp = std::min(row.d_tmp, HourlySecondsCap);
    return stored;
}

bool TTMDM::writeEvents(QSqlDatabase &db, const std::vector<EventRow> &rows, QSqlError *error,
                        const BeforeCommit &beforeCommit, bool *committing)
{
    return insertAll(db, eventInsert(), rows, bindEvent, error, beforeCommit, committing);
}

bool TTMDM::writeHourlyRows(QSqlDatabase &db, const std::vector<HourlyRow> &rows, QSqlError *error,
                            const BeforeCommit &beforeCommit, bool *committing)
{
    // insertAll resets this flag too, but a list refused for its supervisor never gets that far.
    if (committing)
        *committing = false;
    return !refuseNoSupervisor(rows, error) && insertAll(db, hourlyInsert(), rows, bindHourly, error, beforeCommit, committing);
}

namespace {

using EventKey = std::tuple<qint64, int, int, QString>;
using HourlyKey = std::tuple<qint64, int, int, int, double, int, int, int>;

// The row as the insert stores it.
EventKey storedKey(const TTMDM::EventRow &given)
{
    const TTMDM::EventRow row = TTMDM::storedForm(given);
    return {row.czas.toQDateTime().toMSecsSinceEpoch(), row.sv, row.mode, row.text};
}

// The fields stand in the same order as the columns selected by countStoredHourlyRows and read by
// the overload below. d_g is widened to double, as in bindHourly, and compared exactly.
HourlyKey storedKey(const TTMDM::HourlyRow &given)
{
    const TTMDM::HourlyRow row = TTMDM::storedForm(given);
    return {row.czas.toQDateTime().toMSecsSinceEpoch(), row.zmiana, row.sv, row.d_l, double(row.d_g),
            row.d_time, row.d_none, row.d_tmp};
}

// The unused pointer only selects the overload: without it, this function and the hourly one would
// differ in nothing but their return type, which C++ does not allow.
EventKey storedKey(const EventKey *, const QSqlQuery &q)
{
    return {q.value(0).toDateTime().toMSecsSinceEpoch(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString()};
}

HourlyKey storedKey(const HourlyKey *, const QSqlQuery &q)
{
    return {q.value(0).toDateTime().toMSecsSinceEpoch(),
            q.value(1).toInt(),
            q.value(2).toInt(),
            q.value(3).toInt(),
            q.value(4).toDouble(),
            q.value(5).toInt(),
            q.value(6).toInt(),
            q.value(7).toInt()};
}

// Reads the table's rows over the rows' time span once and counts, for each row, the equal ones.
template<class Row>
bool countStored(QSqlDatabase &db, const QString &select, const std::vector<Row> &rows, std::vector<quint32> *counts,
                 QSqlError *error)
{
    using Key = decltype(storedKey(rows.front()));
    // Sized before anything can fail, so there is one entry for each row even on failure. After a
    // false return the zeros mean "not known", not "not stored".
    counts->assign(rows.size(), 0);
    if (rows.empty())
        return true;
    if (notConnected(db, error))
        return false;
    // The earliest and latest times bound a single select, with both ends included. With rows at
    // 10:00 and 12:00, table rows from 11:00 are read too, but they match no key and affect no
    // count.
    const auto [first, last] = std::minmax_element(rows.begin(), rows.end(),
                                                   [](const Row &a, const Row &b) { return a.czas < b.czas; });
    std::map<Key, quint32> held;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(select)) {
            *error = q.lastError();
            return false;
        }
        q.bindValue(0, first->czas.toQDateTime());
        q.bindValue(1, last->czas.toQDateTime());
        if (!q.exec()) {
            *error = q.lastError();
            return false;
        }
        // A key seen for the first time starts at 0, so each entry ends up as the number of
        // identical rows in the table.
        while (q.next())
            ++held[storedKey(static_cast<const Key *>(nullptr), q)];
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // Counts are looked up, not shared out: if the list holds two equal rows and the table
        // three such rows, both entries become 3.
        const auto it = held.find(storedKey(rows[i]));
        if (it != held.end())
            (*counts)[i] = it->second;
    }
    return true;
}

} // namespace

bool TTMDM::countStoredEvents(QSqlDatabase &db, const std::vector<EventRow> &rows, std::vector<quint32> *counts,
                              QSqlError *error)
{
    // The columns are read by position in storedKey, so their order must stay czas, sv, mode, ev.
    return countStored(db, QStringLiteral("select czas, sv, mode, ev from log_ev where czas between ? and ?"), rows,
                       counts, error);
}

bool TTMDM::countStoredHourlyRows(QSqlDatabase &db, const std::vector<HourlyRow> &rows, std::vector<quint32> *counts,
                                  QSqlError *error)
{
    return countStored(db,
                       QStringLiteral("select czas, z, sv, d_l, d_g, d_time, d_none, d_tmp from raporth "
                                      "where czas between ? and ?"),
                       rows, counts, error);
}

QByteArray TTMDM::storedKey(const EventRow &row)
{
    // The :: is needed because inside the class the member storedKey hides the file's function of
    // the same name. Fields are written with fixed widths, so equal tuples give equal bytes.
    const auto [ms, sv, mode, text] = ::storedKey(row);
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << qint64(ms) << qint32(sv) << qint32(mode) << text;
    return key;
}

QByteArray TTMDM::storedKey(const HourlyRow &row)
{
    const auto [ms, z, sv, d_l, d_g, d_time, d_none, d_tmp] = ::storedKey(row);
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << qint64(ms) << qint32(z) << qint32(sv) << qint32(d_l) << d_g << qint32(d_time) << qint32(d_none)
        << qint32(d_tmp);
    return key;
}

// Calls the overload that reports a QSqlError and keeps only its text. The caller's string is left
// untouched on success.
bool TTMDM::writeEvents(QSqlDatabase &db, const std::vector<EventRow> &rows, QString *error)
{
    QSqlError sqlError;
    const bool ok = writeEvents(db, rows, &sqlError);
    if (!ok)
        *error = sqlError.text();
    return ok;
}

bool TTMDM::writeHourlyRows(QSqlDatabase &db, const std::vector<HourlyRow> &rows, QString *error)
{
    QSqlError sqlError;
    const bool ok = writeHourlyRows(db, rows, &sqlError);
    if (!ok)
        *error = sqlError.text();
    return ok;
}

// Writes a list of one row, so the text is cut and the transaction handled as for a batch. The
// reason for a failure is dropped; the caller learns only that the row was not stored.
bool TTMDM::DoLoguEV(const EventRow &row)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString error;
    return writeEvents(db, {row}, &error);
}

TTMDM::CommentResult TTMDM::AddComment(int sv, const QString &text)
{
    // Tests the text as given, so a comment made only of spaces is not empty and is stored.
    if (text.isEmpty())
        return CommentResult::Empty;
    return Vsys.myFib.InsertStringAndInteger(*m_queryP1, sv, columnText(text, CommentLength),
                                             QStringLiteral("sv_comment"), QStringLiteral("note"),
                                             QStringLiteral("sv"))
               ? CommentResult::Saved
               : CommentResult::Failed;
}

// Copies the counters without capping them; that happens when the row is bound. The values are
// matched to HourlyRow by position, so reordering its integer fields would mix them up without a
// compile error.
TTMDM::HourlyRow TTMDM::hourlyRowOf(int sv, const TSVStan &stan, TDateTime czas, int zmiana)
{
    return HourlyRow{czas, zmiana, sv, stan.d_l, stan.d_g, stan.d_time, stan.d_none, stan.d_tmp};
}

// Besides database failures, a supervisor number outside the valid range also gives false here.
bool TTMDM::AddH(const HourlyRow &row)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString error;
    return writeHourlyRows(db, {row}, &error);
}

QByteArray TTMDM::GetPicture(int sv, bool *ok)
{
    return Vsys.myFib.GetBlob(*m_queryP1, sv, QStringLiteral("MSNV_GR"), QStringLiteral("BL"), ok);
}

bool TTMDM::SetPicture(int sv, const QByteArray &bmp)
{
    // A null array would be stored as NULL; "no picture" is the empty blob.
    const QByteArray value = bmp.isNull() ? QByteArray("", 0) : bmp;
    m_lastError.clear();
    // The update must change one row, so an unknown sv fails with "0 rows changed instead of 1" in
    // lastError(), and no row is added for it.
    return runInTransaction(m_connection,
                            {{QStringLiteral("update MSNV_GR set BL = :bl where id = :id"),
                              {{QStringLiteral(":bl"), value}, {QStringLiteral(":id"), sv}},
                              1}},
                            &m_lastError);
}

// The station's database module: its connection and every statement the station runs on its own tables.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "station/data/ttmhd.h"

#include <QByteArray>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DbQuery;
class QSqlDatabase;
class SupervisorConfig;
class TSVBase;
struct TSVStan;
class TZRConfig;
class TZR_DBTools;
class TZR_Dialog;

class TTMDM
{
public:
    // The argument the delete_all procedure requires before it deletes anything.
    static constexpr int DeleteAllGuard = 7319;
    static constexpr int EventTextLength = 200;
    static constexpr int CommentLength = 2000;
    // Seconds of one kind an hourly row may carry.
    static constexpr qint32 HourlySecondsCap = 3600;

    // Modes of log_ev rows.
    enum EventMode : int {
        evSwitchOn = 1,
        evSwitchOff = 2,
        evResumption = 3,
        evCountersReset = 10,
        evProgram = 20,
    };

    enum class LoadResult {
        Loaded,
        // msnv_sets lacks row 1 or 2 or a blob is shorter than its record (lastError() says
        // which); nothing was taken over. Start-up stops here.
        ConfigurationUnreadable,
        // The configuration was taken over, but neither counters file could be read; the stop
        // message has been shown. The program ends.
        CountersUnreadable,
    };

    // One row of raporth as it is inserted.
    struct HourlyRow
    {
        TDateTime czas;
        int zmiana = 0;
        int sv = 0;
        qint32 d_l = 0;
        float d_g = 0.0f;
        qint32 d_time = 0;
        qint32 d_none = 0;
        qint32 d_tmp = 0;
    };
    // The row of a supervisor's delta counters, stamped with the given time and shift.
    static HourlyRow hourlyRowOf(int sv, const TSVStan &stan, TDateTime czas, int zmiana);

    // One row of log_ev, stamped when the event was taken (sv 0: a program event).
    struct EventRow
    {
        TDateTime czas;
        int sv = 0;
        int mode = 0;
        QString text;
    };

    // The row as its insert stores it: the text as the column keeps it (characters outside code
    // page 1250 as '?', cut to 200), the seconds capped at 3,600.
    static EventRow storedForm(const EventRow &row);
    static HourlyRow storedForm(const HourlyRow &row);

    // The rows in one transaction on the given open connection, in order: all stored or none.
    // Texts are cut to 200 characters and hourly seconds capped at 3,600 as the single-row
    // writers do. False with the reason in error when nothing was stored.
    static bool writeEvents(QSqlDatabase &db, const std::vector<EventRow> &rows, QString *error);
    static bool writeHourlyRows(QSqlDatabase &db, const std::vector<HourlyRow> &rows, QString *error);
    // The same with the driver's error, whose native code tells a refused row from a database
    // that cannot be reached. An hourly row of no supervisor is refused as Firebird refuses a
    // value its validation rejects (SQLCODE -625). beforeCommit, when given, runs once every row is
    // in and before the commit; false rolls everything back with its error. committing (when
    // given) says whether the commit itself was tried: a failure then may have stored the rows.
    using BeforeCommit = std::function<bool(QSqlError *error)>;
    static bool writeEvents(QSqlDatabase &db, const std::vector<EventRow> &rows, QSqlError *error,
                            const BeforeCommit &beforeCommit = {}, bool *committing = nullptr);
    static bool writeHourlyRows(QSqlDatabase &db, const std::vector<HourlyRow> &rows, QSqlError *error,
                                const BeforeCommit &beforeCommit = {}, bool *committing = nullptr);
    // For each of the rows, how many rows the table holds as the writers above would have stored
    // it (the time to the millisecond, the machine and every value, texts cut and seconds
    // capped); equal rows get the same count.
    // False with the driver's error when the look-up failed.
    static bool countStoredEvents(QSqlDatabase &db, const std::vector<EventRow> &rows, std::vector<quint32> *counts,
                                  QSqlError *error);
    static bool countStoredHourlyRows(QSqlDatabase &db, const std::vector<HourlyRow> &rows,
                                      std::vector<quint32> *counts, QSqlError *error);
    // Equal for two rows exactly when the table would store them alike.
    static QByteArray storedKey(const EventRow &row);
    static QByteArray storedKey(const HourlyRow &row);

    enum class CommentResult {
        Saved,
        Empty,  // the operator left the text empty: nothing stored
        Failed, // the insert failed: the comment is lost
    };

    // "tarvominidb.fdb" in the local database folder ("bazy/" under the program folder).
    static QString DatabaseFileName();

    // Registers the connection (Firebird driver, not yet open). Everything passed in outlives
    // the module.
    TTMDM(TZRConfig &CFG, TZR_DBTools &DBTools, TZR_Dialog &D, SupervisorConfig &config, TSVBase &svBase,
          const QString &connectionName = QStringLiteral("TMDM"));
    ~TTMDM();
    TTMDM(const TTMDM &) = delete;
    TTMDM &operator=(const TTMDM &) = delete;

    // pFIBDatabase1: the connection's name, and the database it is set to.
    QString connectionName() const { return m_connection; }
    QString databaseName() const;
    // pFIBQueryP1, which is also the framework's tool query.
    DbQuery &pFIBQueryP1() { return *m_queryP1; }
    // The hourly-sums reader on this connection.
    TTMHD TMHD;

    // The framework's start-up settings, the connection and tool query in CFG.DB, CFG.Start,
    // then the login on the connection: the protected login of the server ini when it asks for
    // one ([sql] use_key, key = "user$password"), otherwise SYSDBA without a password (the
    // embedded engine takes none). Opens nothing.
    void DataModuleCreate();
    // The main window's connection step: PodlaczBazeJS for DatabaseFileName(). A failure has
    // been said on standard error and reported through the database-error dialog (with how to
    // prepare a database when the file is missing), its reason is in lastError(); the caller
    // ends the program. The engine only attaches: a missing file is never created.
    bool PodlaczBaze(bool test = false);
    // The last failed PodlaczBaze for the operator (markup): the database file, the engine's
    // reason and, when the file does not exist, how to prepare one.
    QString connectFailureMessage() const;
    // How a station database is prepared (markup), for every message about a missing one.
    static QString databaseSetupHint();

    // Rows 1 and 2 of msnv_sets into the published configuration and the settings (both or
    // neither), then the counters file.
    LoadResult LoadConfiguration();
    // Writes both records into rows 1 and 2 in one transaction: either both are stored or
    // neither is. False when the write failed or a row is missing.
    bool SaveConfiguration();
    // The time of the newest hourly row; 0 when there is none or the read failed (ok says which).
    TDateTime LastRH(bool *ok = nullptr);
    // One event row on this module's connection, the text cut to 200 characters. Never throws;
    // false when the row was not stored. The station's own events go through its recorder.
    bool DoLoguEV(const EventRow &row);
    // Stores the first 2,000 characters of the operator's comment on supervisor sv; an empty
    // text stores nothing.
    CommentResult AddComment(int sv, const QString &text);
    // The given row, seconds capped at 3,600. Never throws; false when it was not stored.
    bool AddH(const HourlyRow &row);

    // The supervisor's picture from MSNV_GR (BMP file bytes); empty for no picture, for a missing
    // row and on failure (ok is true only when the row was read).
    QByteArray GetPicture(int sv, bool *ok = nullptr);
    // Stores the picture (empty: no picture) into the existing row; false when nothing was stored.
    bool SetPicture(int sv, const QByteArray &bmp);

    // Why the last PodlaczBaze, LoadConfiguration or SaveConfiguration failed.
    QString lastError() const { return m_lastError; }

private:
    // connectFailureMessage's lines (markup), each without its line break.
    QStringList connectFailureLines() const;

    TZRConfig &m_cfg;
    TZR_DBTools &m_dbTools;
    TZR_Dialog &m_dialog;
    SupervisorConfig &m_config;
    TSVBase &m_svBase;
    QString m_connection;
    std::unique_ptr<DbQuery> m_queryP1;
    QString m_lastError;
};

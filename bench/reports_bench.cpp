// The reports over a year of a full station: 64 machines, 8,760 hourly rows each in raporth, an
// event per machine and hour on average in log_ev and a comment per machine and day in
// sv_comment. For one month it prints each read's plan (from the engine, through isql-fb) and
// its median of five timed runs after a warm-up, from the call to the rows in memory.
//
//   reports_bench [folder]
//
// The year is built once (a few minutes) and kept in folder, by default <temp>/tarvo-reports-bench,
// under a name that changes with the schema and with this generator, so later runs reuse it and
// a changed schema gets a new one. The figures are the thing; nothing here passes or fails on
// time. Reads that scan a large table from end to end are marked in the plans.
#include "bench/benchdatabase.h"

#include "framework/helpers/clock.h"
#include "framework/helpers/localtimezone.h"
#include "framework/sql/dataset.h"
#include "station/app/indexstatistics.h"
#include "station/data/ttmhd.h"
#include "station/engine/stationdata.h"
#include "station/engine/ttzmr.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvstan.h"
#include "station/reports/logic/efficiencytrend.h"
#include "station/reports/logic/logreport.h"
#include "station/reports/logic/monthreport.h"
#include "station/reports/logic/workingtimereport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int Year = 2025; // not a leap year: 8,760 hours
constexpr int Month = 6;
constexpr int Runs = 5;
constexpr int OneMachine = 17;
const QString Connection = QStringLiteral("reports_bench");
// Bump when the generated rows change, so an old year is not taken for the new one.
constexpr int GeneratorVersion = 1;

double msSince(SteadyClock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

QString literal(TDateTime t)
{
    return QLatin1Char('\'') + t.toQDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
}

bool exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "failed: %s\n%s\n", qUtf8Printable(q.lastError().text()), qUtf8Printable(sql));
    return false;
}

// The rows are made by the engine itself, a month per statement: a client round trip per row
// would make the build take most of an hour. Hourly rows at minute 58 under shift scheme 0;
// events at a varying minute of each hour, kinds 1/2/3 for 90% of them, counter resets (10) and
// program events (20, machine 0) for the rest; a comment per machine at a varying time of day,
// every fifth of two lines.
bool fillMonth(const QSqlDatabase &db, int month)
{
    const TDateTime start = TDateTime::encode(Year, month, 1);
    const int hours = TDateTime::monthDays(Year, month) * 24;
    const QString hourly = QStringLiteral(R"(
EXECUTE BLOCK AS
DECLARE h INTEGER = 0;
DECLARE sv INTEGER;
DECLARE hod INTEGER;
BEGIN
  WHILE (h < %2) DO BEGIN
    hod = MOD(h, 24);
    sv = 1;
    WHILE (sv <= 64) DO BEGIN
      INSERT INTO raporth (czas, z, sv, mod, d_l, d_g, d_time, d_none, d_tmp, r1, r2)
      VALUES (DATEADD(:h * 60 + 58 MINUTE TO CAST(%1 AS TIMESTAMP)),
              IIF(:hod >= 6 AND :hod < 14, 1, IIF(:hod >= 14 AND :hod < 22, 2, 3)),
              :sv, 0, 100 + MOD(:h * 13 + :sv * 7, 200), 150.5, 2400 + MOD(:h * 31 + :sv, 1200),
              MOD(:h + :sv, 300), MOD(:h * 3 + :sv, 600), 0, 0);
      sv = sv + 1;
    END
    h = h + 1;
  END
END)")
                                 .arg(literal(start))
                                 .arg(hours);
    const QString events = QStringLiteral(R"(
EXECUTE BLOCK AS
DECLARE h INTEGER = 0;
DECLARE sv INTEGER;
DECLARE k INTEGER;
DECLARE m INTEGER;
BEGIN
  WHILE (h < %2) DO BEGIN
    sv = 1;
    WHILE (sv <= 64) DO BEGIN
      k = MOD(h * 7919 + sv * 104729 + %3, 100);
      m = CASE WHEN k < 30 THEN 1 WHEN k < 60 THEN 2 WHEN k < 90 THEN 3 WHEN k < 95 THEN 10 ELSE 20 END;
      INSERT INTO log_ev (czas, sv, mode, ev)
      VALUES (DATEADD(:h * 3600 + MOD(:k * 37 + :sv * 11, 3600) SECOND TO CAST(%1 AS TIMESTAMP)),
              IIF(:m = 20, 0, :sv), :m,
              CASE :m WHEN 1 THEN 'Włączenie maszyny ' || :sv WHEN 2 THEN 'Wyłączenie maszyny ' || :sv
                      WHEN 3 THEN 'Wznowienie pracy po przestoju' WHEN 10 THEN 'Skasowano liczniki kasowane'
                      ELSE 'Uruchomienie programu po 00:05:12' END);
      sv = sv + 1;
    END
    h = h + 1;
  END
END)")
                                 .arg(literal(start))
                                 .arg(hours)
                                 .arg(month);
    const QString comments = QStringLiteral(R"(
EXECUTE BLOCK AS
DECLARE d INTEGER = 0;
DECLARE sv INTEGER;
BEGIN
  WHILE (d < %2) DO BEGIN
    sv = 1;
    WHILE (sv <= 64) DO BEGIN
      INSERT INTO sv_comment (czas, sv, note)
      VALUES (DATEADD(:d * 86400 + 21600 + MOD(:d * 977 + :sv * 613, 57600) SECOND TO CAST(%1 AS TIMESTAMP)), :sv,
              IIF(MOD(:d + :sv, 5) = 0, 'Wymiana narzędzia, maszyna stała' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'czekano na ustawiacza',
                  'Krótki postój: brak materiału na stanowisku ' || :sv));
      sv = sv + 1;
    END
    d = d + 1;
  END
END)")
                                   .arg(literal(start))
                                   .arg(hours / 24);
    QSqlDatabase conn = db;
    if (!conn.transaction())
        return false;
    if (!exec(db, hourly) || !exec(db, events) || !exec(db, comments)) {
        conn.rollback();
        return false;
    }
    return conn.commit();
}

QSqlDatabase openDatabase(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), Connection);
    db.setDatabaseName(file);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        std::fprintf(stderr, "cannot open %s: %s\n", qUtf8Printable(file), qUtf8Printable(db.lastError().text()));
    return db;
}

void closeDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(Connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(Connection);
}

// Builds the year under a temporary name beside file and renames it at the end, so a file with the
// final name is always a whole year.
bool buildYear(const QString &file)
{
    const QString work = file + QStringLiteral(".part");
    QFile::remove(work);
    QString output;
    if (!createStationDatabase(work, &output)) {
        std::fprintf(stderr, "cannot create the database:\n%s\n", qUtf8Printable(output));
        return false;
    }
    // No flush to disk per commit while filling: a build that fails is simply rebuilt.
    QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                              QStringLiteral("-write"), QStringLiteral("async"), work});
    const auto t0 = SteadyClock::now();
    {
        QSqlDatabase db = openDatabase(work);
        if (!db.isOpen())
            return false;
        for (int month = 1; month <= 12; ++month) {
            if (!fillMonth(db, month)) {
                std::fprintf(stderr, "filling month %d failed\n", month);
                return false;
            }
            std::printf("  month %2d filled, %.0f s\n", month, msSince(t0) / 1000.0);
            std::fflush(stdout);
        }
    }
    closeDatabase();
    if (!QFile::rename(work, file)) {
        std::fprintf(stderr, "cannot rename %s to %s\n", qUtf8Printable(work), qUtf8Printable(file));
        return false;
    }
    return true;
}

// The engine's plan of each statement, from isql-fb without running it (SET PLANONLY). Qt's
// driver never asks for a plan, and an embedded file takes one process at a time, so the caller
// must have closed its connection. One plan (or error) text per statement.
QStringList plansOf(const QString &file, const QStringList &statements)
{
    QString script = QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nSET PLANONLY ON;\n").arg(file);
    for (const QString &sql : statements) {
        // isql prepares positional parameters only; named ones become '?'.
        QString positional = sql;
        positional.replace(QRegularExpression(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*")), QStringLiteral("?"));
        script += QStringLiteral("SELECT '--next--' FROM rdb$database;\n");
        script += positional.simplified() + QStringLiteral(";\n");
    }
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000))
        return {};
    // Plan-only mode prints the plan of the marker select too; each marker's own plan line starts
    // a statement's section.
    const QString out = QString::fromUtf8(isql.readAll());
    QStringList sections = out.split(QStringLiteral("PLAN (RDB$DATABASE NATURAL)"));
    if (!sections.isEmpty())
        sections.removeFirst();
    QStringList plans;
    for (const QString &s : sections) {
        QStringList lines;
        for (const QString &line : s.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        plans << lines.join(QLatin1Char('\n'));
    }
    return plans;
}

// A table read whole in a plan: "NATURAL" after its alias, and an alias of a large table.
bool scansALargeTable(const QString &plan)
{
    static const QRegularExpression natural(QStringLiteral("\\b(\\w+) NATURAL\\b"));
    for (auto it = natural.globalMatch(plan); it.hasNext();) {
        const QString alias = it.next().captured(1).toUpper();
        if (alias != QStringLiteral("RDB$DATABASE"))
            return true;
    }
    return false;
}

// Runs a select with its values bound and reads every row, as the report windows' data sets do.
int selectRows(const QString &sql, const QList<std::pair<QString, QVariant>> &values)
{
    QSqlQuery q(QSqlDatabase::database(Connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        std::fprintf(stderr, "prepare failed: %s\n", qUtf8Printable(q.lastError().text()));
        return -1;
    }
    for (const auto &[name, value] : values)
        q.bindValue(name, value);
    if (!q.exec()) {
        std::fprintf(stderr, "select failed: %s\n", qUtf8Printable(q.lastError().text()));
        return -1;
    }
    std::vector<QVariantList> rows;
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        rows.push_back(std::move(row));
    }
    q.finish();
    return int(rows.size());
}

// One measured read: its statements (for the plans) and what runs it, returning the rows read
// (negative on failure). A report window's own command goes in as one more line of these.
struct Measure
{
    QString name;
    QStringList statements;
    std::function<int()> run;
};

// The events query of the report for the kinds all ticked, as the window puts it together.
QString eventsSql(bool oneMachine)
{
    QStringList lines{QStringLiteral("select * from log_ev L "), QStringLiteral("where L.id >0"),
                      QStringLiteral("and L.czas>= :day  and L.czas <= :day2 ")};
    if (oneMachine)
        lines << QStringLiteral("and L.sv= :sv");
    lines << QStringLiteral(" and( L.mode=500") << QStringLiteral("or L.mode = 1 or L.mode = 2 ")
          << QStringLiteral("or L.mode = 3 ") << QStringLiteral("or L.mode = 10 ") << QStringLiteral("or L.mode = 20 ")
          << QStringLiteral(")");
    return lines.join(QLatin1Char('\n'));
}

QString commentsSql(bool oneMachine)
{
    QStringList lines{QStringLiteral("select * from sv_comment C"), QStringLiteral("where C.id >0"),
                      QStringLiteral("and C.czas>= :day  and C.czas <= :day2 ")};
    if (oneMachine)
        lines << QStringLiteral("and C.sv= :sv");
    return lines.join(QLatin1Char('\n'));
}

// A report window's read of the log: the select with its calculated columns, then the rows in
// time order, as the events and comments windows load them.
int openLog(DataSet &ds, bool events, const LogReport::Filter &filter, const SupervisorConfig &config)
{
    const bool ok = events ? LogReport::openEvents(ds, filter, LogReport::EventKinds{}, config, Clock::system())
                           : LogReport::openComments(ds, filter, config);
    if (!ok)
        return -1;
    ds.sort(ds.fieldIndex(QStringLiteral("czas")));
    return ds.recordCount();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As the station's start-up does (TZRConfig::Start), before any timestamp is read.
    LocalTimeZone::pin();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-reports-bench"));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qUtf8Printable(folder));
        return 1;
    }

    QFile schema(QStringLiteral(TARVO_SOURCE_DIR "/db/tarvominidb.sql"));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(schema.fileName()));
        return 1;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(schema.readAll());
    hash.addData(QByteArray::number(GeneratorVersion));
    const QString file = QDir(QFileInfo(folder).absoluteFilePath())
                             .filePath(QStringLiteral("year-") + QString::fromLatin1(hash.result().toHex().left(12))
                                       + QStringLiteral(".fdb"));

    if (QFileInfo::exists(file)) {
        std::printf("Reusing the year in %s\n", qUtf8Printable(file));
    } else {
        std::printf("Building a year of 64 machines in %s (once; later runs reuse it)\n", qUtf8Printable(file));
        const auto t0 = SteadyClock::now();
        if (!buildYear(file))
            return 1;
        std::printf("  built in %.0f s\n", msSince(t0) / 1000.0);
        // Years of an earlier schema or generator are of no further use.
        const QDir dir(QFileInfo(file).absolutePath());
        for (const QString &old : dir.entryList({QStringLiteral("year-*.fdb")}, QDir::Files))
            if (dir.filePath(old) != file)
                QFile::remove(dir.filePath(old));
    }

    // The station recomputes the index statistics at start-up; so does the bench, on a copy that
    // may have been built by an older station.
    {
        QSqlDatabase db = openDatabase(file);
        if (!db.isOpen())
            return 1;
        for (const char *table : {"raporth", "log_ev", "sv_comment"}) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select count(*) from ") + QLatin1String(table));
            std::printf("  %-10s %9lld rows\n", table, q.next() ? q.value(0).toLongLong() : -1LL);
        }
        int indexes = 0;
        QString error;
        const auto t0 = SteadyClock::now();
        if (!IndexStatistics::recompute(db, &indexes, &error)) {
            std::fprintf(stderr, "index statistics: %s\n", qUtf8Printable(error));
            return 1;
        }
        std::printf("Index statistics of %d indexes recomputed in %.0f ms\n", indexes, msSince(t0));
    }
    closeDatabase();

    const TDateTime day = TDateTime::encode(Year, Month, 1);
    const TDateTime day2 = TDateTime::encode(Year, Month, TDateTime::monthDays(Year, Month), 23, 59, 59);
    const QList<std::pair<QString, QVariant>> range{{QStringLiteral(":day"), day.toQDateTime()},
                                                    {QStringLiteral(":day2"), day2.toQDateTime()}};
    QList<std::pair<QString, QVariant>> rangeOne = range;
    rangeOne.append({QStringLiteral(":sv"), OneMachine});

    ManualClock clock;
    QTemporaryDir shiftFolder;
    TTZMR shifts(clock, shiftFolder.path() + QLatin1Char('/'));
    shifts.setSchemat(0);
    MonthReport monthReport;
    TTMHD hd(Connection);

    SupervisorConfig config;
    {
        KonfigNadzorcow konfig{};
        for (int sv = 1; sv <= SupervisorCount; ++sv)
            konfig[size_t(sv)].nazwa = QStringLiteral("Maszyna %1").arg(sv);
        config.publish(konfig);
    }
    DataSet logData(Connection);
    const LogReport::Filter monthAll{true, day, day2, 0};
    const LogReport::Filter monthOne{true, day, day2, OneMachine};

    WorkingTimeReport workingTime;
    std::array<qint32, 65> kolejnosc{};
    for (int sv = 1; sv <= SupervisorCount; ++sv)
        kolejnosc[size_t(sv)] = sv;
    const std::vector<WorkingTimeReport::Machine> listed =
        WorkingTimeReport::machines(kolejnosc, *config.snapshot(), false);
    const WorkingTimeReport::Range workingRange{true, day, day2};
    // The efficiency chart reads the counters in memory, never the database: a full day of samples.
    TSVStan stan{};
    for (int i = 0; i < TSVStan::WydProbkiCount; ++i)
        stan.wyd_probki[size_t(i)] = float(i % 97) + 0.5f;
    stan.t_wyd = day2;
    EfficiencyTrend trend;

    const QString hourlySums = QStringLiteral("select sum(d_l)as c, sum(d_g) as cg, sum(d_time) as dt ,sum(d_tmp) as tmp "
                                              ",sum(d_none)as tnone from raporth where  czas>= :day  and czas <= :day2 "
                                              "and sv=:sv");
    const std::vector<Measure> measures = {
        {QStringLiteral("LastRH: max(czas) of raporth"), {QStringLiteral("select max(czas) from raporth ")},
         [] { return selectRows(QStringLiteral("select max(czas) from raporth "), {}); }},
        {QStringLiteral("Month report, one machine (MonthReport::load)"),
         {QStringLiteral("select czas, z, d_l, d_time, d_tmp from raporth "
                         "where sv = :sv and czas >= :day and czas <= :day2 order by czas")},
         [&] {
             return monthReport.load(Connection, shifts, OneMachine, Year, Month) == MonthReport::Status::Loaded
                        ? monthReport.table().rowCount()
                        : -1;
         }},
        {QStringLiteral("Events, all machines"), {eventsSql(false)}, [&] { return selectRows(eventsSql(false), range); }},
        {QStringLiteral("Events, one machine"), {eventsSql(true)}, [&] { return selectRows(eventsSql(true), rangeOne); }},
        {QStringLiteral("Comments, all machines"), {commentsSql(false)},
         [&] { return selectRows(commentsSql(false), range); }},
        {QStringLiteral("Comments, one machine"), {commentsSql(true)},
         [&] { return selectRows(commentsSql(true), rangeOne); }},
        {QStringLiteral("Events report, all machines (TR_EVENT command 1: LogReport::openEvents, sorted)"),
         {LogReport::statement(LogReport::eventLines(monthAll, {}))}, [&] { return openLog(logData, true, monthAll, config); }},
        {QStringLiteral("Events report, one machine (TR_EVENT command 1)"),
         {LogReport::statement(LogReport::eventLines(monthOne, {}))}, [&] { return openLog(logData, true, monthOne, config); }},
        {QStringLiteral("Comments report, all machines (TR_COMMENT command 1: LogReport::openComments, sorted)"),
         {LogReport::statement(LogReport::commentLines(monthAll))}, [&] { return openLog(logData, false, monthAll, config); }},
        {QStringLiteral("Comments report, one machine (TR_COMMENT command 1)"),
         {LogReport::statement(LogReport::commentLines(monthOne))}, [&] { return openLog(logData, false, monthOne, config); }},
        {QStringLiteral("Working-time report, 64 machines (TR_CPM command 1: WorkingTimeReport::load)"),
         {QStringLiteral("select sv, sum(d_l), sum(d_time), sum(d_tmp), sum(d_none) from raporth "
                         "where czas >= :day and czas <= :day2 group by sv")},
         [&] {
             return workingTime.load(Connection, listed, workingRange) == WorkingTimeReport::Status::Loaded
                        ? workingTime.table().rowCount()
                        : -1;
         }},
        {QStringLiteral("Efficiency chart's points and labels (EfficiencyTrend::load, memory only)"), {},
         [&] {
             trend.load(stan, 3, QStringLiteral("Maszyna 17"));
             return TSVStan::WydProbkiCount;
         }},
        {QStringLiteral("Working time, 64 machines (TTMHD::GetData each)"), {hourlySums},
         [&] {
             for (int sv = 1; sv <= SupervisorCount; ++sv) {
                 hd.time_start = day;
                 hd.time_stop = day2;
                 hd.zmiana = 0;
                 hd.nrsv = sv;
                 if (!hd.GetData())
                     return -1;
             }
             return SupervisorCount;
         }},
    };

    QStringList statements;
    for (const Measure &m : measures)
        statements << m.statements;
    const QStringList plans = plansOf(file, statements);
    if (plans.size() != statements.size())
        std::printf("\nPlans unavailable (isql-fb gave %lld of %lld)\n", qlonglong(plans.size()),
                    qlonglong(statements.size()));

    if (!openDatabase(file).isOpen())
        return 1;
    std::printf("\nMonth %04d-%02d, one machine = %d; median of %d runs after a warm-up\n", Year, Month, OneMachine,
                Runs);
    int planIndex = 0;
    int fullScans = 0;
    for (const Measure &m : measures) {
        int rows = m.run(); // warm-up: the pages in the cache, the statement prepared once
        std::vector<double> ms;
        for (int i = 0; i < Runs && rows >= 0; ++i) {
            const auto t0 = SteadyClock::now();
            rows = m.run();
            ms.push_back(msSince(t0));
        }
        if (rows < 0) {
            std::printf("\n%s: FAILED\n", qUtf8Printable(m.name));
            planIndex += int(m.statements.size());
            continue;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("\n%s: median %.2f ms (fastest %.2f, slowest %.2f), %d rows\n", qUtf8Printable(m.name),
                    ms[ms.size() / 2], ms.front(), ms.back(), rows);
        for (qsizetype i = 0; i < m.statements.size(); ++i) {
            const QString plan = planIndex < plans.size() ? plans[planIndex] : QString();
            ++planIndex;
            const bool shown = plan.startsWith(QStringLiteral("PLAN"));
            const bool full = !shown || scansALargeTable(plan);
            fullScans += full ? 1 : 0;
            std::printf("  %s%s\n", qUtf8Printable(QString(plan).replace(QLatin1Char('\n'), QStringLiteral("\n  "))),
                        !shown ? "   <-- NO PLAN" : full ? "   <-- FULL SCAN" : "");
        }
    }
    closeDatabase();
    if (fullScans == 0)
        std::printf("\nNo plan reads a large table whole.\n");
    else
        std::printf("\n%d plan(s) read a large table whole or could not be shown.\n", fullScans);
    return 0;
}

// Stations whose database lives on a shared Firebird server: the station's own connection code,
// the database information window and a whole counting station, all through Debian's server
// started for this process alone. The client is set up as such a station's would be: a plain
// database path reaches the server through the loopback provider, and no file is ever opened by
// this process itself, so every row read back went through the server. Without the server package
// the tests are skipped.
#include "station/app/station.h"

#include "framework/dbtools/dbinformation.h"
#include "framework/dialogs/databasetoolsupport.h"
#include "framework/dialogs/tzr_db_dbinfo.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/helpers/tinifile.h"
#include "tests/station/stationrig.h"
#include "tests/support/firebirdserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using firebirdserver::FirebirdServer;
using firebirdserver::Password;
using firebirdserver::ServerBinary;

// One server for the process: the client library reads its configuration once, at its first call,
// so the server must listen and the client know its port before any connection is made.
class ServerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!QFileInfo(ServerBinary).isExecutable()) {
            skipped = QStringLiteral("the Firebird server (package firebird3.0-server, %1) is not installed: "
                                     "the shared-server tests do not run")
                          .arg(ServerBinary);
            return;
        }
        server = std::make_unique<FirebirdServer>();
        failed = server->start();
        if (!failed.isEmpty())
            return;
        qputenv("FIREBIRD", QFile::encodeName(server->clientRoot(true)));
        // The protected server login's key file lives under the user's configuration folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder.path()));
    }
    void TearDown() override { server.reset(); }

    std::unique_ptr<FirebirdServer> server;
    TempFolder configFolder;
    QString skipped;
    QString failed;
};

ServerEnvironment *const environment =
    static_cast<ServerEnvironment *>(::testing::AddGlobalTestEnvironment(new ServerEnvironment));

// The server login as an installation keeps it: "SYSDBA$password", protected, in serwer.ini.
QByteArray serwerIniWithLogin()
{
    const ProtectedValue::Result login = ProtectedValue().protect(QStringLiteral("SYSDBA$") + Password);
    EXPECT_TRUE(login.ok()) << login.error.toStdString();
    return "[sql]\r\nuse_key=1\r\nkey=" + login.text.toLatin1() + "\r\n";
}

// The prepared station database at file: made once by the schema script, in a process of its
// own that opens the file itself (this process would hand a plain path to the server), then copied.
bool copyStationDatabase(const QString &file)
{
    static const QString prepared = [] {
        const QString made = environment->configFolder.filePath(QStringLiteral("prepared.fdb"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral(TARVO_SOURCE_DIR "/scripts/create-db.sh"), made});
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(ok) << p.readAll().toStdString();
        return ok ? made : QString();
    }();
    return !prepared.isEmpty() && QFile::copy(prepared, file)
        && QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// How the connection reaches its database: "TCPv4" through a server, empty when opened in process.
QString protocolOf(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select mon$remote_protocol from mon$attachments "
                               "where mon$attachment_id = current_connection"))
        || !q.next())
        return QStringLiteral("(unknown: ") + q.lastError().text() + QLatin1Char(')');
    return q.value(0).toString().trimmed();
}

class StationOnServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!environment->skipped.isEmpty())
            GTEST_SKIP() << environment->skipped.toStdString();
        ASSERT_TRUE(environment->failed.isEmpty()) << environment->failed.toStdString();
    }

    // A station's program folder whose database file is there, not yet connected.
    std::unique_ptr<StationRig> makeStation(const QString &connection, const QByteArray &serwerIni)
    {
        StationRig::Setup setup;
        setup.withDatabase = false;
        setup.serwerIni = serwerIni;
        setup.connection = connection;
        auto rig = std::make_unique<StationRig>(setup);
        EXPECT_TRUE(copyStationDatabase(rig->home.filePath(QStringLiteral("bazy/tarvominidb.fdb"))));
        return rig;
    }
};

// The station's module names its database "localhost:" + path in test mode and logs in with the
// installation's server login; the information window then shows that name and the size the
// server reports. Without the login the server refuses the station.
TEST_F(StationOnServer, TheModuleConnectsByHostAndPathAndTheInformationWindowShowsIt)
{
    std::unique_ptr<StationRig> rig = makeStation(QStringLiteral("srv_tmdm"), serwerIniWithLogin());
    TTMDM &tmdm = rig->station->tmdm();
    ASSERT_TRUE(tmdm.PodlaczBaze(true)) << tmdm.connectFailureMessage().toStdString();
    const QString file = rig->home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
    EXPECT_EQ(tmdm.databaseName(), QStringLiteral("localhost:") + file);
    EXPECT_EQ(protocolOf(rig->db()), QStringLiteral("TCPv4"));

    const std::optional<qint64> size = DbInformation::databaseSize(tmdm.connectionName());
    ASSERT_TRUE(size.has_value());
    EXPECT_GT(*size, 0);
    EXPECT_LE(*size, QFileInfo(file).size());

    DatabaseToolsSetup setup;
    setup.appName = rig->cfg.S.AppName;
    setup.baseConnection = tmdm.connectionName();
    TZR_DB_DBINFO window(setup);
    auto *name = window.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    auto *sizeLabel = window.findChild<QLabel *>(QStringLiteral("LabelSize1"));
    ASSERT_TRUE(name && sizeLabel);
    EXPECT_EQ(name->text(), QStringLiteral("localhost:") + file);
    EXPECT_EQ(sizeLabel->text(), DbInformation::sizeText(size));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lokalizacja baz programu ") + rig->cfg.S.AppName);

    std::unique_ptr<StationRig> noLogin = makeStation(QStringLiteral("srv_nologin"), {});
    EXPECT_FALSE(noLogin->station->tmdm().PodlaczBaze(true));
    EXPECT_TRUE(noLogin->station->tmdm().connectFailureMessage().contains(QStringLiteral("localhost:")))
        << noLogin->station->tmdm().connectFailureMessage().toStdString();
}

// A whole station on the server: machines counted from the simulator's inputs, their events and
// the hourly rows written by the recorder on its own connection, and all of it read back from
// the server by a connection of the test's own.
TEST_F(StationOnServer, CountingIsRecordedThroughTheServerAndReadsBack)
{
    std::unique_ptr<StationRig> rig = makeStation(QStringLiteral("srv_station"), serwerIniWithLogin());
    const TDateTime start = TDateTime::encode(2026, 3, 10, 13, 57, 30);
    rig->clock.set(start);
    constexpr int Machines = 2;
    KonfigNadzorcow konfig{};
    TPPUstawienia ustawienia;
    ustawienia.schemat_zmian = 0;
    for (int sv = 1; sv <= Machines; ++sv) {
        TPPNadzorca &n = konfig[size_t(sv)];
        n.Use = true;
        n.we = quint16(sv);
        n.nazwa = QStringLiteral("M%1").arg(sv);
        n.DB.evon = n.DB.evoff = n.DB.evon_db = n.DB.evoff_db = true;
        n.DB.ev_txt_on = QStringLiteral("Włączenie");
        n.DB.ev_txt_off = QStringLiteral("Wyłączenie");
        ustawienia.kolejnosc[size_t(sv)] = sv;
    }
    ASSERT_TRUE(rig->exec(QStringLiteral("update msnv_sets set bl = ? where id = 1"), {encodeKonfigNadzorcow(konfig)}));
    ASSERT_TRUE(rig->exec(QStringLiteral("update msnv_sets set bl = ? where id = 2"), {ustawienia.encode()}));
    ASSERT_EQ(rig->station->start(), Station::StartResult::Started);
    EXPECT_EQ(protocolOf(rig->db()), QStringLiteral("TCPv4")) << "the station's own connection goes to the server";

    // 20 s of engine passes every 10 ms, the machines switching every second; then main ticks
    // into minute 58, where the hour's rows are written.
    Station &station = *rig->station;
    for (qint64 ms = 10; ms <= 20000; ms += 10) {
        rig->clock.set(TDateTime(start.days() + double(ms) / TDateTime::MSecsPerDay));
        for (int sv = 1; sv <= Machines; ++sv)
            station.globalVar().sym_input[size_t(sv)] = (ms / 1000) % 2 == 1;
        station.engine().pass();
        if (ms % 100 == 0)
            station.engine().timingTick();
        if (ms % 300 == 0)
            station.Timer1Timer();
    }
    for (int s = 0; s < 20; ++s) {
        rig->clock.advanceSeconds(1);
        station.Timer1Timer();
    }
    std::array<qint32, Machines + 1> cycles{};
    for (int sv = 1; sv <= Machines; ++sv) {
        cycles[size_t(sv)] = station.svBase().stan(sv).cykle_mc;
        EXPECT_GE(cycles[size_t(sv)], 5) << "machine " << sv;
    }
    station.shutdown();

    const QString reader = QStringLiteral("srv_reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), reader);
        db.setDatabaseName(environment->server->serverName() + QLatin1Char(':')
                           + rig->home.filePath(QStringLiteral("bazy/tarvominidb.fdb")));
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(Password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        for (int sv = 1; sv <= Machines; ++sv) {
            SCOPED_TRACE(sv);
            ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from log_ev where sv = %1 and mode = 1").arg(sv)));
            ASSERT_TRUE(q.next());
            EXPECT_GE(q.value(0).toInt(), 1) << "switching events";
            ASSERT_TRUE(q.exec(QStringLiteral("select ev from log_ev where sv = %1 and mode = 1").arg(sv)));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("Włączenie")) << "code page 1250 round trip";
            ASSERT_TRUE(q.exec(QStringLiteral("select count(*), sum(d_l) from raporth where sv = %1").arg(sv)));
            ASSERT_TRUE(q.next());
            EXPECT_GE(q.value(0).toInt(), 1) << "the hour's row";
            EXPECT_EQ(q.value(1).toInt(), cycles[size_t(sv)]) << "every cycle reached the hourly rows";
        }
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from log_ev where sv = 0 and mode = 20")));
        ASSERT_TRUE(q.next());
        EXPECT_GE(q.value(0).toInt(), 2) << "the start and the close of the program";
        db.close();
    }
    QSqlDatabase::removeDatabase(reader);
}

} // namespace

// The demonstration configuration a new station database gets, loaded the way the station loads it.
#include "station/app/station.h"
#include "station/data/ttmdm.h"

#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/sql/tzr_dbtools.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace {

// TARVO_SOURCE_DIR must be defined as a string literal, because the compiler joins it to the rest
// of the path.
const QString demoData = QStringLiteral(TARVO_SOURCE_DIR "/db/demo-config.sql");

// The exit code stays -1 unless the script ends normally in time, so a crash, a hang or a shell
// that never started cannot pass for success.
struct ScriptRun
{
    int exitCode = -1;
    QString output;
};

// create-db.sh with the given arguments, as the start script calls it.
ScriptRun createDb(const QStringList &args)
{
    QProcess p;
    // Both output streams go into one text, so a test finds a message whichever of them the script
    // wrote it to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            QStringList{QStringLiteral(TARVO_SOURCE_DIR "/scripts/create-db.sh")} + args);
    ScriptRun run;
    // The limit is in milliseconds, two minutes. The wait also returns false when bash cannot be
    // started, and a script killed by a signal is sorted out by exitStatus.
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        run.exitCode = p.exitCode();
    run.output = QString::fromLocal8Bit(p.readAll());
    return run;
}

QString stationDatabase(const TempFolder &home)
{
    // The module opens this same path under its program folder, so the file has to be here before
    // a Rig is made over the same home.
    return home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
}

// A station over the database in home's bazy folder, its module connected.
struct Rig
{
    // An ASSERT cannot be used in a constructor, so the result of connecting is only kept in
    // connected and each test has to assert it before it goes on.
    explicit Rig(const TempFolder &home) : env("TARVO_HOME", home.path())
    {
        cfg.setProgramFile(home.filePath(QStringLiteral("TarvoVidaSV")));
        tools.setDefaultLogin(QString());
        station = std::make_unique<Station>(Station::Options{home.path(), clock, cfg, tools, dialog,
                                                             Station::EngineThreads::Manual,
                                                             QStringLiteral("democonfig_test")});
        station->DataModuleCreate();
        tmdm = &station->tmdm();
        config = &station->config();
        connected = tmdm->PodlaczBaze();
    }

    // Reads the stored bytes directly, past the loader and the codec. A failed query, a missing
    // row and a NULL all give an empty array, which equals none of the expected images. The false
    // argument keeps database() from opening a closed connection by itself.
    QByteArray blob(int id) const
    {
        QSqlQuery q(QSqlDatabase::database(tmdm->connectionName(), false));
        q.prepare(QStringLiteral("select bl from msnv_sets where id = ?"));
        q.addBindValue(id);
        return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray();
    }

    // The order of these members matters. TARVO_HOME is set before anything else is built, and
    // station comes after the objects passed to it, so it is destroyed before them.
    ScopedEnv env;
    TZRConfig cfg;
    TZR_DBTools tools;
    ScriptedDialog dialog;
    ManualClock clock;
    std::unique_ptr<Station> station;
    TTMDM *tmdm = nullptr;
    SupervisorConfig *config = nullptr;
    bool connected = false;
};

// Fields not set here keep their defaults, and the whole-record comparison checks those too. For n
// = 3 the name is "Maszyna 3" and the input is 3.
TPPNadzorca demoMachine(int n)
{
    TPPNadzorca m;
    m.Use = true;
    m.MODE = 0;
    m.nazwa = QStringLiteral("Maszyna %1").arg(n);
    m.jednostka = QStringLiteral("szt.");
    m.we = quint16(n);
    m.gniazd = 1.0f;
    m.mpczas = 30;
    m.tryb_wydajnosc = 0;
    m.panel_kolor = 0;
    return m;
}

TEST(DemoConfiguration, NewStationDatabaseStartsWithEightMachinesOnInputs1To8)
{
    TempFolder home;
    const ScriptRun run = createDb({QStringLiteral("--data"), demoData, stationDatabase(home)});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    Rig station(home);
    ASSERT_TRUE(station.connected);
    ASSERT_EQ(station.tmdm->LoadConfiguration(), TTMDM::LoadResult::Loaded)
        << station.tmdm->lastError().toStdString();

    // Value-initialised, so entry 0 and those after 8 are blank records and the loop below can
    // compare every entry in the same way.
    KonfigNadzorcow expected{};
    for (int sv = 1; sv <= 8; ++sv)
        expected[size_t(sv)] = demoMachine(sv);
    const auto konfig = station.config->snapshot();
    // The array has one entry on either side of the machine numbers 1 to SupervisorCount; both are
    // checked to have stayed blank.
    for (int sv = 0; sv <= SupervisorCount + 1; ++sv) {
        SCOPED_TRACE(sv);
        const TPPNadzorca &n = (*konfig)[size_t(sv)];
        const bool demo = sv >= 1 && sv <= 8;
        EXPECT_EQ(n.Use, demo);
        EXPECT_EQ(n.nazwa, demo ? QStringLiteral("Maszyna %1").arg(sv) : QString());
        EXPECT_EQ(n.we, demo ? sv : 0);
        // Catches a difference in the fields not named above, which are checked singly for a
        // clearer failure message.
        EXPECT_TRUE(n == expected[size_t(sv)]);
    }

    const TPPUstawienia &u = station.config->ustawienia();
    // Positions count from 1. Position 8 holds machine 8, and from position 9 on a 0 stands for no
    // machine.
    for (int pos = 1; pos <= SupervisorCount; ++pos) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(u.kolejnosc[size_t(pos)], pos <= 8 ? pos : 0);
    }
    EXPECT_EQ(u.firma, QString());
    EXPECT_EQ(u.schemat_zmian, 0);
    EXPECT_FALSE(u.haslo_zamkniecia_on);
    EXPECT_FALSE(u.haslo_kasowania_on);
    EXPECT_EQ(u.haslo_zamkniecia, QString());
    EXPECT_EQ(u.haslo_kasowania, QString());

    // The loader ignores bytes beyond a record and the codec skips reserved ones, so the stored
    // images are compared whole: exact sizes, every reserved and padding byte zero.
    TPPUstawienia expectedSettings;
    for (int pos = 1; pos <= 8; ++pos)
        expectedSettings.kolejnosc[size_t(pos)] = pos;
    EXPECT_EQ(station.blob(1), encodeKonfigNadzorcow(expected));
    EXPECT_EQ(station.blob(2), expectedSettings.encode());
}

TEST(DemoConfiguration, TestDatabasesStayWithoutAnyMachine)
{
    TempFolder home;
    {
        TestDatabase prepared;
        // QFile::copy does not create folders, so bazy has to exist first.
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
        ASSERT_TRUE(QFile::copy(prepared.filePath(), stationDatabase(home)));
        // A copy takes over the permissions of its source, and the engine must be able to write to
        // the file even if the prepared one is read-only.
        QFile::setPermissions(stationDatabase(home), QFile::ReadOwner | QFile::WriteOwner);
    }

    Rig station(home);
    ASSERT_TRUE(station.connected);
    ASSERT_EQ(station.tmdm->LoadConfiguration(), TTMDM::LoadResult::Loaded)
        << station.tmdm->lastError().toStdString();
    const auto konfig = station.config->snapshot();
    for (int sv = 1; sv <= SupervisorCount; ++sv) {
        SCOPED_TRACE(sv);
        EXPECT_FALSE((*konfig)[size_t(sv)].Use);
        EXPECT_EQ(station.config->ustawienia().kolejnosc[size_t(sv)], 0);
    }
    // An array of the full record size is expected, so a missing or shortened row fails here as
    // well.
    EXPECT_EQ(station.blob(1), QByteArray(KonfigNadzorcowSize, '\0'));
    EXPECT_EQ(station.blob(2), QByteArray(TPPUstawienia::Size, '\0'));
}

// The data script only ever reaches a database being created, and a failure leaves neither a
// database nor a half-built file behind.
TEST(DemoConfiguration, DataReachesOnlyADatabaseBeingCreated)
{
    struct Case
    {
        const char *name;
        bool existing;     // a station database is already at the target
        QByteArray data;   // written as the data script; empty: the demo script
        bool missingData;  // the data script's path names no file
        QString says;      // in the script's messages
    };
    // In the second case the first UPDATE is valid, so the script fails with work already done.
    // Firebird turns unquoted names into capitals, hence NO_SUCH_TABLE in the expected message.
    const Case cases[] = {
        {"existing database", true, {}, false, QStringLiteral("already exists")},
        {"failing statement after good ones",
         false,
         "UPDATE msnv_sets SET bl = x'01' WHERE id = 2;\nUPDATE no_such_table SET x = 1;\nCOMMIT;\n",
         false, QStringLiteral("NO_SUCH_TABLE")},
        {"data script missing", false, {}, true, QStringLiteral("data file not readable")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString target = folder.filePath(QStringLiteral("tarvominidb.fdb"));
        QByteArray before;
        if (c.existing) {
            TestDatabase prepared;
            ASSERT_TRUE(QFile::copy(prepared.filePath(), target));
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        QString data = demoData;
        if (!c.data.isEmpty()) {
            folder.write(QStringLiteral("data.sql"), c.data);
            data = folder.filePath(QStringLiteral("data.sql"));
        }
        if (c.missingData)
            data = folder.filePath(QStringLiteral("absent.sql"));
        // A QDir keeps the list it read first, so every look is a new one.
        const auto files = [&folder] {
            // Hidden entries are listed too, so a half-built file with a leading dot would be
            // noticed.
            return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        // Taken after the target and data.sql are in place, so what the test itself wrote counts
        // as present before the run.
        const QStringList filesBefore = files();

        const ScriptRun run = createDb({QStringLiteral("--data"), data, target});

        // A run that never finished gives -1 and passes this check too; the message check below is
        // what shows that the script refused for the expected reason.
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.output.contains(c.says)) << run.output.toStdString();
        EXPECT_EQ(files(), filesBefore);
        if (c.existing) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Compared inside EXPECT_TRUE, so a mismatch does not print two whole database files.
            EXPECT_TRUE(f.readAll() == before);
        }
    }
}

} // namespace

// The main window's behaviour on a hand-driven clock, over a fresh station database in a temporary program folder.
#include "station/ui/mainwindowcontroller.h"
#include "tests/station/stationrig.h"

#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/housemarkup.h"
#include "framework/helpers/storedpassword.h"
#include "framework/helpers/tmytime.h"
#include "framework/sql/tzr_dbtools.h"
#include "station/engine/concentratorinputs.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "station/engine/tt_eng.h"
#include "station/link/trs.h"
#include "station/ui/rsmonitor.h"
#include "station/ui/tmtarvoform.h"
#include "station/ui/tsymulator.h"
#include "station/ui/ttmg.h"
#include "framework/widgets/htmllabel.h"
#include "tests/support/emulator/concentratoremulator.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Runs the main window's controller, and in the form tests the window itself, through start-up,
// hourly rows, shutdown, link faults, events and panel commands. A Rig holds a whole station on a
// manual clock: a test fills konfig and ustawienia, calls start, which stores them and activates
// the controller, then moves time with run or runSeconds. Results are read from the database, the
// counters, the status texts and the scripted dialog. Machines must be added before start, and
// usePasses must be called before run. This date is the time most tests start at.
const TDateTime DefaultStart = TDateTime::encode(2026, 3, 10, 13, 40, 0);

// A station in a program folder of its own, the engine driven pass by pass on the same clock.
class Rig : public StationRig
{
public:
    // The base class is built first, with a copy of the shared flag, so moving the flag into
    // databaseAway afterwards is sound. The pointers and references that follow lead into the
    // station the base has just made, and stay valid as long as it does.
    explicit Rig(TDateTime start = DefaultStart, std::shared_ptr<std::atomic<bool>> away = std::make_shared<std::atomic<bool>>(false))
        : StationRig(setupFor(away)),
          databaseAway(std::move(away)),
          svBase(&station->svBase()),
          engine(&station->engine()),
          zmr(&station->zmr()),
          tmdm(&station->tmdm()),
          config(station->config()),
          globalVar(station->globalVar()),
          lampy(station->lampy()),
          inputs(station->inputs())
    {
        // The station is already built by now, but nothing has been started, so the start-up sees
        // this time.
        clock.set(start);
        ustawienia.schemat_zmian = 0;
        ustawienia.firma = QStringLiteral("Zakład „Łąka”");
    }

    // Members go in reverse order, so konfig and ustawienia would otherwise end before the
    // controller. Resetting it here ends it while the whole rig still stands.
    ~Rig() override { controller.reset(); }

    // The recorder's connection fails while *databaseAway is set, as with a database out of reach
    // (a row the database refuses is set aside instead of waiting).
    static Setup setupFor(const std::shared_ptr<std::atomic<bool>> &away)
    {
        // The values fill Setup in the order of its fields: a database, no server ini, no disk
        // flush after each transaction, and a connection name of its own.
        Setup setup{true, {}, true, QStringLiteral("ctl_test")};
        // The hook returns false while the database counts as away. It captures the shared pointer
        // by value, so the flag lives as long as the recorder's options do, and it is atomic
        // because the recorder works on a thread of its own.
        setup.recorder.beforeTransaction = [away] { return !away->load(); };
        return setup;
    }
    std::shared_ptr<std::atomic<bool>> databaseAway;

    // Supervisor sv watches input sv; its list position is its number.
    void addMachine(int sv, const std::function<void(TPPNadzorca &)> &edit = {})
    {
        // This fills the rig's own konfig, not the running configuration, so a machine added after
        // start would not be seen. The edit runs last and can override the defaults set here.
        TPPNadzorca &c = konfig[size_t(sv)];
        c.Use = true;
        c.we = quint16(sv);
        c.nazwa = QStringLiteral("M%1").arg(sv);
        if (edit)
            edit(c);
        ustawienia.kolejnosc[size_t(sv)] = sv;
    }

    // Stores the configuration in the database, then runs the start-up.
    MainWindowController::StartResult start()
    {
        // exec connects the database when needed. Row 1 holds the supervisors and row 2 the
        // settings; both must be in place before FormActivate, which loads them.
        exec(QStringLiteral("update msnv_sets set bl = ? where id = 1"), {encodeKonfigNadzorcow(konfig)});
        exec(QStringLiteral("update msnv_sets set bl = ? where id = 2"), {ustawienia.encode()});
        controller = std::make_unique<MainWindowController>(*station, dialog);
        const MainWindowController::StartResult result = controller->FormActivate();
        // The first main tick comes in the start-up's own second.
        if (result == MainWindowController::StartResult::Started)
            controller->Timer1Timer();
        return result;
    }

    // Hourly rows waiting for the database after one more try.
    int backlog()
    {
        // The flush makes the recorder try its waiting rows again, so the number returned is what
        // still could not be written, not what merely had not been tried.
        station->recorder().flush();
        return station->recorder().waitingHourlyRows();
    }

    // The program events, oldest first.
    QStringList programEvents()
    {
        QStringList out;
        // Supervisor 0 with mode 20 marks the program's own events; ordering by id keeps the order
        // in which they were written.
        for (const QVariantList &r : rows(QStringLiteral("select ev from log_ev where sv = 0 and mode = 20 order by id")))
            out << r[0].toString();
        return out;
    }

    // Moves the clock on in steps of stepMs: an engine pass every step, its timing tick every
    // whole 100 ms, the main tick every whole 300 ms. atStep runs at each step's time, before the pass.
    void run(qint64 ms, qint64 stepMs = 10, const std::function<void(qint64)> &atStep = {})
    {
        // Each step sets the clock first, then lets the test change the inputs, then runs the
        // engine, so a pass sees inputs and time that belong together. The main tick comes last
        // and picks up events queued in the same step. The step must divide 100 and 300 evenly
        // enough to land on them: with 50 ms the timing tick falls on every second step and the
        // main tick on every sixth.
        for (qint64 t = 0; t < ms; t += stepMs) {
            m_ms += stepMs;
            // The time is worked out from the base and the total of milliseconds instead of being
            // added step by step, so rounding does not build up over thousands of steps.
            clock.set(TDateTime(m_base.days() + double(m_ms) / TDateTime::MSecsPerDay));
            if (atStep)
                atStep(m_ms);
            if (m_passes)
                engine->pass();
            if (m_passes && m_ms % 100 == 0)
                engine->timingTick();
            if (m_ms % 300 == 0)
                controller->Timer1Timer();
        }
    }
    // Main ticks only, one a second at whole seconds (for hours of simulated time).
    void runSeconds(int seconds)
    {
        // This moves the clock without touching m_base or m_ms. A later run would set the time
        // from the old base and jump back, unless usePasses is called in between.
        for (int i = 0; i < seconds; ++i) {
            clock.advanceSeconds(1);
            controller->Timer1Timer();
        }
    }
    // Also makes the clock's present time the base that run counts from and sets the count back to
    // 0. This is why it must come before the first run, even in a test that has just started.
    void usePasses(bool on)
    {
        m_passes = on;
        m_base = clock.now();
        m_ms = 0;
    }

    TSVBase *svBase;
    TT_ENG *engine;
    TTZMR *zmr;
    TTMDM *tmdm;
    SupervisorConfig &config;
    TGlobalVar &globalVar;
    Lampy &lampy;
    ConcentratorInputs &inputs;
    std::unique_ptr<MainWindowController> controller;
    KonfigNadzorcow konfig{};
    TPPUstawienia ustawienia;

private:
    bool m_passes = false;
    TDateTime m_base;
    qint64 m_ms = 0;
};

// Whole seconds since the epoch: a clock moved on a second at a time gathers rounding of a millisecond.
qint64 secondsOf(const QVariant &v)
{
    // Rounding to the nearest second makes 57.999 s and 58.001 s both compare as 58, where cutting
    // off the fraction would give 57 for the first.
    return qint64(std::llround(double(v.toDateTime().toMSecsSinceEpoch()) / 1000.0));
}
qint64 secondsOf(TDateTime t)
{
    return secondsOf(QVariant(t.toQDateTime()));
}

// The time is the one value left to bind. Several tests write such a row at the starting time, so
// that the start-up finds no break and leaves the trends and counters alone.
QString hourlyInsert()
{
    return QStringLiteral("insert into raporth (czas, z, sv, d_l) values (?, 1, 1, 0)");
}

TEST(MainWindowStartUp, BreakCheckAndStartEvent)
{
    struct Case
    {
        const char *name;
        qint64 lastRowAgo; // seconds; -1: no hourly row at all
        bool isBreak;
        QString duration;
    };
    // The break is measured from the newest hourly row and must be longer than 300 seconds: 600
    // counts, while 240 and exactly 300 do not. The duration text gets a day part when needed, so
    // 3 * 86400 + 5 seconds reads "3D 00:00:05".
    const Case cases[] = {
        {"10 minutes after the last hourly row", 600, true, QStringLiteral("00:10:00")},
        {"4 minutes after it", 240, false, QStringLiteral("00:04:00")},
        {"exactly 300 s is no break", 300, false, QStringLiteral("00:05:00")},
        {"3 days after it", 3 * 86400 + 5, true, QStringLiteral("3D 00:00:05")},
        // A new or wiped database: a break of no known length, shown as the "no data" mark.
        {"no hourly row yet", -1, true, QStringLiteral("b.d.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig s;
        s.addMachine(3);
        s.addMachine(7);
        // The order list is emptied and filled by hand with 7, 0, 3 and 99. The 0 is a gap and 99
        // lies outside the supervisors, so the machines shown must be 7 and 3, in that order.
        s.ustawienia.kolejnosc = {};
        s.ustawienia.kolejnosc[1] = 7;
        s.ustawienia.kolejnosc[2] = 0;
        s.ustawienia.kolejnosc[3] = 3;
        s.ustawienia.kolejnosc[4] = 99; // names no supervisor
        // Values that differ from both zero and the wiped state are put in before the start.
        // Afterwards they tell whether the start-up cleared them or left them as they were.
        s.svBase->withLock([](StanyNadzorcow &st) {
            st[3].trend.fill(7);
            st[3].wydajnosc = 250;
            st[3].czas_cyklu = 40;
            st[3].d_l = 12;
            st[3].lista24h[23] = TLista24hItem{true, 12, 3000, 40};
        });
        if (c.lastRowAgo >= 0) {
            ASSERT_TRUE(s.tmdm->PodlaczBaze());
            s.exec(hourlyInsert(), {(DefaultStart - double(c.lastRowAgo) / TDateTime::SecondsPerDay).toQDateTime()});
        }

        ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
        // A second activation does no work. The exact event list checked below would show a start
        // event logged twice.
        EXPECT_EQ(s.controller->FormActivate(), MainWindowController::StartResult::AlreadyStarted);

        QStringList expected;
        if (c.isBreak)
            expected << QStringLiteral("Skasowano wykresy po przerwie w pracy większej niż 5 minut [") + c.duration
                            + QStringLiteral("]");
        expected << QStringLiteral("Uruchomienie programu po ") + c.duration;
        EXPECT_EQ(s.programEvents(), expected);

        const TSVStan st = s.svBase->stan(3);
        // After a break the trend is filled with 5 and the 24-hour list with -1, marks for missing
        // data, while the running counts go to 0. Without a break the seeded values stay, and the
        // first slot of the 24-hour list still holds its untouched 0.
        EXPECT_EQ(st.trend[0], c.isBreak ? 5 : 7);
        EXPECT_EQ(st.trend[719], c.isBreak ? 5 : 7);
        EXPECT_EQ(st.wydajnosc, c.isBreak ? 0 : 250);
        EXPECT_EQ(st.czas_cyklu, c.isBreak ? 0 : 40);
        EXPECT_EQ(st.d_l, c.isBreak ? 0 : 12);
        EXPECT_EQ(st.lista24h[23].praca, c.isBreak ? -1 : 3000);
        EXPECT_EQ(st.lista24h[0].cykle, c.isBreak ? -1 : 0);

        EXPECT_EQ(s.controller->machines(), (QList<int>{7, 3}));
        EXPECT_TRUE(s.station->timer1Active());
        EXPECT_EQ(s.controller->statusText(0), QStringLiteral("Symulator"));
        EXPECT_EQ(s.controller->statusText(3), QStringLiteral(" PID: 2.11"));
        EXPECT_EQ(s.controller->statusText(4), QStringLiteral("Zakład „Łąka”"));
        EXPECT_EQ(s.controller->inputButtonCaption(), QStringLiteral("Symulator wejść"));
        EXPECT_TRUE(s.controller->settingsEnabled());
        EXPECT_EQ(s.dialog.calls().size(), 0);
    }
}

// A database that cannot be attached is shown with its file and the engine's reason, with how to
// prepare one when there is no file; the program ends, and the attempt creates nothing.
TEST(MainWindowStartUp, UnusableDatabaseIsNamedInOneDialogAndEndsTheProgram)
{
    struct Case
    {
        const char *name;
        QString folder; // under the program folder
        QByteArray content; // written as the database file unless null
        bool asFolder = false;
    };
    QByteArray noise(64 * 1024, '\0');
    // A fixed formula gives the same bytes on each run, so a failure can be repeated. The content
    // is non-null, which is what tells the test to write a file at all.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    const Case cases[] = {
        {"no database file", QStringLiteral("bazy/"), {}},
        {"a file of random bytes", QStringLiteral("bazy/"), noise},
        {"a folder in the file's place", QStringLiteral("bazy/"), {}, true},
        {"no file in a folder whose name is markup", QStringLiteral("bazy <b>&amp; 'x\"/"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StationRig::Setup setup;
        // The plain StationRig is used because Rig always asks for a prepared database, and here
        // the file has to be missing or unusable.
        setup.withDatabase = false;
        setup.connection = QStringLiteral("unusable_db");
        StationRig s(setup);
        const QString folder = s.home.filePath(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        // The path is joined to the file name as text, so each folder in the table ends with a
        // slash.
        s.cfg.DB.Local_Database_path = folder;
        const QString file = folder + QStringLiteral("tarvominidb.fdb");
        if (!c.content.isNull())
            s.home.write(c.folder + QStringLiteral("tarvominidb.fdb"), c.content);
        if (c.asFolder) {
            ASSERT_TRUE(QDir().mkpath(file));
        }
        // This is taken before the attempt, so the checks below can tell a file that was there
        // from one the attempt made. A folder in the file's place also counts as existing, so the
        // hint about preparing a database is not expected for it.
        const bool existed = QFileInfo::exists(file);

        MainWindowController controller(*s.station, s.dialog);
        int quits = 0;
        QObject::connect(&controller, &MainWindowController::quitRequested, &controller, [&quits] { ++quits; });
        EXPECT_EQ(controller.FormActivate(), MainWindowController::StartResult::DatabaseFailed);
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(s.station->timer1Active());

        const QString reason = s.station->tmdm().lastError();
        EXPECT_FALSE(reason.isEmpty());
        const QString hint = QStringLiteral("Pliku bazy nie ma. Przygotuj bazę skryptem scripts/create-db.sh albo "
                                            "uruchom program przez scripts/run-station.sh, który przygotuje ją sam.");
        // One window for the operator: the database-error dialog, with how to prepare a missing
        // database under the engine's reason.
        ASSERT_EQ(s.dialog.calls().size(), 1);
        const ScriptedDialog::Call &call = s.dialog.calls()[0];
        EXPECT_EQ(call.operation, QStringLiteral("DBError"));
        EXPECT_EQ(call.texts.value(0), QStringLiteral("Brak połączenia z bazą danych"));
        EXPECT_EQ(call.texts.value(1), file);
        EXPECT_EQ(call.texts.value(2), existed ? reason : reason + QStringLiteral("\n\n") + hint);
        // The line on standard error: the path and the engine's text are plain text inside the
        // markup, so what is read is exactly them.
        const QString said = s.station->tmdm().connectFailureMessage();
        QString expected = QStringLiteral("Brak połączenia z bazą danych\nPlik bazy: ") + file
                           + QStringLiteral("\nBłąd: ") + reason;
        if (!existed)
            expected += QStringLiteral("\n") + hint;
        EXPECT_EQ(HouseMarkup::plainText(said), expected);
        // One folder has "<b>" in its own name. If the path went into the message unescaped, that
        // tag would appear here and the plain text compared above would lose it.
        EXPECT_FALSE(said.contains(QStringLiteral("<b>")));

        // The engine only attaches: nothing was made at the file's place, nor was a file changed.
        EXPECT_EQ(QFileInfo::exists(file), existed);
        if (!c.content.isNull()) {
            EXPECT_EQ(s.home.read(c.folder + QStringLiteral("tarvominidb.fdb")), c.content);
        }
        // Hidden entries are counted too, so a lock or temporary file left beside the database
        // would also fail the test.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                  existed ? 1 : 0);
    }
}

TEST(MainWindowStartUp, EmptyMachineListRunsTheTickersWithoutAMachine)
{
    Rig s;
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    s.controller->setAnimuj(true);
    // Supervisor 5 is not in use, yet its queued event must still reach the log, as the count at
    // the end checks.
    s.svBase->do_kolejki(5, 3, 77);
    s.runSeconds(245); // a trend sample, grid steps
    EXPECT_TRUE(s.controller->machines().isEmpty());
    EXPECT_EQ(s.controller->crsv(), 0);
    // One trend sample falls due after 240 seconds, so the 245 seconds above hold exactly one.
    // Machines not in use are sampled as well.
    EXPECT_EQ(s.svBase->stan(1).trend[719], 6);
    // Element 0 of the counters belongs to no supervisor and must still equal a default record
    // after the ticks.
    EXPECT_EQ(s.svBase->stan(0), TSVStan{});
    EXPECT_EQ(s.rows(QStringLiteral("select count(*) from log_ev where sv = 5 and mode = 3"))[0][0].toInt(), 1);
}

TEST(MainWindowStartUp, FailedStartLeavesTheCountersFileAlone)
{
    struct Case
    {
        const char *name;
        std::function<void(Rig &)> breakIt;
        MainWindowController::StartResult result;
    };
    const Case cases[] = {
        {"configuration row missing",
         [](Rig &s) { s.exec(QStringLiteral("delete from msnv_sets where id = 1")); },
         MainWindowController::StartResult::ConfigurationFailed},
        {"counters file unreadable",
         [](Rig &s) {
             // A hundred bytes cannot hold the counters' image, and with the fallback file gone
             // there is nothing else to load them from.
             s.home.write(TSVBase::counterFileName(), QByteArray(100, 'x'));
             QFile::remove(s.home.filePath(TSVBase::fallbackFileName()));
         },
         MainWindowController::StartResult::CountersUnreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig s;
        s.addMachine(1);
        // A well-formed image with recognisable counts is written first. If a failed start were to
        // save its empty counters at the end, these bytes would be replaced and the comparison
        // below would fail.
        QByteArray image(StanyNadzorcowSize, '\0');
        {
            StanyNadzorcow stany{};
            stany[1].cykle_mc = 4242;
            stany[1].d_l = 17;
            encodeStanyNadzorcow(stany, image.data());
        }
        s.home.write(TSVBase::counterFileName(), image);
        ASSERT_TRUE(s.tmdm->PodlaczBaze());
        // start() stores the configuration first; break it afterwards through a second step.
        s.exec(QStringLiteral("update msnv_sets set bl = ? where id = 1"), {encodeKonfigNadzorcow(s.konfig)});
        c.breakIt(s);
        // The file is read after the case has done its damage, so in the second case the broken
        // bytes themselves must survive.
        const QByteArray before = s.home.read(TSVBase::counterFileName());
        s.controller = std::make_unique<MainWindowController>(*s.station, s.dialog);
        EXPECT_EQ(s.controller->FormActivate(), c.result);
        EXPECT_EQ(s.dialog.callCount(QStringLiteral("OK_Stop")), 1);
        EXPECT_FALSE(s.station->timer1Active());

        // Closing and shutting down after a failed start must still log the closing, but must
        // write neither the counters file nor hourly rows, because the counters in memory were
        // never loaded from the file.
        EXPECT_TRUE(s.controller->AdvGlowButton3Click());
        s.controller->shutdown();
        EXPECT_EQ(s.home.read(TSVBase::counterFileName()), before);
        EXPECT_EQ(s.rows(QStringLiteral("select count(*) from raporth"))[0][0].toInt(), 0);
        EXPECT_EQ(s.programEvents(), QStringList{QStringLiteral("Zamknięcie programu")});
    }
}

// --- Hourly rows ---

class HourlyRows : public ::testing::Test
{
protected:
    void startAt(TDateTime t)
    {
        s = std::make_unique<Rig>(t);
        s->addMachine(1);
        s->addMachine(2);
        // Supervisor 3 stands in the order list without being in use, and feed gives it counts
        // too. That shows whether the hourly rows go by use or by the list.
        s->konfig[3].Use = false; // counted, but gets no row
        s->ustawienia.kolejnosc[3] = 3;
        ASSERT_TRUE(s->tmdm->PodlaczBaze());
        s->exec(hourlyInsert(), {(t - 60.0 / TDateTime::SecondsPerDay).toQDateTime()});
        // The table is empty when the start-up looks at it, which counts as a break, and the rows
        // a test finds later are the ones written during that test.
        s->exec(QStringLiteral("delete from raporth"));
        ASSERT_EQ(s->start(), MainWindowController::StartResult::Started);
        // The counts go in after the start, because the break found there sets them back to 0.
        feed();
    }
    void feed()
    {
        // Each supervisor gets values made from its number, so a row written for the wrong machine
        // stands out: supervisor 1 has 10, 2.5 and 1001, supervisor 2 has 20, 5.0 and 1002.
        s->svBase->withLock([](StanyNadzorcow &st) {
            for (int sv = 1; sv <= 3; ++sv) {
                st[size_t(sv)].d_l = 10 * sv;
                st[size_t(sv)].d_g = 2.5f * float(sv);
                st[size_t(sv)].d_time = 1000 + sv;
                st[size_t(sv)].d_none = 4000; // capped at 3,600 in the row
                st[size_t(sv)].d_tmp = sv;
                st[size_t(sv)].h_cykle = 5;
                st[size_t(sv)].h_praca = 600;
            }
        });
    }
    std::vector<QVariantList> hourly()
    {
        // Ordering by time and then by supervisor puts the two rows of one hour side by side:
        // entries 0 and 1 are the first hour, 2 and 3 the next.
        return s->rows(QStringLiteral("select czas, z, sv, d_l, d_g, d_time, d_none, d_tmp from raporth order by czas, sv"));
    }
    std::unique_ptr<Rig> s;
};

TEST_F(HourlyRows, OneRowPerMachineInUseAtMinute58OfEveryHour)
{
    startAt(TDateTime::encode(2026, 3, 10, 13, 50, 0)); // shift 1 until 14:00 under scheme 0
    // From 13:50:00, 510 ticks of one second end at 13:58:30. The row must carry 13:58:00, the
    // first tick of that minute, and the 30 ticks after it must add no more.
    s->runSeconds(8 * 60 + 30); // 13:58:30
    std::vector<QVariantList> r = hourly();
    ASSERT_EQ(r.size(), 2u);
    const QDateTime at1358 = TDateTime::encode(2026, 3, 10, 13, 58, 0).toQDateTime();
    const int shift = s->zmr->jakaZmiana(TDateTime::encode(2026, 3, 10, 13, 58, 0));
    EXPECT_EQ(r[0], (QVariantList{at1358, shift, 1, 10, 2.5, 1001, 3600, 1}));
    EXPECT_EQ(r[1][2].toInt(), 2);
    EXPECT_EQ(r[1][0].toDateTime(), at1358);
    for (int sv = 1; sv <= 2; ++sv) {
        const TSVStan st = s->svBase->stan(sv);
        EXPECT_EQ(st.d_l, 0);
        EXPECT_EQ(st.h_cykle, 0);
        EXPECT_EQ(st.h_praca, 0);
        // The hour's entry moves into the last slot of the 24-hour list: hour 13, 600 of work and
        // the 5 cycles that feed put in. The hour's own counters then begin again from 0.
        EXPECT_EQ(st.lista24h[23], (TLista24hItem{true, 13, 600, 5}));
    }
    EXPECT_EQ(s->svBase->stan(3).d_l, 30); // not in use: its counters keep running

    feed();
    // The counts are fed once for two hours. The 14:58 row takes them, which leaves 0 for the
    // 15:58 row and shows that writing a row clears what it wrote.
    s->runSeconds(2 * 3600); // through 14:58 and 15:58
    r = hourly();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(secondsOf(r[2][0]), secondsOf(TDateTime::encode(2026, 3, 10, 14, 58, 0)));
    EXPECT_EQ(r[2][1].toInt(), s->zmr->jakaZmiana(TDateTime::encode(2026, 3, 10, 14, 58, 0)));
    EXPECT_EQ(r[2][3].toInt(), 10);
    EXPECT_EQ(secondsOf(r[4][0]), secondsOf(TDateTime::encode(2026, 3, 10, 15, 58, 0)));
    EXPECT_EQ(r[4][3].toInt(), 0);
}

TEST_F(HourlyRows, AStartAtMinute59WritesTheHourAtOnce)
{
    startAt(TDateTime::encode(2026, 3, 10, 14, 59, 10));
    s->runSeconds(2);
    const std::vector<QVariantList> r = hourly();
    ASSERT_EQ(r.size(), 2u);
    // The rows are stamped 14:59:11, the first tick a second after the start, and not 14:59:10,
    // when start makes its own tick. The next tick finds the hour marked as done and writes
    // nothing.
    EXPECT_EQ(secondsOf(r[0][0]), secondsOf(TDateTime::encode(2026, 3, 10, 14, 59, 11)));
    EXPECT_EQ(s->station->fp1h(), true);
}

TEST_F(HourlyRows, RowsThatFailedAreWrittenAtTheNextSuccess)
{
    startAt(TDateTime::encode(2026, 3, 10, 13, 57, 0));
    *s->databaseAway = true;
    s->runSeconds(90); // 13:58: both rows fail
    // Ninety seconds from 13:57:00 reach 13:58:30, so one hour's two rows were due and both wait
    // in the recorder.
    EXPECT_EQ(s->backlog(), 2);
    EXPECT_EQ(hourly().size(), 0u);
    *s->databaseAway = false;
    feed();
    s->runSeconds(3600); // 14:58 writes the old rows first, then its own
    const std::vector<QVariantList> r = hourly();
    // Two rows from 13:58 and two from 14:58 make four. The old ones keep the time they were due,
    // not the time they were written, so the hour in the report stays right.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(secondsOf(r[0][0]), secondsOf(TDateTime::encode(2026, 3, 10, 13, 58, 0)));
    EXPECT_EQ(secondsOf(r[2][0]), secondsOf(TDateTime::encode(2026, 3, 10, 14, 58, 0)));
    EXPECT_EQ(s->backlog(), 0);
    EXPECT_EQ(s->station->recorder().droppedHourlyRows(), 0u);
}

// --- Shutdown ---

TEST_F(HourlyRows, AWipeDropsTheRowsAndCountsOfThePast)
{
    startAt(TDateTime::encode(2026, 3, 10, 13, 57, 0));
    *s->databaseAway = true;
    s->runSeconds(90); // 13:58: both rows fail and wait
    ASSERT_EQ(s->backlog(), 2);
    *s->databaseAway = false;
    feed();
    ASSERT_NE(s->svBase->stan(1).d_l, 0);

    // The configuration window wiped the data meanwhile.
    s->globalVar.dont_save_db = true;
    // One tick at an unchanged time is enough to act on the flag. It must drop the rows waiting in
    // the recorder as well as the running counts, or data from before the wipe would return with
    // the next hourly row.
    s->controller->Timer1Timer();
    EXPECT_EQ(s->backlog(), 0);
    EXPECT_EQ(s->svBase->stan(1).d_l, 0);
    EXPECT_EQ(s->svBase->stan(1).d_time, 0);
    s->runSeconds(3600); // 14:58 writes only what came after the wipe
    for (const QVariantList &row : hourly())
        EXPECT_EQ(secondsOf(row[0]), secondsOf(TDateTime::encode(2026, 3, 10, 14, 58, 0)));
}

TEST_F(HourlyRows, ShutdownWritesPartialRowsAndSavesTheCounters)
{
    startAt(TDateTime::encode(2026, 3, 10, 14, 20, 0));
    // The monthly count is a mark that the shutdown must not clear, in contrast to the hourly
    // counts, which go into the last rows.
    s->svBase->withLock([](StanyNadzorcow &st) { st[1].cykle_mc = 31337; });
    s->runSeconds(15);
    // The engine's last word, queued after the last main tick.
    s->svBase->do_kolejki(1, 3, 90);
    s->controller->shutdown();
    // The second call must do nothing. The two rows and the single closing event checked below
    // would be doubled otherwise.
    s->controller->shutdown();
    EXPECT_EQ(s->rows(QStringLiteral("select ev from log_ev where sv = 1 and mode = 3")).size(), 1u);
    const std::vector<QVariantList> r = hourly();
    ASSERT_EQ(r.size(), 2u);
    // The partial rows carry the shutdown's time, 14:20:15, although minute 58 is far off; without
    // them the counts since the last full hour would be missing from the report.
    EXPECT_EQ(secondsOf(r[0][0]), secondsOf(TDateTime::encode(2026, 3, 10, 14, 20, 15)));
    EXPECT_EQ(r[0][3].toInt(), 10);
    EXPECT_EQ(s->svBase->stan(1).d_l, 0);
    // The file is a run of records of equal size that starts with element 0, so supervisor 1
    // begins one record in.
    const auto saved = TSVStan::decode(s->home.read(TSVBase::counterFileName()).mid(TSVStan::Size, TSVStan::Size));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->cykle_mc, 31337);
    EXPECT_EQ(s->programEvents().last(), QStringLiteral("Zamknięcie programu"));
    EXPECT_EQ(s->programEvents().count(QStringLiteral("Zamknięcie programu")), 1);
}

TEST(MainWindowClose, ClosePassword)
{
    struct Case
    {
        const char *name;
        bool passwordOn;
        std::optional<QString> typed; // nullopt: the prompt is cancelled
        bool closes;
    };
    // An empty answer and a cancelled prompt are separate cases: the first gives a string with
    // nothing in it, the second gives no string at all. Both must leave the program running. The
    // letters' case does not matter.
    const Case cases[] = {
        {"no password asked", false, std::nullopt, true},
        {"right password", true, QStringLiteral("Zamek1"), true},
        {"right password in another case", true, QStringLiteral("zAMEK1"), true},
        {"wrong password", true, QStringLiteral("zamek2"), false},
        {"empty answer", true, QString(), false},
        {"cancelled", true, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig s;
        s.ustawienia.haslo_zamkniecia_on = c.passwordOn;
        // The setting holds the stored form of the password, not its text, and the close has to
        // compare the typed text against that form.
        s.ustawienia.haslo_zamkniecia = QString::fromLatin1(StoredPassword::make(QStringLiteral("Zamek1")));
        ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
        if (c.passwordOn) {
            if (c.typed)
                s.dialog.answer(QStringLiteral("GetPassword"), *c.typed);
            else
                s.dialog.cancel(QStringLiteral("GetPassword"));
        }
        EXPECT_EQ(s.controller->AdvGlowButton3Click(), c.closes);
        EXPECT_EQ(s.dialog.callCount(QStringLiteral("GetPassword")), c.passwordOn ? 1 : 0);
        if (c.passwordOn) {
            EXPECT_EQ(s.dialog.calls(QStringLiteral("GetPassword"))[0].texts.value(1),
                      QStringLiteral("podaj hasło zamknięcia"));
        }
        EXPECT_EQ(s.programEvents().contains(QStringLiteral("Zamknięcie programu")), c.closes);
        // Kept running without a word.
        EXPECT_EQ(s.dialog.calls().size(), c.passwordOn ? 1 : 0);
        // Agreeing to close is one step and shutting down is another: the button's result tells
        // the caller that it may close, while the station is still up.
        EXPECT_FALSE(s.station->shutDown());
    }
}

// --- Trend, efficiency, resets ---

TEST(MainWindowTickers, TrendSamples)
{
    Rig s;
    ASSERT_TRUE(s.tmdm->PodlaczBaze());
    s.exec(hourlyInsert(), {DefaultStart.toQDateTime()});
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    // Lamp 1 is on and lamp 2 has a reset waiting when the first sample is taken. The first sample
    // after a start is 6 in both cases, lit or not, and the reset adds 128 to it.
    s.lampy[1].on = true;
    s.lampy[2].reset_mark = true;
    s.runSeconds(240);
    EXPECT_EQ(s.svBase->stan(1).trend[719], 6);
    EXPECT_EQ(s.svBase->stan(2).trend[719], 6 + 128);
    EXPECT_EQ(s.svBase->stan(2).t_trend, s.clock.now());
    s.lampy[3].reset_mark = true;
    s.runSeconds(240);
    const TSVStan one = s.svBase->stan(1);
    // The next sample pushes the first one down to slot 718. Now the lamps count: machine 1, lit,
    // gives 7, machine 2, dark, gives 0, and machine 3, dark with a reset, gives 0 + 128.
    EXPECT_EQ(one.trend[718], 6);
    EXPECT_EQ(one.trend[719], 7);
    EXPECT_EQ(s.svBase->stan(2).trend[719], 0);
    EXPECT_EQ(s.svBase->stan(3).trend[719], 128);
    // Taking the sample uses up the mark, so one reset shows in one sample and not in those after
    // it.
    EXPECT_FALSE(s.lampy[3].reset_mark.load());
}

TEST(MainWindowTickers, EfficiencyKeepsTheOldValueWithinThreePercent)
{
    struct Case
    {
        const char *name;
        quint8 tryb;
        int periodSeconds;
        qint32 old;
        qint32 expected; // 10 pieces in one period
    };
    // Ten pieces in 180 seconds are 200 an hour. Three percent of 200 is 6, so an old 196 stays
    // while 190 gives way to 200. In 360 seconds ten pieces make 100, and in 1800 seconds they
    // make 20, where an old 21 is already 5 percent off.
    const Case cases[] = {
        {"base 3 min, within the band", 0, 180, 196, 196},
        {"base 3 min, outside it", 0, 180, 190, 200},
        {"base 6 min", 1, 360, 0, 100},
        {"base 30 min", 2, 1800, 21, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig s;
        s.addMachine(1, [&](TPPNadzorca &n) { n.tryb_wydajnosc = c.tryb; });
        ASSERT_TRUE(s.tmdm->PodlaczBaze());
        s.exec(hourlyInsert(), {DefaultStart.toQDateTime()});
        ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
        s.svBase->withLock([&](StanyNadzorcow &st) { st[1].wydajnosc = c.old; });
        s.usePasses(true);
        // Ten one-second pulses early in the period, at a pass every 50 ms.
        s.run(qint64(c.periodSeconds) * 1000 - 500, 50, [&](qint64 ms) {
            // The input is on during the odd seconds 1, 3 and so on up to 19, which makes ten
            // pulses, and it stays off from second 20 to the end of the period.
            s.globalVar.sym_input[1] = ms < 20000 && (ms / 1000) % 2 == 1;
        });
        // Half a second before the period ends there must be no sample yet. The further second run
        // below crosses the end, so the sample can be tied to that moment.
        EXPECT_EQ(s.svBase->stan(1).wyd_probki[239], 0.0f);
        s.run(1000, 50);
        const TSVStan st = s.svBase->stan(1);
        EXPECT_EQ(st.wydajnosc, c.expected);
        EXPECT_EQ(st.wyd_probki[239], float(c.expected));
        // The piece counter begins again with the new period; a remainder would count the same
        // pieces twice.
        EXPECT_EQ(s.engine->licznikWydajnosci(1), 0);
    }
}

TEST(MainWindowTickers, ShiftAndMonthResetsAreSavedAtOnce)
{
    struct Case
    {
        const char *name;
        TDateTime start;
        bool month;
    };
    // Both cases start ten seconds before the change, so five seconds of ticks stay before it and
    // ten more go past it.
    const Case cases[] = {
        {"shift change at 14:00", TDateTime::encode(2026, 3, 10, 13, 59, 50), false},
        {"month change at midnight", TDateTime::encode(2026, 3, 31, 23, 59, 50), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig s(c.start);
        s.addMachine(1);
        ASSERT_TRUE(s.tmdm->PodlaczBaze());
        s.exec(hourlyInsert(), {c.start.toQDateTime()});
        {
            // zmr.dat as a station running in this shift left it.
            TTZMR before(s.clock, s.home.path());
            before.start();
            before.test({});
        }
        ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
        s.svBase->withLock([](StanyNadzorcow &st) {
            st[1].cykle_zm = 50;
            st[1].cykle_mc = 70;
        });
        s.runSeconds(5);
        ASSERT_TRUE(s.station->recorder().flush());
        // With no counters file on disk before the change, the file read below can only have come
        // from the reset.
        EXPECT_FALSE(QFile::exists(s.home.filePath(TSVBase::counterFileName())));
        s.runSeconds(10);
        // The recorder writes the file on its own thread.
        ASSERT_TRUE(s.station->recorder().flush());
        // The record for supervisor 1 is cut out of the file, one record's length in. The values
        // seeded are 50 for the shift and 70 for the month; the case decides which of them is now
        // 0.
        const auto saved = TSVStan::decode(s.home.read(TSVBase::counterFileName()).mid(TSVStan::Size, TSVStan::Size));
        ASSERT_TRUE(saved);
        // Under scheme 0 midnight falls inside the night shift: only the month changes.
        EXPECT_EQ(saved->cykle_zm, c.month ? 50 : 0);
        EXPECT_EQ(saved->cykle_mc, c.month ? 0 : 70);
    }
}

// --- Link timeout ---

TEST(MainWindowLink, TimeoutIsLoggedOncePerLoss)
{
    // A concentrator that never answers: the link polls on its own thread in real time, and a
    // frame arriving while the clock here is moved by hand would end the silence being timed.
    ConcentratorEmulator emulator;
    ASSERT_TRUE(emulator.start()) << emulator.errorString().toStdString();
    emulator.ignoreRequestsFor(std::chrono::hours(1));
    Rig s;
    s.home.write(QStringLiteral("TarvoVidaSVSets.ini"),
                 "[interface]\r\nportmode=1\r\nportnr=3\r\ntimeout=5\r\ndevice=" + emulator.slavePath().toUtf8() + "\r\n");
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    ASSERT_NE(s.controller->rs(), nullptr);
    EXPECT_TRUE(s.controller->rs()->isPortOpen());
    EXPECT_EQ(s.controller->statusText(0), QStringLiteral("COM:3"));
    EXPECT_EQ(s.controller->inputButtonCaption(), QStringLiteral("Monitor wejść"));

    auto timeouts = [&] { return s.programEvents().count(QStringLiteral("TimeOut Potyu RS")); };
    // With a timeout of 5, five silent seconds are still allowed and the loss shows within the
    // next two. Thirty more seconds of the same silence add no second entry.
    s.runSeconds(5);
    EXPECT_EQ(timeouts(), 0);
    s.runSeconds(2);
    EXPECT_EQ(timeouts(), 1);
    EXPECT_EQ(s.controller->statusText(1), QStringLiteral("Brak transmisji !"));
    s.runSeconds(30);
    EXPECT_EQ(timeouts(), 1);

    // A good frame brings the link back silently; the next loss is logged again.
    s.controller->rs()->receiveBytes(ConcentratorEmulator::buildFrame({}, 0, {}));
    s.runSeconds(1);
    EXPECT_EQ(s.controller->statusText(1), QStringLiteral("Transmisja OK"));
    EXPECT_EQ(timeouts(), 1);
    // Together with the second above, eight seconds pass since the good frame, which is past the
    // limit of 5. The frame has to arm the log entry again, so the count goes to 2.
    s.runSeconds(7);
    EXPECT_EQ(timeouts(), 2);
}

TEST(MainWindowLink, PortThatCannotBeOpenedIsReportedAndNeverTimesOut)
{
    Rig s;
    s.home.write(QStringLiteral("TarvoVidaSVSets.ini"),
                 "[interface]\r\nportmode=2\r\ntimeout=2\r\ndevice=/nonexistent/ttyX\r\n");
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    ASSERT_EQ(s.dialog.callCount(QStringLiteral("OK_Stop")), 2);
    EXPECT_EQ(s.dialog.calls(QStringLiteral("OK_Stop"))[0].texts.value(0),
              QStringLiteral("Błąd otwarcia portu COM !<br> Niewłaściwy numer (/nonexistent/ttyX ) lub port zajęty!"));
    EXPECT_EQ(s.dialog.calls(QStringLiteral("OK_Stop"))[1].texts.value(0), QStringLiteral("Błąd otwarcia portu com "));
    // Ten seconds are five times the timeout set here, yet no loss is logged, because a port that
    // never opened has no transmission to lose. The status bar still says that there is none.
    s.runSeconds(10);
    EXPECT_EQ(s.programEvents().count(QStringLiteral("TimeOut Potyu RS")), 0);
    EXPECT_EQ(s.controller->statusText(1), QStringLiteral("Brak transmisji !"));
}

// A setting the link cannot work with keeps it off and says so: in the status bar at once and
// for good, in the input monitor's header, and once in the event log. Nothing is polled and
// nothing is counted, neither from the concentrator nor from the simulator.
TEST(MainWindowLink, SettingsThatCannotBeUsedKeepTheLinkOffAndAreSaid)
{
    const QString keyEvent = QStringLiteral(
        "Błędny klucz w ustawieniach [interface] (wymagane 4 liczby 0..255 oddzielone przecinkami) - port zamknięty");
    const auto portmodeEvent = [](const char *written) {
        return QStringLiteral("Błędny portmode \"") + QLatin1String(written)
               + QStringLiteral("\" w ustawieniach [interface] (dozwolone 0..4) - wejścia wyłączone");
    };
    const QString keyLine = QStringLiteral("Błędny klucz w ustawieniach [interface] - port zamknięty");
    const QString portmodeLine = QStringLiteral("Błędny portmode w ustawieniach [interface] - wejścia wyłączone");
    struct Case
    {
        const char *name;
        QByteArray lines; // [interface] keys beside the port's
        QString panel0;
        QString panel1;
        QString event;
        QString monitorLine;
    };
    // A bad key leaves the port's number in the first panel, while a bad portmode replaces it.
    // Where both are wrong, as with portmode 5 and a key of two numbers, the portmode alone is
    // reported. The value 256 has 0 as its low byte, so it would pass for the simulator if it were
    // cut to a byte before the check.
    const Case cases[] = {
        {"klucz of three numbers", "portmode=1\r\nklucz=1,2,3\r\n", QStringLiteral("COM:3"),
         QStringLiteral("Błędny klucz"), keyEvent, keyLine},
        {"klucz above 255", "portmode=4\r\nklucz=1,2,3,256\r\n", QStringLiteral("COM:3"), QStringLiteral("Błędny klucz"),
         keyEvent, keyLine},
        {"portmode -1", "portmode=-1\r\n", QStringLiteral("Bez wejść"), QStringLiteral("Błędny portmode"),
         portmodeEvent("-1"), portmodeLine},
        {"portmode that is no number", "portmode=dwa\r\n", QStringLiteral("Bez wejść"),
         QStringLiteral("Błędny portmode"), portmodeEvent("dwa"), portmodeLine},
        {"portmode 5", "portmode=5\r\nklucz=1,2\r\n", QStringLiteral("Bez wejść"), QStringLiteral("Błędny portmode"),
         portmodeEvent("5"), portmodeLine},
        {"portmode 256, whose low byte is the simulator", "portmode=256\r\n", QStringLiteral("Bez wejść"),
         QStringLiteral("Błędny portmode"), portmodeEvent("256"), portmodeLine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A concentrator that would answer at once with input 1 on.
        ConcentratorEmulator emulator;
        ASSERT_TRUE(emulator.start()) << emulator.errorString().toStdString();
        emulator.setPattern({1, 0});
        Rig s;
        s.addMachine(1);
        s.home.write(QStringLiteral("TarvoVidaSVSets.ini"), "[interface]\r\nportnr=3\r\ntimeout=5\r\ndevice="
                                                                + emulator.slavePath().toUtf8() + "\r\n" + c.lines);
        // The start still succeeds: settings that cannot be used switch the inputs off but do not
        // keep the program from running.
        ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
        EXPECT_EQ(s.dialog.calls().size(), 0) << "no stop message: the port was never tried";

        EXPECT_EQ(s.controller->statusText(0), c.panel0);
        EXPECT_EQ(s.controller->statusText(1), c.panel1);
        EXPECT_EQ(s.controller->statusImage(1), 1);
        EXPECT_EQ(s.controller->inputButtonCaption(), QStringLiteral("Monitor wejść"));
        EXPECT_FALSE(s.controller->simulatorWindow());

        ASSERT_NE(s.controller->rs(), nullptr);
        RsMonitorWindow monitor(*s.controller->rs());
        monitor.show();
        EXPECT_EQ(monitor.findChild<QLabel *>(QStringLiteral("Label8"))->text(), c.monitorLine);

        // Well past the timeout: the link is not lost, it never ran. With no usable portmode the
        // simulator's boxes and the link's input word are both ignored.
        const bool portmodeOff = c.monitorLine == portmodeLine;
        s.usePasses(true);
        // Thirty seconds are six times the timeout. The input changes every 500 ms, which would
        // give many cycles if either source were heard, and the panel text is compared again at
        // each whole second.
        s.run(30000, 50, [&](qint64 ms) {
            const bool on = (ms / 500) % 2 == 1;
            if (portmodeOff) {
                s.globalVar.sym_input[1] = on;
                s.inputs.publish(on ? 1 : 0);
            }
            if (ms % 1000 == 0) {
                EXPECT_EQ(s.controller->statusText(1), c.panel1) << "at " << ms << " ms";
            }
        });
        EXPECT_EQ(s.svBase->stan(1).cykle_pr, 0);

        const QStringList events = s.programEvents();
        // Exactly one entry is required, which the order check below also relies on: a missing
        // event would have index -1 and pass as "before".
        EXPECT_EQ(events.count(c.event), 1) << events.join(u'|').toStdString();
        EXPECT_EQ(events.count(QStringLiteral("TimeOut Potyu RS")), 0);
        // Said before the start event, so the log reads as the start-up went.
        EXPECT_LT(events.indexOf(c.event), events.indexOf(QRegularExpression(QStringLiteral("Uruchomienie programu.*"))));

        // The watchdog's first reopen-and-poll would come a second after an opening.
        QTest::qWait(1300);
        const Trs &rs = *s.controller->rs();
        EXPECT_FALSE(rs.isPortOpen());
        EXPECT_EQ(rs.licznikzapytan(), 0);
        EXPECT_EQ(rs.lwznowien(), 0);
        EXPECT_EQ(rs.licznikbajtow(), 0);
        // What reached the concentrator is not asked: its terminal's number may have been another
        // program's before, and a link of that program still reopening the name would count here.
        if (!portmodeOff) {
            EXPECT_EQ(s.inputs.load(), 0u) << "input 1 of the concentrator never reached the engine";
        }
    }
}

// A timeout that is no number of seconds above 0 is the default 20 s, said once in the log.
TEST(MainWindowLink, TimeoutOfZeroOrLessIsTheDefault)
{
    // Zero, a negative number and a word that is no number must all end in the same default.
    for (const char *written : {"0", "-3", "brak"}) {
        SCOPED_TRACE(written);
        ConcentratorEmulator emulator;
        ASSERT_TRUE(emulator.start()) << emulator.errorString().toStdString();
        emulator.ignoreRequestsFor(std::chrono::minutes(5));
        Rig s;
        s.home.write(QStringLiteral("TarvoVidaSVSets.ini"), "[interface]\r\nportmode=1\r\nportnr=3\r\ntimeout="
                                                                + QByteArray(written) + "\r\ndevice="
                                                                + emulator.slavePath().toUtf8() + "\r\n");
        ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
        ASSERT_NE(s.controller->rs(), nullptr);
        EXPECT_TRUE(s.controller->rs()->isPortOpen());
        EXPECT_EQ(s.controller->rs()->settimeout2(), 20);

        auto timeouts = [&] { return s.programEvents().count(QStringLiteral("TimeOut Potyu RS")); };
        // Exactly 20 seconds of silence still count as a working link, and the 21st brings the
        // loss, so the limit has to be passed and not merely reached.
        s.runSeconds(20);
        EXPECT_EQ(timeouts(), 0);
        EXPECT_EQ(s.controller->statusText(1), QStringLiteral("Transmisja OK"));
        s.runSeconds(1);
        EXPECT_EQ(timeouts(), 1);
        EXPECT_EQ(s.controller->statusText(1), QStringLiteral("Brak transmisji !"));
        EXPECT_EQ(s.programEvents().count(QStringLiteral("Błędny timeout \"") + QString::fromUtf8(written)
                                          + QStringLiteral("\" w ustawieniach [interface] (wymagana liczba sekund "
                                                           "większa od 0) - przyjęto 20 sek.")),
                  1);
    }
}

// --- Events ---

TEST(MainWindowEvents, EveryQueuedEventIsLoggedAtItsQueuedTime)
{
    Rig s;
    for (int sv = 1; sv <= 64; ++sv)
        s.addMachine(sv, [](TPPNadzorca &n) {
            n.DB.evon = n.DB.evoff = n.DB.evon_db = n.DB.evoff_db = true;
            n.DB.ev_txt_on = QStringLiteral("wł");
            n.DB.ev_txt_off = QStringLiteral("wył");
        });
    ASSERT_TRUE(s.tmdm->PodlaczBaze());
    s.exec(hourlyInsert(), {DefaultStart.toQDateTime()});
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);

    // A second engine on the same clock and inputs queues exactly what the station's engine
    // queues; the test drains it as the record of what must reach log_ev.
    Lampy oracleLampy;
    TSVBase oracleBase(QString(), s.clock, oracleLampy);
    // The oracle shares configuration, inputs and clock with the station but has its own base and
    // lamps. Its queue is therefore separate, and draining it takes nothing away from the station.
    TT_ENG oracle(oracleBase, s.config, s.globalVar, oracleLampy, s.inputs, s.clock);
    std::vector<TKolejkaItem> queued;

    s.usePasses(true);
    // Every machine switches every second, each a little later than the one before.
    s.run(600 * 1000, 10, [&](qint64 ms) {
        // The offset of 10 ms per machine gives each one its own step to switch in: supervisor 1
        // flips at 990 ms and supervisor 64 at 360 ms. The queued times therefore differ between
        // machines, and their order can be checked.
        for (int sv = 1; sv <= 64; ++sv)
            s.globalVar.sym_input[size_t(sv)] = ((ms + 10 * sv) / 1000) % 2 == 1;
        // This runs before the station's own pass of the same step, with the same time and inputs,
        // and the timing tick follows the same 100 ms rhythm as in run. If run's rhythm changes,
        // this has to change with it.
        oracle.pass();
        if (ms % 100 == 0)
            oracle.timingTick();
        oracleBase.drain_kolejki(queued);
    });
    oracleBase.drain_kolejki(queued);

    // The 600,000 ms are a multiple of 300, so a main tick falls on the very last step and must
    // leave the queue empty. A full queue that dropped events would show in the second check.
    EXPECT_EQ(s.svBase->kolejka_id(), 0);
    EXPECT_EQ(s.svBase->dropped(), 0u);
    // This guards against an empty comparison: with no events at all, two empty lists would be
    // equal and the test would prove nothing.
    ASSERT_GT(queued.size(), 64u * 100u);

    using Row = std::tuple<int, int, qint64>; // sv, mode, ms since the epoch
    std::vector<Row> expected;
    for (const TKolejkaItem &e : queued)
        expected.emplace_back(e.sv, e.command, e.czas.toQDateTime().toMSecsSinceEpoch());
    std::vector<Row> logged;
    for (const QVariantList &r : s.rows(QStringLiteral("select sv, mode, czas from log_ev where sv > 0 order by id")))
        logged.emplace_back(r[0].toInt(), r[1].toInt(), r[2].toDateTime().toMSecsSinceEpoch());
    // One tick's rows come in queue order, so the whole log is in queued order.
    EXPECT_EQ(logged.size(), expected.size());
    // The vectors are compared as one truth value, so a mismatch does not print tens of thousands
    // of rows; the sizes above give the first clue.
    EXPECT_TRUE(logged == expected);

    // The event list holds the same times.
    const TSVStan st = s.svBase->stan(64);
    std::vector<qint64> listTimes;
    for (const TKolejkaItem &e : queued)
        if (e.sv == 64)
            listTimes.push_back(e.czas.toQDateTime().toMSecsSinceEpoch());
    // The list holds 20 events, so at least that many are needed before the index size - 20 is
    // valid. Slot 19 must be the newest and slot 0 the twentieth from the end.
    ASSERT_GE(listTimes.size(), 20u);
    EXPECT_EQ(st.eventlist[19].czas.toQDateTime().toMSecsSinceEpoch(), listTimes.back());
    EXPECT_EQ(st.eventlist[0].czas.toQDateTime().toMSecsSinceEpoch(), listTimes[listTimes.size() - 20]);
}

} // namespace

// --- Panel commands ---

namespace {

// Puts some counts and events on supervisor sv, as the engine and the main tick would.
void countSome(Rig &s, int sv, qint32 cykle)
{
    // The lock is held for the whole change, so the counters and the event appear together. Inside
    // it the Locked form of doeventlist is called, as the lock is already taken.
    s.svBase->withLock([&](StanyNadzorcow &stany) {
        TSVStan &st = stany[size_t(sv)];
        st.cykle_pr = cykle;
        st.sztuki_pr = float(cykle);
        st.praca_pr = 120;
        st.cykle_mc = 500;
        s.svBase->doeventlistLocked(sv, 2, 0, s.clock.now());
    });
}

} // namespace

TEST(MainWindowCommands, CounterReset)
{
    struct Case
    {
        const char *name;
        qint32 cykle;
        bool passwordOn;
        QString stored;               // the password set in the form, before hashing
        std::optional<QVariant> answer; // QString for GetPassword, bool for YesNo; nullopt: cancelled
        bool resets;
    };
    // With no cycles counted the command asks nothing and resets nothing. Otherwise the setting
    // decides between a yes-or-no question and a password, which is compared without regard to the
    // letters' case.
    const Case cases[] = {
        {"nothing counted: no question", 0, false, QString(), std::nullopt, false},
        {"yes", 7, false, QString(), QVariant(true), true},
        {"no", 7, false, QString(), QVariant(false), false},
        {"right password, other case", 7, true, QStringLiteral("Kasuj"), QVariant(QStringLiteral("kASUJ")), true},
        {"wrong password", 7, true, QStringLiteral("Kasuj"), QVariant(QStringLiteral("kasuj2")), false},
        {"empty answer", 7, true, QStringLiteral("Kasuj"), QVariant(QString()), false},
        {"cancelled password", 7, true, QStringLiteral("Kasuj"), std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig s;
        s.addMachine(3);
        s.ustawienia.haslo_kasowania_on = c.passwordOn;
        s.ustawienia.haslo_kasowania = QString::fromLatin1(StoredPassword::make(c.stored));
        ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
        ASSERT_EQ(s.controller->crsv(), 3);
        countSome(s, 3, c.cykle);
        const TSVStan before = s.svBase->stan(3);
        // Five seconds separate the counted event from the reset, so a reset that took over the
        // older time would be caught by the t_reset check.
        s.clock.advanceSeconds(5);

        const QString op = c.passwordOn ? QStringLiteral("GetPassword") : QStringLiteral("YesNo");
        // An answer is prepared only where a question is expected; the count of dialogs at the end
        // checks that no other one was shown.
        if (c.cykle != 0) {
            if (!c.answer)
                s.dialog.cancel(op);
            else if (c.passwordOn)
                s.dialog.answer(op, c.answer->toString());
            else
                s.dialog.answer(op, c.answer->toBool());
        }
        const auto result = s.controller->resetCounters();
        const TSVStan after = s.svBase->stan(3);
        if (c.resets) {
            EXPECT_EQ(result, MainWindowController::ResetResult::Done);
            EXPECT_EQ(after.cykle_pr, 0);
            EXPECT_EQ(after.praca_pr, 0);
            EXPECT_EQ(after.cykle_mc, 500) << "month counters stay";
            EXPECT_EQ(secondsOf(after.t_reset), secondsOf(s.clock.now()));
            EXPECT_EQ(after.eventlist.back().typ, 4);
            // This mark is what the next trend sample turns into the 128 added to its value.
            EXPECT_TRUE(s.lampy[3].reset_mark.load());
            const auto logged =
                s.rows(QStringLiteral("select ev from log_ev where sv = 3 and mode = 10"));
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged[0][0].toString(), QStringLiteral("Skasowano liczniki kasowane"));
        } else {
            EXPECT_NE(result, MainWindowController::ResetResult::Done);
            // The whole record is compared, so a refused reset may not touch even the event list
            // or the time of the last reset.
            EXPECT_EQ(after, before);
            EXPECT_TRUE(s.rows(QStringLiteral("select ev from log_ev where mode = 10")).empty());
        }
        if (c.cykle == 0)
            EXPECT_TRUE(s.dialog.calls().isEmpty());
        else if (c.passwordOn)
            EXPECT_EQ(s.dialog.lastCall().texts.value(1), QStringLiteral("Wymagane hasło dla kasowania liczników"));
        else
            EXPECT_EQ(s.dialog.lastCall().texts.value(0), QStringLiteral("Skasować liczniki ?"));
        // A refused password shows no message.
        EXPECT_EQ(s.dialog.calls().size(), c.cykle == 0 ? 0 : 1);
    }
}

TEST(MainWindowCommands, ClearingTheEventListKeepsTheCounters)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Rig s;
        s.addMachine(2);
        ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
        countSome(s, 2, 9);
        const TSVStan before = s.svBase->stan(2);
        s.dialog.answer(QStringLiteral("YesNo"), yes);
        EXPECT_EQ(s.controller->clearEventList(), yes);
        EXPECT_EQ(s.dialog.lastCall().texts.value(0), QStringLiteral("Skasować zawartość podręcznej listy zdarzeń?"));
        TSVStan after = s.svBase->stan(2);
        if (yes) {
            for (const TEventListItem &e : after.eventlist) {
                EXPECT_EQ(e.typ, 0);
                EXPECT_EQ(e.czas.days(), 0.0);
            }
        }
        // The old list is put back into the copy before comparing, so the check covers each other
        // field of the record and fails if clearing the list changed one of them.
        after.eventlist = before.eventlist;
        EXPECT_EQ(after, before);
    }
}

TEST(MainWindowCommands, CommentGoesToTheSelectedMachine)
{
    Rig s;
    s.addMachine(4);
    s.addMachine(6);
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    s.controller->nextRow();
    // nextRow moves the row, and the selected supervisor follows with the main tick, so the tick
    // has to come before crsv is read. Row 1 is supervisor 6.
    s.controller->Timer1Timer();
    ASSERT_EQ(s.controller->crsv(), 6);
    // An empty comment is turned down first; the single row found in the table at the end shows
    // that it stored nothing.
    s.dialog.answer(QStringLiteral("ADVMemoEditEx"), QString());
    EXPECT_EQ(s.controller->addComment(), TTMDM::CommentResult::Empty);
    s.dialog.answer(QStringLiteral("ADVMemoEditEx"), QStringLiteral("Wymiana noża <b>"));
    EXPECT_EQ(s.controller->addComment(), TTMDM::CommentResult::Saved);
    const ScriptedDialog::Call ask = s.dialog.lastCall();
    EXPECT_EQ(ask.texts, QStringList({QString(), QStringLiteral("Komentarz dla M6")}));
    EXPECT_EQ(ask.values.value(0).toInt(), 250);
    EXPECT_EQ(ask.values.value(1).toInt(), 400);
    const auto stored = s.rows(QStringLiteral("select sv, note from sv_comment"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0].toInt(), 6);
    // The text is stored as typed, markup included; escaping belongs to the place where it is
    // shown.
    EXPECT_EQ(stored[0][1].toString(), QStringLiteral("Wymiana noża <b>"));
}

TEST(MainWindowCommands, RowButtonsStopTheAnimationAndStayInTheList)
{
    Rig s;
    for (int sv : {1, 2, 3})
        s.addMachine(sv);
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    s.controller->setAnimuj(true);
    // On row 0 there is nothing above, yet the press still has to stop the animation. The three
    // presses of nextRow then go from 0 to 1 to 2 and stay at 2.
    s.controller->previousRow();
    EXPECT_FALSE(s.controller->animuj());
    EXPECT_EQ(s.controller->currentRow(), 0) << "the first row stays";
    s.controller->nextRow();
    s.controller->nextRow();
    s.controller->nextRow();
    EXPECT_EQ(s.controller->currentRow(), 2) << "the last row stays";
    s.controller->Timer1Timer();
    EXPECT_EQ(s.controller->crsv(), 3);
}

// --- The window over the controller ---

TEST(MainWindowForm, PanelFollowsTheSelectedMachine)
{
    Rig s;
    // Both texts try to bring in a link, and the one in the event text uses the same "rst" target
    // as the panel's own reset link, so an unescaped text would give the operator a second, false
    // command.
    s.addMachine(1, [](TPPNadzorca &c) {
        c.nazwa = QStringLiteral("Prasa <a href=\"file:///x\">kliknij</a>");
        c.DB.evon = true;
        c.DB.ev_txt_on = QStringLiteral("<a href=\"rst\">start</a>");
    });
    s.addMachine(2, [](TPPNadzorca &c) { c.MODE = 2; });
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    // The event goes into the machine's list directly, without the engine, so the panel has an
    // operator text to show.
    s.svBase->doeventlist(1, 2, 0, s.clock.now());

    const TTMG painter;
    TMTARVOFORM w(*s.controller, painter);
    w.show();
    QCoreApplication::processEvents();
    // The tick passes the current counters to the window, which is already showing by now.
    s.controller->Timer1Timer();

    auto *grid = w.findChild<QTableView *>(QStringLiteral("sg1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label6"))->text(), QStringLiteral("[1]"));
    // Operator texts are shown as text, and inside markup they are escaped: no link of theirs works.
    auto *caption = w.findChild<QLabel *>(QStringLiteral("pg1Caption"));
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    EXPECT_EQ(caption->text(), QStringLiteral("   Prasa <a href=\"file:///x\">kliknij</a>"));
    auto *events = w.findChild<fw::HtmlLabel *>(QStringLiteral("HTMLabel1"));
    // The two checks belong together: the reader sees the tags as characters, and the HTML source
    // does not hold them as tags.
    EXPECT_TRUE(events->plainText().contains(QStringLiteral("<a href=\"rst\">start</a>")));
    EXPECT_FALSE(events->HTMLText().contains(QStringLiteral("<a href=\"rst\">start")));
    auto *trend = w.findChild<QWidget *>(QStringLiteral("Image_tr1"));
    auto *distribution = w.findChild<QWidget *>(QStringLiteral("Image_tr2"));
    EXPECT_EQ(trend->y(), 453);
    EXPECT_FALSE(distribution->isHidden());

    // Events only: the two counts, the trend lower down, the event list wider on the left.
    s.controller->nextRow();
    s.controller->Timer1Timer();
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label6"))->text(), QStringLiteral("[2]"));
    // These are the numbers that the layout test of the information panel expects for mode 2; here
    // they must reach the real widgets. A change of layout has to be made in both places.
    EXPECT_EQ(trend->y(), 565);
    EXPECT_TRUE(distribution->isHidden());
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("Image2"))->isHidden());
    EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("Chart1"))->isHidden());
    EXPECT_EQ(events->geometry(), QRect(12, events->y(), 345, 355));
    EXPECT_TRUE(w.findChild<fw::HtmlLabel *>(QStringLiteral("HTMLabel2"))
                    ->HTMLText()
                    .startsWith(QStringLiteral("ilość zdarzeń<br>")));

    // The row buttons stop the animation.
    auto *animuj = w.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    animuj->setChecked(true);
    EXPECT_TRUE(s.controller->animuj());
    // The selection stands on row 1, so the step up to row 0 shows that the button moved it as
    // well as stopping the animation. The check box has to follow the controller without being
    // clicked.
    w.findChild<QPushButton *>(QStringLiteral("AdvGlassButton1"))->click();
    EXPECT_FALSE(animuj->isChecked());
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST(MainWindowForm, WideGridTrendCursorAndTray)
{
    Rig s;
    s.addMachine(1);
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    const TTMG painter;
    TMTARVOFORM w(*s.controller, painter);
    w.show();
    QCoreApplication::processEvents();

    auto *panel = w.findChild<QFrame *>(QStringLiteral("Panel_lm"));
    auto *grid = w.findChild<QTableView *>(QStringLiteral("sg1"));
    w.AdvGlassButton3Click();
    // The wide state adds the third column's 750 pixels to the narrow 185, which gives 935; a
    // second click must bring back exactly the narrow state.
    EXPECT_EQ(panel->width(), 935);
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_EQ(grid->columnWidth(2), 750);
    w.AdvGlassButton3Click();
    EXPECT_EQ(panel->width(), 185);
    EXPECT_TRUE(grid->isColumnHidden(2));

    auto *label3 = w.findChild<QLabel *>(QStringLiteral("Label3"));
    w.trendPointer(740);
    EXPECT_EQ(label3->text(), QStringLiteral("Czas w pozycji kursora : ") + Tmytime::CzasToStr(s.clock.now(), 0));
    // A position left of the chart stands for the pointer having left it, and the hint returns.
    w.trendPointer(-1);
    EXPECT_EQ(label3->text(), QStringLiteral("najedz kursorem na wykres aby odczytać czas"));

    // No tray here: "Do ikony" must never leave the window hidden with nothing to bring it back.
    w.AdvGlowButton5Click();
    EXPECT_FALSE(w.isHidden());
}

TEST(MainWindowTickers, BlockingTimeBeepsThroughTheMainTick)
{
    Rig s;
    s.addMachine(1, [](TPPNadzorca &n) { n.filtry.tblokada = 3; });
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    int beeps = 0;
    // The counter is declared after the rig but is used by the controller's signal, so nothing may
    // make the controller beep once this test has returned.
    QObject::connect(s.controller.get(), &MainWindowController::beepRequested, [&] { ++beeps; });
    s.usePasses(true);
    // One pulse, then the blocking time runs for about three seconds.
    s.run(6000, 50, [&](qint64 ms) { s.globalVar.sym_input[1] = ms >= 500 && ms < 1500; });
    // About ten main ticks fall into three seconds of blocking, so two or three beeps mean that it
    // does not sound at each tick.
    EXPECT_GE(beeps, 2);
    EXPECT_LE(beeps, 3);
    const int before = beeps;
    s.run(3000, 50);
    EXPECT_EQ(beeps, before) << "quiet once the blocking time is over";
}

TEST(MainWindowForm, AFailedStartUpClosesTheWindow)
{
    Rig s;
    s.addMachine(1);
    s.home.write(TSVBase::counterFileName(), QByteArray(100, 'x'));
    QFile::remove(s.home.filePath(TSVBase::fallbackFileName()));
    // The configuration is stored by hand, because start would also activate the controller, and
    // here the window's first showing has to do that.
    s.exec(QStringLiteral("update msnv_sets set bl = ? where id = 1"), {encodeKonfigNadzorcow(s.konfig)});
    s.exec(QStringLiteral("update msnv_sets set bl = ? where id = 2"), {s.ustawienia.encode()});
    s.controller = std::make_unique<MainWindowController>(*s.station, s.dialog);
    const TTMG painter;
    TMTARVOFORM w(*s.controller, painter);
    w.show();
    // The first showing runs the start-up, which fails; the quit it asks for must end the event
    // loop. Should the window refuse to close, the loop would run on: a guard ends it with 1.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // A return of 0 means that the quit request ended the loop; the guard would end it with 1
    // after ten seconds, so a window that hangs fails the test instead of blocking the run.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(s.station->started());
    EXPECT_FALSE(w.isVisible());
}

// The status bar's five texts are drawn whole: each label as tall as its font's line and as wide
// as its text, and nothing of it clipped by the panel or the bar around it. At the window's own
// size and at a screen's size, as maximised.
TEST(MainWindowForm, StatusBarTextsAreWholeAtTheWindowsSizeAndMaximised)
{
    Rig s;
    s.addMachine(1);
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    const TTMG painter;
    TMTARVOFORM w(*s.controller, painter);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // On a smaller screen the sizes checked below could not hold, so the test stops here with the
    // reason instead of failing later on a label.
    ASSERT_TRUE(screen.width() >= 1024 && screen.height() >= 768)
        << "run through ctest: the window keeps its own size only on a screen it fits";
    w.show();
    QCoreApplication::processEvents();
    w.refreshPanel();
    EXPECT_EQ(w.size(), QSize(1000, 725));

    // An empty entry means that the text is not compared, only its size. Panel 2 is checked at the
    // end by its beginning.
    const QStringList expected{QStringLiteral("Symulator"), QString(), QString(), QStringLiteral(" PID: 2.11"),
                               QStringLiteral("Zakład „Łąka”")};
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "1000 x 725");
        if (maximised) {
            w.setWindowState(Qt::WindowMaximized);
            // The size is also set outright, so the wide case does not depend on what the platform
            // makes of the maximised state.
            w.resize(1920, 1050);
        }
        QCoreApplication::processEvents();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            auto *label = w.findChild<QLabel *>(QStringLiteral("asb1Panel%1").arg(i));
            ASSERT_NE(label, nullptr);
            if (!expected[i].isEmpty()) {
                EXPECT_EQ(label->text(), expected[i]);
            }
            const QFontMetrics fm(label->font());
            EXPECT_GE(label->contentsRect().height(), fm.height());
            EXPECT_GE(label->contentsRect().width(), fm.horizontalAdvance(label->text()));
            // The visible region leaves out what a parent cuts off, so a bounding box as large as
            // the label itself means that no edge of it is hidden.
            const QRect shown = label->visibleRegion().boundingRect();
            EXPECT_EQ(std::pair(shown.width(), shown.height()), std::pair(label->width(), label->height()));
        }
    }
    EXPECT_TRUE(w.findChild<QLabel *>(QStringLiteral("asb1Panel2"))->text().startsWith(QStringLiteral("START: ")));
}

// The simulator opens clear of the top bar and its commands, on the main window's screen, and
// stays on top: at the window's own size and maximised.
TEST(MainWindowForm, InputSimulatorOpensClearOfTheTopBarOnTheSameScreen)
{
    Rig s;
    ASSERT_EQ(s.start(), MainWindowController::StartResult::Started);
    const TTMG painter;
    TMTARVOFORM w(*s.controller, painter);
    // In the screen's corner, where a window placed by nobody opens.
    w.move(0, 0);
    w.show();
    QCoreApplication::processEvents();
    // Declared after the window, the simulator is destroyed before it.
    Tsymulator simulator(s.globalVar, s.config, s.clock);
    auto *topBar = w.findChild<QFrame *>(QStringLiteral("Panel1"));
    ASSERT_NE(topBar, nullptr);

    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "1000 x 725");
        if (maximised) {
            // The simulator is hidden first because opening one that is already visible only
            // raises it. Without this, the second round would check the old position and not a new
            // placing.
            simulator.hide();
            w.showMaximized();
            QCoreApplication::processEvents();
        }
        w.openToolWindow(simulator);
        QCoreApplication::processEvents();
        EXPECT_TRUE(simulator.isVisible());
        EXPECT_TRUE(simulator.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The bar is converted to screen coordinates, the ones frameGeometry uses. The frame is
        // taken rather than the content, so the title bar may not cover the commands either.
        const QRect bar(topBar->mapToGlobal(QPoint(0, 0)), topBar->size());
        EXPECT_FALSE(simulator.frameGeometry().intersects(bar)) << "covers the top bar";
        EXPECT_EQ(simulator.screen(), w.screen());
        EXPECT_TRUE(w.screen()->availableGeometry().contains(simulator.frameGeometry()));
    }

    // Already open, it is only raised: where the operator put it, it stays.
    simulator.move(simulator.pos() + QPoint(-7, -5));
    const QPoint moved = simulator.pos();
    w.openToolWindow(simulator);
    EXPECT_EQ(simulator.pos(), moved);
}

// The station's database module over a prepared station database in a temporary program folder.
#include "station/data/ttmdm.h"
#include "tests/station/stationrig.h"

#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/helpers/protectedvalue.h"
#include "framework/sql/tvsys.h"
#include "framework/sql/tzr_dbtools.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

#include <dlfcn.h>
#include <ibase.h>

// Every cursor close asked of the Firebird client by this process (Qt's driver included, whose
// library finds this definition first), counted and passed on.
std::atomic<int> cursorCloses{0};

// The name, linkage and signature must match the client library's function, or calls from the Qt
// driver would not arrive here.
extern "C" ISC_STATUS ISC_EXPORT isc_dsql_free_statement(ISC_STATUS *status, isc_stmt_handle *statement,
                                                         unsigned short option)
{
    using Real = ISC_STATUS (*)(ISC_STATUS *, isc_stmt_handle *, unsigned short);
    // RTLD_NEXT finds the next definition after this one, the client library's own. Calling the
    // function by its name would only come back here. The static makes the lookup happen once.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "isc_dsql_free_statement"));
    // Only closing a cursor is counted. The same function also drops whole statements, and those
    // calls are passed on without counting.
    if (option == DSQL_close)
        ++cursorCloses;
    return real(status, statement, option);
}

namespace {

// The station's module and what it works with, in a program folder of its own.
struct ModuleRig : StationRig
{
    // The base class is built first, so its station already exists when the members below are
    // taken from it.
    explicit ModuleRig(bool withDatabase, const QByteArray &serwerIni = {})
        : StationRig(Setup{withDatabase, serwerIni, false, QStringLiteral("tmdm_test")}),
          tmdm(&station->tmdm()),
          svBase(&station->svBase()),
          config(station->config()),
          globalVar(station->globalVar())
    {
    }

    // These four point into the station that the base class owns, and must not be used after the
    // rig is gone.
    TTMDM *tmdm;
    TSVBase *svBase;
    SupervisorConfig &config;
    TGlobalVar &globalVar;
};

class DatabaseModule : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an open
    // connection.
    void SetUp() override
    {
        station = std::make_unique<ModuleRig>(true);
        ASSERT_TRUE(station->tmdm->PodlaczBaze());
    }

    TTMDM &tmdm() { return *station->tmdm; }

    // Values are bound to the question marks in the order of the list. A refused statement only
    // gives false, so the caller has to assert it.
    bool exec(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(station->db());
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        return q.exec();
    }

    // The first row of a select, column by column.
    QVariantList row(const QString &sql)
    {
        // A failed select and a select without rows both give an empty list. Callers therefore
        // check the size before indexing, or use value(0), which gives an invalid QVariant when
        // there is nothing.
        QSqlQuery q(station->db());
        QVariantList values;
        if (q.exec(sql) && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i);
        return values;
    }

    // A missing row gives an empty array, the same as an empty blob.
    QByteArray blob(int id)
    {
        const QVariantList r = row(QStringLiteral("select bl from msnv_sets where id = %1").arg(id));
        return r.isEmpty() ? QByteArray() : r[0].toByteArray();
    }

    void putBlob(int id, const QByteArray &bytes)
    {
        // MATCHING (id) makes this work whether the row exists or an earlier step deleted it. A
        // failing ASSERT here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(exec(QStringLiteral("update or insert into msnv_sets (id, bl) values (?, ?) matching (id)"),
                         {id, bytes}));
    }

    std::unique_ptr<ModuleRig> station;
};

// Fills the first and the last machine, 1 and 64, and leaves those between blank, so a shifted
// record would show at either end. The texts hold Polish letters, and i4 and the second gniazd are
// negative to try the sign.
KonfigNadzorcow sampleKonfig()
{
    KonfigNadzorcow k{};
    TPPNadzorca &a = k[1];
    a.Use = true;
    a.MODE = 1;
    a.nazwa = QStringLiteral("Prasa hydrauliczna – łąka");
    a.jednostka = QStringLiteral("szt.");
    a.Opis = QStringLiteral("Zażółć gęślą jaźń. ").repeated(10);
    a.we = 17;
    a.notwe = true;
    a.filtry = {2, 3, 4};
    a.gniazd = 2.5f;
    a.timemode = 1;
    a.timett = 12;
    a.mpczas = 90;
    a.tryb_wydajnosc = 2;
    a.panel_kolor = 3;
    a.DB.replay_use = true;
    a.DB.replay_time = 600;
    a.DB.evon = true;
    a.DB.ev_txt_on = QStringLiteral("Włączenie maszyny");
    a.DB.ev_txt_off = QStringLiteral("Wyłączenie maszyny");
    a.DB.evoff_db = true;
    a.kasowanie = true;
    a.i4 = -7;
    a.st2 = QString(200, QChar(u'Ż'));
    TPPNadzorca &z = k[64];
    z.Use = true;
    z.nazwa = QStringLiteral("Ostatnia");
    z.gniazd = -1.0f;
    return k;
}

// Places 64, 1 and 5 at positions 1, 2 and 64, so the order differs from the plain numbering and
// both ends of the list are used.
TPPUstawienia sampleUstawienia()
{
    TPPUstawienia u;
    u.firma = QStringLiteral("Zakład Produkcyjny „Żuraw” sp. z o.o.");
    u.schemat_zmian = 2;
    u.kolejnosc[1] = 64;
    u.kolejnosc[2] = 1;
    u.kolejnosc[64] = 5;
    u.haslo_zamkniecia_on = true;
    u.haslo_zamkniecia = QStringLiteral("s1$abc$def");
    u.haslo_kasowania = QString(200, QLatin1Char('x'));
    return u;
}

TEST(DatabaseModuleStart, ConnectsTheStationDatabaseOfTheProgramFolder)
{
    ModuleRig s(true);
    EXPECT_EQ(s.cfg.S.AppName, QStringLiteral("Tarvo Rira VE"));
    EXPECT_EQ(s.cfg.S.nr_wersji_bazy, 1);
    // The file name is appended without a separator, so home.path() has to end with a slash.
    EXPECT_EQ(s.cfg.S.FastHelpFile, s.home.path() + QStringLiteral("tarvominiff.bin"));
    EXPECT_EQ(s.cfg.DB.BaseDataBase, s.tmdm->connectionName());
    // The tool query is already set before the connection is opened; the last check of this test
    // then uses it on the open database.
    EXPECT_EQ(s.cfg.DB.TOOLIBQ, &s.tmdm->pFIBQueryP1());

    ASSERT_TRUE(s.tmdm->PodlaczBaze());
    EXPECT_EQ(s.tmdm->databaseName(), s.home.path() + QStringLiteral("bazy/tarvominidb.fdb"));
    EXPECT_EQ(s.db().userName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(s.dialog.callCount(QStringLiteral("DBError")), 0);
    // The tool query works on the new connection.
    EXPECT_EQ(Vsys.myFib.GetInteger(*s.cfg.DB.TOOLIBQ, 1, QStringLiteral("zver"), QStringLiteral("nrv")), 1);
}

TEST(DatabaseModuleStart, ProtectedLoginOfTheServerIniIsUsedWhenItAsksForIt)
{
    TempFolder config;
    // Set before the login is protected and kept until both rigs are gone, so protecting and
    // reading back work with the same configuration folder.
    ScopedEnv configHome("XDG_CONFIG_HOME", config.path());
    const ProtectedValue::Result key = ProtectedValue().protect(QStringLiteral("OPERATOR$tajne hasło"));
    ASSERT_TRUE(key.ok());

    {
        ModuleRig s(true, "[sql]\r\nuse_key=1\r\nkey=" + key.text.toLatin1() + "\r\n");
        EXPECT_EQ(s.db().userName(), QStringLiteral("OPERATOR"));
        // The protected text is split at the dollar sign into user and password. The space in the
        // password is not kept: "tajne hasło" arrives as "tajnehasło".
        EXPECT_EQ(s.db().password(), QStringLiteral("tajnehasło"));
        // The embedded engine takes any login.
        EXPECT_TRUE(s.tmdm->PodlaczBaze());
    }
    // The same key is present but use_key is 0, so the default user with an empty password is
    // expected. The first rig ended with its block, so the two stations never exist side by side.
    ModuleRig plain(true, "[sql]\r\nuse_key=0\r\nkey=" + key.text.toLatin1() + "\r\n");
    EXPECT_EQ(plain.db().userName(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(plain.db().password(), QString());
}

TEST(DatabaseModuleStart, MissingDatabaseIsReportedAndNothingWorks)
{
    ModuleRig s(false);
    EXPECT_FALSE(s.tmdm->PodlaczBaze());
    // Asserted because lastCall() below needs a call to look at. Exactly one message is expected
    // for one failed attempt.
    ASSERT_EQ(s.dialog.callCount(QStringLiteral("DBError")), 1);
    EXPECT_EQ(s.dialog.lastCall().texts.value(0), QStringLiteral("Brak połączenia z bazą danych"));
    EXPECT_EQ(s.dialog.lastCall().texts.value(1), s.home.path() + QStringLiteral("bazy/tarvominidb.fdb"));
    // How to prepare one, under the engine's reason.
    EXPECT_TRUE(s.dialog.lastCall().texts.value(2).startsWith(s.tmdm->lastError() + QStringLiteral("\n\n")));
    EXPECT_TRUE(s.dialog.lastCall().texts.value(2).endsWith(QStringLiteral("Pliku bazy nie ma. ") + TTMDM::databaseSetupHint()));

    EXPECT_EQ(s.tmdm->LoadConfiguration(), TTMDM::LoadResult::ConfigurationUnreadable);
    EXPECT_FALSE(s.tmdm->SaveConfiguration());
    EXPECT_FALSE(s.tmdm->DoLoguEV({TDateTime::encode(2026, 3, 4, 10, 0, 0), 0, TTMDM::evProgram, QStringLiteral("x")}));
    TTMDM::HourlyRow hourly;
    hourly.sv = 1;
    EXPECT_FALSE(s.tmdm->AddH(hourly));
    bool ok = true;
    // A date of 0 is also the answer for an empty table, so only the flag tells a failed query
    // from a station without hourly rows.
    EXPECT_EQ(s.tmdm->LastRH(&ok).days(), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(s.tmdm->TMHD.GetData());
}

TEST_F(DatabaseModule, ConfigurationRoundTripsByteForByte)
{
    const KonfigNadzorcow konfig = sampleKonfig();
    const TPPUstawienia ustawienia = sampleUstawienia();
    station->config.publish(konfig);
    station->config.ustawienia() = ustawienia;

    ASSERT_TRUE(tmdm().SaveConfiguration()) << tmdm().lastError().toStdString();
    const QByteArray row1 = blob(1);
    const QByteArray row2 = blob(2);
    // The sizes are written out as numbers because the comparison with the encoder below would
    // still pass if the record layout changed on both sides.
    EXPECT_EQ(row1.size(), 60786);
    EXPECT_EQ(row2.size(), 1691);
    EXPECT_EQ(row1, encodeKonfigNadzorcow(konfig));
    EXPECT_EQ(row2, ustawienia.encode());

    // Blanks the configuration in memory, so the comparisons after loading can only succeed with
    // what came from the database.
    station->config.publish(KonfigNadzorcow{});
    station->config.ustawienia() = TPPUstawienia{};
    ASSERT_EQ(tmdm().LoadConfiguration(), TTMDM::LoadResult::Loaded);
    EXPECT_TRUE(*station->config.snapshot() == konfig);
    EXPECT_TRUE(station->config.ustawienia() == ustawienia);
}

TEST_F(DatabaseModule, UnreadableConfigurationIsTakenOverNeitherInPart)
{
    struct Case
    {
        const char *name;
        QString damage;
        QVariantList params;
    };
    // The short images lack one byte of the full 60786 and 1691. In the cases for row 2 the first
    // row is intact, and still must not be taken over alone.
    const Case cases[] = {
        {"row 1 missing", QStringLiteral("delete from msnv_sets where id = 1"), {}},
        {"row 2 missing", QStringLiteral("delete from msnv_sets where id = 2"), {}},
        {"row 1 one byte short", QStringLiteral("update msnv_sets set bl = ? where id = 1"), {QByteArray(60785, '\0')}},
        {"row 2 one byte short", QStringLiteral("update msnv_sets set bl = ? where id = 2"), {QByteArray(1690, '\0')}},
    };
    // The values in memory differ from the stored sample, so taking over even one of the two rows
    // would show in the comparisons.
    KonfigNadzorcow inMemory{};
    inMemory[2].nazwa = QStringLiteral("w pamięci");
    TPPUstawienia inMemorySettings;
    inMemorySettings.firma = QStringLiteral("w pamięci");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows are written afresh for each case, because the case before deleted or damaged
        // one of them.
        putBlob(1, encodeKonfigNadzorcow(sampleKonfig()));
        putBlob(2, sampleUstawienia().encode());
        ASSERT_TRUE(exec(c.damage, c.params));
        station->config.publish(inMemory);
        station->config.ustawienia() = inMemorySettings;

        EXPECT_EQ(tmdm().LoadConfiguration(), TTMDM::LoadResult::ConfigurationUnreadable);
        EXPECT_FALSE(tmdm().lastError().isEmpty());
        EXPECT_TRUE(*station->config.snapshot() == inMemory);
        EXPECT_TRUE(station->config.ustawienia() == inMemorySettings);
    }
}

TEST_F(DatabaseModule, SaveWithAMissingRowStoresNeitherAndSaysSo)
{
    const QByteArray before = blob(1);
    ASSERT_TRUE(exec(QStringLiteral("delete from msnv_sets where id = 2")));
    // The published sample differs from the stored row 1. If the save kept that row despite the
    // missing row 2, the last comparison would fail.
    station->config.publish(sampleKonfig());

    EXPECT_FALSE(tmdm().SaveConfiguration());
    EXPECT_FALSE(tmdm().lastError().isEmpty());
    EXPECT_EQ(blob(1), before);
}

TEST_F(DatabaseModule, UnreadableCountersFileStopsWithTheMessage)
{
    // One byte short of the 286000 that a counters file has. The fallback file is damaged as well,
    // so it cannot stand in for the first one.
    station->home.write(TSVBase::counterFileName(), QByteArray(285999, '\0'));
    station->home.write(TSVBase::fallbackFileName(), QByteArray(10, '\0'));

    EXPECT_EQ(tmdm().LoadConfiguration(), TTMDM::LoadResult::CountersUnreadable);
    ASSERT_EQ(station->dialog.callCount(QStringLiteral("OK_Stop")), 1);
    EXPECT_EQ(station->dialog.lastCall().texts.value(0), TSVBase::loadFailedMessage());
}

TEST_F(DatabaseModule, EventTextIsStoredAsTheColumnHoldsItCutTo200Characters)
{
    const QString polish = QStringLiteral("zażółć gęślą jaźń ŻÓŁW ").repeated(11); // 264 characters
    struct Case
    {
        const char *name;
        QString text;
        QString stored;
    };
    // The cut counts UTF-16 units. In the last case the emoji takes units 200 and 201, so the cut
    // keeps only its first half, which no code page can hold and which is stored as a question
    // mark. The check mark is a single unit and becomes a single question mark.
    const Case cases[] = {
        {"short", QStringLiteral("Uruchomienie programu po "), QStringLiteral("Uruchomienie programu po ")},
        {"250 plain characters", QString(250, QLatin1Char('a')), QString(200, QLatin1Char('a'))},
        {"Polish letters", polish, polish.left(200)},
        {"outside the code page", QStringLiteral("✓ gotowe"), QStringLiteral("? gotowe")},
        {"a pair across the cut", QString(199, QLatin1Char('a')) + QStringLiteral("😀b"),
         QString(199, QLatin1Char('a')) + QLatin1Char('?')},
    };
    int sv = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter serves as machine number and as the seconds of the time, so a row left by an
        // earlier case would not match.
        ++sv;
        ASSERT_TRUE(tmdm().DoLoguEV({TDateTime::encode(2026, 3, 4, 10, 0, sv), sv, TTMDM::evSwitchOn, c.text}));
        // The highest id is the row just written, and "rows 1" limits the select to it.
        const QVariantList r =
            row(QStringLiteral("select ev, sv, mode, czas from log_ev order by id desc rows 1"));
        ASSERT_EQ(r.size(), 4);
        EXPECT_EQ(r[0].toString(), c.stored);
        EXPECT_EQ(r[1].toInt(), sv);
        EXPECT_EQ(r[2].toInt(), 1);
        EXPECT_FALSE(r[3].isNull());
    }
}

// The recorder's batches: every row stored as the column keeps it (the time to the millisecond,
// texts cut and outside the code page as '?', seconds capped), all rows of a batch or none, a
// refusal with the SQLCODE the recorder tells refused rows by, and no statement close asked per
// row (Firebird refuses to close a cursor an insert never opened, and formatting each refusal
// costs about as much as the insert).
TEST_F(DatabaseModule, BatchesStoreEveryRowAsTheColumnsKeepItAndARefusalStoresNone)
{
    QSqlDatabase db = station->db();
    // On this date clocks in the European Union jump from 2:00 to 3:00. The first two events lie
    // just before and just after the missing hour, where a conversion through local time could
    // move them.
    const TDateTime t = TDateTime::encode(2026, 3, 29, 1, 59, 59, 999);
    const std::vector<TTMDM::EventRow> events = {
        {t, 1, TTMDM::evSwitchOn, QStringLiteral("Włączenie – zażółć gęślą jaźń")},
        {TDateTime::encode(2026, 3, 29, 3, 0, 0, 1), 64, TTMDM::evSwitchOff, QStringLiteral("✓ ") + QString(250, u'ż')},
        {TDateTime::encode(9999, 12, 31, 23, 59, 59, 998), 0, TTMDM::evProgram, QString()},
    };
    // The rows must be listed by ascending sv, because the check below reads the table in that
    // order and walks this list in step. Their seconds include values on both sides of the cap of
    // 3600, and a negative one.
    const std::vector<TTMDM::HourlyRow> hourly = {
        {t, 3, 7, 120, 240.25f, 3599, 5000, -1},
        {TDateTime::encode(2026, 3, 29, 3, 58), 1, 64, 0, 0.1f, 0, 0, 3601},
    };
    QString error;
    // Only the difference is checked, since connecting and preparing the rig may already have
    // closed cursors.
    const int closesBefore = cursorCloses.load();
    ASSERT_TRUE(TTMDM::writeEvents(db, events, &error)) << error.toStdString();
    ASSERT_TRUE(TTMDM::writeHourlyRows(db, hourly, &error)) << error.toStdString();
    EXPECT_EQ(cursorCloses.load() - closesBefore, 0);

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select czas, sv, mode, ev from log_ev order by id")));
    for (const TTMDM::EventRow &given : events) {
        SCOPED_TRACE(given.sv);
        // The expected values come from storedForm, so this loop shows that the table and
        // storedForm agree. What storedForm should give is pinned down separately below.
        const TTMDM::EventRow row = TTMDM::storedForm(given);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDateTime(), row.czas.toQDateTime());
        EXPECT_EQ(q.value(1).toInt(), row.sv);
        EXPECT_EQ(q.value(2).toInt(), row.mode);
        EXPECT_EQ(q.value(3).toString().toStdString(), row.text.toStdString());
    }
    // No row may be left over; a batch written twice would show here.
    EXPECT_FALSE(q.next());
    // Worked out by hand: the given text has 2 + 250 = 252 characters, and the stored one has a
    // question mark, a space and 198 letters, 200 in all.
    EXPECT_EQ(TTMDM::storedForm(events[1]).text, QStringLiteral("? ") + QString(198, u'ż'));
    ASSERT_TRUE(q.exec(QStringLiteral("select czas, z, sv, mod, d_l, d_g, d_time, d_none, d_tmp, r1, r2 from raporth "
                                      "order by sv")));
    for (const TTMDM::HourlyRow &given : hourly) {
        SCOPED_TRACE(given.sv);
        const TTMDM::HourlyRow row = TTMDM::storedForm(given);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDateTime(), row.czas.toQDateTime());
        EXPECT_EQ(q.value(1).toInt(), row.zmiana);
        EXPECT_EQ(q.value(2).toInt(), row.sv);
        EXPECT_EQ(q.value(3).toInt(), 0);
        EXPECT_EQ(q.value(4).toInt(), row.d_l);
        // Compared exactly: 0.1f widened to double is not the double 0.1, so the column has to
        // return the float's own value.
        EXPECT_EQ(q.value(5).toDouble(), double(row.d_g));
        EXPECT_EQ(q.value(6).toInt(), row.d_time);
        EXPECT_EQ(q.value(7).toInt(), row.d_none);
        EXPECT_EQ(q.value(8).toInt(), row.d_tmp);
        EXPECT_EQ(q.value(9).toInt(), 0);
        EXPECT_EQ(q.value(10).toInt(), 0);
    }
    EXPECT_FALSE(q.next());
    // Ends the select, so that no cursor of this query is open while the table definition is
    // changed.
    q.finish();

    // A row the table refuses, in the middle of a batch.
    ASSERT_TRUE(exec(QStringLiteral("alter table log_ev add constraint known_machine check (sv between 0 and 64)")));
    QSqlError refusal;
    // Machine 65 breaks the new constraint. The row for machine 2 was acceptable and comes before
    // it, so it has to be taken back, and the row for machine 3 must not be stored either.
    EXPECT_FALSE(TTMDM::writeEvents(db, {{t, 2, 1, QStringLiteral("a")}, {t, 65, 1, QStringLiteral("b")},
                                         {t, 3, 1, QStringLiteral("c")}},
                                    &refusal));
    // -297 is the SQLCODE of Firebird for a violated CHECK constraint.
    EXPECT_EQ(refusal.nativeErrorCode(), QStringLiteral("-297"));
    EXPECT_TRUE(refusal.text().contains(QStringLiteral("KNOWN_MACHINE"))) << refusal.text().toStdString();
    // Still the three events of the first batch, so nothing of the refused one remained.
    EXPECT_EQ(row(QStringLiteral("select count(*) from log_ev")).value(0).toInt(), int(events.size()));
}

TEST_F(DatabaseModule, CommentIsKeptToItsFirst2000Characters)
{
    const QString longText = QStringLiteral("Przestój – brak materiału. ").repeated(80); // 2,160 characters

    // An empty comment has a result of its own, neither saved nor failed, and adds no row.
    EXPECT_EQ(tmdm().AddComment(3, QString()), TTMDM::CommentResult::Empty);
    EXPECT_EQ(row(QStringLiteral("select count(*) from sv_comment")).value(0).toInt(), 0);

    EXPECT_EQ(tmdm().AddComment(3, longText), TTMDM::CommentResult::Saved);
    const QVariantList r = row(QStringLiteral("select note, sv from sv_comment"));
    ASSERT_EQ(r.size(), 2);
    // Of the 2160 characters the last 160 are dropped without an error; the result is still Saved.
    EXPECT_EQ(r[0].toString(), longText.left(2000));
    EXPECT_EQ(r[1].toInt(), 3);
}

TEST_F(DatabaseModule, HourlyRowCarriesCappedDeltasAndLastRHFindsTheNewest)
{
    bool ok = false;
    // With an empty table the query itself succeeds, so the date is 0 but the flag is true.
    EXPECT_EQ(tmdm().LastRH(&ok).days(), 0.0);
    EXPECT_TRUE(ok);

    // The counters are changed under the lock of TSVBase. Two of the three times lie above 3600,
    // and the third, 3599, lies just below and must pass unchanged.
    station->svBase->withLock([](StanyNadzorcow &s) {
        TSVStan &st = s[5];
        st.d_l = 120;
        st.d_g = 240.5f;
        st.d_time = 3599;
        st.d_none = 5000; // after a long stop
        st.d_tmp = 3601;
        s[6].d_l = 1;
    });
    const TDateTime newest = TDateTime::encode(2026, 3, 4, 10, 58, 0);
    // The newer hour is inserted first, so LastRH has to go by the time in the row and not by the
    // order of insertion.
    ASSERT_TRUE(tmdm().AddH(TTMDM::hourlyRowOf(5, station->svBase->stan(5), newest, 2)));
    ASSERT_TRUE(tmdm().AddH(TTMDM::hourlyRowOf(6, station->svBase->stan(6), TDateTime::encode(2026, 3, 4, 9, 58, 0), 2)));
    // Machine numbers outside 1 to 64 are refused. For 65 the counters of machine 1 are passed, so
    // only the number is wrong.
    EXPECT_FALSE(tmdm().AddH(TTMDM::hourlyRowOf(0, station->svBase->stan(0), newest, 2)));
    EXPECT_FALSE(tmdm().AddH(TTMDM::hourlyRowOf(65, station->svBase->stan(1), newest, 2)));

    const QVariantList r = row(QStringLiteral(
        "select z, mod, d_l, d_g, d_time, d_none, d_tmp, r1, r2 from raporth where sv = 5"));
    ASSERT_EQ(r.size(), 9);
    EXPECT_EQ(r[0].toInt(), 2);
    EXPECT_EQ(r[1].toInt(), 0);
    EXPECT_EQ(r[2].toInt(), 120);
    EXPECT_DOUBLE_EQ(r[3].toDouble(), 240.5);
    EXPECT_EQ(r[4].toInt(), 3599);
    // 5000 and 3601 seconds are both cut to 3600, the length of the hour that a row stands for.
    EXPECT_EQ(r[5].toInt(), 3600);
    EXPECT_EQ(r[6].toInt(), 3600);
    EXPECT_EQ(r[7].toInt(), 0);
    EXPECT_EQ(r[8].toInt(), 0);

    const TDateTime last = tmdm().LastRH(&ok);
    EXPECT_TRUE(ok);
    // The time is a floating-point number of days, so it is compared to within one millisecond.
    EXPECT_NEAR(last.days(), newest.days(), 1.0 / TDateTime::MSecsPerDay);
}

TEST_F(DatabaseModule, GetDataSumsThePeriodWithBothEndsAndItsFilters)
{
    struct Hour
    {
        TDateTime czas;
        int z, sv, d_l;
        double d_g;
        int d_time, d_none, d_tmp;
    };
    const auto at = [](int h, int m, int s) { return TDateTime::encode(2026, 3, 2, h, m, s); };
    // The rows just outside the period carry values of 1000 and 2000, far above the others, so
    // including one by mistake would change each sum it enters.
    const Hour hours[] = {
        {at(5, 59, 59), 1, 1, 1000, 1000.0, 1000, 1000, 1000}, // a second before the period
        {at(6, 0, 0), 1, 1, 10, 1.5, 100, 1, 10},              // the period's first instant
        {at(12, 0, 0), 1, 2, 20, 2.5, 200, 2, 20},
        {at(16, 0, 0), 2, 1, 40, 4.0, 400, 4, 40},
        {at(22, 0, 0), 2, 2, 80, 8.5, 800, 8, 80}, // the period's last instant
        {at(22, 0, 1), 3, 1, 2000, 2000.0, 2000, 2000, 2000},
    };
    for (const Hour &h : hours)
        ASSERT_TRUE(exec(QStringLiteral("insert into raporth (czas, z, sv, d_l, d_g, d_time, d_none, d_tmp) "
                                        "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {h.czas.toQDateTime(), h.z, h.sv, h.d_l, h.d_g, h.d_time, h.d_none, h.d_tmp}));

    struct Case
    {
        const char *name;
        // A zero in zmiana or nrsv switches that filter off; with both set, a row has to match
        // both.
        quint8 zmiana;
        qint32 nrsv;
        qint32 c;
        float cg;
        qint32 cgi;
        qint32 time, time_mp, time_none;
    };
    // All four rows inside give 10 + 20 + 40 + 80 = 150 pieces and 1.5 + 2.5 + 4.0 + 8.5 = 16.5
    // for cg. The whole number cgi rounds a half to the even neighbour: 16.5 gives 16 and 12.5
    // gives 12, but 5.5 gives 6. The column d_tmp feeds time_mp, and d_none feeds time_none.
    const Case cases[] = {
        {"all shifts, all machines", 0, 0, 150, 16.5f, 16, 1500, 150, 15},
        {"shift 2, all machines", 2, 0, 120, 12.5f, 12, 1200, 120, 12},
        {"all shifts, machine 1", 0, 1, 50, 5.5f, 6, 500, 50, 5},
        {"shift 2, machine 1", 2, 1, 40, 4.0f, 4, 400, 40, 4},
        {"shift 3 lies outside", 3, 0, 0, 0.0f, 0, 0, 0, 0},
    };
    // One object serves all cases, so the last case also shows that a period without matching rows
    // clears the sums of the case before.
    TTMHD &hd = tmdm().TMHD;
    hd.time_start = at(6, 0, 0);
    hd.time_stop = at(22, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hd.zmiana = c.zmiana;
        hd.nrsv = c.nrsv;
        ASSERT_TRUE(hd.GetData());
        EXPECT_EQ(hd.DOUT.c, c.c);
        EXPECT_FLOAT_EQ(hd.DOUT.cg, c.cg);
        EXPECT_EQ(hd.DOUT.cgi, c.cgi);
        EXPECT_EQ(hd.DOUT.time, c.time);
        EXPECT_EQ(hd.DOUT.time_mp, c.time_mp);
        EXPECT_EQ(hd.DOUT.time_none, c.time_none);
        EXPECT_EQ(hd.DOUT.rcount, 0);
    }
}

TEST_F(DatabaseModule, CountersAreSavedUnlessTheDataWereWiped)
{
    const QString file = station->home.filePath(TSVBase::counterFileName());
    ASSERT_EQ(station->station->start(), Station::StartResult::Started);
    // With this flag set the timer step must not write the counters file, or data just wiped would
    // come back from it at the next start.
    station->globalVar.dont_save_db = true;
    station->station->stimer1Prog2();
    // Flushed before looking for the file, so its absence means that nothing was written and not
    // that a write is still waiting.
    ASSERT_TRUE(station->station->recorder().flush());
    EXPECT_FALSE(QFileInfo::exists(file));

    station->globalVar.dont_save_db = false;
    station->station->stimer1Prog2();
    ASSERT_TRUE(station->station->recorder().flush());
    EXPECT_TRUE(station->station->recorder().countersSaved());
    // The full size of a counters file; one byte less is what the test of the unreadable file
    // uses.
    EXPECT_EQ(QFileInfo(file).size(), 286000);
}

TEST_F(DatabaseModule, PictureGoesToAndFromTheSupervisorsRow)
{
    // The zero bytes at the end would be lost if the picture were handled as text anywhere on its
    // way; all 1012 bytes have to return.
    const QByteArray bmp = QByteArray("BM") + QByteArray(1000, '\x7f') + QByteArray(10, '\0');
    ASSERT_TRUE(tmdm().SetPicture(3, bmp));
    bool ok = false;
    EXPECT_EQ(tmdm().GetPicture(3, &ok), bmp);
    EXPECT_TRUE(ok);

    // Clearing a picture stores an empty blob. The row stays and its column is not NULL, as the
    // direct select below checks.
    ASSERT_TRUE(tmdm().SetPicture(3, QByteArray()));
    EXPECT_TRUE(tmdm().GetPicture(3, &ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_FALSE(row(QStringLiteral("select bl from msnv_gr where id = 3")).value(0).isNull());

    EXPECT_FALSE(tmdm().SetPicture(65, bmp));
    EXPECT_TRUE(tmdm().GetPicture(65, &ok).isEmpty());
    // An empty picture and a refused number both return no bytes, so the flag is the only way to
    // tell them apart.
    EXPECT_FALSE(ok);
}

} // namespace

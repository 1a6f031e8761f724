// A station in a program folder of its own, over a fresh station database: what the configuration
// window and the launcher work on, and what the next start of the program would read back.
#pragma once

#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/sql/tzr_dbtools.h"
#include "station/data/ttmdm.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

// Builds a data module over a copied database in a temporary program folder, without the engine or
// the main window. The constructor prepares the folder and file, then makes the counters' base and
// the module, and connects; after that a test edits the configuration through addMachine, runs
// SQL, or calls reload. The live configuration and the database are separate: addMachine changes
// the one in memory, while reload reads what was stored. A test must therefore save before it
// expects reload to show a change.
class KonstruktorStation
{
public:
    explicit KonstruktorStation(const QString &connection = QStringLiteral("kon_test"))
        : env("TARVO_HOME", home.path())
    {
        EXPECT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
        {
            // The copy is made while the prepared database still exists; this object ends with the
            // block. The explicit permissions make the copy writable for its owner whatever the
            // source allowed.
            TestDatabase prepared;
            const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
            EXPECT_TRUE(QFile::copy(prepared.filePath(), file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        }
        cfg.setProgramFile(home.filePath(QStringLiteral("TarvoVidaSV")));
        tools.setDefaultLogin(QString());
        svBase = std::make_unique<TSVBase>(home.path(), clock, lampy);
        // The module takes *svBase, so the base has to be made on the line before.
        tmdm = std::make_unique<TTMDM>(cfg, tools, dialog, config, *svBase, globalVar, connection);
        tmdm->DataModuleCreate();
        EXPECT_TRUE(tmdm->PodlaczBaze());
    }

    // Supervisor sv in use, watching input sv, named name.
    void addMachine(int sv, const QString &name)
    {
        // The record is copied out of the snapshot, changed and handed back through update, so the
        // fields not set here keep their values.
        TPPNadzorca r = (*config.snapshot())[size_t(sv)];
        r.Use = true;
        r.we = quint16(sv);
        r.nazwa = name;
        config.update(sv, r);
    }

    bool exec(const QString &sql, const QVariantList &params = {})
    {
        // The false asks Qt for the connection without opening it; the constructor has already
        // connected.
        QSqlQuery q(QSqlDatabase::database(tmdm->connectionName(), false));
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        const bool ok = q.exec();
        EXPECT_TRUE(ok) << sql.toStdString();
        return ok;
    }

    int count(const QString &table)
    {
        QSqlQuery q(QSqlDatabase::database(tmdm->connectionName(), false));
        EXPECT_TRUE(q.exec(QStringLiteral("select count(*) from ") + table));
        // A result of -1 means no row came back, which keeps a failed select apart from an empty
        // table.
        return q.next() ? q.value(0).toInt() : -1;
    }

    QString settingsIni() const { return cfg.A.SetIniFile; }

    // What the next start of the program loads: a module of its own on a connection of its own.
    struct Stored
    {
        KonfigNadzorcow konfig;
        TPPUstawienia ustawienia;
    };
    Stored reload()
    {
        TZRConfig cfg2;
        TZR_DBTools tools2;
        ScriptedDialog dialog2;
        SupervisorConfig config2;
        Lampy lampy2;
        TGlobalVar globalVar2;
        cfg2.setProgramFile(home.filePath(QStringLiteral("TarvoVidaSV")));
        tools2.setDefaultLogin(QString());
        TSVBase svBase2(home.path(), clock, lampy2);
        // The connection name must differ from the fixture's, because Qt replaces a connection
        // when its name is added again, and that would cut off the module under test.
        TTMDM tmdm2(cfg2, tools2, dialog2, config2, svBase2, globalVar2, QStringLiteral("kon_reload"));
        tmdm2.DataModuleCreate();
        EXPECT_TRUE(tmdm2.PodlaczBaze());
        EXPECT_NE(tmdm2.LoadConfiguration(), TTMDM::LoadResult::ConfigurationUnreadable) << tmdm2.lastError().toStdString();
        // Both parts are returned by value, since config2 ends with this call.
        return {*config2.snapshot(), config2.ustawienia()};
    }

    // Members are built in this order: env reads home's path, so home comes first. The module
    // comes last because it is made from the members above, and so it is destroyed before them.
    TempFolder home;
    ScopedEnv env;
    TZRConfig cfg;
    TZR_DBTools tools;
    ScriptedDialog dialog;
    SupervisorConfig config;
    ManualClock clock;
    Lampy lampy;
    std::unique_ptr<TSVBase> svBase;
    TGlobalVar globalVar;
    std::unique_ptr<TTMDM> tmdm;
};

// A whole station in a program folder of its own, over a fresh station database, on a
// hand-driven clock: the one way the station's tests build it, as the program does.
#pragma once

#include "framework/core/tzrconfig.h"
#include "framework/sql/tzr_dbtools.h"
#include "framework/helpers/clock.h"
#include "station/app/station.h"
#include "tests/support/scopedenv.h"
#include "tests/support/scripteddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class StationRig
{
public:
    struct Setup
    {
        bool withDatabase = true;
        // The server ini's text, written before the station is made when given.
        QByteArray serwerIni;
        // No disk flush after each transaction (tests that write thousands of rows).
        bool asyncWrites = false;
        QString connection = QStringLiteral("station_test");
        Station::EngineThreads threads = Station::EngineThreads::Manual;
        Recorder::Options recorder = {};
        // The engine's threads need the real clock; hand-driven passes take the manual one.
        bool systemClock = false;
    };

    StationRig() : StationRig(Setup{}) {}
    explicit StationRig(const Setup &setup) : env("TARVO_HOME", home.path())
    {
        EXPECT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("bazy"))));
        if (!setup.serwerIni.isEmpty())
            home.write(QStringLiteral("serwer.ini"), setup.serwerIni);
        if (setup.withDatabase) {
            TestDatabase prepared;
            const QString file = home.filePath(QStringLiteral("bazy/tarvominidb.fdb"));
            EXPECT_TRUE(QFile::copy(prepared.filePath(), file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            if (setup.asyncWrites)
                QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                          QStringLiteral("-write"), QStringLiteral("async"), file});
        }
        cfg.setProgramFile(home.filePath(QStringLiteral("TarvoVidaSV")));
        const Clock &used = setup.systemClock ? Clock::system() : static_cast<const Clock &>(clock);
        cfg.setClock(&used);
        tools.setDefaultLogin(QString());
        Recorder::Options recorderOptions = setup.recorder;
        station = std::make_unique<Station>(Station::Options{home.path(), used, cfg, tools, dialog, setup.threads,
                                                             setup.connection, recorderOptions});
        station->DataModuleCreate();
    }

    virtual ~StationRig() = default;

    QSqlDatabase db() const { return QSqlDatabase::database(station->tmdm().connectionName(), false); }

    // Runs a statement on the station's connection (connecting it first when needed).
    bool exec(const QString &sql, const QVariantList &params = {})
    {
        if (!db().isOpen()) {
            EXPECT_TRUE(station->tmdm().PodlaczBaze());
        }
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &p : params)
            q.addBindValue(p);
        const bool ok = q.exec();
        EXPECT_TRUE(ok) << sql.toStdString();
        return ok;
    }

    // Every row of a select after the recorder wrote what it holds.
    std::vector<QVariantList> rows(const QString &sql)
    {
        station->recorder().flush();
        QSqlQuery q(db());
        std::vector<QVariantList> out;
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            out.push_back(r);
        }
        return out;
    }

    int count(const QString &table)
    {
        const std::vector<QVariantList> r = rows(QStringLiteral("select count(*) from ") + table);
        return r.empty() ? -1 : r.front().value(0).toInt();
    }

    TempFolder home;
    ScopedEnv env;
    ManualClock clock;
    TZRConfig cfg;
    TZR_DBTools tools;
    ScriptedDialog dialog;
    std::unique_ptr<Station> station;
};

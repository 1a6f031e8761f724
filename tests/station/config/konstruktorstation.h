// A station in a program folder of its own, over a fresh station database: what the configuration
// window and the launcher work on, and what the next start of the program would read back.
#pragma once

#include "framework/core/tzrconfig.h"
#include "framework/helpers/clock.h"
#include "framework/sql/tzr_dbtools.h"
#include "station/data/ttmdm.h"
#include "station/engine/supervisorconfig.h"
#include "station/engine/tsvbase.h"
#include "tests/station/stationrig.h"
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

class KonstruktorStation : public StationRig
{
public:
    explicit KonstruktorStation(const QString &connection = QStringLiteral("kon_test"))
        : StationRig(Setup{true, {}, false, connection}),
          svBase(&station->svBase()),
          tmdm(&station->tmdm()),
          config(station->config()),
          globalVar(station->globalVar()),
          lampy(station->lampy())
    {
        EXPECT_TRUE(tmdm->PodlaczBaze());
    }

    // Supervisor sv in use, watching input sv, named name.
    void addMachine(int sv, const QString &name)
    {
        TPPNadzorca r = (*config.snapshot())[size_t(sv)];
        r.Use = true;
        r.we = quint16(sv);
        r.nazwa = name;
        config.update(sv, r);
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
        TTMDM tmdm2(cfg2, tools2, dialog2, config2, svBase2, QStringLiteral("kon_reload"));
        tmdm2.DataModuleCreate();
        EXPECT_TRUE(tmdm2.PodlaczBaze());
        EXPECT_NE(tmdm2.LoadConfiguration(), TTMDM::LoadResult::ConfigurationUnreadable) << tmdm2.lastError().toStdString();
        return {*config2.snapshot(), config2.ustawienia()};
    }

    TSVBase *svBase;
    TTMDM *tmdm;
    SupervisorConfig &config;
    TGlobalVar &globalVar;
    Lampy &lampy;
};

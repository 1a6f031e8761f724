// A fresh station database for a benchmark, made by the same script that prepares an
// installation, so the figures come from the schema the station runs on.
#pragma once

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

// Creates the station database at file (its folder is made when missing). On failure, output
// holds what the script printed.
inline bool createStationDatabase(const QString &file, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(TARVO_SOURCE_DIR "/scripts/create-db.sh"), file});
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

// A fresh station database in dir, opened as the station's connections are set up: the
// embedded engine, SYSDBA, UTF-8 texts. An invalid database (and a word on standard error) on
// failure.
inline QSqlDatabase openFreshStationDatabase(const QTemporaryDir &dir, const QString &connection)
{
    const QString file = dir.filePath(QStringLiteral("tarvominidb.fdb"));
    QString output;
    if (!dir.isValid() || !createStationDatabase(file, &output)) {
        std::fprintf(stderr, "cannot create the database:\n%s\n", qUtf8Printable(output));
        return {};
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
    db.setDatabaseName(file);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open the database: %s\n", qUtf8Printable(db.lastError().text()));
        return {};
    }
    return db;
}

// A fresh station database for a benchmark, made by the same script that prepares an
// installation, so the figures come from the schema the station runs on.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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

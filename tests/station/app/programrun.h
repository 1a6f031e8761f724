// Helpers of the tests that start the station program itself on a prepared program folder.
#pragma once

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

// The first column of every row of a select on the database file, once the program has ended.
inline QStringList column(const QString &file, const QString &sql)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("program_test"));
        db.setDatabaseName(file);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(sql);
            while (q.next())
                out << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("program_test"));
    return out;
}

// As the start script prepares a first run: the database with the demonstration machines.
// Empty on success, else what the script said.
inline QString createDemoDatabase(const QString &file)
{
    QProcess create;
    create.setProcessChannelMode(QProcess::MergedChannels);
    create.start(QStringLiteral("bash"), {QStringLiteral(TARVO_SOURCE_DIR "/scripts/create-db.sh"), QStringLiteral("--data"),
                                          QStringLiteral(TARVO_SOURCE_DIR "/db/demo-config.sql"), file});
    if (!create.waitForFinished(120000) || create.exitStatus() != QProcess::NormalExit || create.exitCode() != 0)
        return QStringLiteral("the database was not created: ") + QString::fromUtf8(create.readAll());
    return QString();
}

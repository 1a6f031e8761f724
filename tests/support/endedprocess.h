// The number of a process that has ended and been reaped: what a file named after a killed
// process carries. Zero when no process could be started.
#pragma once

#include <QProcess>
#include <QString>

inline qint64 endedProcessId()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    if (!p.waitForStarted(30000))
        return 0;
    const qint64 pid = p.processId();
    p.waitForFinished(30000);
    return pid;
}

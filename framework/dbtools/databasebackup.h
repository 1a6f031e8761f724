// The backup run of the database tools: each configured database in turn, status lines for the
// operator, the service's output beside them, and a stop at the first failure.
#pragma once

#include "framework/dbtools/dbbackupservice.h"

#include <QStringList>

#include <functional>

class DatabaseBackup
{
public:
    struct Sink
    {
        std::function<void(const QString &line)> status; // the run's status lines
        std::function<void()> clearOutput;                // before each database
        std::function<void(const QString &line)> output;  // the service's verbose lines
    };

    // Backs up each connection name in order (the main database, then the photo database) beside
    // the database. A failure adds "Błąd kopii bazy <file>: <error>" to the status, stops the run
    // and comes back as the result; the success line follows only what the service reported
    // as done.
    static DbServiceResult run(const QStringList &connectionNames, const DbServiceLogin &login, TDateTime now,
                               const Sink &sink);

    static QString failureText(const QString &fileName, const QString &error);
};

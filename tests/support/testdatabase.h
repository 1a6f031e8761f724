// A fresh embedded station database for one test, made by the same script that prepares
// an installation. The script runs once per version of the schema, not per test process: its
// result is kept in the build tree and each test gets a copy of it.
#pragma once

#include "tests/support/tempfolder.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class TestDatabase
{
public:
    // schema: a file under db/ (the station database by default).
    explicit TestDatabase(const QString &schema = QStringLiteral("tarvominidb.sql"));
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString filePath() const { return m_file; }
    QString connectionName() const { return m_connection; }
    QSqlDatabase db() const;
    // Runs one statement with its values bound by position; the database's error, or "".
    QString exec(const QString &sql, const QVariantList &values = {}) const;

private:
    TempFolder m_folder;
    QString m_file;
    QString m_connection;
};

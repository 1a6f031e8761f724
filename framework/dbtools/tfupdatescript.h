// Database update scripts: a script of "##"-separated blocks, each one SQL statement run in a
// transaction of its own, with a log of what ran.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>

class DbQuery;

struct TFupdblock
{
    bool used = false;
    quint8 kind = 0;
    bool failed = false;
    QStringList lines;
};

class TFUpdateScript
{
public:
    // Block 0 holds what stands before the first separator and never runs.
    static constexpr int MaxBlocks = 200;
    using TFupdcommand = std::array<TFupdblock, MaxBlocks + 1>;

    TFupdcommand ucommands{};

    // Builds the blocks from a script. A script with more separators than there are blocks is
    // refused whole: no block is left to run and refusal() says why. False then.
    bool compile(const QStringList &s);

    // Runs every used block 1..200 in order through ibq, each in its own transaction, and
    // writes the log into S. A failed block is rolled back and the run goes on. True when every
    // block ran; a refused script runs nothing, logs the refusal and gives false.
    bool executeupd(DbQuery &ibq, QStringList &S);

    // Why the last compile refused its script; empty when it did not.
    QString refusal() const { return m_refusal; }

    // User tables and views of the database, names trimmed and compared upper-cased.
    static bool Is_Table(const QSqlDatabase &ibdb, const QString &tabela);
    // Columns of a table, computed ones included, compared as Is_Table compares.
    static bool Is_Field(const QSqlDatabase &ibdb, const QString &tabela, const QString &pole);

    // The kind a "##" line carries in characters 7 to 9, its low 8 bits; 0 when they are no
    // integer.
    static quint8 kindOf(const QString &separatorLine);

private:
    // One block's statement in a fresh transaction; true when it ran and was committed, else
    // *reason holds the database's reason on one line.
    static bool RunBlock(DbQuery &ibq, const QStringList &lines, QString *reason);

    QString m_refusal;
};

// The one instance the update-script window works on; it lives for the whole run.
TFUpdateScript &FUpdateScript();

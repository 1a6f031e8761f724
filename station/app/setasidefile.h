// The rows the database refused, kept whole in an SQL script beside the recorder's journal: a
// person can read what was set aside and why, and load it back with isql once the cause is gone.
#pragma once

#include "station/data/ttmdm.h"

#include <QString>

#include <vector>

// The file starts with a header (what it is, how to load it, SET NAMES UTF8 and the dialect),
// followed by one block per append:
//   -- Set aside 2026-03-10 13:58:02: 1 row of log_ev
//   -- Reason: the database's message, every line of it behind "--"
//   INSERT INTO log_ev (czas, sv, mode, ev) VALUES ('2026-03-10 13:58:00.1230', 0, 20, _UTF8 'Tekst');
//   COMMIT;
// Each row is written as the recorder's own insert stores it (the same columns, the text as the
// column keeps it, the seconds capped), one statement per line. A block is on disk whole or not
// at all. Only the recorder's thread appends.
class SetAsideFile
{
public:
    // "msvdb_odlozone.sql", in the program folder beside the journal and the counters file.
    static QString fileName();

    explicit SetAsideFile(QString path);
    QString path() const { return m_path; }

    // Appends one block of the rows (created owner-only with its header when the file is new or
    // empty) and flushes it to disk. False when the block could not be written whole: the file
    // is then as it was, and the caller keeps the rows to try again. No rows: nothing to write.
    bool append(const std::vector<TTMDM::EventRow> &rows, const QString &reason);
    bool append(const std::vector<TTMDM::HourlyRow> &rows, const QString &reason);

    // Why the last append failed.
    QString errorString() const { return m_error; }

private:
    bool appendBlock(const QString &table, size_t count, const QString &reason, const QString &statements);

    QString m_path;
    QString m_error;
};

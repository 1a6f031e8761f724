// The rows the database refused, kept whole in an SQL script beside the recorder's journal: a
// person can read what was set aside and why, and load it back with isql once the cause is gone.
#pragma once

#include "station/app/recorderjournal.h"
#include "station/data/ttmdm.h"

#include <QString>

#include <vector>

// The file starts with a header (what it is, how to load it, SET NAMES UTF8 and the dialect),
// followed by one block per append:
//   -- Set aside 2026-03-10 13:58:02: 1 row of log_ev
//   -- Journal rows: 9f3a0c1d2e4b5a67 events 120-135,140
//   -- Reason: the database's message, every line of it behind "--"
//   INSERT INTO log_ev (czas, sv, mode, ev) VALUES ('2026-03-10 13:58:00.1230', 0, 20, _UTF8 'Tekst');
//   COMMIT;
// Each row is written as the recorder's own insert stores it (the same columns, the text as the
// column keeps it, the seconds capped), one statement per line, so no text can reach past its
// line. The journal line names the rows by the recorder journal's generation and numbers, so a
// start after a crash between a block and the journal's mark of it knows the rows are here. A
// block ends with its COMMIT and a blank line; one cut short (a crash or a power cut during an
// append) is cut off before the next block is written and at every start, so it never changes
// how a later block is read. The recorder's disk and database threads append, one at a time.
// The journal's numbers of the rows of a block.
struct SetAsideJournalRows
{
    quint64 generation = 0;
    bool events = true;
    RecorderJournal::NumberRanges numbers;
};

class SetAsideFile
{
public:
    // "msvdb_odlozone.sql", in the program folder beside the journal and the counters file.
    static QString fileName();

    explicit SetAsideFile(QString path);
    QString path() const { return m_path; }

    using JournalRows = SetAsideJournalRows;

    // Appends one block of the rows (created owner-only with its header when the file is new or
    // empty) and flushes it to disk. False when the block could not be written whole: the file
    // is then as it was, and the caller keeps the rows to try again. No rows: nothing to write.
    // A path that is not a regular file (a folder, a named pipe, a device) is never opened.
    bool append(const std::vector<TTMDM::EventRow> &rows, const QString &reason, const JournalRows &journal = {});
    bool append(const std::vector<TTMDM::HourlyRow> &rows, const QString &reason, const JournalRows &journal = {});

    // Cuts off a block cut short at the end of the file, saying so. False when the file could not
    // be checked or cut (it is then left as it is).
    bool repair();
    // The rows of whole blocks that name the journal generation.
    RecorderJournal::SetAsideRows rowsOf(quint64 generation) const;

    // Why the last append failed.
    QString errorString() const { return m_error; }

private:
    bool appendBlock(const QString &table, size_t count, const QString &reason, const JournalRows &journal,
                     const QString &statements);

    QString m_path;
    QString m_error;
};

// The statements of the dictionary and text-snippet dialogs, and the one write each command runs.
// Filter values and every field travel as bound parameters; only application code supplies
// statement text.
#pragma once

#include "framework/sql/dataset.h"

#include <QString>

namespace qbn {

struct DictStatement
{
    QString sql;
    DataSet::Params params;
};

// Where the flat list reads its rows.
enum class DictMode : quint8 {
    // ZR_DICT rows of one type.
    Table = 0,
    // The caller's query template (application code, never an ini, a row or typed text); each
    // "#" takes the filter clauses. The phrase clause starts without a blank, so a template
    // needs one before each "#".
    Template = 1,
    // The older flat table SLOWNIK.
    OldTable = 2,
};

// Texts of the two filter fields; empty means "not filtering".
struct DictFilter
{
    QString code;
    QString phrase;
};

namespace DictStatements {

// The flat list in its mode; in template mode ":ss"/":ss2" are bound only where their clause
// went in, at every place the template repeats it.
DictStatement list(DictMode mode, int nr, const QString &templ, const DictFilter &filter);
// The groups of a two-level dictionary and the items of one group.
DictStatement groups(int nr, const DictFilter &filter);
DictStatement items(int nr2, qint64 owner);

// New rows return their ID.
DictStatement insertEntry(DictMode mode, int nr, const QString &code, const QString &phrase, const QString &remarks);
DictStatement updateEntry(DictMode mode, qint64 id, const QString &code, const QString &phrase,
                          const QString &remarks);
DictStatement deleteEntry(DictMode mode, qint64 id);
DictStatement insertItem(int nr2, qint64 owner, const QString &phrase);
DictStatement updateItemPhrase(qint64 id, const QString &phrase);
DictStatement hasItems(qint64 groupId);

DictStatement snippets(int listNo);
DictStatement insertSnippet(int listNo, const QString &name, const QString &text);
DictStatement updateSnippet(qint64 id, const QString &name, const QString &text);
DictStatement deleteSnippet(qint64 id);

// Cuts of a snippet as stored.
inline constexpr int SnippetNameLength = 200;
inline constexpr int SnippetTextLength = 30000;

} // namespace DictStatements

// The outcome of one write.
struct DictWriteResult
{
    bool ok = false;
    // The first column of the first row the statement returned (the new ID), else 0.
    qint64 id = 0;
    // Rows the statement changed.
    int rowsAffected = 0;
    QString error;
};

// Runs one statement in a transaction of its own on the caller's connection: committed when it
// ran, rolled back (with the reason) when not.
DictWriteResult runDictWrite(const QString &connectionName, const DictStatement &st);

// Whether the select finds at least one row; false on failure too.
bool dictAnyRow(const QString &connectionName, const DictStatement &st);

} // namespace qbn

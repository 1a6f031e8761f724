// The wipe of every recorded datum (events, comments, hourly rows, counters files); the configuration stays.
#pragma once

#include <QString>

#include <functional>

class TZR_Dialog;
struct TGlobalVar;

class DataWipe
{
public:
    // The access code lives in the settings ini as a stored password (StoredPassword::make of
    // the code), so the ini does not give the code away.
    static inline const QString CodeSection = QStringLiteral("serwis");
    static inline const QString CodeKey = QStringLiteral("kod_kasowania");

    enum class Step { Before, Wiped, Failed };

    struct Setup
    {
        TZR_Dialog &dialog;
        TGlobalVar &globalVar;
        // The station database's connection.
        QString connectionName;
        QString settingsIniPath;
        // Where the counters files are, with a trailing '/'.
        QString programFolder;
        // Told around the deletion, so the station holds its recordings before it and drops
        // what it held once the data are gone (nothing of the past lands after the wipe), or
        // writes it on after a failure; may be empty.
        std::function<void(Step)> recordings = {};
    };

    enum class Result {
        Declined,     // "no" to the question
        CodeRefused,  // cancelled, empty or wrong code: nothing said, nothing done
        Failed,       // the database refused: nothing deleted, the operator told why
        Done,
    };

    explicit DataWipe(const Setup &setup) : m_setup(setup) {}

    // Asks, checks the code, runs the database procedure and, only when that succeeded, stops
    // the counters saving and deletes the counters files.
    Result run();

    // An installation may write the code in the clear; this replaces such a value by its stored
    // form, so it stays in the clear only until the station's next start. False when the ini
    // held a clear code that could not be rewritten.
    static bool protectStoredCode(const QString &settingsIniPath);

    // An empty typed code and an empty stored code never match; letter case does not count.
    static bool codeMatches(const QString &typed, const QString &storedCode);

    // Runs delete_all in a transaction of its own; the database's error text on failure.
    static bool deleteAll(const QString &connectionName, QString *error);

private:
    Setup m_setup;
};

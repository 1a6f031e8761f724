// Keeps a second copy of the station from running: a lock file in the program folder.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

class SingleInstanceGuard
{
public:
    enum class State {
        First,             // this copy holds the lock
        AnotherCopyRuns,   // a live copy holds it: this one ends without showing a window
        FolderNotWritable, // no lock could be made: the program folder (or the lock's place) is unusable
    };

    // The lock's name, after the station's single-instance name.
    static QString lockFileName(); // "TARVO RIRA VE Velmar 2012.lock"

    // folder ends with '/'. Takes the lock at once without waiting; a lock left by a copy that
    // died is taken over.
    explicit SingleInstanceGuard(const QString &folder);
    // Releases the lock when this copy holds it.
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    State state() const { return m_state; }
    bool isFirst() const { return m_state == State::First; }
    QString lockFilePath() const { return m_path; }

    // For the operator, plain text in Polish: the running copy's lock file (AnotherCopyRuns), or
    // which folder cannot be written and why (FolderNotWritable); empty for First.
    QString message() const;

private:
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::FolderNotWritable;
    QString m_reason;
};

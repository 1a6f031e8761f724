// Keeps a second copy of the station from running: a lock file in the program folder.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

class SingleInstanceGuard
{
public:
    // The lock's name, after the station's single-instance name.
    static QString lockFileName(); // "TARVO RIRA VE Velmar 2012.lock"

    // folder ends with '/'. Takes the lock at once without waiting; a lock left by a copy that
    // died is taken over.
    explicit SingleInstanceGuard(const QString &folder);
    // Releases the lock when this copy holds it.
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // False: another copy runs; this one ends without showing a window.
    bool isFirst() const { return m_first; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_first = false;
};

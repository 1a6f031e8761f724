#include "station/app/singleinstanceguard.h"

#include <QFileInfo>
#include <QThread>

namespace {

// A starting copy creates its lock file before it writes its process id into it; a lock that
// cannot be read is given this long to become a running copy's.
constexpr int OwnerReadTries = 5;
constexpr int OwnerReadPauseMs = 100;

bool ownerKnown(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString app;
    return lock.getLockInfo(&pid, &host, &app) && pid > 0;
}

} // namespace

QString SingleInstanceGuard::lockFileName()
{
    return QStringLiteral("TARVO RIRA VE Velmar 2012.lock");
}

SingleInstanceGuard::SingleInstanceGuard(const QString &folder)
    : m_folder(folder), m_path(folder + lockFileName()), m_lock(std::make_unique<QLockFile>(m_path))
{
    // A running copy holds it however long it runs; only a dead owner's lock counts as stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_state = State::First;
        return;
    }
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        // QLockFile has already taken over a lock whose owner died, so a lock naming its owner is
        // a live copy's. One that names none (a folder in its place, an unreadable or mangled
        // file) would otherwise keep every start away without a word.
        for (int i = 0; i < OwnerReadTries; ++i) {
            if (ownerKnown(*m_lock)) {
                m_state = State::AnotherCopyRuns;
                return;
            }
            QThread::msleep(OwnerReadPauseMs);
        }
        m_reason = QFileInfo(m_path).isDir() ? QStringLiteral("w miejscu pliku blokady jest katalog")
                                             : QStringLiteral("pliku blokady nie można odczytać");
        break;
    case QLockFile::PermissionError:
        m_reason = QStringLiteral("brak prawa zapisu");
        break;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        m_reason = QFileInfo(folder).isDir() ? QStringLiteral("nie można utworzyć pliku blokady")
                                             : QStringLiteral("katalog nie istnieje");
        break;
    }
    m_state = State::FolderNotWritable;
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::message() const
{
    switch (m_state) {
    case State::First:
        break;
    case State::AnotherCopyRuns:
        return QStringLiteral("Program już działa (plik blokady: %1)").arg(m_path);
    case State::FolderNotWritable:
        return QStringLiteral("Nie można zapisać w katalogu programu: %1\nPlik blokady: %2 (%3).\n"
                              "Program potrzebuje prawa zapisu w tym katalogu.")
            .arg(m_folder, m_path, m_reason);
    }
    return {};
}

#include "station/app/singleinstanceguard.h"

QString SingleInstanceGuard::lockFileName()
{
    return QStringLiteral("TARVO RIRA VE Velmar 2012.lock");
}

SingleInstanceGuard::SingleInstanceGuard(const QString &folder)
    : m_lock(std::make_unique<QLockFile>(folder + lockFileName()))
{
    // A running copy holds it however long it runs; only a dead owner's lock counts as stale.
    m_lock->setStaleLockTime(0);
    m_first = m_lock->tryLock(0);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

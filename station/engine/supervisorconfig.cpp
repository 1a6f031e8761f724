#include "station/engine/supervisorconfig.h"

#include <algorithm>

SupervisorConfig::SupervisorConfig()
    : m_current(std::make_shared<const KonfigNadzorcow>())
{
}

SupervisorConfig::~SupervisorConfig() = default;

std::shared_ptr<const KonfigNadzorcow> SupervisorConfig::snapshot() const noexcept
{
    std::lock_guard<PriorityInheritingMutex> guard(m_currentLock);
    return m_current;
}

void SupervisorConfig::publish(const KonfigNadzorcow &konfig)
{
    auto next = std::make_shared<const KonfigNadzorcow>(konfig);
    std::lock_guard<std::mutex> guard(m_publishLock);
    replaceCurrent(std::move(next));
}

void SupervisorConfig::update(int sv, const TPPNadzorca &record)
{
    if (sv < 1 || sv > SupervisorCount)
        return;
    std::lock_guard<std::mutex> guard(m_publishLock);
    auto next = std::make_shared<KonfigNadzorcow>(*snapshot());
    (*next)[size_t(sv)] = record;
    replaceCurrent(std::move(next));
}

void SupervisorConfig::replaceCurrent(std::shared_ptr<const KonfigNadzorcow> next)
{
    {
        std::lock_guard<PriorityInheritingMutex> guard(m_currentLock);
        m_current.swap(next);
    }
    m_retired.push_back(std::move(next));
    // A retired copy that only this list still holds can no longer be reached by any snapshot
    // (it is not published), so dropping it here frees it on this thread.
    std::erase_if(m_retired, [](const std::shared_ptr<const KonfigNadzorcow> &p) { return p.use_count() == 1; });
}

// The published supervisor configuration that the engine threads read, and the station settings.
#pragma once

#include "framework/helpers/priorityinheritingmutex.h"
#include "station/engine/stationdata.h"

#include <memory>
#include <mutex>
#include <vector>

// The main thread never edits the configuration in place: it builds a complete new copy and
// publishes it, and the engine takes one snapshot per pass, so no pass ever sees a record that
// is half old and half new.
//
// Threads: snapshot() from any thread (a pointer copy under a lock held only for pointer
// copies and swaps; no allocation). Everything else from the main thread.
class SupervisorConfig
{
public:
    SupervisorConfig();
    ~SupervisorConfig();
    SupervisorConfig(const SupervisorConfig &) = delete;
    SupervisorConfig &operator=(const SupervisorConfig &) = delete;

    // The configuration as currently published; never null. Hold it for one pass at most.
    std::shared_ptr<const KonfigNadzorcow> snapshot() const noexcept;

    // Publishes a complete new configuration (slot 0 is stored as given).
    void publish(const KonfigNadzorcow &konfig);
    // Copies the current configuration, replaces supervisor sv (1..64) and publishes the copy.
    // Other sv values are ignored.
    void update(int sv, const TPPNadzorca &record);

    // The station settings `Ustawienia`; main thread only.
    TPPUstawienia &ustawienia() noexcept { return m_ustawienia; }
    const TPPUstawienia &ustawienia() const noexcept { return m_ustawienia; }

private:
    void replaceCurrent(std::shared_ptr<const KonfigNadzorcow> next);

    // Not std::atomic<std::shared_ptr>: GCC 12's load() releases its internal lock with relaxed
    // ordering, a data race against the next publish that ThreadSanitizer reports. Priority-
    // inheriting, as the engine's real-time thread takes it every pass.
    mutable PriorityInheritingMutex m_currentLock;
    std::shared_ptr<const KonfigNadzorcow> m_current;
    // Copies replaced by a publish. They are freed here on the main thread once no engine
    // snapshot refers to them any more, so an engine thread never frees (nor allocates) memory.
    std::vector<std::shared_ptr<const KonfigNadzorcow>> m_retired;
    std::mutex m_publishLock; // keeps concurrent update() calls from losing one another's edit
    TPPUstawienia m_ustawienia;
};

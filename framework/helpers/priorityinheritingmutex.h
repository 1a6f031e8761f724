// A mutex whose holder inherits the priority of the threads waiting for it, so a real-time
// thread never waits long behind a lower-priority holder that the scheduler has set aside.
#pragma once

#include <pthread.h>

class PriorityInheritingMutex
{
public:
    PriorityInheritingMutex() noexcept
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        // Where the system lacks priority inheritance the mutex is an ordinary one.
        pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init(&m_mutex, &attr);
        pthread_mutexattr_destroy(&attr);
    }
    ~PriorityInheritingMutex() { pthread_mutex_destroy(&m_mutex); }
    PriorityInheritingMutex(const PriorityInheritingMutex &) = delete;
    PriorityInheritingMutex &operator=(const PriorityInheritingMutex &) = delete;

    void lock() noexcept { pthread_mutex_lock(&m_mutex); }
    bool try_lock() noexcept { return pthread_mutex_trylock(&m_mutex) == 0; }
    void unlock() noexcept { pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

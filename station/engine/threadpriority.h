// The counting threads' priorities: real-time where the system allows it, a lower nice value
// where it does not, silently kept where neither is allowed.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ThreadPriority {

// Real-time priorities well below the kernel's interrupt threads (50). The engine's timing
// thread, like a time-critical thread, above its input thread; the link polls below both, but
// above everything at normal priority, so a loaded machine cannot starve it of the replies.
inline constexpr int InputFifo = 10;
inline constexpr int TimingFifo = 11;
inline constexpr int LinkFifo = 9;
inline constexpr int InputNice = -10;
inline constexpr int TimingNice = -15;
inline constexpr int LinkNice = -5;

// Raises the calling thread. Where the system refuses both, the thread works the same, only with
// more jitter.
inline void raiseCurrent(int fifoPriority, int niceValue)
{
    sched_param param{};
    param.sched_priority = fifoPriority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        return;
    (void)setpriority(PRIO_PROCESS, id_t(gettid()), niceValue);
}

} // namespace ThreadPriority

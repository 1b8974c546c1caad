#pragma once

#include <pthread.h>
#include <sched.h>

namespace store {

/// Moves the calling thread off processor cpu (sched_getcpu() of the thread that made it). A new
/// thread starts on the processor of the one that made it, and the scheduler may leave it there
/// for tens of milliseconds, so two threads meant to run side by side would take turns instead.
inline void leaveProcessor(int cpu) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cpu < 0 || pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0) return;
    CPU_CLR(cpu, &allowed);
    if (CPU_COUNT(&allowed) > 0) pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
}

}  // namespace store

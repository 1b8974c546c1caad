#pragma once

#include <pthread.h>
#include <sched.h>

#include <thread>

namespace store {

/// Moves thread, just made by the caller, off the caller's processor. A new thread is queued on the
/// processor of the one that made it and may wait there, not even started, until that one blocks:
/// two threads meant to run side by side would take turns instead.
inline void keepOffThisProcessor(std::thread& thread) {
    const int here = sched_getcpu();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (here < 0 || pthread_getaffinity_np(thread.native_handle(), sizeof allowed, &allowed) != 0) return;
    CPU_CLR(here, &allowed);
    if (CPU_COUNT(&allowed) > 0) pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

}  // namespace store

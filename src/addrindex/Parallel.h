#pragma once

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace addrindex {

/// How many parts a job over n items is cut into: one below `alone` items, else up to eight threads.
inline size_t partsFor(size_t n, size_t alone = 20000) {
    if (n < alone) return 1;
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    return std::clamp<size_t>(n / alone, 1, std::min<size_t>(cores, 8));
}

/// Calls work(part, from, to) for `parts` consecutive slices of [0, n), each on a thread of its
/// own, and returns when all are done. The start-up uses it for the work that is the same for
/// every address; nothing else runs while it does.
template <class Work>
void inParts(size_t n, size_t parts, Work work) {
    if (parts <= 1) {
        work(size_t{0}, size_t{0}, n);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(parts);
    for (size_t p = 0; p < parts; ++p) threads.emplace_back(work, p, n * p / parts, n * (p + 1) / parts);
    for (std::thread& t : threads) t.join();
}

/// Threads that run the jobs handed to them while the caller goes on with its own work: the
/// start-up reads the file on its thread while the rows already read are worked on beside it.
class Workers {
  public:
    explicit Workers(size_t threads) {
        for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            ++unfinished_;
        }
        wake_.notify_one();
    }
    /// Returns when every job posted so far has finished.
    void wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return unfinished_ == 0; });
    }

  private:
    void run() {
        pthread_setname_np(pthread_self(), "index-worker");  // so a profile or a debugger tells them apart
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
            std::lock_guard lock(mutex_);
            if (--unfinished_ == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::function<void()>> jobs_;
    size_t unfinished_ = 0;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

/// Merges the sorted runs [first + bounds[i], first + bounds[i + 1]) into one, pairwise, each
/// round's merges on threads of their own.
template <class It, class Less>
void mergeSortedParts(It first, std::vector<size_t> bounds, Less less) {
    while (bounds.size() > 2) {
        std::vector<size_t> merged;
        std::vector<std::thread> threads;
        for (size_t i = 0; i + 2 < bounds.size(); i += 2) {
            const auto a = first + static_cast<std::ptrdiff_t>(bounds[i]);
            const auto b = first + static_cast<std::ptrdiff_t>(bounds[i + 1]);
            const auto c = first + static_cast<std::ptrdiff_t>(bounds[i + 2]);
            threads.emplace_back([a, b, c, &less] { std::inplace_merge(a, b, c, less); });
            merged.push_back(bounds[i]);
        }
        if (bounds.size() % 2 == 0) merged.push_back(bounds[bounds.size() - 2]);
        merged.push_back(bounds.back());
        for (std::thread& t : threads) t.join();
        bounds = std::move(merged);
    }
}

/// std::sort in parts on threads, then the sorted parts merged pairwise, also on threads; alone as
/// for partsFor().
template <class It, class Less>
void sortInParts(It first, It last, Less less, size_t alone = 20000) {
    const auto n = static_cast<size_t>(last - first);
    const size_t parts = partsFor(n, alone);
    std::vector<size_t> bounds;
    for (size_t p = 0; p <= parts; ++p) bounds.push_back(n * p / parts);
    inParts(n, parts, [&](size_t p, size_t, size_t) {
        std::sort(first + static_cast<std::ptrdiff_t>(bounds[p]), first + static_cast<std::ptrdiff_t>(bounds[p + 1]),
                  less);
    });
    mergeSortedParts(first, std::move(bounds), less);
}

}  // namespace addrindex

#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace transfer {

/// How many threads make items beside one caller: every processor but the caller's, up to six
/// (more do not keep ahead of one thread that takes what they make); none with fewer than three
/// processors, where the work is done on the caller's own thread.
inline size_t threadsBeside() {
    constexpr unsigned kMost = 6;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores < 3 ? 0 : std::min(cores - 1, kMost);
}

/// Items first..last, made on threads beside the caller while the caller takes them one by one in
/// order: the work of each item that needs nothing from the others is done before the caller asks
/// for it. The items are made in blocks, each thread every n-th block, into a ring of a few blocks
/// past the one taken, so a long run holds few items at a time and its room is made once. The ring
/// holds a whole number of blocks a thread, so each thread makes its items over its own old ones:
/// what an item held goes back to the memory of the thread that made it, without waiting on the
/// other threads' memory.
template <class Item>
class MadeAhead {
  public:
    /// Items made at once by one thread, unless told otherwise: many, for small items.
    static constexpr size_t kBlock = 512;
    /// Makes the item at an index; each thread has a maker of its own.
    using Maker = std::function<Item(int index)>;

    MadeAhead(int first, int last, std::vector<Maker> makers, size_t block = kBlock)
        : first_(first),
          last_(last),
          block_(block),
          blocks_(last < first ? 0 : static_cast<size_t>(last - first) / block + 1),
          threads_(makers.size()),
          ahead_(kAheadPerThread * threads_),
          rooms_(threads_),
          ring_(ahead_ + threads_) {
        for (Slot& slot : ring_) slot.items.resize(block_);
        for (size_t t = 0; t < makers.size(); ++t)
            workers_.emplace_back([this, t, make = std::move(makers[t])] { run(t, make); });
    }
    ~MadeAhead() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        for (std::condition_variable& room : rooms_) room.notify_all();
        for (std::thread& w : workers_) w.join();
    }
    MadeAhead(const MadeAhead&) = delete;
    MadeAhead& operator=(const MadeAhead&) = delete;

    /// The item at index, which is first or one past the one taken before; waits until it is
    /// made. It stays the caller's until the next block is taken. What a maker threw making it is
    /// thrown here (that maker makes nothing more).
    Item& take(int index) {
        const size_t block = static_cast<size_t>(index - first_) / block_;
        if (!current_ || block != taken_) enter(block);
        if (index >= current_->failedAt) std::rethrow_exception(current_->failure);
        return current_->items[static_cast<size_t>(index - first_) % block_];
    }

  private:
    // Blocks a thread may make past the one taken, for each thread.
    static constexpr size_t kAheadPerThread = 2;
    static constexpr size_t kNone = static_cast<size_t>(-1);

    struct Slot {
        std::vector<Item> items;
        size_t block = kNone;  // the block the items are of, once they are made
        std::exception_ptr failure;
        int failedAt = std::numeric_limits<int>::max();  // the index whose maker threw failure
    };

    // Moves on to block once it is made. A slot whose block is made is not touched by a maker until
    // the caller has moved two blocks past it, so its items are read here without the lock. Taking
    // a block makes room for one more, and only the thread of that one is woken.
    void enter(size_t block) {
        std::unique_lock lock(mutex_);
        taken_ = block;
        rooms_[(block + ahead_ - 1) % threads_].notify_one();
        Slot& slot = ring_[block % ring_.size()];
        made_.wait(lock, [&] { return slot.block == block; });
        current_ = &slot;
    }

    void run(size_t thread, const Maker& make) {
        for (size_t block = thread; block < blocks_; block += threads_) {
            {
                std::unique_lock lock(mutex_);
                rooms_[thread].wait(lock, [&] { return stopping_ || block < taken_ + ahead_; });
                if (stopping_) return;
            }
            Slot& slot = ring_[block % ring_.size()];
            std::exception_ptr failure;
            const int from = first_ + static_cast<int>(block * block_);
            const int to = std::min(last_, from + static_cast<int>(block_) - 1);
            int i = from;
            try {
                for (; i <= to; ++i) slot.items[static_cast<size_t>(i - from)] = make(i);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                slot.failure = failure;
                slot.failedAt = failure ? i : std::numeric_limits<int>::max();
                slot.block = block;
            }
            made_.notify_one();  // only the caller waits for blocks
            if (failure) return;
        }
    }

    const int first_;
    const int last_;
    const size_t block_;
    const size_t blocks_;
    const size_t threads_;
    const size_t ahead_;
    std::mutex mutex_;
    std::condition_variable made_;
    std::vector<std::condition_variable> rooms_;  // one a thread, woken when its next block may be made
    std::vector<Slot> ring_;
    size_t taken_ = 0;
    Slot* current_ = nullptr;  // the slot of block taken_, once it is made
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace transfer

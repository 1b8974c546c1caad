#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace addrindex {

/// A growing array of plain values in one block from malloc, for the index's large arrays. It
/// grows with realloc, which moves a large block (one the allocator maps by itself) by its pages
/// instead of copying it: an index of a million addresses takes the rows of an import without
/// copying the hundred megabytes it already holds and touching as many new pages.
template <class T>
class Arena {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

  public:
    Arena() = default;
    ~Arena() { std::free(data_); }
    Arena(Arena&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    Arena& operator=(Arena&& other) noexcept {
        if (this != &other) {
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    /// Keeps the room.
    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n > capacity_) reallocate(n);
    }
    /// New values are value-initialised, as a vector's are.
    void resize(size_t n) {
        if (n > capacity_) grow(n);
        for (size_t i = size_; i < n; ++i) ::new (static_cast<void*>(data_ + i)) T();
        size_ = n;
    }
    T& emplace_back() {
        resize(size_ + 1);
        return back();
    }
    void push_back(const T& value) {
        if (size_ == capacity_) grow(size_ + 1);
        data_[size_++] = value;
    }
    template <class It>
    void append(It first, It last) {
        const auto n = static_cast<size_t>(std::distance(first, last));
        if (size_ + n > capacity_) grow(size_ + n);
        std::copy(first, last, data_ + size_);
        size_ += n;
    }
    void shrink_to_fit() {
        if (size_ < capacity_) reallocate(size_);
    }

  private:
    // Room doubles, so a run of appends copies (or moves) each value about once.
    void grow(size_t n) { reallocate(std::max(n, capacity_ * 2)); }
    void reallocate(size_t n) {
        if (n == 0) {
            std::free(data_);
            data_ = nullptr;
            capacity_ = 0;
            return;
        }
        if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::length_error("address index too large");
        void* moved = std::realloc(data_, n * sizeof(T));
        if (!moved) throw std::bad_alloc();
        data_ = static_cast<T*>(moved);
        capacity_ = n;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace addrindex

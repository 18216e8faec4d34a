#ifndef PLATFORM_RECORDS_BLOCK_DEQUE_H_
#define PLATFORM_RECORDS_BLOCK_DEQUE_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace platform {

// A double-ended sequence kept in blocks of about kBlockBytes: adding at
// either end is O(1) and never moves the elements already there, and the
// i-th element is found in O(1). std::deque does the same, but its blocks of
// 512 bytes cost one allocation every few records of a large table; these
// blocks hold a hundred or more. clear() keeps one block, so a table that is
// emptied and refilled with a record or two (a counter replaced line by
// line) allocates nothing.
template <typename T>
class BlockDeque {
 public:
  static constexpr size_t kBlockBytes = 8192;
  static constexpr size_t kPerBlock = std::max<size_t>(1, kBlockBytes / sizeof(T));

  BlockDeque() = default;
  BlockDeque(const BlockDeque& other) {
    for (size_t i = 0; i < other.size(); ++i) push_back(other[i]);
  }
  BlockDeque(BlockDeque&& other) noexcept { swap(other); }
  BlockDeque& operator=(const BlockDeque& other) {
    if (this != &other) {
      BlockDeque copy(other);
      swap(copy);
    }
    return *this;
  }
  BlockDeque& operator=(BlockDeque&& other) noexcept {
    if (this != &other) {
      BlockDeque taken(std::move(other));
      swap(taken);
    }
    return *this;
  }
  ~BlockDeque() {
    destroy_all();
    for (size_t b = first_block_; b < end_block_; ++b) free_block(map_[b]);
  }

  void swap(BlockDeque& other) noexcept {
    map_.swap(other.map_);
    std::swap(first_block_, other.first_block_);
    std::swap(end_block_, other.end_block_);
    std::swap(head_, other.head_);
    std::swap(size_, other.size_);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t i) {
    size_t at = head_ + i;
    return map_[first_block_ + at / kPerBlock][at % kPerBlock];
  }
  const T& operator[](size_t i) const {
    size_t at = head_ + i;
    return map_[first_block_ + at / kPerBlock][at % kPerBlock];
  }
  T& front() { return (*this)[0]; }
  T& back() { return (*this)[size_ - 1]; }

  void push_back(T value) { emplace_back(std::move(value)); }
  void push_front(T value) { emplace_front(std::move(value)); }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    size_t at = head_ + size_;
    if (first_block_ + at / kPerBlock == end_block_) add_block_at_end();
    T* made =
        new (&map_[first_block_ + at / kPerBlock][at % kPerBlock]) T(std::forward<Args>(args)...);
    ++size_;
    return *made;
  }

  template <typename... Args>
  T& emplace_front(Args&&... args) {
    if (head_ == 0) add_block_at_front();
    T* made = new (&map_[first_block_][head_ - 1]) T(std::forward<Args>(args)...);
    --head_;
    ++size_;
    return *made;
  }

  // Empties the sequence; one block stays for what comes next.
  void clear() {
    destroy_all();
    if (end_block_ > first_block_ + 1) {
      for (size_t b = first_block_ + 1; b < end_block_; ++b) free_block(map_[b]);
      end_block_ = first_block_ + 1;
    }
    head_ = 0;
    size_ = 0;
  }

 private:
  static T* new_block() {
    return static_cast<T*>(::operator new (kPerBlock * sizeof(T), std::align_val_t{alignof(T)}));
  }
  static void free_block(T* block) { ::operator delete (block, std::align_val_t{alignof(T)}); }

  void destroy_all() {
    for (size_t i = 0; i < size_; ++i) (*this)[i].~T();
  }

  void add_block_at_end() {
    if (end_block_ == map_.size()) recentre(end_block_ - first_block_ + 1);
    map_[end_block_++] = new_block();
  }

  // The new block is filled from its end.
  void add_block_at_front() {
    if (first_block_ == 0) recentre(end_block_ - first_block_ + 1);
    map_[--first_block_] = new_block();
    head_ += kPerBlock;
  }

  // A map with room for `needed` blocks and as much again spread over both
  // ends, so that growth at either end is amortized O(1).
  void recentre(size_t needed) {
    size_t used = end_block_ - first_block_;
    std::vector<T*> map(std::max<size_t>(4, 2 * needed));
    size_t first = (map.size() - used) / 2;
    std::copy(map_.begin() + static_cast<std::ptrdiff_t>(first_block_),
              map_.begin() + static_cast<std::ptrdiff_t>(end_block_),
              map.begin() + static_cast<std::ptrdiff_t>(first));
    map_.swap(map);
    first_block_ = first;
    end_block_ = first + used;
  }

  // Blocks [first_block_, end_block_) of map_ are allocated; element i sits
  // at offset head_ + i counted from the first of them.
  std::vector<T*> map_;
  size_t first_block_ = 0;
  size_t end_block_ = 0;
  size_t head_ = 0;
  size_t size_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_BLOCK_DEQUE_H_

#ifndef PLATFORM_RECORDS_BLOCK_DEQUE_H_
#define PLATFORM_RECORDS_BLOCK_DEQUE_H_

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/records/page_buffer.h"

namespace platform {

// A double-ended sequence kept in blocks of about kBlockBytes: adding at
// either end is O(1) and never moves the elements already there, and the
// i-th element is found in O(1). std::deque does the same, but its blocks of
// 512 bytes cost one allocation every few records of a large table; these
// blocks hold a hundred or more. clear() keeps one block, so a table that is
// emptied and refilled with a record or two (a counter replaced line by
// line) allocates nothing.
//
// A large sequence takes its further blocks out of page buffers of two
// megabytes and more (page_buffer.h), each as large as all before it: a
// table of a hundred thousand records then costs a few dozen page faults and
// a few allocations instead of thousands of each, and hands its memory back
// whole when it is emptied or freed.
template <typename T>
class BlockDeque {
 public:
  static constexpr size_t kBlockBytes = 8192;
  static constexpr size_t kPerBlock = std::max<size_t>(1, kBlockBytes / sizeof(T));
  // Blocks taken from the heap before the page buffers start (256 KB).
  static constexpr size_t kHeapBlocks = 32;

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
    chunks_.swap(other.chunks_);
    std::swap(chunk_used_, other.chunk_used_);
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

  // Its block stays, for the next element at the end.
  void pop_back() {
    back().~T();
    --size_;
  }

  // Empties the sequence; one block from the heap stays for what comes next.
  void clear() {
    destroy_all();
    size_t kept = first_block_;
    if (end_block_ > first_block_ && !in_chunk(map_[first_block_])) ++kept;
    for (size_t b = kept; b < end_block_; ++b) free_block(map_[b]);
    end_block_ = kept;
    chunks_.clear();
    chunk_used_ = 0;
    head_ = 0;
    size_ = 0;
  }

 private:
  static constexpr size_t kFirstChunkBytes = size_t{2} << 20;

  T* new_block() {
    if (end_block_ - first_block_ < kHeapBlocks) {
      return static_cast<T*>(::operator new (kPerBlock * sizeof(T), std::align_val_t{alignof(T)}));
    }
    constexpr size_t kStride = (kPerBlock * sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);
    if (chunks_.empty() || chunk_used_ + kStride > chunks_.back().size()) {
      size_t taken = 0;
      for (const PageBuffer& chunk : chunks_) taken += chunk.size();
      chunks_.emplace_back(std::max(kFirstChunkBytes, taken), PageBuffer::Fill::any);
      chunk_used_ = 0;
    }
    T* block = reinterpret_cast<T*>(chunks_.back().data() + chunk_used_);
    chunk_used_ += kStride;
    return block;
  }
  // A block from a page buffer goes back with its buffer.
  void free_block(T* block) {
    if (!in_chunk(block)) ::operator delete (block, std::align_val_t{alignof(T)});
  }
  bool in_chunk(const T* block) const {
    const char* p = reinterpret_cast<const char*>(block);
    for (const PageBuffer& chunk : chunks_) {
      if (p >= chunk.data() && p < chunk.data() + chunk.size()) return true;
    }
    return false;
  }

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
  // The page buffers blocks were taken from; the last one has bytes
  // [chunk_used_, size) free.
  std::vector<PageBuffer> chunks_;
  size_t chunk_used_ = 0;
  size_t first_block_ = 0;
  size_t end_block_ = 0;
  size_t head_ = 0;
  size_t size_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_BLOCK_DEQUE_H_

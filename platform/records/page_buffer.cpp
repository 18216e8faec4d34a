#include "platform/records/page_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t page_size() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

size_t round_up(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// Whole pages; from half a huge page on, whole huge pages, so that the
// buffer can be made of them and waits among the spares when freed.
size_t buffer_size(size_t bytes) {
  return round_up(bytes, bytes >= kHugePage / 2 ? kHugePage : page_size());
}

// Huge pages only pay where a buffer spans one at least; below that the
// memory stays in ordinary pages. The advice fails quietly where the system
// has no huge pages.
void advise(char* data, size_t bytes) {
  if (bytes >= kHugePage) ::madvise(data, bytes, MADV_HUGEPAGE);
}

char* map_pages(size_t bytes) {
  if (bytes < kHugePage) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(p);
  }
  // A start on a huge page boundary, so that every whole huge page of the
  // buffer can be one: map one huge page more and hand back the ends.
  size_t mapped = bytes + kHugePage;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  uintptr_t start = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = round_up(start, kHugePage);
  if (aligned > start) ::munmap(p, aligned - start);
  size_t tail = (start + mapped) - (aligned + bytes);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  char* data = reinterpret_cast<char*>(aligned);
  advise(data, bytes);
  return data;
}

// Freed buffers of a huge page and more wait here for the next buffer of
// their size: taking one back costs clearing it at most, not a fault for
// every page. What waits is bounded.
class Spares {
 public:
  static constexpr size_t kMaxBytes = size_t{128} << 20;

  char* take(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < spares_.size(); ++i) {
      if (spares_[i].second != bytes) continue;
      char* data = spares_[i].first;
      spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(i));
      held_ -= bytes;
      return data;
    }
    return nullptr;
  }

  // False when the buffer is to go back to the system.
  bool keep(char* data, size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (held_ + bytes > kMaxBytes) return false;
    spares_.emplace_back(data, bytes);
    held_ += bytes;
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<char*, size_t>> spares_;
  size_t held_ = 0;
};

// Never destroyed: buffers may be freed during the program's exit.
Spares& spares() {
  static Spares* spares = new Spares;
  return *spares;
}

}  // namespace

PageBuffer::PageBuffer(size_t bytes, Fill fill) {
  if (bytes == 0) return;
  size_ = buffer_size(bytes);
  if (size_ >= kHugePage) {
    data_ = spares().take(size_);
    if (data_ != nullptr) {
      if (fill == Fill::zero) std::memset(data_, 0, size_);
      return;
    }
  }
  data_ = map_pages(size_);
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PageBuffer::~PageBuffer() { reset(); }

void PageBuffer::reset() {
  if (data_ != nullptr && (size_ < kHugePage || !spares().keep(data_, size_))) {
    ::munmap(data_, size_);
  }
  data_ = nullptr;
  size_ = 0;
}

void PageBuffer::grow(size_t bytes) {
  if (bytes <= size_) return;
  size_t size = buffer_size(bytes);
  if (data_ == nullptr) {
    data_ = map_pages(size);
    size_ = size;
    return;
  }
  void* p = ::mremap(data_, size_, size, MREMAP_MAYMOVE);
  if (p == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(p);
  size_ = size;
  advise(data_, size_);
}

}  // namespace platform

#ifndef PLATFORM_RECORDS_PAGE_BUFFER_H_
#define PLATFORM_RECORDS_PAGE_BUFFER_H_

#include <cstddef>

namespace platform {

// Zero-filled memory in whole pages straight from the system, for the big
// arrays of a loaded layout (table blocks, name sets). Buffers of a few
// megabytes and more are advised as huge pages where the system allows it,
// so filling them costs a few dozen page faults rather than thousands, and
// their pages go back to the system whole when the buffer is freed. Growing
// moves the pages instead of copying them.
class PageBuffer {
 public:
  PageBuffer() = default;
  explicit PageBuffer(size_t bytes);
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer();

  char* data() const { return data_; }
  size_t size() const { return size_; }

  // At least `bytes` from now on, the contents kept and the new bytes zero.
  // Throws std::bad_alloc when the system has no memory to give.
  void grow(size_t bytes);
  void reset();

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_PAGE_BUFFER_H_

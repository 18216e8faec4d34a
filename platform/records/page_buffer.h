#ifndef PLATFORM_RECORDS_PAGE_BUFFER_H_
#define PLATFORM_RECORDS_PAGE_BUFFER_H_

#include <cstddef>

namespace platform {

// Memory in whole pages straight from the system, for the big arrays of a
// loaded layout (table blocks, name sets, the file's text and its lines
// while it is read). Buffers of two megabytes and more are advised as huge
// pages where the system allows it, so filling them costs a few dozen page
// faults rather than thousands. Freed, up to 128 MB of them (what a load of
// the largest layouts and its tables take) wait for the next buffer of the
// same size (the next load of a layout mostly asks for the same sizes
// again); the rest go back to the system whole.
// Growing moves the pages instead of copying them.
class PageBuffer {
 public:
  // What a new buffer holds: zeros, or whatever (for one that is written
  // before it is read, which a reused buffer then need not clear).
  enum class Fill { zero, any };

  PageBuffer() = default;
  explicit PageBuffer(size_t bytes, Fill fill = Fill::zero);
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer();

  char* data() const { return data_; }
  size_t size() const { return size_; }

  // At least `bytes` from now on, the contents kept and the new bytes zero.
  // The data may move.
  // Throws std::bad_alloc when the system has no memory to give.
  void grow(size_t bytes);
  void reset();

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform

#endif  // PLATFORM_RECORDS_PAGE_BUFFER_H_

/*
 * Reads lines and writes text through one descriptor, with a buffer for each direction. In in_,
 * the bytes from in_start_ to in_end_ are read but not yet handed out; out_ holds text not yet
 * written. position_ follows what the caller has read or written, not the descriptor's own offset,
 * which may be ahead or behind. Reading first flushes waiting output, and writing first gives up
 * what was read ahead, so the two can alternate on one file.
 */
#include "platform/files/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/base/scope_exit.h"
#include "platform/files/dos_errors.h"
#include "platform/files/pc_names.h"

namespace platform {

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr char kCtrlZ = 0x1A;

int open_named(const FileName& given, const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  // A name that resolved to no path is reported as the caller gave it, so the error still names
  // something.
  if (fd < 0) raise_file_error(errno, path.empty() ? given.text() : path);
  return fd;
}

}  // namespace

OpenFile::OpenFile(int fd, std::string name, bool owned)
    : fd_(fd), owned_(owned), name_(std::move(name)) {}

Result<OpenFile> OpenFile::open_read(const FileName& name) {
  Result<std::string> path = path_for_reading(name);
  if (!path) return path.error();
  // Without waiting for a writer, should the name be a FIFO: whoever reads
  // it finds what it is (load_table_file refuses all but plain files).
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return file_error(errno, path->empty() ? name.text() : *path);
  // Only the open must not wait. Later reads have to block as usual, since fill would raise EAGAIN
  // as a failure.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return OpenFile(fd, std::move(*path), true);
}

OpenFile OpenFile::open_write(const FileName& name) {
  std::string path = name_for_writing(name);
  return OpenFile(open_named(name, path, O_WRONLY | O_CREAT | O_TRUNC), path, true);
}

OpenFile OpenFile::open_modify(const FileName& name) {
  std::string path = name_for_reading(name);
  return OpenFile(open_named(name, path, O_RDWR), path, true);
}

OpenFile OpenFile::adopt(int fd, std::string name, bool owned) {
  return OpenFile(fd, std::move(name), owned);
}

OpenFile::OpenFile(OpenFile&& other) noexcept { *this = std::move(other); }

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    // This object's own waiting output and descriptor are dealt with before they are overwritten;
    // afterwards `other` holds -1, so its destructor closes nothing.
    release();
    fd_ = std::exchange(other.fd_, -1);
    owned_ = other.owned_;
    name_ = std::move(other.name_);
    in_ = std::move(other.in_);
    in_start_ = other.in_start_;
    in_end_ = other.in_end_;
    input_ended_ = other.input_ended_;
    position_ = other.position_;
    cr_lf_ends_ = other.cr_lf_ends_;
    out_ = std::move(other.out_);
    line_ = std::move(other.line_);
  }
  return *this;
}

OpenFile::~OpenFile() { release(); }

void OpenFile::release() noexcept {
  if (fd_ < 0) return;
  if (!out_.empty()) {
    // Best effort; close_file is the way to learn of a failure.
    const char* data = out_.data();
    size_t left = out_.size();
    while (left > 0) {
      ssize_t n = ::write(fd_, data, left);
      if (n <= 0) break;
      data += n;
      left -= static_cast<size_t>(n);
    }
    out_.clear();
  }
  // A descriptor that is not owned gets its output but stays open for whoever lent it.
  if (owned_) ::close(fd_);
  fd_ = -1;
}

void OpenFile::close_file() {
  if (fd_ < 0) return;
  {
    // A flush that fails still closes the file, its output dropped.
    ScopeExit close_anyway([this] {
      // Emptied first, or release would try to write the same output again.
      out_.clear();
      release();
    });
    flush();
    close_anyway.release();
  }
  // fd_ is given up before close can raise, so the destructor does not close the same number a
  // second time.
  int fd = std::exchange(fd_, -1);
  if (owned_ && ::close(fd) != 0) raise_file_error(errno, name_);
}

// ---- Reading.

void OpenFile::start_reading() {
  if (!out_.empty()) flush();
}

// Reads up to one chunk behind the unread bytes and tells whether any were added. It may move the
// buffer and resets in_start_, so callers must work out their pointers and offsets again.
bool OpenFile::fill() {
  if (input_ended_ || fd_ < 0) return false;
  if (in_start_ > 0) {
    // The unread rest moves to the front; the buffer keeps its size, so it
    // is not filled with zeros again before every read.
    std::memmove(in_.data(), in_.data() + in_start_, in_end_ - in_start_);
    in_end_ -= in_start_;
    in_start_ = 0;
  }
  if (in_.size() < in_end_ + kChunk) in_.resize(in_end_ + kChunk);
  ssize_t n;
  do {
    n = ::read(fd_, in_.data() + in_end_, kChunk);
  } while (n < 0 && errno == EINTR);
  if (n < 0) raise_file_error(errno, name_);
  if (n == 0) {
    input_ended_ = true;
    return false;
  }
  const char* got = in_.data() + in_end_;
  const void* ctrl_z = std::memchr(got, kCtrlZ, static_cast<size_t>(n));
  if (ctrl_z != nullptr) {
    // Of "ab", Ctrl-Z, "cd" only the first two bytes count, and later calls read nothing more.
    // When Ctrl-Z comes first, n is 0 and the answer is already false.
    n = static_cast<const char*>(ctrl_z) - got;
    input_ended_ = true;
  }
  in_end_ += static_cast<size_t>(n);
  return n > 0;
}

bool OpenFile::at_end_of_file() {
  start_reading();
  while (in_start_ == in_end_) {
    if (!fill()) return in_start_ == in_end_;
  }
  return false;
}

// The view points into in_ and holds only until the next read; the overload for std::string makes
// a copy.
bool OpenFile::read_line(std::string_view* line) {
  start_reading();
  size_t scanned = in_start_;
  for (;;) {
    const char* base = in_.data();
    const void* lf = std::memchr(base + scanned, '\n', in_end_ - scanned);
    if (lf != nullptr) {
      size_t end = static_cast<const char*>(lf) - base;
      size_t length = end - in_start_;
      bool cr = length > 0 && base[end - 1] == '\r';
      *line = std::string_view(base + in_start_, cr ? length - 1 : length);
      // position_ counts the line end too: for "ab\r\n" length is 3, the caller gets "ab" and
      // position_ grows by 4.
      position_ += static_cast<int64_t>(length + 1);
      if (cr) ++cr_lf_ends_;
      in_start_ = end + 1;
      return true;
    }
    size_t unread = in_end_ - in_start_;
    if (!fill()) {
      if (unread == 0) return false;
      // The last line has no line end.
      *line = std::string_view(in_.data() + in_start_, unread);
      position_ += static_cast<int64_t>(unread);
      in_start_ = in_end_;
      return true;
    }
    scanned = in_start_ + unread;  // what was there before has no line end
  }
}

bool OpenFile::read_line(std::string* line) {
  std::string_view view;
  if (!read_line(&view)) return false;
  line->assign(view);
  return true;
}

// ---- Writing.

void OpenFile::start_writing() {
  // The descriptor stands behind everything read ahead. If 10 bytes were read and only a first
  // line of 4 was taken, the seek goes back to 4 and the other 6 are dropped from the buffer.
  if (in_start_ != in_end_) {
    // Writing after reading goes on where the reading stands.
    if (::lseek(fd_, position_, SEEK_SET) < 0) raise_file_error(errno, name_);
    in_start_ = in_end_ = 0;
    input_ended_ = false;
  }
}

void OpenFile::write_text(std::string_view text) {
  // Raised here because flush returns quietly without a descriptor, and the text would be lost
  // unnoticed.
  if (fd_ < 0) raise_file_error(EBADF, name_);
  start_writing();
  out_.append(text);
  position_ += static_cast<int64_t>(text.size());
  if (out_.size() >= kChunk) flush();
}

void OpenFile::new_line() { write_text("\r\n"); }

void OpenFile::flush() {
  if (fd_ < 0) return;
  size_t done = 0;
  while (done < out_.size()) {
    ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      // Only the unwritten rest stays, so a later flush does not write the start twice: if 60 of
      // 100 bytes went out, 40 remain.
      out_.erase(0, done);
      raise_file_error(err, name_);
    }
    // No progress and no error would loop for ever, so it is reported as a full disk.
    if (n == 0) {
      out_.erase(0, done);
      raise_file_error(ENOSPC, name_);
    }
    done += static_cast<size_t>(n);
  }
  out_.clear();
}

void OpenFile::sync() {
  flush();
  // EINVAL and EROFS mean that the descriptor cannot be synced at all, as with a pipe; that is not
  // taken as a failed write.
  if (fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    raise_file_error(errno, name_);
  }
}

}  // namespace platform

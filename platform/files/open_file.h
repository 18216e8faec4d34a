#ifndef PLATFORM_FILES_OPEN_FILE_H_
#define PLATFORM_FILES_OPEN_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/files/file_name.h"

namespace platform {

// An open file: read line by line, or written with text and line ends.
// Whoever holds it is its "current input" or "current output". Failures
// raise platform_error 7000 + DOS error (dos_errors.h), but for open_read's.
//
// Reading: a line ends at LF or CR LF; a Ctrl-Z byte (0x1A) ends the file,
// as DOS text files end. Bytes are not re-encoded.
class OpenFile {
 public:
  // An existing file, for reading, or why it cannot be opened (missing, in
  // a missing folder, not to be read, an ambiguous name): an ordinary
  // answer, given back.
  static Result<OpenFile> open_read(const FileName& name);
  // Creates the file, or truncates an existing one, for writing.
  static OpenFile open_write(const FileName& name);
  // An existing file, for reading and writing from its start.
  static OpenFile open_modify(const FileName& name);
  // Takes over a descriptor that is open already (standard output, a
  // temporary file); `owned` says whether close_file closes it.
  static OpenFile adopt(int fd, std::string name, bool owned);

  OpenFile(OpenFile&& other) noexcept;
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();  // closes without reporting; call close_file to hear of errors

  // Writes what is buffered and closes the file.
  void close_file();
  bool is_open() const { return fd_ >= 0; }
  // The path opened, in the file system's bytes.
  const std::string& name() const { return name_; }
  int descriptor() const { return fd_; }

  // ---- Reading.
  // The next line without its line end; false at the end of the file. The
  // view is valid until the next operation on the file.
  bool read_line(std::string_view* line);
  bool read_line(std::string* line);
  // The byte offset of the next byte to be read (a line's start, between
  // read_line calls).
  int64_t file_position() const { return position_; }
  bool at_end_of_file();
  // How many of the lines read so far ended with CR LF rather than LF.
  int64_t cr_lf_line_ends() const { return cr_lf_ends_; }

  // ---- Writing (buffered).
  void write_text(std::string_view text);
  // CR LF.
  void new_line();
  // Hands the buffer to the system.
  void flush();
  // Flushes and makes the data durable (fsync).
  void sync();

 private:
  OpenFile(int fd, std::string name, bool owned);
  bool fill();  // reads more input; false at the end
  void start_reading();
  void start_writing();
  void release() noexcept;

  int fd_ = -1;
  bool owned_ = true;
  std::string name_;
  // Input buffer: bytes [in_start_, in_end_) of in_ are unread.
  std::string in_;
  size_t in_start_ = 0;
  size_t in_end_ = 0;
  bool input_ended_ = false;  // end of file or Ctrl-Z seen
  int64_t position_ = 0;
  int64_t cr_lf_ends_ = 0;
  std::string out_;
  std::string line_;  // for read_line(std::string*)'s long lines
};

}  // namespace platform

#endif  // PLATFORM_FILES_OPEN_FILE_H_

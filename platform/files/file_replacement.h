#ifndef PLATFORM_FILES_FILE_REPLACEMENT_H_
#define PLATFORM_FILES_FILE_REPLACEMENT_H_

#include <string>
#include <string_view>

#include "platform/files/open_file.h"

namespace platform {

// Replaces a whole file so that a crash or a full disk never leaves a
// half-written file where a good one was: the new contents go to a
// temporary file in the same directory, which commit() makes durable and
// renames over the old file. Until then the old file stays as it was; a
// replacement destroyed without commit() removes its temporary file.
//
// The new file keeps the old one's permissions (new files get the usual
// ones); a symbolic link is followed, so the file it names is replaced.
class FileReplacement {
 public:
  explicit FileReplacement(const FileName& name);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // The temporary file to write to.
  OpenFile& file() { return file_; }
  // The file that commit() replaces.
  const std::string& target() const { return target_; }

  // Flushes and syncs the temporary file, renames it over the target and
  // syncs the directory. Raises platform_error when any step fails; the old
  // file is then unchanged.
  void commit();

 private:
  std::string target_;
  std::string temp_;
  OpenFile file_;
  bool committed_ = false;
};

}  // namespace platform

#endif  // PLATFORM_FILES_FILE_REPLACEMENT_H_

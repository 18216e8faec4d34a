#ifndef PLATFORM_FILES_FILE_REPLACEMENT_H_
#define PLATFORM_FILES_FILE_REPLACEMENT_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/open_file.h"

namespace platform {

// How a replacement treats the name it replaces.
struct ReplaceOptions {
  // A symbolic link in the name's place: followed, so the file it names is
  // replaced (a name the user gave), or replaced itself, so that a link
  // someone planted sends nothing elsewhere (files the program names).
  bool follow_link = true;
  // The new file's permissions; unset: the old file's, or the usual ones
  // for a new file.
  std::optional<mode_t> mode;
  // False: commit() never replaces a file that stands under the name
  // (EEXIST), for copies that must not cost an earlier one.
  bool replace_existing = true;
};

// Replaces a whole file so that a crash or a full disk never leaves a
// half-written file where a good one was: the new contents go to a
// temporary file in the same directory, which commit() makes durable and
// renames over the old file. Until then the old file stays as it was; a
// replacement destroyed without commit() removes its temporary file. The
// temporary name stays within the system's limit for any name that is
// within it itself. A name that is a folder raises platform_error at once
// (system_error EISDIR).
class FileReplacement {
 public:
  explicit FileReplacement(const FileName& name, const ReplaceOptions& options = {});
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // The temporary file to write to.
  OpenFile& file() { return file_; }
  // The file that commit() replaces.
  const std::string& target() const { return target_; }
  // The permissions the new file has.
  mode_t mode() const { return mode_; }

  // Flushes and syncs the temporary file, renames it over the target and
  // syncs the directory. Raises platform_error when any step fails; the old
  // file is then unchanged, unless only the directory's sync failed.
  void commit();

 private:
  std::string target_;
  std::string temp_;
  OpenFile file_;
  mode_t mode_ = 0;
  bool replace_existing_ = true;
  bool committed_ = false;
};

}  // namespace platform

#endif  // PLATFORM_FILES_FILE_REPLACEMENT_H_

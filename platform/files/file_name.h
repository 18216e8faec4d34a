#ifndef PLATFORM_FILES_FILE_NAME_H_
#define PLATFORM_FILES_FILE_NAME_H_

#include <string>
#include <string_view>
#include <utility>

namespace platform {

// A file name as the file services take it. Mostly a name as a program has
// it: code-page-437 text, "\" or "/" between folders, a drive letter
// dropped, matched to the disk by the name rule (pc_names.h). Or a path
// exactly as the file system spells it (picked from a listing, or found
// before), which is used byte for byte and never parsed again.
class FileName {
 public:
  FileName(std::string_view name) : text_(name) {}
  FileName(const std::string& name) : text_(name) {}
  FileName(const char* name) : text_(name) {}

  // A path in the file system's own bytes.
  static FileName on_disk(std::string path) {
    FileName name{std::string_view()};
    name.text_ = std::move(path);
    name.on_disk_ = true;
    return name;
  }

  bool is_on_disk() const { return on_disk_; }
  // The name as given, or the path's bytes.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  bool on_disk_ = false;
};

}  // namespace platform

#endif  // PLATFORM_FILES_FILE_NAME_H_

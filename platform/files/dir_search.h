#ifndef PLATFORM_FILES_DIR_SEARCH_H_
#define PLATFORM_FILES_DIR_SEARCH_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_name.h"

namespace platform {

// File attributes as the PC reports them.
inline constexpr int kAttrReadOnly = 0x01;
inline constexpr int kAttrHidden = 0x02;
inline constexpr int kAttrSystem = 0x04;
inline constexpr int kAttrDirectory = 0x10;
inline constexpr int kAttrArchive = 0x20;

struct DirEntry {
  std::string name;   // the entry's name on disk (its bytes), without its directory
  std::string shown;  // the name as code-page-437 text (name_charset.h)
  int attribute = 0;
  int64_t size = 0;
};

// The entries a directory search found, in name order, read one by one.
class DirSearch {
 public:
  explicit DirSearch(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}

  // The next entry; false when all have been read.
  bool next(DirEntry* entry);
  const std::vector<DirEntry>& entries() const { return entries_; }

 private:
  std::vector<DirEntry> entries_;
  size_t next_ = 0;
};

// Searches for the entries matching a pattern: a directory part and a mask
// with "*" and "?" (letter case ignored, pc_names.h's mask_matches, on the
// names as code-page-437 text). Plain
// files are always found; directories (0x10) and hidden entries (0x02,
// names starting with ".") only when the attribute asks for them. A pattern
// without wildcards names one entry, so dir_open(dir, 0x10) tells whether a
// directory exists. Nothing when nothing matches or the directory is
// missing; an unreadable directory raises platform_error 7005.
std::optional<DirSearch> dir_open(std::string_view pattern, int attribute);

// The entries of the folder `directory` (a name, or a path on disk) that
// match the mask (no folder part), as dir_open finds them.
std::optional<DirSearch> dir_open_in(const FileName& directory, std::string_view mask,
                                     int attribute);

// Ends a search (its entries are dropped).
void dir_close(DirSearch& search);

}  // namespace platform

#endif  // PLATFORM_FILES_DIR_SEARCH_H_

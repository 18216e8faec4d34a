/*
 * Finds directory entries by pattern and hands them out one at a time. A pattern is split into
 * folder and mask; without wildcards it is looked up as a single name, otherwise the folder is
 * read in full, filtered and sorted before the search object exists. Later changes on disk
 * therefore don't affect a running search.
 */
#include "platform/files/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/dos_errors.h"
#include "platform/files/name_charset.h"
#include "platform/files/pc_names.h"

namespace platform {

namespace {

// The entry's attributes, or nothing for what the PC would not list
// (devices, sockets, dangling links).
std::optional<DirEntry> entry_for(const std::string& path, std::string name) {
  // stat follows symbolic links, so a link to a folder is listed as a folder and a link to a file
  // has that file's size.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  DirEntry entry;
  // Has to come before the next line, which moves name away.
  entry.shown = name_from_disk(name);
  entry.name = std::move(name);
  if (S_ISDIR(st.st_mode)) {
    entry.attribute = kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    entry.attribute = kAttrArchive;
    entry.size = st.st_size;
  } else {
    return std::nullopt;
  }
  // Looks at the owner's write bit alone, whoever runs the program.
  if ((st.st_mode & S_IWUSR) == 0) entry.attribute |= kAttrReadOnly;
  if (!entry.name.empty() && entry.name[0] == '.' && entry.name != "." && entry.name != "..") {
    entry.attribute |= kAttrHidden;
  }
  return entry;
}

// An attribute only widens the result: 0 gives plain visible files, and 0x10 adds folders without
// excluding files. A hidden folder needs both bits, 0x12.
bool wanted(const DirEntry& entry, int attribute) {
  if ((entry.attribute & kAttrDirectory) && !(attribute & kAttrDirectory)) return false;
  if ((entry.attribute & kAttrHidden) && !(attribute & kAttrHidden)) return false;
  return true;
}

std::string last_component(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool DirSearch::next(DirEntry* entry) {
  if (next_ >= entries_.size()) return false;
  *entry = entries_[next_++];
  return true;
}

std::optional<DirSearch> dir_open(std::string_view pattern, int attribute) {
  std::string given = posix_name(pattern);
  while (given.size() > 1 && given.back() == '/') given.pop_back();
  if (given.empty()) return std::nullopt;
  size_t slash = given.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : given.substr(0, slash == 0 ? 1 : slash);
  std::string mask = slash == std::string::npos ? given : given.substr(slash + 1);

  if (mask.find_first_of("*?") == std::string::npos) {
    // One named entry ("." and ".." and the root included).
    std::optional<std::string> path = find_existing(given);
    if (!path) return std::nullopt;
    std::string absolute = absolute_path(*path);  // "." and ".." get their real names
    // The root has nothing after its slash, so it is named by the slash itself.
    std::string name = absolute == "/" ? "/" : last_component(absolute);
    std::optional<DirEntry> entry = entry_for(*path, name);
    if (!entry || !wanted(*entry, attribute)) return std::nullopt;
    return DirSearch({*entry});
  }

  return dir_open_in(dir.empty() ? FileName::on_disk(".") : FileName(dir), mask, attribute);
}

std::optional<DirSearch> dir_open_in(const FileName& directory, std::string_view mask,
                                     int attribute) {
  std::optional<std::string> found = find_existing(directory);
  if (!found) return std::nullopt;
  const std::string dir_path = *found;
  DIR* d = opendir(dir_path.c_str());
  if (d == nullptr) {
    // The folder can vanish between the lookup and here, or the name can belong to a file; both
    // count as nothing found.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    raise_file_error(errno, dir_path);
  }
  std::vector<DirEntry> entries;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // The mask is compared with the converted name, but the path below needs the bytes as they are
    // on disk.
    if (name == "." || name == ".." || !mask_matches(mask, name_from_disk(name))) continue;
    std::optional<DirEntry> entry = entry_for(dir_path + "/" + name, name);
    if (entry && wanted(*entry, attribute)) entries.push_back(std::move(*entry));
  }
  closedir(d);
  if (entries.empty()) return std::nullopt;
  // readdir returns entries in no particular order. Sorting compares the bytes of the disk names,
  // so capitals come before small letters.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return DirSearch(std::move(entries));
}

void dir_close(DirSearch& search) { search = DirSearch({}); }

}  // namespace platform

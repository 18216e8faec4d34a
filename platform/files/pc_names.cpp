#include "platform/files/pc_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/files/dos_errors.h"
#include "platform/files/name_charset.h"

namespace platform {

namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Empty parts are dropped, so "/a//b/" gives "a" and "b". The leading "/" is lost as well, so
// callers must put it back themselves.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool entry_exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // missing.
  return lstat(path.c_str(), &st) == 0;
}

enum class Match { none, one, several };

// The entries of dir that `name` (code-page-437 text) names without regard
// to letter case: compared as the screen shows them, so that a name that
// came from the disk through its code-page-437 form finds its entry again.
Match case_variant_in(const std::string& dir, std::string_view name, std::string* found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  // A folder that cannot be opened counts as having no match, not as an error.
  if (d == nullptr) return Match::none;
  Match match = Match::none;
  while (dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (!same_name_ignoring_case(name_from_disk(entry), name)) continue;
    if (match == Match::one) {
      // A second match settles the answer, so the scan stops. *found still holds the first entry
      // then, and means something only with Match::one.
      match = Match::several;
      break;
    }
    match = Match::one;
    *found = std::string(entry);
  }
  closedir(d);
  return match;
}

// Wildcard match with "*" and "?"; after a mismatch it goes back to the
// last "*" only, which keeps it linear in practice.
bool wildcard_match(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (m < mask.size() && (mask[m] == '?' || fold(mask[m]) == fold(name[n]))) {
      ++m;
      ++n;
    } else if (star != std::string_view::npos) {
      // The last "*" takes one more character and matching resumes behind it. For "*ab" against
      // "aab", "b" fails at the second "a", resume goes from 0 to 1, and "ab" then matches.
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// Where the extension's dot stands in a name, if it has one.
std::optional<size_t> ext_dot(std::string_view name) {
  size_t last_sep = name.find_last_of("/\\");
  size_t start = last_sep == std::string_view::npos ? 0 : last_sep + 1;
  size_t dot = name.rfind('.');
  // A dot in a folder's name lies before start and does not count: "dir.d/file" has its dot at 3
  // and start at 6.
  if (dot == std::string_view::npos || dot <= start) return std::nullopt;
  return dot;
}

}  // namespace

bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::string posix_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  // Only the two characters go, so "C:\DATA" becomes "/DATA" but "C:DATA" becomes "DATA", relative
  // to the current folder.
  bool drive = out.size() >= 2 && out[1] == ':' &&
               ((out[0] >= 'a' && out[0] <= 'z') || (out[0] >= 'A' && out[0] <= 'Z'));
  if (drive) out.erase(0, 2);
  return out;
}

namespace {

// The components of `given` (a POSIX name) resolved one by one by the rule,
// starting at the folder `start` ("" for the current one), which is taken
// as it is.
ResolvedName resolve_from(std::string start, const std::string& given) {
  ResolvedName out;
  out.path = std::move(start);
  bool exists = out.path.empty() || entry_exists(out.path);
  for (const std::string& part : components(given)) {
    if (part == "." || part == "..") {
      out.path = join(out.path, part);
      if (exists) exists = entry_exists(out.path);
      continue;
    }
    std::string exact = join(out.path, name_to_disk(part));
    if (exists && !entry_exists(exact)) {
      std::string variant;
      switch (case_variant_in(out.path, part, &variant)) {
        case Match::one:
          exact = join(out.path, variant);
          break;
        case Match::several:
          out.ambiguous = true;
          exists = false;
          break;
        case Match::none:
          exists = false;
          break;
      }
    }
    out.path = exact;
  }
  if (out.path.empty()) out.path.push_back('.');
  out.exists = exists;
  return out;
}

}  // namespace

ResolvedName resolve_name(const FileName& name) {
  if (name.is_on_disk()) {
    ResolvedName out;
    out.path = name.text().empty() ? "." : name.text();
    out.exists = entry_exists(out.path);
    return out;
  }
  std::string given = posix_name(name.text());
  return resolve_from(!given.empty() && given[0] == '/' ? "/" : "", given);
}

ResolvedName resolve_in_folder(const std::string& folder, std::string_view name) {
  return resolve_from(folder.empty() ? "." : folder, posix_name(name));
}

std::optional<std::string> find_existing(const FileName& name) {
  ResolvedName resolved = resolve_name(name);
  if (!resolved.exists) return std::nullopt;
  return resolved.path;
}

Result<std::string> path_for_reading(const FileName& name) {
  ResolvedName resolved = resolve_name(name);
  if (resolved.ambiguous) return platform_error(kAmbiguousFileName, resolved.path);
  return std::move(resolved.path);
}

std::string name_for_reading(const FileName& name) { return path_for_reading(name).value(); }

// ambiguous and exists are both ignored here, since a path that is not there yet is a valid
// target.
std::string name_for_writing(const FileName& name) { return resolve_name(name).path; }

std::string absolute_path(std::string_view path) {
  std::string given(path);
  if (given.empty() || given[0] != '/') {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) raise_file_error(errno, ".");
    given = join(buffer, given);
  }
  std::vector<std::string> kept;
  for (const std::string& part : components(given)) {
    if (part == ".") continue;
    if (part == "..") {
      // Dots are resolved in the text, so ".." after a symbolic link drops the link's name and
      // does not follow it. At the root ".." has no effect: "/a/../../b" gives "/b".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string normal = "/";
  for (const std::string& part : kept) normal = join(normal, part);
  return normal;
}

std::string absolute_name(std::string_view name) {
  std::string given = posix_name(name);
  if (given.empty() || given[0] != '/') {
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) raise_file_error(errno, ".");
    // getcwd answers in the file system's bytes, while the name is code-page-437 text, so the
    // folder is converted before the two are joined.
    given = join(name_from_disk(buffer), given);
  }
  return absolute_path(given);  // absolute already: only the dots go
}

std::string shown_name(const FileName& name) {
  return name.is_on_disk() ? name_from_disk(name.text()) : name.text();
}

std::string full_path(std::string_view name) {
  // The dots must go before resolve_name, which would keep them in the path.
  return name_from_disk(resolve_name(FileName(absolute_name(name))).path);
}

NameAndExt split_ext(std::string_view name) {
  std::optional<size_t> dot = ext_dot(name);
  if (!dot) return {std::string(name), ""};
  return {std::string(name.substr(0, *dot)), std::string(name.substr(*dot + 1))};
}

std::string set_ext(std::string_view name, std::string_view ext) {
  // One leading dot is removed, so "bak" and ".bak" both turn "a/b.txt" into "a/b.bak".
  if (!ext.empty() && ext[0] == '.') ext.remove_prefix(1);
  std::string out = split_ext(name).name;
  if (!ext.empty()) {
    out += '.';
    out += ext;
  }
  return out;
}

std::vector<std::string> directory_list(std::string_view directories) {
  std::vector<std::string> list;
  size_t start = 0;
  while (start <= directories.size()) {
    size_t semi = directories.find(';', start);
    if (semi == std::string_view::npos) semi = directories.size();
    std::string dir(directories.substr(start, semi - start));
    start = semi + 1;
    if (dir.empty()) continue;
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    list.push_back(std::move(dir));
  }
  return list;
}

// The mask "READ*.*" fails against "README" at first for want of a dot; cut to "READ*", it
// matches.
bool mask_matches(std::string_view mask, std::string_view name) {
  if (mask == "*.*") return true;
  if (wildcard_match(mask, name)) return true;
  // "NAME.*" also finds NAME itself.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return wildcard_match(mask.substr(0, mask.size() - 2), name);
  }
  return false;
}

}  // namespace platform

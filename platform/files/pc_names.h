#ifndef PLATFORM_FILES_PC_NAMES_H_
#define PLATFORM_FILES_PC_NAMES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/files/file_name.h"

// File names as the programs give them, on a POSIX file system. Both "\" and
// "/" separate folders; a leading drive ("C:") is dropped, there being one
// file system. Each component of a name meets the disk in the locale's
// character set (name_charset.h) and by one rule: the exact spelling wins;
// otherwise the one entry of its folder whose name differs only in the
// letter case of ASCII letters; where several do and none exactly, the
// component is ambiguous: reading refuses it, writing creates the exact
// spelling given. Paths the platform works with use "/".
namespace platform {

// A name with "\" turned into "/" and a leading drive letter dropped.
std::string posix_name(std::string_view name);

struct ResolvedName {
  // The path in the file system's bytes: the components that exist in their
  // spelling on disk; from the first one that does not, as given.
  std::string path;
  bool exists = false;
  // A component matched several entries up to letter case, none exactly.
  bool ambiguous = false;
};

// Resolves a name against the disk, component by component, by the rule
// above; "." and ".." stay as they are. A name on disk is taken as it is.
ResolvedName resolve_name(const FileName& name);

// `name` (as a program has it) resolved by the same rule inside `folder`, a
// path on disk (a folder name from the system, such as the current folder):
// the folder is taken byte for byte, a backslash in it is no separator.
ResolvedName resolve_in_folder(const std::string& folder, std::string_view name);

// The on-disk path of an existing file or folder; nothing when it is
// missing or ambiguous.
std::optional<std::string> find_existing(const FileName& name);

// The path to open for reading, or platform_error kAmbiguousFileName
// (naming the path) when the name is ambiguous; a missing file is left for
// the opening to report. name_for_reading raises that error.
Result<std::string> path_for_reading(const FileName& name);
std::string name_for_reading(const FileName& name);

// The path under which to create or replace a file: an existing file that
// the rule finds, else the name as given.
std::string name_for_writing(const FileName& name);

// An on-disk path made absolute: a relative one starts at the current
// folder; "." and ".." are resolved in the text.
std::string absolute_path(std::string_view path);

// A name made absolute in its text, without looking at the disk: a relative
// one starts at the current folder, "\\" becomes "/", a drive is dropped,
// "." and ".." are resolved. Code-page-437 text, like the name.
std::string absolute_name(std::string_view name);

// The name as code-page-437 text for the screen: a name as given, a path on
// disk converted (name_charset.h).
std::string shown_name(const FileName& name);

// The absolute name of a name, as code-page-437 text: relative names start
// at the current folder, "." and ".." are resolved, and every component
// that exists is given in its spelling on disk.
std::string full_path(std::string_view name);

// The extension of a name is what follows the last "." of its last
// component (a "." at the component's start does not count), without the
// dot; split_ext gives the name without it and the extension.
struct NameAndExt {
  std::string name;
  std::string ext;
};
NameAndExt split_ext(std::string_view name);

// The name with its extension replaced by ext (given with or without its
// dot); an empty ext removes the extension.
std::string set_ext(std::string_view name, std::string_view ext);

// The directories of a ";"-separated list, each ending in "/" or "\" as
// given or with a "/" added; empty entries are left out.
std::vector<std::string> directory_list(std::string_view directories);

// Whether a file name (code-page-437 text) matches a directory-search mask:
// "*" stands for any run of characters, "?" for one, letter case is
// ignored, "*.*" matches every name and "NAME.*" also matches NAME without
// an extension.
bool mask_matches(std::string_view mask, std::string_view name);

// Letter case ignored (ASCII letters; other bytes compare exactly).
bool same_name_ignoring_case(std::string_view a, std::string_view b);

}  // namespace platform

#endif  // PLATFORM_FILES_PC_NAMES_H_

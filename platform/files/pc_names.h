#ifndef PLATFORM_FILES_PC_NAMES_H_
#define PLATFORM_FILES_PC_NAMES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File names as the programs give them, on a POSIX file system. Both "\" and
// "/" separate directories; a leading drive ("C:") is dropped, there being
// one file system. Names match as on the PC, without regard to letter case:
// a component that has no exact match on disk is matched to the entry of its
// directory whose name differs only in letter case. Names the platform
// returns use "/".
namespace platform {

// A name with "\" turned into "/" and a leading drive letter dropped.
std::string posix_name(std::string_view name);

struct ResolvedName {
  std::string path;  // every existing component in its spelling on disk
  bool exists = false;
};

// Resolves a name against the disk, component by component: components that
// exist (exactly or up to letter case) take their on-disk spelling; from the
// first one that does not, the rest keep the spelling given. "." and ".."
// stay as they are.
ResolvedName resolve_name(std::string_view name);

// The on-disk path of an existing file or directory, or nothing.
std::optional<std::string> find_existing(std::string_view name);

// The name under which to create or replace a file: an existing file whose
// name differs only in letter case is used; otherwise the name as given.
std::string name_for_writing(std::string_view name);

// The absolute name: relative names start at the current directory, "." and
// ".." are resolved, and every component that exists is given in its on-disk
// spelling.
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

// Whether a file name matches a directory-search mask: "*" stands for any
// run of characters, "?" for one, letter case is ignored, "*.*" matches
// every name and "NAME.*" also matches NAME without an extension.
bool mask_matches(std::string_view mask, std::string_view name);

// Letter case ignored (ASCII letters; other bytes compare exactly).
bool same_name_ignoring_case(std::string_view a, std::string_view b);

}  // namespace platform

#endif  // PLATFORM_FILES_PC_NAMES_H_

#ifndef PLATFORM_FILES_FILE_DIRECTORY_H_
#define PLATFORM_FILES_FILE_DIRECTORY_H_

#include <string>

namespace platform {

// The directory a path names its file in: "." for a bare name, "/" for a
// file at the root.
std::string directory_of(const std::string& path);

// Makes the entries of a directory durable, so that a file renamed into it
// stays after a crash. Does nothing when the directory cannot be opened or
// its file system cannot sync directories: nothing more can be done for
// durability then. Raises platform_error when the sync itself fails.
void sync_directory(const std::string& dir);

// rename(2) that fails with EEXIST instead of replacing an existing new name:
// 0, or -1 with errno set.
int rename_no_replace(const std::string& from, const std::string& to);

}  // namespace platform

#endif  // PLATFORM_FILES_FILE_DIRECTORY_H_

/*
 * Writes new contents to a temporary file and swaps it in by renaming. The constructor settles the
 * target and opens the temporary file, the caller writes, and commit() finishes; without a
 * successful rename the destructor removes the temporary file.
 */
#include "platform/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "platform/files/dos_errors.h"
#include "platform/files/file_directory.h"
#include "platform/files/pc_names.h"

namespace platform {

namespace {

std::string base_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the data goes: the file a symbolic link names, else the name itself.
std::string real_target(const FileName& name) {
  std::string path = name_for_writing(name);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

// The file is made in the target's own folder because rename cannot cross file systems. O_EXCL
// refuses a name already taken, and another random number is then tried, up to 100 times.
int create_temp(const std::string& target, std::string* temp) {
  static std::mt19937_64 random{std::random_device{}()};
  std::string dir = directory_of(target);
  std::string base = base_of(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp = dir + "/." + base + "." + std::to_string(getpid()) + "." +
            std::to_string(random() % 1000000) + ".tmp";
    int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) raise_file_error(errno, target);
  }
  raise_file_error(EEXIST, target);
}

}  // namespace

// create_temp fills temp_ while file_ is being initialized, so temp_ must stay declared before
// file_.
FileReplacement::FileReplacement(const FileName& name)
    : target_(real_target(name)),
      file_(OpenFile::adopt(create_temp(target_, &temp_), target_, true)) {
  struct stat st;
  if (stat(target_.c_str(), &st) == 0) ::fchmod(file_.descriptor(), st.st_mode & 07777);
}

FileReplacement::~FileReplacement() {
  if (committed_) return;
  file_ = OpenFile::adopt(-1, "", false);  // closes the temporary file
  ::unlink(temp_.c_str());
}

// The data must be on disk before the rename, or a crash could leave the target's name on
// incomplete contents.
void FileReplacement::commit() {
  file_.sync();
  file_.close_file();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) raise_file_error(errno, target_);
  committed_ = true;
  sync_directory(directory_of(target_));
}

}  // namespace platform

/*
 * Writes new contents to a temporary file beside the target and puts them in place with one
 * rename. The constructor settles the target, creates the temporary file and gives it its
 * permissions; the caller writes through file() and then calls commit. Until committed_ is set,
 * the destructor takes the temporary file to be its own and removes it.
 */
#include "platform/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "platform/base/scope_exit.h"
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
std::string real_target(const FileName& name, bool follow_link) {
  std::string path = name_for_writing(name);
  struct stat st;
  if (follow_link && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) return resolved;
    // A loop of links names no file to replace.
    if (errno == ELOOP) raise_file_error(ELOOP, path);
  }
  return path;
}

// The longest name the directory takes.
size_t name_limit(const std::string& dir) {
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// Creates the file in the target's own directory, since a rename cannot cross file systems. O_EXCL
// refuses a name that is taken, and another random number is then tried, up to 100 times.
int create_temp(const std::string& target, std::string* temp) {
  static std::mt19937_64 random{std::random_device{}()};
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) raise_file_error(EISDIR, target);
  const std::string dir = directory_of(target);
  const std::string base = base_of(target);
  const size_t limit = name_limit(dir);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tail =
        "." + std::to_string(getpid()) + "." + std::to_string(random() % 1000000) + ".tmp";
    // "." + base + tail, with as much of the base as the limit leaves.
    const size_t room = limit > tail.size() + 1 ? limit - tail.size() - 1 : 0;
    *temp = dir + "/." + base.substr(0, room) + tail;
    int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) raise_file_error(errno, target);
  }
  raise_file_error(EEXIST, target);
}

}  // namespace

// create_temp reads target_ and fills temp_ while file_ is being initialised, so both must stay
// declared before file_ in the class.
FileReplacement::FileReplacement(const FileName& name, const ReplaceOptions& options)
    : target_(real_target(name, options.follow_link)),
      file_(OpenFile::adopt(create_temp(target_, &temp_), target_, true)),
      replace_existing_(options.replace_existing) {
  // The destructor does not run for a constructor that fails.
  ScopeExit remove_temp([this] {
    file_ = OpenFile::adopt(-1, "", false);
    ::unlink(temp_.c_str());
  });
  struct stat st;
  std::optional<mode_t> mode = options.mode;
  if (!mode && lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
  // The mode given to open is narrowed by the umask; fchmod sets these permissions exactly.
  if (mode && ::fchmod(file_.descriptor(), *mode) != 0) raise_file_error(errno, target_);
  if (::fstat(file_.descriptor(), &st) != 0) raise_file_error(errno, target_);
  mode_ = st.st_mode & 07777;
  remove_temp.release();
}

FileReplacement::~FileReplacement() {
  if (committed_) return;
  file_ = OpenFile::adopt(-1, "", false);  // closes the temporary file
  ::unlink(temp_.c_str());
}

void FileReplacement::commit() {
  // The data must be on disk before the rename: otherwise a crash could leave the target's name on
  // a file whose contents never arrived.
  file_.sync();
  file_.close_file();
  const int renamed = replace_existing_ ? ::rename(temp_.c_str(), target_.c_str())
                                        : rename_no_replace(temp_, target_);
  if (renamed != 0) raise_file_error(errno, target_);
  // Set before the directory's sync, which may raise: the temporary name is already gone by then,
  // and the destructor must not unlink it.
  committed_ = true;
  sync_directory(directory_of(target_));
}

}  // namespace platform

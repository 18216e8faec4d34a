#ifndef TESTS_SUPPORT_TEMP_DIR_H_
#define TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A fresh directory under /tmp, removed with everything in it at the end.
// Its path is the real one (no links in it), so it compares equal to what
// a program in it reports as its current directory.
class TempDir {
 public:
  // The directory is named `prefix`-XXXXXX; throws when it cannot be made.
  explicit TempDir(std::string_view prefix = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside; "" gives the directory with a slash after it.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes the bytes as they stand, making the folders on the way.
  void write(const std::string& name, const std::string& bytes) const;
  // The file's bytes; "" when it cannot be read.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names in the directory (or in its folder `sub`), sorted.
  std::vector<std::string> names(const std::string& sub = "") const;

 private:
  std::string path_;
};

// Runs in the directory for its lifetime.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path old_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEMP_DIR_H_

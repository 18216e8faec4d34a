/*
 * Gives tests a scratch folder with simple file access, and a way to switch the current directory
 * for a while. Both undo their work in the destructor.
 */
#include "tests/support/temp_dir.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace test_support {

TempDir::TempDir(std::string_view prefix) {
  std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
  char real[PATH_MAX];
  // mkdtemp writes the chosen name into pattern itself, and realpath then resolves it.
  if (mkdtemp(pattern.data()) == nullptr || realpath(pattern.c_str(), real) == nullptr) {
    throw std::runtime_error("cannot make a folder " + pattern);
  }
  path_ = real;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are written out on
  // return.
  std::ofstream(*this / name, std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(*this / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(*this / name);
}

std::vector<std::string> TempDir::names(const std::string& sub) const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(sub.empty() ? path_ : *this / sub)) {
    out.push_back(e.path().filename().string());
  }
  // Directory order is unspecified; sorting lets tests compare whole lists.
  std::sort(out.begin(), out.end());
  return out;
}

// The current directory belongs to the whole process, other threads included.
InDirectory::InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

InDirectory::~InDirectory() { std::filesystem::current_path(old_); }

}  // namespace test_support

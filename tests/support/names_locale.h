#ifndef TESTS_SUPPORT_NAMES_LOCALE_H_
#define TESTS_SUPPORT_NAMES_LOCALE_H_

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {

// Sets the locale for file names (LC_ALL, which the programs read from the
// environment) for the test's lifetime, and puts the old one back.
class NamesLocale {
 public:
  explicit NamesLocale(const char* name) {
    const char* old = std::getenv("LC_ALL");
    if (old != nullptr) old_ = old;
    setenv("LC_ALL", name, 1);
  }
  ~NamesLocale() {
    if (old_) {
      setenv("LC_ALL", old_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  NamesLocale(const NamesLocale&) = delete;
  NamesLocale& operator=(const NamesLocale&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_NAMES_LOCALE_H_

#ifndef PLATFORM_BASE_RESULT_H_
#define PLATFORM_BASE_RESULT_H_

#include <optional>
#include <utility>

#include "platform/base/error.h"

namespace platform {

// What an operation gives back when its failure is an ordinary answer (a
// file that is not there): the value, or the error that says why there is
// none. A caller to whom the failure is a broken rule takes value(), which
// raises that error.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}               // NOLINT: implicit by design
  Result(platform_error error) : error_(std::move(error)) {}  // NOLINT: implicit by design

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  T* operator->() { return &*value_; }
  // Only when there is no value.
  const platform_error& error() const { return *error_; }

  T& value() & {
    if (!value_) throw *error_;
    return *value_;
  }
  T value() && {
    if (!value_) throw *error_;
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
  std::optional<platform_error> error_;
};

}  // namespace platform

#endif  // PLATFORM_BASE_RESULT_H_

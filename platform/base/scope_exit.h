#ifndef PLATFORM_BASE_SCOPE_EXIT_H_
#define PLATFORM_BASE_SCOPE_EXIT_H_

#include <utility>

namespace platform {

// Runs `action` when the scope ends, however it ends (a return, an
// exception), unless release() was called first: clean-up that must happen
// on every way out, or (released on success) the undoing of a change that
// did not complete. The action must not throw.
//
//   ScopeExit close_input([&] { ::close(in); });
//   ScopeExit undo([&] { restore(); });
//   ...
//   undo.release();  // done: nothing to undo
template <typename Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() {
    if (armed_) action_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  // The action will not run.
  void release() noexcept { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

}  // namespace platform

#endif  // PLATFORM_BASE_SCOPE_EXIT_H_

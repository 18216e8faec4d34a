#ifndef TESTS_PLATFORM_CONSOLE_PTY_FIXTURE_H_
#define TESTS_PLATFORM_CONSOLE_PTY_FIXTURE_H_

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// A pseudo-terminal of 80 x 25 whose far end the test holds: what a console
// writes to the terminal is collected by a reader thread (so a large screen
// never blocks the writer), and the test types by writing to it.
class PtyFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the terminal received so far, and from a mark on.
  std::string output();
  size_t mark();
  std::string output_since(size_t mark);
  // Waits (up to 2 s) until the output since the mark holds the text.
  bool wait_for_output(size_t mark, std::string_view text);
  // Waits until the terminal has received everything written so far (no
  // output for 50 ms).
  void settle();
  void type(std::string_view bytes);
  // Stops collecting output. A test that forks calls it first: a child of a
  // process with other threads running may inherit a lock one of them held
  // (the allocator's, for one) and wait on it for ever.
  void stop_reader();
  // Closes the far end, as a terminal window that goes away.
  void hang_up();

  int terminal_ = -1;  // the program's side
  int far_ = -1;       // the terminal's side

 private:
  std::mutex mutex_;
  std::string output_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace platform

#endif  // TESTS_PLATFORM_CONSOLE_PTY_FIXTURE_H_

/*
 * Opens a pseudo-terminal and collects what is written to it on a reader thread. The thread
 * appends to output_ under mutex_, and the test's side takes copies under the same lock; marks are
 * plain offsets into that growing text. The thread has to be joined before far_ is closed, because
 * it polls that descriptor.
 */
#include "tests/platform/console/pty_fixture.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace platform {

void PtyFixture::SetUp() {
  struct winsize size = {25, 80, 0, 0};
  ASSERT_EQ(openpty(&far_, &terminal_, nullptr, nullptr, &size), 0);
  setenv("TERM", "tmux-256color", 1);
  reader_ = std::thread([this] {
    char buf[4096];
    while (!stop_) {
      pollfd fd = {far_, POLLIN, 0};
      // The 20 ms limit lets the loop look at stop_ again even when no output comes.
      if (poll(&fd, 1, 20) <= 0) continue;
      ssize_t n = read(far_, buf, sizeof buf);
      if (n <= 0) {
        // After a hang-up poll() returns at once every time, so the pause keeps the loop from
        // using a whole processor.
        if (fd.revents & POLLHUP) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buf, static_cast<size_t>(n));
    }
  });
}

void PtyFixture::TearDown() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (terminal_ >= 0) close(terminal_);
  if (far_ >= 0) close(far_);
}

std::string PtyFixture::output() {
  std::lock_guard<std::mutex> lock(mutex_);
  return output_;
}

size_t PtyFixture::mark() { return output().size(); }

std::string PtyFixture::output_since(size_t mark) { return output().substr(mark); }

bool PtyFixture::wait_for_output(size_t mark, std::string_view text) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    if (output_since(mark).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void PtyFixture::settle() {
  size_t last = mark();
  auto quiet_since = std::chrono::steady_clock::now();
  // Any growth restarts the 50 ms: output at 0, 30 and 60 ms means a return no earlier than about
  // 110 ms.
  while (std::chrono::steady_clock::now() - quiet_since < std::chrono::milliseconds(50)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    size_t now = mark();
    if (now != last) {
      last = now;
      quiet_since = std::chrono::steady_clock::now();
    }
  }
}

void PtyFixture::type(std::string_view bytes) {
  ASSERT_EQ(write(far_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void PtyFixture::stop_reader() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
}

void PtyFixture::hang_up() {
  stop_reader();
  close(far_);
  // Marks the descriptor as closed, so that TearDown does not close it a second time.
  far_ = -1;
}

}  // namespace platform

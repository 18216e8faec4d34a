/*
 * Writes converted text straight to a descriptor and remembers which source, line output or a
 * window, wrote last. The text methods call switch_source() before they convert, because the
 * column it checks must still be that of the earlier text.
 */
#include "platform/console/plain_console.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform {

void PlainConsole::sound(int hundredths, int) { delay(hundredths); }

void PlainConsole::delay(int hundredths) {
  if (hundredths > 0) std::this_thread::sleep_for(std::chrono::milliseconds(hundredths * 10L));
}

void PlainConsole::emit(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed pipe or a full disk: the text has nowhere to go
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void PlainConsole::switch_source(int source) {
  if (source == source_) return;
  // If window 1 stops at column 5, text for window 2 first ends that line, while more text for
  // window 1 continues it.
  if (writer_.column() != 0) {
    emit(writer_.newline());
    writer_.at_line_start();
  }
  source_ = source;
}

void PlainConsole::write_line_output(std::string_view text) {
  switch_source(kLineOutput);
  emit(writer_.convert(text));
}

void PlainConsole::window_text(int window_number, std::string_view text) {
  switch_source(window_number);
  emit(writer_.convert(text));
}

void PlainConsole::final_message(std::string_view text) {
  switch_source(kLineOutput);
  emit(writer_.convert(text));
  // Leaves the output at the start of a line for whatever writes next.
  if (writer_.column() != 0) {
    emit(writer_.newline());
    writer_.at_line_start();
  }
}

}  // namespace platform

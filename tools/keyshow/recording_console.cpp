/*
 * Keeps a copy of each byte read until take_bytes hands them over and starts afresh.
 */
#include "tools/keyshow/recording_console.h"

namespace keyshow {

std::vector<int> RecordingConsole::take_bytes() {
  std::vector<int> bytes;
  bytes.swap(bytes_);
  return bytes;
}

uint8_t RecordingConsole::read_byte() {
  uint8_t b = inner_.read_byte();
  bytes_.push_back(b);
  return b;
}

}  // namespace keyshow

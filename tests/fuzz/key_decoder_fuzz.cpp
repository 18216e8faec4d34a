// The terminal key decoder on any bytes, fed whole, in two reads or a byte
// at a time: it never crashes, holds nothing once the escape delay has
// passed, and gives a well-formed BIOS stream (every 0 is followed by its
// scan code) and mouse reports of the driver's buttons on the screen's cells.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key_decoder.h"

namespace {

struct Output {
  std::string bytes;
  std::vector<platform::MouseReport> mouse;
};

Output drain(platform::KeyDecoder& decoder) {
  Output out;
  while (decoder.byte_ready()) out.bytes += static_cast<char>(decoder.pop_byte());
  while (decoder.mouse_ready()) out.mouse.push_back(decoder.pop_mouse());
  return out;
}

Output decode(std::string_view input, uint8_t backspace, size_t split) {
  platform::KeyDecoder decoder(backspace);
  decoder.feed(input.substr(0, split));
  decoder.feed(input.substr(split));
  decoder.expire();
  if (decoder.waiting()) std::abort();
  return drain(decoder);
}

Output decode_byte_by_byte(std::string_view input, uint8_t backspace) {
  platform::KeyDecoder decoder(backspace);
  for (char c : input) decoder.feed(std::string_view(&c, 1));
  decoder.expire();
  if (decoder.waiting()) std::abort();
  return drain(decoder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the Backspace byte and where the input is split.
  const uint8_t backspace = (data[0] & 1) != 0 ? 8 : 0x7f;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = input.empty() ? 0 : (data[0] >> 1) % (input.size() + 1);

  for (const Output& out : {decode(input, backspace, input.size()), decode(input, backspace, split),
                            decode_byte_by_byte(input, backspace)}) {
    for (size_t i = 0; i < out.bytes.size(); ++i) {
      if (out.bytes[i] == 0 && ++i == out.bytes.size()) std::abort();  // no scan code
    }
    for (const platform::MouseReport& m : out.mouse) {
      if (m.buttons < 0 || m.buttons > 7 || m.col < 0 || m.row < 0) std::abort();
    }
  }
  return 0;
}

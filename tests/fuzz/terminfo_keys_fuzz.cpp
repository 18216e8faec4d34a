// The key strings of any terminfo entry given to the key decoder as the
// console gives them (each key capability in turn, where the decoder does
// not already read its string), then any bytes fed to it: nothing crashes,
// nothing is held once the escape delay has passed, and the BIOS stream
// stays well formed. A string the decoder took (it reads it alone now),
// sent alone, gives its own key unless it begins another string it took.
//
// The input is the key strings, one for each capability of terminfo_keys()
// in order, each ended by a 0 byte; what follows the last is fed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/key_decoder.h"
#include "platform/input/terminfo_keys.h"

namespace {

std::string decode(platform::KeyDecoder decoder, std::string_view bytes) {
  decoder.feed(bytes);
  decoder.expire();
  if (decoder.waiting()) std::abort();
  std::string out;
  while (decoder.byte_ready()) out += static_cast<char>(decoder.pop_byte());
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == 0 && ++i == out.size()) std::abort();  // no scan code
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  platform::KeyDecoder decoder;
  std::vector<std::pair<std::string, platform::BiosKey>> taken;
  for (const platform::TerminfoKey& key : platform::terminfo_keys()) {
    const size_t end = input.find('\0');
    if (end == std::string_view::npos) break;
    const std::string sequence(input.substr(0, end));
    input.remove_prefix(end + 1);
    if (sequence.empty() || decoder.knows(sequence)) continue;
    decoder.add_sequence(sequence, key.key);
    if (decoder.knows(sequence)) taken.emplace_back(sequence, key.key);
  }

  for (size_t i = 0; i < taken.size(); ++i) {
    const std::string& sequence = taken[i].first;
    bool begins_another = false;
    bool replaced = false;
    for (size_t j = 0; j < taken.size(); ++j) {
      if (j == i) continue;
      if (taken[j].first.size() > sequence.size() && taken[j].first.starts_with(sequence)) {
        begins_another = true;
      }
      if (j > i && taken[j].first == sequence) replaced = true;
    }
    if (begins_another || replaced) continue;
    if (decode(decoder, sequence) != taken[i].second.bytes()) std::abort();
  }
  decode(decoder, input);
  return 0;
}

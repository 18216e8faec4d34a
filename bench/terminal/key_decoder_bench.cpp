// The key decoder's cost per byte, for typing and for escape sequences.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/input/key_decoder.h"

namespace {

void decode(benchmark::State& state, const std::string& input) {
  // The decoder is made once, outside the timed loop, so its construction is not in the figure and
  // whatever one feed leaves behind carries over to the next.
  platform::KeyDecoder decoder;
  for (auto _ : state) {
    decoder.feed(input);
    while (decoder.byte_ready()) benchmark::DoNotOptimize(decoder.pop_byte());
    while (decoder.mouse_ready()) benchmark::DoNotOptimize(decoder.pop_mouse());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_DecodeTyping(benchmark::State& state) {
  std::string text;
  while (text.size() < 4096) text += "The quick brown fox \xc3\xa4\xc3\xb6\xc3\xbc\r";
  decode(state, text);
}
BENCHMARK(BM_DecodeTyping);

void BM_DecodeKeysAndMouse(benchmark::State& state) {
  // One copy of the sequences takes 33 bytes, so the text ends at 125 whole copies, 4125 bytes,
  // with no sequence split.
  std::string text;
  while (text.size() < 4096) text += "\x1b[A\x1b[1;5D\x1b[21;2~\x1bOP\x1b[<35;40;12M\x1bx";
  decode(state, text);
}
BENCHMARK(BM_DecodeKeysAndMouse);

}  // namespace

BENCHMARK_MAIN();

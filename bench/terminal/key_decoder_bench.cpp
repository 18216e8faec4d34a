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

// rxvt's and PuTTY's Alt keys (Esc before the key's sequence) and '$' keys.
void BM_DecodeEscPrefixedKeys(benchmark::State& state) {
  std::string text;
  while (text.size() < 4096) text += "\x1b\x1b[11~\x1b\x1b[A\x1b[23$\x1b[a\x1bOd\x1b\x1b";
  decode(state, text);
}
BENCHMARK(BM_DecodeEscPrefixedKeys);

// A 64 KB paste of lines with UTF-8, read as the terminal sends it, in reads
// of 512 bytes.
void BM_DecodePaste(benchmark::State& state) {
  std::string text = "\x1b[200~";
  while (text.size() < 65536)
    text +=
        "Stra\xc3\x9f"
        "e 12\tK\xc3\xb6ln\r";
  text += "\x1b[201~";
  platform::KeyDecoder decoder;
  for (auto _ : state) {
    for (size_t at = 0; at < text.size(); at += 512) decoder.feed(text.substr(at, 512));
    while (decoder.byte_ready()) benchmark::DoNotOptimize(decoder.pop_byte());
    benchmark::DoNotOptimize(decoder.pop_paste());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodePaste);

}  // namespace

BENCHMARK_MAIN();

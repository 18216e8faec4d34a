// The text editor on a 10 MB layout file: opening it at a late offset,
// paging, typing, splitting a line near the top, each with its redraw.

#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "platform/console/console.h"
#include "platform/interactive/edit_text.h"
#include "platform/interactive/key_press.h"
#include "platform/interactive/text_editor.h"
#include "platform/platform.h"

namespace platform {
namespace {

// A console that shows nothing and reads a queue of bytes.
class QuietConsole : public Console {
 public:
  std::deque<uint8_t> input;
  void present(const Screen&) override {}
  bool byte_waiting() override { return !input.empty(); }
  uint8_t read_byte() override {
    uint8_t b = input.front();
    input.pop_front();
    return b;
  }
  bool mouse_reset() override { return false; }
  MouseState mouse_read() override { return {}; }
  void mouse_move(int, int) override {}
  void sound(int, int) override {}
  void delay(int) override {}
  void write_line_output(std::string_view) override {}
  void final_message(std::string_view) override {}
};

const std::string& big_text() {
  static const std::string text = [] {
    std::string t;
    t.reserve(10'500'000);
    for (int i = 0; t.size() < 10'000'000; ++i) {
      t += "txtfield(" + std::to_string(i % 1000) + ",4,24,\"Label of the address book\")\n";
    }
    return t;
  }();
  return text;
}

size_t late_offset() { return big_text().size() * 9 / 10; }

// The whole call: open the editor at a late offset, show it, leave with Esc.
void BM_EditTextOpenAtLateOffset(benchmark::State& state) {
  QuietConsole console;
  Platform p(console);
  std::string edited;
  int result = 0;
  for (auto _ : state) {
    console.input.push_back(kCharEsc);
    edit_text(p, big_text(), &edited, "screen definition", "BIG.SCR", "Syntax error in line",
              late_offset(), "", &result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * big_text().size()));
}
BENCHMARK(BM_EditTextOpenAtLateOffset)->Unit(benchmark::kMillisecond);

struct OpenEditor {
  QuietConsole console;
  Platform p{console};
  TextEditor editor{p, big_text(), false, {1, 0, 22, 80}};
  OpenEditor() {
    p.open_window({.number = 91, .screen_attr = 0x17, .height = 24, .width = 80});
    editor.move_to_offset(late_offset());
    editor.draw();
  }
};

void BM_PageDownWithRedraw(benchmark::State& state) {
  OpenEditor e;
  const KeyPress pgdn{true, kScanPgDn};
  for (auto _ : state) {
    if (e.editor.cursor().line + 1 == e.editor.lines().line_count()) {
      state.PauseTiming();
      e.editor.move_to_offset(late_offset());
      state.ResumeTiming();
    }
    e.editor.handle_key(pgdn);
    e.editor.draw();
  }
}
BENCHMARK(BM_PageDownWithRedraw)->Unit(benchmark::kMicrosecond);

void BM_TypeCharacterWithRedraw(benchmark::State& state) {
  OpenEditor e;
  const KeyPress x{false, 'x'};
  for (auto _ : state) {
    e.editor.handle_key(x);
    e.editor.draw();
  }
}
BENCHMARK(BM_TypeCharacterWithRedraw)->Unit(benchmark::kMicrosecond);

// The costliest single edit of a list of lines: a new line near the top
// moves every later line's entry; Backspace joins it again.
void BM_SplitAndJoinLineNearTheTop(benchmark::State& state) {
  OpenEditor e;
  e.editor.move_to_offset(100);
  const KeyPress enter{false, kCharEnter}, backspace{false, kCharBackspace};
  for (auto _ : state) {
    e.editor.handle_key(enter);
    e.editor.draw();
    e.editor.handle_key(backspace);
    e.editor.draw();
  }
}
BENCHMARK(BM_SplitAndJoinLineNearTheTop)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();

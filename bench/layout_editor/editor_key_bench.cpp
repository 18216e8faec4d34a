// The layout editor's work for one key on a layout of 100,000 records: the
// key's handling and the repaint of the whole view that follows it, through
// the scripted console. Each iteration is one editor run of kKeys keys; the
// per_key counter is the time of one key. The undo benchmarks time Ctrl+Z
// alone, from the wait for it to the wait for the next key (median, in
// microseconds), and count the memory of undo steps.

#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "formdraw/editor/layout_editor.h"
#include "formdraw/editor/layout_history.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"

namespace formdraw {
namespace {

constexpr int kRows = 5000;
constexpr int kTextsPerRow = 16;
constexpr int kFieldsPerRow = 4;
constexpr int kKeys = 2000;

// 5,000 rows of 16 texts and 4 fields each: the view shows 21 of them, with
// 420 records.
const LayoutModel& big_layout() {
  static const LayoutModel* model = [] {
    auto* m = new LayoutModel;
    for (int r = 0; r < kRows; ++r) {
      for (int i = 0; i < kTextsPerRow; ++i) m->txtfield.append({r, i * 5, 3, "abc"});
      for (int i = 0; i < kFieldsPerRow; ++i) {
        m->field.append({"F" + std::to_string(i), FieldType::str, r, i * 20 + 1, 2});
      }
    }
    return m;
  }();
  return *model;
}

struct Key {
  uint8_t byte;
  int scan;  // -1: a plain character
};
constexpr Key kRight{0, 77};
constexpr Key kLeft{0, 75};
constexpr Key kDown{0, 80};
constexpr Key kF10{0, 68};
constexpr Key kUp{0, 72};
constexpr Key kF5{0, 63};
constexpr Key kEsc{27, -1};
constexpr Key kEnter{13, -1};
constexpr Key kCtrlZ{26, -1};

void queue(platform::ScriptedConsole& c, Key key) {
  if (key.scan < 0) {
    c.type_byte(key.byte);
  } else {
    c.key(static_cast<uint8_t>(key.scan));
  }
}

// The scripted console, asking the system whether input waits as the
// terminal console does (a poll of an idle descriptor), so that the cost of
// the editor's many questions is counted.
class PollingConsole : public platform::ScriptedConsole {
 public:
  PollingConsole() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~PollingConsole() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  bool byte_waiting() override {
    pollfd pfd{fds_[0], POLLIN, 0};
    benchmark::DoNotOptimize(poll(&pfd, 1, 0));
    return ScriptedConsole::byte_waiting();
  }

 private:
  int fds_[2];
};

// Runs the editor over kKeys keys made by key_at(i) once per iteration.
template <typename ConsoleType = platform::ScriptedConsole>
void run_keys(benchmark::State& state, bool overwrite, const std::function<Key(int)>& key_at) {
  LayoutModel model = big_layout();
  if (overwrite) model.insmode.remove_all();
  for (auto _ : state) {
    ConsoleType console;
    platform::Platform p(console);
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    int next = 0;
    console.set_idle_handler([&](platform::ScriptedConsole& c) {
      if (next > kKeys) return;
      queue(c, next < kKeys ? key_at(next) : kF10);
      ++next;
    });
    layout_editor(p, model);
  }
  state.counters["per_key"] = benchmark::Counter(
      kKeys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Right and Left in turn: the cursor moves inside the view.
void BM_CursorMove(benchmark::State& state) {
  run_keys(state, false, [](int i) { return i % 2 == 0 ? kRight : kLeft; });
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMillisecond);

// A typed character and Left in turn, in overwrite mode over a text.
void BM_TypeCharacter(benchmark::State& state) {
  run_keys(state, true, [](int i) { return i % 2 == 0 ? Key{'x', -1} : kLeft; });
}
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMillisecond);

// Down from the first row: after the first 20, every key scrolls the view by
// one row.
void BM_ScrollStep(benchmark::State& state) {
  run_keys(state, false, [](int) { return kDown; });
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

// The three again, with the system asked whether a key waits.
void BM_CursorMovePolling(benchmark::State& state) {
  run_keys<PollingConsole>(state, false, [](int i) { return i % 2 == 0 ? kRight : kLeft; });
}
BENCHMARK(BM_CursorMovePolling)->Unit(benchmark::kMillisecond);

void BM_TypeCharacterPolling(benchmark::State& state) {
  run_keys<PollingConsole>(state, true, [](int i) { return i % 2 == 0 ? Key{'x', -1} : kLeft; });
}
BENCHMARK(BM_TypeCharacterPolling)->Unit(benchmark::kMillisecond);

void BM_ScrollStepPolling(benchmark::State& state) {
  run_keys<PollingConsole>(state, false, [](int) { return kDown; });
}
BENCHMARK(BM_ScrollStepPolling)->Unit(benchmark::kMillisecond);

// Runs the editor over `keys` keys made by key_at(i) once per iteration and
// reports, as "undo_us", the median time of the keys `timed` picks: from the
// editor's wait for the key to its wait for the next one.
void run_timed_keys(benchmark::State& state, int keys, const std::function<Key(int)>& key_at,
                    const std::function<bool(int)>& timed) {
  using Clock = std::chrono::steady_clock;
  LayoutModel model = big_layout();
  model.insmode.remove_all();
  std::vector<double> times;
  for (auto _ : state) {
    platform::ScriptedConsole console;
    platform::Platform p(console);
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    int next = 0;
    Clock::time_point asked;
    console.set_idle_handler([&](platform::ScriptedConsole& c) {
      const Clock::time_point now = Clock::now();
      if (next > 0 && timed(next - 1)) {
        times.push_back(std::chrono::duration<double, std::micro>(now - asked).count());
      }
      if (next > keys) return;
      queue(c, next < keys ? key_at(next) : kF10);
      ++next;
      asked = Clock::now();
    });
    layout_editor(p, model);
  }
  std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
  state.counters["undo_us"] = times[times.size() / 2];
}

// A character typed over a text (overwrite mode), then Ctrl+Z: the text is
// put back where it was in table order, and its cells repainted.
void BM_UndoTypedCharacter(benchmark::State& state) {
  run_timed_keys(
      state, kKeys,
      [](int i) {
        return i % 2 == 0 ? Key{'x', -1} : kCtrlZ;
      },
      [](int i) { return i % 2 == 1; });
}
BENCHMARK(BM_UndoTypedCharacter)->Unit(benchmark::kMillisecond);

// A box walked round a rectangle over the texts, then Ctrl+Z takes the whole
// walk back.
void BM_UndoBoxWalk(benchmark::State& state) {
  const Key walk[] = {kF5,   kRight, kRight, kDown,  kDown, kLeft,
                      kLeft, kUp,    kUp,    kRight, kEsc,  kCtrlZ};
  constexpr int kWalkKeys = sizeof walk / sizeof walk[0];
  run_timed_keys(
      state, kKeys / kWalkKeys * kWalkKeys, [&walk](int i) { return walk[i % kWalkKeys]; },
      [](int i) { return i % kWalkKeys == kWalkKeys - 1; });
}
BENCHMARK(BM_UndoBoxWalk)->Unit(benchmark::kMillisecond);

// The undo steps of 10,000 typed characters, on a new layout and on the
// large one: lines of 60 characters, Enter after each, or all of them into
// one text piece; "bytes_per_step" is the history's memory over its steps.
void undo_memory(benchmark::State& state, LayoutModel model, int line) {
  constexpr int kTyped = 10000;
  const int keys = line > 0 ? kTyped + kTyped / line : kTyped;
  EditorMemory memory;
  const LayoutHistory& history = memory.history;
  for (auto _ : state) {
    platform::ScriptedConsole console;
    platform::Platform p(console);
    p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
    int next = 0;
    console.set_idle_handler([&](platform::ScriptedConsole& c) {
      if (next > keys) return;
      const bool end_of_line = line > 0 && next % (line + 1) == line;
      queue(c, next == keys  ? kF10
               : end_of_line ? kEnter
                             : Key{static_cast<uint8_t>('a' + next % 26), -1});
      ++next;
    });
    layout_editor(p, model, {}, &memory);
  }
  state.counters["steps"] = static_cast<double>(history.steps());
  state.counters["bytes_per_step"] =
      static_cast<double>(history.bytes()) / static_cast<double>(history.steps());
}

constexpr int kLine = 60;

void BM_UndoMemoryNewLayout(benchmark::State& state) { undo_memory(state, LayoutModel(), kLine); }
BENCHMARK(BM_UndoMemoryNewLayout)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UndoMemoryLargeLayout(benchmark::State& state) { undo_memory(state, big_layout(), kLine); }
BENCHMARK(BM_UndoMemoryLargeLayout)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every character into the one piece that grows on row 0 of a new layout.
void BM_UndoMemoryOnePiece(benchmark::State& state) { undo_memory(state, LayoutModel(), 0); }
BENCHMARK(BM_UndoMemoryOnePiece)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace formdraw

BENCHMARK_MAIN();

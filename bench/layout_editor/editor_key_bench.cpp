// The layout editor's work for one key on a layout of 100,000 records: the
// key's handling and the repaint of the whole view that follows it, through
// the scripted console. Each iteration is one editor run of kKeys keys; the
// per_key counter is the time of one key.

#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "formdraw/editor/layout_editor.h"
#include "formdraw/model/layout_model.h"
#include "platform/console/scripted_console.h"
#include "platform/platform.h"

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
    p.open_window(11, 0x07, 0, "", 0, 0, 25, 80);
    int next = 0;
    console.set_idle_handler([&](platform::ScriptedConsole& c) {
      if (next > kKeys) return;
      queue(c, next < kKeys ? key_at(next) : kF10);
      ++next;
    });
    benchmark::DoNotOptimize(layout_editor(p, model));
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

}  // namespace
}  // namespace formdraw

BENCHMARK_MAIN();

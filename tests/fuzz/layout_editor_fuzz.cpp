// The layout editor's keys on any layout: the input up to its first Ctrl+Z
// byte is a layout file, loaded as "Load screen layout" loads it (problem
// lines skipped); the rest is the keys, in the BIOS stream (0 and a scan
// code for an extended key), dialogs included, and once they run out Esc
// until the editor ends. Nothing crashes or leaks; taking back every step
// gives back the loaded layout record for record (with its window fitted
// onto the screen, the one step undo leaves), and making as many again gives
// the edited one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formdraw/editor/layout_editor.h"
#include "formdraw/editor/layout_history.h"
#include "formdraw/model/designed_window.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/fuzz/fuzz_layout.h"

namespace {

constexpr int kEscapesAtTheEnd = 16;

// Every record of every table but the view origin and the cursor, which are
// no part of a step.
std::vector<platform::Record> content(const formdraw::LayoutModel& model) {
  std::vector<platform::Record> out;
  model.for_each_record([&out](const platform::Record& r) {
    if (r.table != "windowstart" && r.table != "mycursord") out.push_back(r);
  });
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\x1A');
  if (end == std::string::npos) return 0;
  formdraw::LayoutModel model;
  fuzz::load(model, input.substr(0, end));
  formdraw::LayoutModel fitted = model;
  formdraw::fit_designed_window(fitted);
  const std::vector<platform::Record> loaded = content(fitted);

  platform::ScriptedConsole console;
  platform::Platform p(console);
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  console.type(std::string_view(input).substr(end + 1));
  int escapes = 0;
  console.set_idle_handler([&escapes](platform::ScriptedConsole& c) {
    if (escapes++ < kEscapesAtTheEnd) c.type_byte(27);
  });
  formdraw::EditorMemory memory;
  formdraw::LayoutHistory& history = memory.history;
  try {
    formdraw::layout_editor(p, model, {}, &memory);
  } catch (const platform::ScriptExhausted&) {
    // Still in a dialog after all the Esc presses; the steps so far count.
  }
  const std::vector<platform::Record> edited = content(model);

  size_t steps = 0;
  while (history.undo(model) != nullptr) ++steps;
  if (content(model) != loaded) std::abort();
  for (size_t i = 0; i < steps; ++i) {
    if (history.redo(model) == nullptr) std::abort();
  }
  if (content(model) != edited) std::abort();
  return 0;
}

#ifndef TESTS_FORMDRAW_EDITOR_EDITOR_SESSION_H_
#define TESTS_FORMDRAW_EDITOR_EDITOR_SESSION_H_

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formdraw/editor/layout_editor.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"

namespace formdraw {

// Readable failures for the records of the layout tables.
inline void PrintTo(const TxtField& t, std::ostream* os) {
  *os << "txtfield(" << t.row << "," << t.col << "," << t.length << ",\"" << t.text << "\")";
}
inline void PrintTo(const Field& f, std::ostream* os) {
  *os << "field(\"" << f.name << "\"," << static_cast<int>(f.type) << "," << f.row << "," << f.col
      << "," << f.length << ")";
}
inline void PrintTo(const RowCol& p, std::ostream* os) {
  *os << "(" << p.row << "," << p.col << ")";
}

}  // namespace formdraw

// A layout editor run through the scripted console, for the tests of the
// editor, box drawing and field definition.
namespace formdraw::testing {

using test_support::KeyScript;
using test_support::repeat;

// The presses that take the cursor from the form's origin to (row, col)
// while the view needs no scrolling.
inline std::string to(int row, int col) { return repeat("{Down}", row) + repeat("{Right}", col); }

// A screen of the program under its main window, with the model it edits.
class EditorSession {
 public:
  EditorSession() { p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80}); }

  // Runs the editor over the presses and then F10 (with `memory`, when
  // set). The screen just before F10 is last_screen().
  void run(const std::string& presses, const EditorHooks& hooks = {}) {
    KeyScript script(console, presses + "{F10}");
    layout_editor(p, model, hooks, memory);
    shown = script.shown();
    used = script.used();
  }

  // As run(), calling at_each_wait with the screen shown each time the editor
  // waits for a key, while the model is as that screen should show it.
  void run_checking(const std::string& presses,
                    const std::function<void(const platform::Screen&)>& at_each_wait) {
    const std::vector<test_support::Press> keys = test_support::parse_keys(presses + "{F10}");
    size_t next = 0;
    console.set_idle_handler([&](platform::ScriptedConsole& c) {
      if (next >= keys.size()) return;
      at_each_wait(c.screen());
      const test_support::Press& press = keys[next++];
      if (press.paste) {
        c.paste(press.text);
      } else if (press.scan < 0) {
        c.type_byte(press.byte);
      } else {
        c.key(static_cast<uint8_t>(press.scan));
      }
    });
    layout_editor(p, model);
    console.set_idle_handler(nullptr);
  }

  const platform::Screen& last_screen() const { return shown.back(); }

  std::vector<TxtField> texts() const { return model.txtfield.records(); }
  std::vector<Field> fields() const { return model.field.records(); }
  RowCol cursor() const { return *model.mycursord.first(); }
  RowCol origin() const { return *model.windowstart.first(); }
  // The tones sounded so far (a beep is one).
  size_t beeps() const {
    size_t n = 0;
    for (const auto& e : console.events()) n += e.kind == platform::ScriptedConsole::Event::kSound;
    return n;
  }

  platform::ScriptedConsole console;
  platform::Platform p{console};
  LayoutModel model;
  EditorMemory* memory = nullptr;
  std::vector<platform::Screen> shown;
  size_t used = 0;
};

// The screen cell that shows form cell (row, col) of the model's view.
inline platform::Cell view_cell(const platform::Screen& s, const LayoutModel& m, int row, int col) {
  const RowCol pos = m.windowpos.empty() ? RowCol{1, 0} : *m.windowpos.first();
  const RowCol o = *m.windowstart.first();
  return s.at(pos.row + 1 + row - o.row, pos.col + 1 + col - o.col);
}

// The editing window shows exactly the model: every text's characters in
// 0x42, the cells of every field in 0x70, blanks elsewhere.
inline void expect_view_shows_model(const platform::Screen& s, const LayoutModel& m) {
  const RowCol o = *m.windowstart.first();
  const WindowSize size = *m.windowsize.first();
  for (int r = o.row; r <= o.row + size.rows; ++r) {
    for (int c = o.col; c <= o.col + size.cols; ++c) {
      uint8_t want_ch = ' ';
      uint8_t want_attr = 0x42;
      m.txtfield.for_each([&](const TxtField& t) {
        if (t.row == r && t.col <= c && c < t.col + t.length) want_ch = t.text[c - t.col];
      });
      m.field.for_each([&](const Field& f) {
        if (f.row == r && f.col <= c && c < f.col + f.length) want_attr = 0x70;
      });
      const platform::Cell got = view_cell(s, m, r, c);
      ASSERT_EQ(got.ch, want_ch) << "form cell " << r << "," << c;
      ASSERT_EQ(got.attr, want_attr) << "form cell " << r << "," << c;
    }
  }
}

}  // namespace formdraw::testing

#endif  // TESTS_FORMDRAW_EDITOR_EDITOR_SESSION_H_

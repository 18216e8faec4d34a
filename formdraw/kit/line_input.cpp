/*
 * Edits one line of text in a window of its own. edit_line draws the field, reads a key and hands
 * it to apply_key, which works out the new text and scroll position and stores them in the
 * caller's LineInputTables, until an ending key comes. The cursor column is not stored there: it
 * is asked of the platform before each key, and together with the scroll position it gives the
 * index in the text. input_line and input_line_keep wrap edit_line and differ in what becomes of
 * the window after an accepted answer.
 */
#include "formdraw/kit/line_input.h"

#include <algorithm>

#include "formdraw/kit/read_key.h"
#include "formdraw/kit/window_geometry.h"
#include "formdraw/kit/window_numbers.h"
#include "platform/interactive/key_press.h"

namespace formdraw {

namespace {

constexpr int kRestoreKey = 8;  // F8: the initial text again
constexpr int kAcceptKey = 10;  // F10: accepts like Enter

// One running input: where its field lies in the window, and what it offered.
struct InputField {
  int prompt_length;  // the field's first column
  int width;          // the window's inner width: the field ends at width - 1
  // A view only: the caller's text must live as long as the input runs, because F8 copies from it
  // again.
  std::string_view initial;
};

// These keys still pass through apply_key, which changes nothing for them.
bool ends_input(const Key& key) {
  return key.is(KeyKind::cr) || key.is(KeyKind::esc) || key == Key::fkey(kAcceptKey);
}

void set_state(LineInputTables& tables, std::string text, int first) {
  tables.lineinpstate = LineInpState{std::move(text), first};
}

// Shows the text from its first visible character on, blank-padded; a text
// scrolled beyond its end shows as an empty field.
void draw_field(platform::Platform& p, const LineInputTables& tables, const InputField& field) {
  const LineInpState& state = *tables.lineinpstate;
  std::string_view shown;
  // The cursor may move right without regard to the text's end, so first can exceed the text's
  // size, where substr would throw.
  if (state.first < static_cast<int>(state.text.size())) {
    shown = std::string_view(state.text).substr(state.first);
  }
  p.write_field(0, field.prompt_length, field.width - field.prompt_length, shown);
}

// Applies one key; c is the window column the cursor had before the key was read.
void apply_key(platform::Platform& p, LineInputTables& tables, const InputField& field, int c,
               const Key& key) {
  const int start = field.prompt_length;
  // A copy, because set_state replaces the record while the old text is still needed.
  LineInpState state = *tables.lineinpstate;
  // The text index under the cursor: with a 10-column prompt, first 3 and the cursor in column 12,
  // i is 5. It may lie beyond the text's end.
  const int i = state.first + c - start;
  const int length = static_cast<int>(state.text.size());
  switch (key.kind) {
    case KeyKind::char_:
      // Still false only when the input's first key is a character or a paste; edit_line sets it
      // beforehand for other keys.
      if (!tables.lineinpflag) {
        // The first key is a character: it replaces the offered text.
        set_state(tables, std::string(1, static_cast<char>(key.ch())), 0);
        tables.lineinpflag = true;
        move_cursor_to(p, tables, start, field.width, start + 1);
      } else {
        // The text is stored before the cursor moves, since move_cursor_to scrolls the stored
        // record; the other way round, the old first would undo the scroll.
        set_state(tables, *edit_string(key, i, state.text, tables.lineinpinsmode), state.first);
        move_cursor_to(p, tables, start, field.width, c + 1);
      }
      break;
    case KeyKind::paste: {
      // Inserted at the cursor, in either mode; as the first key it replaces
      // the offered text, as a typed character does.
      const std::string line = platform::pasted_line(p.pasted_text());
      int at = i;
      int col = c;
      if (!tables.lineinpflag) {
        state = LineInpState{};
        at = 0;
        col = start;
        tables.lineinpflag = true;
      }
      std::string text = std::move(state.text);
      // A cursor beyond the end leaves a gap to fill with blanks: "ab" with the cursor at index 4
      // becomes "ab" and two blanks before the line goes in.
      if (static_cast<int>(text.size()) < at) text.resize(static_cast<size_t>(at), ' ');
      text.insert(static_cast<size_t>(at), line);
      set_state(tables, std::move(text), state.first);
      move_cursor_to(p, tables, start, field.width, col + static_cast<int>(line.size()));
      break;
    }
    case KeyKind::del:
      set_state(tables, *edit_string(key, i, state.text, tables.lineinpinsmode), state.first);
      break;
    case KeyKind::bdel:
      // At the field's first column nothing happens, even when the text is
      // scrolled: the character before is not in view.
      if (c > start) {
        // Backspace is Del one index to the left. Beyond the text's end nothing is erased, but the
        // cursor still steps back.
        set_state(tables, *edit_string(Key::plain(KeyKind::del), i - 1, state.text, false),
                  state.first);
        move_cursor_to(p, tables, start, field.width, c - 1);
      }
      break;
    case KeyKind::ctrlbdel:
      set_state(tables, "", 0);
      p.set_cursor(0, start);
      break;
    case KeyKind::ins:
      tables.lineinpinsmode = !tables.lineinpinsmode;
      break;
    case KeyKind::home:
      set_state(tables, state.text, 0);
      p.set_cursor(0, start);
      break;
    case KeyKind::end:
      // With a 10-column prompt and width 40, 29 characters still fit, the cursor landing in
      // column 39. With 35, first becomes 6 and column 39 stands for index 35, just behind the
      // last character.
      if (start + length < field.width) {
        set_state(tables, state.text, 0);
        p.set_cursor(0, start + length);
      } else {
        set_state(tables, state.text, start + length + 1 - field.width);
        p.set_cursor(0, field.width - 1);
      }
      break;
    case KeyKind::right:
      move_cursor_to(p, tables, start, field.width, c + 1);
      break;
    case KeyKind::ctrlright:
      move_cursor_to(p, tables, start, field.width, c + 5);
      break;
    case KeyKind::left:
      move_cursor_to(p, tables, start, field.width, c - 1);
      break;
    case KeyKind::ctrlleft:
      move_cursor_to(p, tables, start, field.width, c - 5);
      break;
    case KeyKind::fkey:
      if (key.fkey_number() == kRestoreKey && !field.initial.empty()) {
        set_state(tables, std::string(field.initial), 0);
        p.set_cursor(0, start);
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Works on a copy and leaves cursor and scrolling to the caller.
std::optional<std::string> edit_string(const Key& key, int i, std::string_view text, bool insert) {
  if (i < 0) return std::nullopt;
  const size_t at = static_cast<size_t>(i);
  std::string result(text);
  if (key.is_char()) {
    if (result.size() < at) result.resize(at, ' ');
    const char c = static_cast<char>(key.ch());
    if (insert) {
      result.insert(result.begin() + i, c);
    } else if (at < result.size()) {
      result[at] = c;
    } else {
      // After the padding the size is at least i, so this is the case of i exactly at the end.
      result.push_back(c);
    }
    return result;
  }
  if (key.is(KeyKind::del)) {
    if (at < result.size()) result.erase(at, 1);
    return result;
  }
  return std::nullopt;
}

void move_cursor_to(platform::Platform& p, LineInputTables& tables, int prompt_length, int width,
                    int n) {
  LineInpState& state = *tables.lineinpstate;
  if (n >= width) {
    // Scrolls by just the columns that n overshoots: width 40 and n 42 add 3 to first, and column
    // 39 then shows the index column 42 would have had.
    state.first += n - width + 1;
    p.set_cursor(0, width - 1);
  } else if (n < prompt_length) {
    // With first 3, a 10-column prompt and n 7, first becomes 0; a longer move stops there too.
    state.first = std::max(0, state.first + n - prompt_length);
    p.set_cursor(0, prompt_length);
  } else {
    p.set_cursor(0, n);
  }
}

LineEdit edit_line(platform::Platform& p, LineInputTables& tables, int row, int col, int width,
                   int screen_attr, int frame_attr, std::string_view prompt,
                   std::string_view initial) {
  // Only the first-key mark is reset; the insert mode carries over from the input before.
  tables.lineinpflag = false;
  const FramedSize size = framed_size(frame_attr, 1, width);
  const platform::Position at = place_window(p, row, col, size.height, size.width);
  platform::ScopedWindow window(p, {.number = kMenuWindow,
                                    .screen_attr = screen_attr,
                                    .frame_attr = frame_attr,
                                    .row = at.row,
                                    .col = at.col,
                                    .height = size.height,
                                    .width = size.width});
  // A prompt as wide as the window would leave no field: keep one column.
  prompt = prompt.substr(0, static_cast<size_t>(std::max(0, width - 1)));
  p.write_text(prompt);
  const InputField field{static_cast<int>(prompt.size()), width, initial};
  // Must come before the loop: drawing, applying keys and moving the cursor all dereference this
  // record.
  set_state(tables, std::string(initial), 0);

  Key key;
  do {
    // Keys typed ahead are taken without drawing in between.
    if (!p.key_waiting()) draw_field(p, tables, field);
    const int c = p.get_cursor().col;
    key = read_key(p, platform::Platform::Pastes::kTake);
    // Set before apply_key looks at it, so that after a first key such as Left or Ins a typed
    // character edits the offered text instead of replacing it.
    if (!key.is_char() && !key.is(KeyKind::paste)) tables.lineinpflag = true;
    apply_key(p, tables, field, c, key);
  } while (!ends_input(key));
  // A kept window shows what was accepted, also after type-ahead.
  draw_field(p, tables, field);
  return {tables.lineinpstate->text, key, std::move(window)};
}

std::optional<std::string> input_line(platform::Platform& p, LineInputTables& tables, int row,
                                      int col, int width, int screen_attr, int frame_attr,
                                      std::string_view prompt, std::string_view initial) {
  LineEdit edit = edit_line(p, tables, row, col, width, screen_attr, frame_attr, prompt, initial);
  // On either return the window goes with edit.
  if (edit.end_key.is(KeyKind::esc)) return std::nullopt;
  return std::move(edit.text);
}

std::optional<std::string> input_line_keep(platform::Platform& p, LineInputTables& tables, int row,
                                           int col, int width, int screen_attr, int frame_attr,
                                           std::string_view prompt, std::string_view initial) {
  LineEdit edit = edit_line(p, tables, row, col, width, screen_attr, frame_attr, prompt, initial);
  // Returning before the release lets edit take the window down after Esc.
  if (edit.end_key.is(KeyKind::esc)) return std::nullopt;
  edit.window.release();  // the caller removes it
  return std::move(edit.text);
}

}  // namespace formdraw

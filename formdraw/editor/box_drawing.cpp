#include "formdraw/editor/box_drawing.h"

#include <array>
#include <optional>

#include "formdraw/editor/form_editing.h"
#include "formdraw/editor/position_line.h"
#include "formdraw/kit/read_key.h"
#include "formdraw/kit/status_line.h"

namespace formdraw {

namespace {

constexpr int kStatusAttr = 0x70;
constexpr char kBoxKeys[] = " Draw boxes       F10,Esc: End         Arrows: draw";

constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kVertical = 0xB3;

struct ArmsOf {
  uint8_t c;
  BoxArms arms;
};

// {up, down, left, right} of every character that has arms.
constexpr ArmsOf kArms[] = {
    {0xC4, {false, false, true, true}}, {0xB3, {true, true, false, false}},
    {0xDA, {false, true, false, true}}, {0xBF, {false, true, true, false}},
    {0xC0, {true, false, false, true}}, {0xD9, {true, false, true, false}},
    {0xC3, {true, true, false, true}},  {0xB4, {true, true, true, false}},
    {0xC2, {false, true, true, true}},  {0xC1, {true, false, true, true}},
    {0xC5, {true, true, true, true}},
};

// The character for each set of connections, indexed by up, down, left and
// right as the bits 8, 4, 2 and 1.
constexpr std::array<uint8_t, 16> kCharFor = {
    0,     // none
    0xC4,  // right
    0xC4,  // left
    0xC4,  // left right
    0xB3,  // down
    0xDA,  // down right
    0xBF,  // down left
    0xC2,  // down left right
    0xB3,  // up
    0xC0,  // up right
    0xD9,  // up left
    0xC1,  // up left right
    0xB3,  // up down
    0xC3,  // up down right
    0xB4,  // up down left
    0xC5,  // all four
};

// The character seen at a form cell while box_cell works: the cursor's cell
// continues the line being drawn; elsewhere the text there, if any (data
// fields count as blanks).
uint8_t seen_at(const FormView& view, RowCol cursor, Direction direction, int row, int col) {
  if (row == cursor.row && col == cursor.col) {
    return direction == Direction::left || direction == Direction::right ? kHorizontal : kVertical;
  }
  uint8_t seen = ' ';
  bool found = false;
  // The first text of the row (table order) over that column.
  view.model().txtfield.for_each_in_rows(row, row, [&](const TxtField& t) {
    if (found || col < t.col || col >= t.col + t.length) return;
    const size_t k = static_cast<size_t>(col - t.col);
    if (k < t.text.size()) seen = static_cast<uint8_t>(t.text[k]);
    found = true;
  });
  return seen;
}

std::optional<Direction> direction_of(const Key& key) {
  switch (key.kind) {
    case KeyKind::up:
      return Direction::up;
    case KeyKind::down:
      return Direction::down;
    case KeyKind::left:
      return Direction::left;
    case KeyKind::right:
      return Direction::right;
    default:
      return std::nullopt;
  }
}

RowCol step(RowCol from, Direction direction) {
  switch (direction) {
    case Direction::up:
      return {from.row - 1, from.col};
    case Direction::down:
      return {from.row + 1, from.col};
    case Direction::left:
      return {from.row, from.col - 1};
    case Direction::right:
      return {from.row, from.col + 1};
  }
  return from;
}

}  // namespace

BoxArms box_arms(uint8_t c) {
  for (const ArmsOf& entry : kArms) {
    if (entry.c == c) return entry.arms;
  }
  return {};
}

uint8_t box_char(const BoxArms& connections) {
  const int index = (connections.up ? 8 : 0) + (connections.down ? 4 : 0) +
                    (connections.left ? 2 : 0) + (connections.right ? 1 : 0);
  return kCharFor[index];
}

void box_cell(FormView& view, int row, int col, Direction direction) {
  const RowCol cursor = view.form_cursor();
  auto seen = [&](int r, int c) { return seen_at(view, cursor, direction, r, c); };
  BoxArms connections;
  connections.up = box_arms(seen(row - 1, col)).down;
  connections.down = box_arms(seen(row + 1, col)).up;
  connections.left = box_arms(seen(row, col - 1)).right;
  connections.right = box_arms(seen(row, col + 1)).left;
  const uint8_t c = box_char(connections);
  if (c == 0 || c == seen(row, col)) return;
  view.move_form_cursor(row, col);
  type_char(view, c);
}

void draw_boxes(FormView& view) {
  platform::Platform& p = view.platform();
  LayoutModel& model = view.model();
  // Box characters overwrite what lies on the form: overwrite mode from now
  // on, also after this mode ends.
  model.insmode.remove_all();
  draw_mode_word(p, model);
  show_status_line(p, kStatusAttr, kBoxKeys);
  while (true) {
    refresh_position_line(p, model);
    const Key key = read_key(p);
    if (key.is(KeyKind::esc) || key == Key::fkey(10)) break;
    std::optional<Direction> direction = direction_of(key);
    if (!direction) continue;
    const RowCol from = view.form_cursor();
    if (!move_cursor_key(view, key)) continue;
    box_cell(view, from.row, from.col, *direction);
    const RowCol to = step(from, *direction);
    view.move_form_cursor(to.row, to.col);
  }
  remove_status_line(p);
}

}  // namespace formdraw

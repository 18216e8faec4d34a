#ifndef PLATFORM_SCREEN_SCREEN_H_
#define PLATFORM_SCREEN_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// One character cell: a code-page-437 byte and a PC attribute byte
// (low nibble foreground, high nibble background, bit 3 intensity, bit 7 blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// What the screen shows: the cells and the cursor. Back ends only present it.
struct Screen {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  int cursor_row = 0;
  int cursor_col = 0;
  bool cursor_visible = true;
  int cursor_start = 6;  // cursor shape: first and last scan line of the 8 of a cell
  int cursor_end = 7;
  int window_count = 0;  // windows open (console programs draw the screen only while one is)

  Cell& at(int row, int col) { return cells[row * kScreenCols + col]; }
  const Cell& at(int row, int col) const { return cells[row * kScreenCols + col]; }

  // The characters of one row, as bytes (for tests and tools).
  std::string row_text(int row) const;
};

}  // namespace platform

#endif  // PLATFORM_SCREEN_SCREEN_H_

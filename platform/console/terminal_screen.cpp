#include "platform/console/terminal_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/text/cp437.h"

namespace platform {

namespace {

// Colours 0-7 use the base codes and 8-15 the bright ones: 4 gives 34 here, 12 gives 94, and as a
// background 104.
int ansi_fg(int color) { return color < 8 ? 30 + color : 90 + color - 8; }
int ansi_bg(int color) { return color < 8 ? 40 + color : 100 + color - 8; }

std::string sgr(std::string_view params) { return "\x1b[" + std::string(params) + "m"; }

// The VT100 alternate character set's letter for a frame or shade glyph;
// double lines have none of their own and use the single ones.
char alternate_letter(char32_t cp) {
  struct Row {
    std::u32string_view glyphs;
    char letter;
  };
  static constexpr Row kRows[] = {
      {U"\u2500\u2550", 'q'},
      {U"\u2502\u2551", 'x'},
      {U"\u250C\u2554\u2552\u2553", 'l'},
      {U"\u2510\u2557\u2555\u2556", 'k'},
      {U"\u2514\u255A\u2558\u2559", 'm'},
      {U"\u2518\u255D\u255B\u255C", 'j'},
      {U"\u251C\u2560\u255E\u255F", 't'},
      {U"\u2524\u2563\u2561\u2562", 'u'},
      {U"\u252C\u2566\u2564\u2565", 'w'},
      {U"\u2534\u2569\u2567\u2568", 'v'},
      {U"\u253C\u256C\u256A\u256B", 'n'},
      {U"\u2591", 'h'},
      {U"\u2592\u2593", 'a'},
      {U"\u2588", '0'},
  };
  for (const Row& row : kRows) {
    if (row.glyphs.find(cp) != std::u32string_view::npos) return row.letter;
  }
  // No letter: read_glyphs() then keeps the character set's own glyph.
  return 0;
}

// Words of a text in lines of at most `width` characters.
std::vector<std::string> wrap_words(const std::string& text, int width) {
  // Starting with one empty line keeps lines.back() valid, and an empty text gives one empty line.
  std::vector<std::string> lines(1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    std::string& line = lines.back();
    // The 1 is the joining space: "This" and "terminal" need 4 + 1 + 8 = 13 characters, so at
    // width 12 the second word starts a new line. A word longer than the width is not split;
    // show_notice() cuts it.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(word);
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
  }
  return lines;
}

}  // namespace

// The object returned is still suspended: the terminal modes change in resume(), which the first
// draw() calls.
std::unique_ptr<TerminalScreen> TerminalScreen::start(int in_fd, int out_fd, bool color,
                                                      std::string* error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *error = "TERM is not set, so the terminal type is not known.";
    return nullptr;
  }
  // The entry must be loaded before the lookups below, which read the current one. On an early
  // return its destructor makes the previous entry current again.
  auto entry = std::make_unique<TerminfoEntry>(out_fd);
  if (!entry->ok()) {
    *error = std::string("the terminal type \"") + term + "\" is not known (no terminfo entry).";
    return nullptr;
  }
  if (terminfo::string_cap("cup").empty()) {
    *error = std::string("the terminal type \"") + term + "\" cannot place the cursor.";
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot call it.
  return std::unique_ptr<TerminalScreen>(
      new TerminalScreen(in_fd, out_fd, std::move(entry), color));
}

TerminalScreen::TerminalScreen(int in_fd, int out_fd, std::unique_ptr<TerminfoEntry> entry,
                               bool color)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      entry_(std::move(entry)),
      charset_(TerminalCharset::from_locale()) {
  // Capabilities come first, because read_size() builds leave_ from sgr0_ and cursor_normal_.
  read_capabilities(color);
  read_size();
  read_glyphs();
}

void TerminalScreen::read_glyphs() {
  for (int b = 0; b < 256; ++b) glyphs_[b] = {charset_.glyph(static_cast<uint8_t>(b)), false};
  // Returning here leaves smacs_ empty, which is how put_glyph() and resume() know that there is
  // no alternate set to deal with.
  if (charset_.utf8()) return;
  // An 8-bit terminal draws frames with its alternate character set: acsc
  // pairs each VT100 letter with what this terminal wants sent for it.
  smacs_ = terminfo::output_cap("smacs");
  rmacs_ = terminfo::output_cap("rmacs");
  enacs_ = terminfo::output_cap("enacs");
  const std::string acsc = terminfo::string_cap("acsc");
  if (smacs_.empty() || rmacs_.empty()) return;
  for (int b = 0; b < 256; ++b) {
    const char letter = alternate_letter(cp437_glyph(static_cast<uint8_t>(b)));
    if (letter == 0) continue;
    // Stopping at i + 1 ignores an odd character at the end of acsc.
    for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
      const unsigned char sent = static_cast<unsigned char>(acsc[i + 1]);
      // A pair counts when it sends printable ASCII, so no control byte gets into a cell this way;
      // without such a pair the glyph set above stays.
      if (acsc[i] == letter && sent >= 0x20 && sent < 0x7f) {
        glyphs_[b] = {std::string(1, acsc[i + 1]), true};
        break;
      }
    }
  }
}

void TerminalScreen::set_alternate_charset(bool on) {
  // An unknown state (-1) equals neither 0 nor 1, so the switch is then sent.
  if (alternate_ == (on ? 1 : 0)) return;
  out_ += on ? smacs_ : rmacs_;
  alternate_ = on ? 1 : 0;
}

// Leaves the tracked cursor alone; paint() has to advance it.
void TerminalScreen::put_glyph(uint8_t ch) {
  const Glyph& g = glyphs_[ch];
  if (!smacs_.empty()) set_alternate_charset(g.alternate);
  out_ += g.text;
}

TerminalScreen::~TerminalScreen() { suspend(); }

void TerminalScreen::read_capabilities(bool color) {
  using terminfo::format_cap;
  using terminfo::output_cap;
  using terminfo::string_cap;
  enter_ = output_cap("smcup");
  clear_ = output_cap("clear");
  sgr0_ = output_cap("sgr0");
  bold_ = output_cap("bold");
  blink_ = output_cap("blink");
  reverse_ = output_cap("rev");
  cursor_hidden_ = output_cap("civis");
  cursor_normal_ = output_cap("cnorm");
  cursor_block_ = output_cap("cvvis");
  bell_ = output_cap("bel");
  if (bell_.empty()) bell_ = "\a";
  auto_margin_glitch_ = terminfo::flag_cap("am") && !terminfo::flag_cap("xenl");
  cr_ = output_cap("cr");
  cuf1_ = output_cap("cuf1");
  cub1_ = output_cap("cub1");
  cuu1_ = output_cap("cuu1");
  has_hpa_ = !string_cap("hpa").empty();
  has_vpa_ = !string_cap("vpa").empty();
  has_cuf_ = !string_cap("cuf").empty();
  has_cub_ = !string_cap("cub").empty();
  has_cud_ = !string_cap("cud").empty();
  has_cuu_ = !string_cap("cuu").empty();
  has_rep_ = !string_cap("rep").empty();

  const int colors = terminfo::number_cap("colors");
  const bool can_color = color && !string_cap("setaf").empty() && !string_cap("setab").empty();
  if (can_color && colors >= 16) {
    mode_ = ColorMode::kSixteen;
  } else if (can_color && colors >= 8) {
    mode_ = ColorMode::kEight;
  }
  const int palette = mode_ == ColorMode::kSixteen ? 16 : mode_ == ColorMode::kEight ? 8 : 0;
  for (int n = 0; n < palette; ++n) {
    setaf_[n] = format_cap("setaf", n);
    setab_[n] = format_cap("setab", n);
  }

  // Where the terminal spells these the ANSI way, one sequence can carry a
  // whole change of style.
  ansi_ = sgr0_.starts_with("\x1b[m") || sgr0_.starts_with("\x1b[0m");
  ansi_ = ansi_ && (bold_.empty() || bold_ == sgr("1"));
  ansi_ = ansi_ && (blink_.empty() || blink_ == sgr("5"));
  ansi_ = ansi_ && (reverse_.empty() || reverse_ == sgr("7"));
  for (int n = 0; n < palette; ++n) {
    ansi_ = ansi_ && setaf_[n] == sgr(std::to_string(ansi_fg(n))) &&
            setab_[n] == sgr(std::to_string(ansi_bg(n)));
  }
}

void TerminalScreen::read_size() {
  struct winsize size;
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    cols_ = size.ws_col;
  } else {
    // An absent number (-1) becomes 0, which too_small() treats as too little room.
    rows_ = std::max(terminfo::number_cap("lines"), 0);
    cols_ = std::max(terminfo::number_cap("cols"), 0);
  }
  std::string rmcup = terminfo::output_cap("rmcup");
  // leave_ depends on the size, so it is rebuilt with it. Without rmcup the cursor goes to the
  // last row, 23 of 24 counting from 0, and the line break scrolls up a free line for what
  // follows.
  leave_ =
      sgr0_ + cursor_normal_ +
      (rmcup.empty() ? terminfo::format_cap("cup", std::max(rows_ - 1, 0), 0) + "\r\n" : rmcup);
}

void TerminalScreen::resume() {
  if (!suspended_) return;
  have_saved_modes_ = tcgetattr(in_fd_, &saved_modes_) == 0;
  if (have_saved_modes_) {
    struct termios raw = saved_modes_;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(in_fd_, TCSAFLUSH, &raw);
  }
  suspended_ = false;
  read_size();
  out_ += enter_;
  if (!smacs_.empty()) out_ += enacs_;  // some terminals must be told where the set is
  style_.known = false;
  alternate_ = -1;
  cursor_row_ = cursor_col_ = -1;
  wrap_row_ = -1;
  cursor_visibility_ = -1;
  have_drawn_ = false;
}

void TerminalScreen::suspend() {
  if (suspended_) return;
  // Also sent when the set is unknown, so that the shell does not get frame characters for
  // letters.
  if (alternate_ != 0) out_ += rmacs_;
  alternate_ = -1;
  out_ += leave_;
  // The leaving sequence goes out before the old modes return, and TCSADRAIN waits until it has
  // been transmitted.
  flush();
  if (have_saved_modes_) tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
  suspended_ = true;
}

void TerminalScreen::draw(const Screen& screen) {
  // Kept even if the screen does not fit, so that resized() can paint it once there is room.
  wanted_ = screen;
  have_wanted_ = true;
  // Must come before too_small(), because resuming reads the size.
  resume();
  if (too_small()) {
    show_notice();
    return;
  }
  paint(screen, !have_drawn_);
}

void TerminalScreen::resized() {
  if (suspended_) return;  // the size is read again when full-screen mode resumes
  read_size();
  have_drawn_ = false;
  if (!have_wanted_) return;
  if (too_small()) {
    show_notice();
  } else {
    paint(wanted_, true);
  }
}

// Moves along a row or a column, "" when the terminal has none for it. A
// step at a time is tried for a few cells only.
constexpr int kMostSteps = 8;

std::string TerminalScreen::along_row(int from, int to) const {
  if (from == to) return "";
  std::string best;
  auto consider = [&best](std::string way) {
    if (!way.empty() && (best.empty() || way.size() < best.size())) best = std::move(way);
  };
  const int n = std::abs(to - from);
  const bool right = to > from;
  if (right ? has_cuf_ : has_cub_) consider(terminfo::format_cap(right ? "cuf" : "cub", n));
  const std::string& step = right ? cuf1_ : cub1_;
  if (!step.empty() && n <= kMostSteps) {
    std::string steps;
    for (int i = 0; i < n; ++i) steps += step;
    consider(steps);
  }
  if (has_hpa_) consider(terminfo::format_cap("hpa", to));
  return best;
}

std::string TerminalScreen::along_column(int from, int to) const {
  if (from == to) return "";
  std::string best;
  auto consider = [&best](std::string way) {
    if (!way.empty() && (best.empty() || way.size() < best.size())) best = std::move(way);
  };
  const int n = std::abs(to - from);
  const bool down = to > from;
  if (down ? has_cud_ : has_cuu_) consider(terminfo::format_cap(down ? "cud" : "cuu", n));
  // No line feed for a step down here: where the terminal's output turns it
  // into a carriage return as well, the column would be lost.
  if (!down && !cuu1_.empty() && n <= kMostSteps) {
    std::string steps;
    for (int i = 0; i < n; ++i) steps += cuu1_;
    consider(steps);
  }
  if (has_vpa_) consider(terminfo::format_cap("vpa", to));
  return best;
}

std::string TerminalScreen::cheapest_move(int row, int col) const {
  std::string best = terminfo::format_cap("cup", row, col);
  auto consider = [&best](const std::string& way) {
    if (way.size() < best.size()) best = way;
  };
  // Each way is taken only when each of its parts exists ("" for a move of
  // none).
  auto joined = [](std::initializer_list<std::pair<const std::string*, bool>> parts) {
    std::string way;
    for (const auto& [part, needed] : parts) {
      if (needed && part->empty()) return std::string();
      way += *part;
    }
    return way;
  };
  if (cursor_row_ >= 0 && cursor_col_ >= 0) {
    const std::string vertical = along_column(cursor_row_, row);
    const std::string horizontal = along_row(cursor_col_, col);
    const std::string way =
        joined({{&vertical, row != cursor_row_}, {&horizontal, col != cursor_col_}});
    if (!way.empty()) consider(way);
  }
  // From the start of the cursor's row: a carriage return, then down a line
  // feed a row (it may bring a carriage return of its own; the column is 0
  // either way) or up, then along.
  const int known_row = cursor_row_ >= 0 ? cursor_row_ : wrap_row_;
  if (known_row >= 0 && !cr_.empty()) {
    const std::string vertical = row > known_row
                                     ? std::string(static_cast<size_t>(row - known_row), '\n')
                                     : along_column(known_row, row);
    const std::string horizontal = along_row(0, col);
    const std::string way =
        joined({{&cr_, true}, {&vertical, row != known_row}, {&horizontal, col != 0}});
    if (!way.empty()) consider(way);
  }
  return best;
}

void TerminalScreen::move_to(int row, int col) {
  if (row == cursor_row_ && col == cursor_col_) return;
  out_ += cheapest_move(row, col);
  cursor_row_ = row;
  cursor_col_ = col;
  wrap_row_ = -1;
}

bool TerminalScreen::cleared_already(const Cell& cell) const {
  const Glyph& g = glyphs_[cell.ch];
  if (g.text != " " || g.alternate) return false;
  // The clear leaves the terminal's own colours, with no attribute: a cell
  // in colour was not made by it, and a blank's weight or blinking does
  // not show.
  const CellStyle look = cell_style(cell.attr, mode_);
  return !look.reverse && look.bg == CellStyle{}.bg;
}

int TerminalScreen::send_run(const Screen& screen, int r, int c, bool full) {
  const Cell& cell = screen.at(r, c);
  const Glyph& g = glyphs_[cell.ch];
  // rep sends its character as one byte: ASCII, or a letter of the
  // alternate set. (Some terminals repeat only those, even where the
  // sequence would take any.)
  if (!has_rep_ || g.text.size() != 1 || static_cast<unsigned char>(g.text[0]) >= 0x80) return 0;
  // The cells of the run: the same character and attribute, up to the last
  // one that needs sending (the ones between are sent again as they are).
  int last_needed = c;
  const int stop =
      auto_margin_glitch_ && r == rows_ - 1 ? std::min(kScreenCols, cols_ - 1) : kScreenCols;
  for (int k = c + 1; k < stop && screen.at(r, k) == cell; ++k) {
    if (full || !(screen.at(r, k) == drawn_.at(r, k))) last_needed = k;
  }
  const int n = last_needed - c + 1;
  if (n < 2) return 0;
  const std::string repeat = terminfo::format_cap("rep", static_cast<unsigned char>(g.text[0]), n);
  if (repeat.empty() || repeat.size() >= static_cast<size_t>(n)) return 0;
  if (!smacs_.empty()) set_alternate_charset(g.alternate);
  out_ += repeat;
  if (c + n >= cols_) {
    cursor_row_ = cursor_col_ = -1;
    wrap_row_ = r;
  } else {
    cursor_col_ = c + n;
  }
  return n;
}

void TerminalScreen::set_style(uint8_t attr) {
  const CellStyle next = cell_style(attr, mode_);
  if (style_.known && style_.look == next) return;
  const CellStyle& now = style_.look;
  const bool colors = mode_ != ColorMode::kMono;
  // Single attributes are not switched off one at a time: dropping one takes a full reset, which
  // also loses the colours and other attributes, so those still wanted are sent again.
  const bool reset = !style_.known || (now.bold && !next.bold) || (now.blink && !next.blink) ||
                     (now.reverse && !next.reverse);
  const bool bold = next.bold && (reset || !now.bold);
  const bool blink = next.blink && (reset || !now.blink);
  const bool reverse = next.reverse && (reset || !now.reverse);
  const bool fg = colors && (reset || now.fg != next.fg);
  const bool bg = colors && (reset || now.bg != next.bg);
  // From an unknown style, bold with foreground 7 on background 1 goes out as "0;1;37;41"; a later
  // change to foreground 3 alone is just "33". This sequence does not touch the character set, so
  // alternate_ stays valid.
  if (ansi_) {
    std::string params;
    auto add = [&params](int code) {
      if (!params.empty()) params += ';';
      params += std::to_string(code);
    };
    if (reset) add(0);
    if (bold) add(1);
    if (blink) add(5);
    if (reverse) add(7);
    if (fg) add(ansi_fg(next.fg));
    if (bg) add(ansi_bg(next.bg));
    out_ += sgr(params);
  } else {
    if (reset) {
      out_ += sgr0_;
      alternate_ = -1;  // sgr0 may end the alternate character set
    }
    if (bold) out_ += bold_;
    if (blink) out_ += blink_;
    if (reverse) out_ += reverse_;
    if (fg) out_ += setaf_[next.fg];
    if (bg) out_ += setab_[next.bg];
  }
  style_.look = next;
  style_.known = true;
}

void TerminalScreen::paint(const Screen& screen, bool full) {
  const bool cleared = full && !clear_.empty();
  if (full) {
    style_.known = false;
    alternate_ = -1;
    out_ += sgr0_;  // so that clearing uses the terminal's own background
    out_ += clear_;
    cursor_row_ = cursor_col_ = clear_.empty() ? -1 : 0;
    wrap_row_ = -1;
  }
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = screen.at(r, c);
      if (!full && cell == drawn_.at(r, c)) continue;
      if (cleared && cleared_already(cell)) continue;
      if (auto_margin_glitch_ && r == rows_ - 1 && c == cols_ - 1) continue;  // would scroll
      // A gap of cells in the current style is sent again when that is
      // shorter than jumping over it.
      if (cursor_row_ == r && cursor_col_ < c && style_.known) {
        bool same = true;
        size_t bytes = 0;
        for (int k = cursor_col_; k < c && same; ++k) {
          const Cell& between = screen.at(r, k);
          const Glyph& g = glyphs_[between.ch];
          same = cell_style(between.attr, mode_) == style_.look &&
                 (smacs_.empty() || alternate_ == (g.alternate ? 1 : 0));
          bytes += g.text.size();
        }
        if (same && bytes <= cheapest_move(r, c).size()) {
          for (int k = cursor_col_; k < c; ++k) put_glyph(screen.at(r, k).ch);
          cursor_col_ = c;
        }
      }
      move_to(r, c);
      set_style(cell.attr);
      if (const int run = send_run(screen, r, c, full); run > 0) {
        c += run - 1;
        continue;
      }
      put_glyph(cell.ch);
      // At the terminal's right edge the cursor waits to wrap: its column is
      // not known for sure.
      if (c + 1 >= cols_) {
        cursor_row_ = cursor_col_ = -1;
        wrap_row_ = auto_margin_glitch_ ? -1 : r;
      } else {
        ++cursor_col_;
      }
    }
  }
  drawn_ = screen;
  have_drawn_ = true;
  place_cursor(screen);
  flush();
}

void TerminalScreen::set_cursor(int visibility) {
  if (visibility == cursor_visibility_) return;
  if (visibility == 0) {
    out_ += cursor_hidden_;
  } else {
    // The normal shape is sent first in both cases, which also ends a hidden or block cursor.
    out_ += cursor_normal_;
    if (visibility == 2) out_ += cursor_block_;
  }
  cursor_visibility_ = visibility;
}

void TerminalScreen::place_cursor(const Screen& screen) {
  // A start line below the end line, or bit 0x20 in the start, hides the cursor as on PC hardware.
  const bool hidden = !screen.cursor_visible || screen.cursor_start > screen.cursor_end ||
                      (screen.cursor_start & 0x20) != 0;
  if (hidden) {
    set_cursor(0);
    return;
  }
  move_to(screen.cursor_row, screen.cursor_col);
  // A cursor of half a cell or more is the PC's block cursor.
  set_cursor(screen.cursor_end - screen.cursor_start >= 4 ? 2 : 1);
}

void TerminalScreen::show_notice() {
  have_drawn_ = false;
  out_ += sgr0_;
  style_.known = false;
  set_alternate_charset(false);
  out_ += clear_;
  const std::string text = "This terminal is " + std::to_string(cols_) + " x " +
                           std::to_string(rows_) + "; " + program_invocation_short_name +
                           " needs at least " + std::to_string(kScreenCols) + " x " +
                           std::to_string(kScreenRows) + ". Please enlarge it.";
  const std::vector<std::string> lines = wrap_words(text, std::max(cols_, 1));
  const int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
  for (int i = 0; i < static_cast<int>(lines.size()) && top + i < rows_; ++i) {
    const int width = std::min(static_cast<int>(lines[i].size()), cols_);
    out_ += terminfo::format_cap("cup", top + i, std::max(0, (cols_ - width) / 2));
    out_ += lines[i].substr(0, width);
  }
  cursor_row_ = cursor_col_ = -1;
  wrap_row_ = -1;
  set_cursor(0);
  flush();
}

void TerminalScreen::bell() {
  out_ += bell_;
  flush();
}

// The tracked state is not updated, so these bytes must not move the cursor or change the style or
// character set.
void TerminalScreen::send(std::string_view bytes) {
  out_ += bytes;
  flush();
}

void TerminalScreen::flush() {
  std::string_view rest = out_;
  // write() may take just part of the bytes, so the loop goes on with the rest. out_ must not
  // change meanwhile, as rest points into it.
  while (!rest.empty()) {
    ssize_t n = write(out_fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal is gone; the input side will notice
    rest.remove_prefix(static_cast<size_t>(n));
  }
  // Cleared after a failed write too, so unsent bytes do not pile up.
  out_.clear();
}

}  // namespace platform

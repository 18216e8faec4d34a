/*
 * Keeps two copies of the 25 x 80 screen, the one last asked for and the one the terminal shows,
 * and paints the cells in which they differ. start() sets the locale, opens its own streams and
 * hands them with a curses SCREEN to the constructor, then fills the table of looks that paint()
 * reads for each attribute byte. draw() and resized() end in paint() or, on a terminal that is too
 * small, in show_notice(). Curses works on one current terminal at a time, so the public methods
 * that write to it select this object's SCREEN first.
 */
#include "platform/console/curses_screen.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/console/terminfo.h"
#include "platform/text/cp437.h"

namespace platform {

namespace {

SCREEN* as_screen(void* s) { return static_cast<SCREEN*>(s); }

// The pair of colours for a style; 0 is never used with 16 colours. With 8
// only 63 pairs of our own exist (pair 0 is the terminal's), so the terminal's
// default pair stands for light grey on black, which it nearly always is.
short pair_for(const CellStyle& style, ColorMode mode) {
  // With fg up to 15 and bg up to 7 the highest pair is 1 + 15 * 8 + 7 = 128; counting pair 0,
  // that needs the 129 pairs set_up_colors() asks for.
  if (mode == ColorMode::kSixteen) return static_cast<short>(1 + style.fg * 8 + style.bg);
  // The XOR puts fg 7 in the first group, so 7 on 0 gives pair 0, and 0 on 7 gives 7 * 8 + 7 = 63,
  // the highest.
  if (mode == ColorMode::kEight) return static_cast<short>((style.fg ^ 7) * 8 + style.bg);
  return 0;
}

// The glyphs go out as UTF-8 whatever the user's locale says: the code page's
// box and block characters have no other common encoding.
void use_utf8_locale() {
  // The user's own locale is kept if it is UTF-8. If none of the names below is installed it also
  // stays, since a setlocale() that fails changes nothing.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr) return;
  }
}

}  // namespace

std::unique_ptr<CursesScreen> CursesScreen::start(int in_fd, int out_fd, bool color,
                                                  std::string* error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *error = "TERM is not set, so the terminal type is not known.";
    return nullptr;
  }
  use_utf8_locale();
  // The streams get duplicates of the descriptors, so closing them later leaves the caller's own
  // descriptors open.
  FILE* out = fdopen(dup(out_fd), "w");
  FILE* in = fdopen(dup(in_fd), "r");
  if (out == nullptr || in == nullptr) {
    if (out != nullptr) fclose(out);
    if (in != nullptr) fclose(in);
    *error = "the terminal cannot be opened.";
    return nullptr;
  }
  SCREEN* screen = newterm(nullptr, out, in);
  if (screen == nullptr) {
    fclose(out);
    fclose(in);
    *error = std::string("the terminal type \"") + term + "\" is not known (no terminfo entry).";
    return nullptr;
  }
  // From here the object owns the SCREEN and both streams and frees them in its destructor; the
  // failure paths above must close the streams themselves.
  std::unique_ptr<CursesScreen> s(new CursesScreen(screen, out, in, out_fd));
  s->set_up_colors(color);
  return s;
}

CursesScreen::CursesScreen(void* screen, FILE* out, FILE* in, int out_fd)
    : screen_(screen), out_(out), in_(in), out_fd_(out_fd) {
  set_term(as_screen(screen_));
  // Raw mode delivers Ctrl-C, Ctrl-Z and the flow control keys as bytes instead of letting the
  // terminal act on them.
  raw();
  noecho();
  nonl();
  typeahead(-1);  // we read the keyboard ourselves; never stop an update for it
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
}

CursesScreen::~CursesScreen() {
  set_term(as_screen(screen_));
  // After suspend() the terminal is already back in its normal mode. The streams are closed last
  // because the SCREEN refers to them until delscreen().
  if (!suspended_) endwin();
  delscreen(as_screen(screen_));
  fclose(out_);
  fclose(in_);
}

void CursesScreen::set_up_colors(bool color) {
  // A terminal that misses both thresholds leaves the mode at kMono, where pair_for() gives 0 and
  // only bold, blink and reverse tell styles apart.
  if (color && has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 129) {
      mode_ = ColorMode::kSixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      mode_ = ColorMode::kEight;
    }
  }
  // Worked out once for the 256 attribute bytes, so paint() only has to index. Attributes that
  // share a pair set it to the same colours again.
  for (int attr = 0; attr < 256; ++attr) {
    CellStyle style = cell_style(static_cast<uint8_t>(attr), mode_);
    short pair = pair_for(style, mode_);
    if (pair > 0) init_pair(pair, static_cast<short>(style.fg), static_cast<short>(style.bg));
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= A_BLINK;
    if (style.reverse) attrs |= A_REVERSE;
    looks_[attr] = {static_cast<unsigned int>(attrs), pair};
  }
}

bool CursesScreen::too_small() const { return LINES < kScreenRows || COLS < kScreenCols; }

void CursesScreen::draw(const Screen& screen) {
  set_term(as_screen(screen_));
  // Stored before the size is checked, so that resized() can paint it once the terminal has grown.
  wanted_ = screen;
  have_wanted_ = true;
  if (suspended_) {
    // Other output may have gone to the terminal since suspend(), so drawn_ no longer counts and
    // the next refresh must clear the terminal and send everything.
    suspended_ = false;
    have_drawn_ = false;
    clearok(curscr, TRUE);
  }
  if (too_small()) {
    show_notice();
    return;
  }
  paint(screen);
}

void CursesScreen::paint(const Screen& screen) {
  const bool full = !have_drawn_;
  // Takes away a notice shown earlier, including any part outside the 25 x 80 cells that the loop
  // writes.
  if (full) werase(stdscr);
  std::array<cchar_t, kScreenCols> run;
  for (int r = 0; r < kScreenRows; ++r) {
    int c = 0;
    while (c < kScreenCols) {
      if (!full && screen.at(r, c) == drawn_.at(r, c)) {
        ++c;
        continue;
      }
      // A run of changed cells goes in one call.
      const int start = c;
      // If only columns 10 to 12 of a row changed, start is 10, n reaches 3 and one call writes
      // the three cells.
      int n = 0;
      while (c < kScreenCols && (full || !(screen.at(r, c) == drawn_.at(r, c)))) {
        const Cell& cell = screen.at(r, c);
        const Look& look = looks_[cell.attr];
        wchar_t text[2] = {static_cast<wchar_t>(cp437_glyph(cell.ch)), L'\0'};
        setcchar(&run[n], text, look.attrs, look.pair, nullptr);
        ++n;
        ++c;
      }
      // This call neither wraps nor scrolls, so a run may end in the bottom-right cell.
      mvwadd_wchnstr(stdscr, r, start, run.data(), n);
    }
  }
  drawn_ = screen;
  have_drawn_ = true;
  place_cursor(screen);
  wrefresh(stdscr);
}

void CursesScreen::place_cursor(const Screen& screen) {
  const bool hidden = !screen.cursor_visible || screen.cursor_start > screen.cursor_end ||
                      (screen.cursor_start & 0x20) != 0;
  if (hidden) {
    curs_set(0);
    leaveok(stdscr, TRUE);  // no cursor to put back: save the moves
    return;
  }
  // A cursor of half a cell or more is the PC's block cursor.
  curs_set(screen.cursor_end - screen.cursor_start >= 4 ? 2 : 1);
  // Undoes the setting made for a hidden cursor; with it still on, the refresh need not leave the
  // cursor where wmove() puts it.
  leaveok(stdscr, FALSE);
  wmove(stdscr, screen.cursor_row, screen.cursor_col);
}

void CursesScreen::show_notice() {
  // The notice replaces the painted cells, so the next paint() must be a full one.
  have_drawn_ = false;
  werase(stdscr);
  const std::string lines[] = {
      "This terminal is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
      "Please make it at least " + std::to_string(kScreenCols) + " x " +
          std::to_string(kScreenRows) + ".",
  };
  // On 40 x 10 the notice starts at row 4, and its first line of 25 characters at column (40 - 25)
  // / 2 = 7. On a single row only the first line is shown.
  const int top = std::max(0, LINES / 2 - 1);
  for (int i = 0; i < 2 && top + i < LINES; ++i) {
    const std::string& text = lines[i];
    const int width = std::min<int>(static_cast<int>(text.size()), COLS);
    const int left = std::max(0, (COLS - width) / 2);
    mvwaddnstr(stdscr, top + i, left, text.c_str(), width);
  }
  curs_set(0);
  leaveok(stdscr, TRUE);
  wrefresh(stdscr);
}

void CursesScreen::resized() {
  set_term(as_screen(screen_));
  if (suspended_) return;  // the size is read again when full-screen mode resumes
  struct winsize size;
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    // Updates LINES and COLS, which too_small() reads below. If the size cannot be read, the old
    // one stays and the screen is still redrawn.
    resize_term(size.ws_row, size.ws_col);
  }
  have_drawn_ = false;
  clearok(curscr, TRUE);
  if (!have_wanted_) return;
  if (too_small()) {
    show_notice();
  } else {
    paint(wanted_);
  }
}

void CursesScreen::suspend() {
  set_term(as_screen(screen_));
  if (suspended_) return;
  endwin();
  suspended_ = true;
}

void CursesScreen::bell() {
  set_term(as_screen(screen_));
  beep();
}

void CursesScreen::send(std::string_view bytes) {
  set_term(as_screen(screen_));
  fflush(out_);
  // write() may take only part of the bytes or be interrupted by a signal, so the loop goes on
  // with the rest. On another error the rest is dropped and the caller is not told.
  while (!bytes.empty()) {
    ssize_t n = write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string CursesScreen::leave_sequence() const {
  set_term(as_screen(screen_));
  std::string rmcup = terminfo::string_cap("rmcup");
  // Resets the text attributes and shows the cursor before leaving the alternate screen; a
  // terminal without one gets a new line instead, so that what follows starts at the left.
  return terminfo::string_cap("sgr0") + terminfo::string_cap("cnorm") +
         (rmcup.empty() ? "\r\n" : rmcup);
}

}  // namespace platform

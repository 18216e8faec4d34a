// What formdraw shows in a real terminal (tmux) under three terminal types of
// different means (vt100: none but cursor moves; linux: erasing characters
// with the background colour; xterm-256color: repeating one as well), cell for
// cell against pictures kept in pictures/: its first screen, and the layout
// editor after some typing, a data field and a line inserted. What is sent to
// reach a picture may change; the picture may not.
//
// TEXTFORMS_RECORD_PICTURES=FOLDER writes the pictures there instead of
// comparing them (how those in pictures/ were made).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace terminal_test {
namespace {

using test_support::built_program;
using test_support::TempDir;

// The screen as a person sees it, one line a row: the text, then each run of
// cells of one look as "count:fg,bg,flags". A blank shows only its
// background, so the colour and weight of a blank's (unseen) character are
// not part of it; in reverse video its foreground is what shows.
// Then the cursor's place and whether it shows.
std::string picture(const TmuxSession& s) {
  std::ostringstream out;
  for (const std::vector<StyledCell>& row : s.styled()) {
    std::string text, looks, last;
    int run = 0;
    for (StyledCell cell : row) {
      text += cell.text;
      if (cell.text == " " && !cell.reverse) {
        cell.fg = -1;
        cell.bold = cell.blink = false;
      }
      std::string look = std::to_string(cell.fg) + "," + std::to_string(cell.bg) + "," +
                         (cell.bold ? "b" : "") + (cell.blink ? "k" : "") +
                         (cell.reverse ? "r" : "");
      if (look != last && run > 0) {
        looks += " " + std::to_string(run) + ":" + last;
        run = 0;
      }
      last = look;
      ++run;
    }
    looks += " " + std::to_string(run) + ":" + last;
    out << text << "\n" << looks << "\n";
  }
  out << "cursor " << s.pane_format("#{cursor_y},#{cursor_x},#{cursor_flag}") << "\n";
  return out.str();
}

// The picture once the program has drawn all it will: the same twice in a
// row, a quarter of a second apart.
std::string settled_picture(const TmuxSession& s) {
  std::string before = picture(s);
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    std::string now = picture(s);
    if (now == before) return now;
    before = now;
  }
  return before;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void check_picture(const std::string& term, const std::string& step, const std::string& seen) {
  const std::string name = term + "-" + step + ".txt";
  if (const char* record = std::getenv("TEXTFORMS_RECORD_PICTURES")) {
    std::ofstream(std::string(record) + "/" + name, std::ios::binary) << seen;
    return;
  }
  const std::string kept = read_file(std::string(PICTURES_DIR) + "/" + name);
  ASSERT_FALSE(kept.empty()) << name << " is missing";
  EXPECT_EQ(seen, kept) << term << ", " << step;
}

class FormdrawPictures : public ::testing::TestWithParam<const char*> {};

TEST_P(FormdrawPictures, FirstScreenAndAnEditingSessionLookAsKept) {
  const std::string term = GetParam();
  TempDir dir("formdraw-pictures");
  TmuxOptions options = in_directory(dir.path());
  options.term = term;
  TmuxSession s({built_program("formdraw")}, options);
  ASSERT_TRUE(started_showing(s, "Edit layout definition file"));
  check_picture(term, "first", settled_picture(s));

  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Editing screen layout")) << s.screen();
  s.send_text("Name:");
  ASSERT_TRUE(s.wait_for_text("\"Name:\"")) << s.screen();
  s.send_keys({"Right", "F4"});
  ASSERT_TRUE(s.wait_for_text("Select Field")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_text("Select type")) << s.screen();
  s.send_keys({"Enter"});
  ASSERT_TRUE(s.wait_for_gone("Select type")) << s.screen();
  s.send_keys({"Right", "Right", "Enter"});
  ASSERT_TRUE(s.wait_for_text("string  MCI_id")) << s.screen();
  s.send_keys({"Down", "Down", "Home"});
  s.send_text("Street and number     ");
  s.send_keys({"Up", "Home", "F8"});
  s.send_text("========");
  ASSERT_TRUE(s.wait_for_text("ROW:1     COL:8")) << s.screen();
  check_picture(term, "editing", settled_picture(s));
}

INSTANTIATE_TEST_SUITE_P(Terminals, FormdrawPictures,
                         ::testing::Values("vt100", "xterm-256color", "linux"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace terminal_test

// The built formdraw in a real terminal (tmux), and started without one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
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
using test_support::ErrorOutput;
using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;

// The rows of the main menu's items: 10 to 13, text from column 26.
constexpr int kFirstItemRow = 10;
const char* const kItems[] = {"Define screen layout", "Save screen layout", "Load screen layout",
                              "Edit layout definition file"};

std::string cells_text(const std::vector<StyledCell>& row, int col, int length) {
  std::string text;
  for (int c = col; c < col + length; ++c) text += row[c].text;
  return text;
}

// The item rows whose whole bar (columns 26 to 52) is light grey.
std::vector<int> highlighted_items(const TmuxSession& s) {
  auto cells = s.styled();
  std::vector<int> rows;
  for (int i = 0; i < 4; ++i) {
    const auto& row = cells[kFirstItemRow + i];
    bool bar = true;
    for (int c = 26; c <= 52; ++c) bar = bar && row[c].bg == 7;
    if (bar) rows.push_back(i);
  }
  return rows;
}

::testing::AssertionResult wait_for_highlight(const TmuxSession& s, int item) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<int> rows;
  while (std::chrono::steady_clock::now() < deadline) {
    rows = highlighted_items(s);
    if (rows == std::vector<int>{item}) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto failure = ::testing::AssertionFailure() << "highlighted items:";
  for (int r : rows) failure << " " << r;
  return failure;
}

class FormdrawTerminalTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    TmuxOptions options = in_directory(dir.path());
    options.term = GetParam();
    session =
        std::make_unique<TmuxSession>(std::vector<std::string>{built_program("formdraw")}, options);
    ASSERT_TRUE(started_showing(*session, "Screen definition"));
    ASSERT_TRUE(wait_for_highlight(*session, 0)) << session->screen();
  }

  TempDir dir{"formdraw-term"};  // an empty folder of its own for the program to run in
  std::unique_ptr<TmuxSession> session;
};

TEST_P(FormdrawTerminalTest, TheMenuStandsFramedAndTitledAtRowNineColumnTwentyFive) {
  auto cells = session->styled();
  EXPECT_EQ(cells[9][25].text, "\u250C");
  EXPECT_EQ(cells[9][53].text, "\u2510");
  EXPECT_EQ(cells[14][25].text, "\u2514");
  EXPECT_EQ(cells[14][53].text, "\u2518");
  EXPECT_EQ(cells[12][25].text, "\u2502");
  EXPECT_EQ(cells[9][24].text, " ");
  EXPECT_EQ(cells[9][54].text, " ");
  EXPECT_EQ(cells_text(cells[9], 31, 17), "Screen definition");
  EXPECT_EQ(cells[9][25].bg, 4);  // white on blue
  EXPECT_EQ(cells[9][25].fg, 7);
  for (int i = 0; i < 4; ++i) {
    std::string item = kItems[i];
    EXPECT_EQ(cells_text(cells[kFirstItemRow + i], 26, 27),
              item + std::string(27 - item.size(), ' '));
  }
  EXPECT_EQ(cells[kFirstItemRow][26].fg, 0);  // black on light grey
  EXPECT_EQ(highlighted_items(*session), std::vector<int>{0});
  for (int r : {0, 8, 15, 24}) EXPECT_EQ(session->line(r), std::string(80, ' ')) << r;
}

// After a key that runs an entry: the menu is back on its first item, either
// at once or after Esc has given up the entry's first question.
::testing::AssertionResult comes_back_to_the_menu(TmuxSession& s) {
  bool gone = false;
  bool settled = s.wait_until([&](const std::vector<std::string>& lines) {
    gone = lines[9].find("Screen definition") == std::string::npos;
    return gone || highlighted_items(s) == std::vector<int>{0};
  });
  if (!settled) return ::testing::AssertionFailure() << "neither back nor gone";
  if (gone) s.send_keys({"Escape"});
  return wait_for_highlight(s, 0);
}

TEST_P(FormdrawTerminalTest, ArrowsHomeEndAndHotLettersMoveAndChoose) {
  struct Step {
    std::string key;
    int item;  // highlighted afterwards; -1: the key runs an entry
  };
  const Step steps[] = {
      {"Down", 1},
      {"Down", 2},
      {"Up", 1},
      {"End", 3},
      {"Down", 3},
      {"Home", 0},
      {"Up", 0},
      {"NPage", 3},
      {"PPage", 0},
      // A hot letter runs its entry at once, as Enter does.
      {"End", 3},
      {"l", -1},
      {"End", 3},
      {"S", -1},
      {"End", 3},
      {"Enter", -1},
  };
  for (const Step& step : steps) {
    session->send_keys({step.key});
    if (step.item < 0) {
      EXPECT_TRUE(comes_back_to_the_menu(*session)) << step.key << "\n" << session->screen();
    } else {
      EXPECT_TRUE(wait_for_highlight(*session, step.item))
          << step.key << " should highlight " << step.item << "\n"
          << session->screen();
    }
  }
  EXPECT_TRUE(session->running());
}

TEST_P(FormdrawTerminalTest, EscEndsWithStatusZeroAndWritesNoFile) {
  session->send_keys({"Down", "Down"});
  ASSERT_TRUE(wait_for_highlight(*session, 2));
  session->send_keys({"Escape"});
  EXPECT_EQ(session->wait_exit(), 0);
  EXPECT_TRUE(dir.names().empty());
}

INSTANTIATE_TEST_SUITE_P(Terms, FormdrawTerminalTest, ::testing::Values("tmux-256color", "screen"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Inside GNU screen, with the environment's defaults (mouse, escape delay): a
// lone Esc reaches formdraw and ends it from the main menu.
TEST(FormdrawInGnuScreenTest, EscEndsItFromTheMainMenu) {
  TempDir dir{"formdraw-screen"};
  TempDir screen_dir{"screendir"};
  ASSERT_EQ(chmod(screen_dir.path().c_str(), 0700), 0);
  TmuxOptions options = in_directory(dir.path());
  options.term = "screen";
  options.escape_delay = "";
  options.environment = {"SCREENDIR=" + screen_dir.path()};
  TmuxSession s({"screen", "-q", "-c", "/dev/null", built_program("formdraw")}, options);
  ASSERT_TRUE(started_showing(s, "Screen definition"));
  ASSERT_TRUE(wait_for_highlight(s, 0)) << s.screen();
  s.send_keys({"Escape"});
  EXPECT_EQ(s.wait_exit(), 0) << s.screen();
}

// The program started from a pipe: its output (standard error in it) and
// exit status.
ProgramResult run_without_terminal(const std::vector<std::string>& args) {
  return run_program("formdraw", args, "", ErrorOutput::kWithOutput);
}

TEST(FormdrawWithoutTerminalTest, SaysItNeedsOneAndFails) {
  // (Its command lines are tested with the other programs' in
  // tests/programs/.)
  ProgramResult outcome = run_without_terminal({});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("terminal"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find('\x1b'), std::string::npos) << "no escape sequences";
}

}  // namespace
}  // namespace terminal_test

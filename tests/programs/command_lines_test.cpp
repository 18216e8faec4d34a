// Every program's command line as a user meets it: --help and --version
// answer on standard output; an unknown option or an argument too many gets
// one usage line on standard error and its status, before anything is done,
// so the mailbox boxclear or mailcheck would have opened is left as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int kUsage64 = 64;  // formdraw, mailcheck, boxclear
constexpr int kUsage2 = 2;    // scrtool, mbxtool, keyshow

enum class Answer {
  help,        // "usage: PROGRAM ..." and more lines on standard output
  version,     // "PROGRAM (textforms) VERSION" and "License: MIT" on standard output
  unknown,     // "PROGRAM: unknown option ..." on standard error
  unexpected,  // "PROGRAM: unexpected argument ..." on standard error
  ran,         // the program ran (mailcheck: its first line on standard output)
};

struct Case {
  const char* program;
  std::vector<std::string> args;
  int status;
  Answer answer;
};

const Case kCases[] = {
    {"formdraw", {"--help"}, 0, Answer::help},
    {"formdraw", {"--version"}, 0, Answer::version},
    {"formdraw", {"-x"}, kUsage64, Answer::unknown},
    // One FILE at most.
    {"formdraw", {"layout.scr", "other.scr"}, kUsage64, Answer::unexpected},
    {"formdraw", {"--", "layout.scr", "other.scr"}, kUsage64, Answer::unexpected},
    {"boxclear", {"--help"}, 0, Answer::help},
    {"boxclear", {"--version"}, 0, Answer::version},
    {"boxclear", {"--reset"}, kUsage64, Answer::unknown},
    {"boxclear", {"mail.mbx"}, kUsage64, Answer::unexpected},
    {"mailcheck", {"--help"}, 0, Answer::help},
    {"mailcheck", {"--version"}, 0, Answer::version},
    {"mailcheck", {"-v", "dir"}, kUsage64, Answer::unknown},
    {"mailcheck", {"-"}, kUsage64, Answer::unknown},
    // The whole line is the folder: later words are never options.
    {"mailcheck", {"no such", "--help"}, 0, Answer::ran},
    {"mailcheck", {"--", "-x"}, 0, Answer::ran},
    {"scrtool", {"--help"}, 0, Answer::help},
    {"scrtool", {"--version"}, 0, Answer::version},
    {"scrtool", {"-x"}, kUsage2, Answer::unknown},
    {"mbxtool", {"--help"}, 0, Answer::help},
    {"mbxtool", {"--version"}, 0, Answer::version},
    {"mbxtool", {"--frob", "mail.mbx"}, kUsage2, Answer::unknown},
    {"keyshow", {"--help"}, 0, Answer::help},
    {"keyshow", {"--version"}, 0, Answer::version},
    {"keyshow", {"-h"}, kUsage2, Answer::unknown},
    {"keyshow", {"extra"}, kUsage2, Answer::unexpected},
};

TEST(CommandLinesTest, AnswerOnTheRightStreamWithTheRightStatusAndTouchNothing) {
  // A marked mailbox where boxclear would reset it and mailcheck would read it.
  TempDir dir;
  ASSERT_EQ(run_program("mbxtool", {"create", dir / "mail.mbx"}).status, 0);
  ASSERT_EQ(run_program("mbxtool", {"mark", dir / "mail.mbx"}).status, 0);
  const std::string mailbox = dir.read("mail.mbx");
  ASSERT_FALSE(mailbox.empty());

  for (const Case& c : kCases) {
    const std::string program = c.program;
    SCOPED_TRACE(program + " " + ::testing::PrintToString(c.args));
    ProgramResult r = run_program(program, c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    switch (c.answer) {
      case Answer::help:
        EXPECT_THAT(r.out, StartsWith("usage: " + program + " "));
        EXPECT_THAT(r.out, HasSubstr("\n\n")) << "more than the usage line";
        EXPECT_EQ(r.err, "");
        break;
      case Answer::version:
        EXPECT_EQ(r.out, program + " (textforms) " + TEXTFORMS_VERSION + "\nLicense: MIT\n");
        EXPECT_EQ(r.err, "");
        break;
      case Answer::unknown:
      case Answer::unexpected: {
        const char* why =
            c.answer == Answer::unknown ? ": unknown option " : ": unexpected argument ";
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, StartsWith(program + why));
        EXPECT_THAT(r.err, HasSubstr("(usage: " + program + " "));
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        break;
      }
      case Answer::ran:
        EXPECT_THAT(r.out, HasSubstr(" Checking mail..."));
        break;
    }
    // Byte for byte, update mark included.
    EXPECT_EQ(dir.read("mail.mbx"), mailbox);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"mail.mbx"});
  }
}

// scrtool's and mbxtool's options stand before or after the operands, as
// getopt allows; "--" ends them, so a name may start with '-'.
TEST(CommandLinesTest, OptionsStandAnywhereUntilDoubleDash) {
  TempDir dir;
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string out;  // a part of standard output
    std::string err;  // a part of standard error
  } cases[] = {
      {"mbxtool", {"create", "--index", "To ID", "a.mbx"}, 0, "", ""},
      {"mbxtool", {"keys", "a.mbx", "To ID"}, 0, "", ""},
      {"mbxtool", {"create", "--no-indexes", "b.mbx"}, 0, "", ""},
      {"mbxtool", {"info", "--json", "a.mbx"}, 0, "\"update_mark\": false", ""},
      {"mbxtool", {"info", "a.mbx", "--json"}, 0, "\"update_mark\": false", ""},
      {"mbxtool", {"hold", "--read", "a.mbx", "0"}, 0, "holding", ""},
      {"mbxtool", {"info", "--", "--json"}, kUsage2, "", "--json"},
      {"mbxtool", {"info", "--frob", "a.mbx"}, kUsage2, "", "usage: mbxtool info FILE"},
      {"scrtool", {"check", "--all", "none.scr"}, kUsage2, "", "cannot read none.scr"},
      {"scrtool", {"check", "none.scr", "--all"}, kUsage2, "", "cannot read none.scr"},
      {"scrtool", {"check", "--", "-x.scr"}, kUsage2, "", "cannot read -x.scr"},
      {"scrtool", {"fmt", "--", "-x.scr"}, kUsage2, "", "cannot read -x.scr"},
      {"scrtool", {"render", "--bogus", "x.scr"}, kUsage2, "", "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + ::testing::PrintToString(c.args));
    ProgramResult r = run_program(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(c.out));
    EXPECT_THAT(r.err, HasSubstr(c.err));
  }
}

}  // namespace

// The programs' standard streams as a login script or a pipe leaves them:
// a program started with descriptor 0, 1 or 2 closed writes nothing into
// the files it opens; a companion whose output cannot be written says so
// and ends with status 2; one whose reader went away ends quietly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::built_program;
using test_support::ErrorOutput;
using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;
using ::testing::HasSubstr;

// A layout with a field and a text, as Save writes it.
const char kLayout[] =
    "field(\"Surname\",str,2,10,5)\r\n"
    "txtfield(2,1,8,\"Surname:\")\r\n"
    "windowsize(20,77)\r\n";

// `program` with `args`, run in `dir` with descriptor `fd` closed (the
// others as run_program leaves them).
ProgramResult run_with_closed(int fd, const std::string& program,
                              const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> sh_args{"-c", "exec \"$0\" \"$@\" " + std::to_string(fd) + ">&-",
                                   built_program(program)};
  sh_args.insert(sh_args.end(), args.begin(), args.end());
  return run_program("/bin/sh", sh_args, dir, ErrorOutput::kApart);
}

struct ProgramCall {
  const char* program;
  std::vector<std::string> args;  // "DIR/" stands for the folder's path
  bool resets_mailbox = false;    // boxclear writes the mailbox's header
};

TEST(StandardStreamsTest, AProgramStartedWithAClosedStreamLeavesItsFilesAsTheyWere) {
  TempDir dir;
  const std::string mailbox = dir / "mail.mbx";
  ASSERT_EQ(run_program("mbxtool", {"create", mailbox}).status, 0);
  ASSERT_EQ(run_program("mbxtool", {"add", mailbox,
                                    "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=BEN"})
                .status,
            0);
  dir.write("vq-misc.cfg", "miscell_vars(1,78,1,\"" + dir / "" + "\",\"BEN\",\"\")\r\n");
  dir.write("layout.scr", kLayout);
  const std::vector<std::string> names = dir.names();
  std::string mailbox_bytes = dir.read("mail.mbx");
  const std::string records = run_program("mbxtool", {"export", mailbox}).out;

  const ProgramCall kRuns[] = {
      {"mailcheck", {"DIR/"}},
      {"boxclear", {}, true},
      {"formdraw", {}},
      {"keyshow", {}},
      {"mbxtool", {"info", "mail.mbx"}},
      {"mbxtool", {"check", "mail.mbx"}},
      {"mbxtool", {"export", "mail.mbx"}},
      {"scrtool", {"check", "layout.scr"}},
      {"scrtool", {"fmt", "layout.scr"}},
      {"scrtool", {"render", "layout.scr"}},
  };
  for (const ProgramCall& run : kRuns) {
    std::vector<std::string> args = run.args;
    for (std::string& a : args) {
      if (a == "DIR/") a = dir / "";
    }
    for (int fd = 0; fd <= 2; ++fd) {
      SCOPED_TRACE(std::string(run.program) + " " + ::testing::PrintToString(args) + " " +
                   std::to_string(fd) + ">&-");
      ProgramResult r = run_with_closed(fd, run.program, args, dir.path());
      EXPECT_LT(r.status, 3) << r.out << r.err;
      if (run.resets_mailbox) {
        // Its own change to the header, and nothing else.
        EXPECT_EQ(run_program("mbxtool", {"check", mailbox}).status, 0);
        EXPECT_EQ(run_program("mbxtool", {"export", mailbox}).out, records);
        mailbox_bytes = dir.read("mail.mbx");
      }
      EXPECT_TRUE(dir.read("mail.mbx") == mailbox_bytes) << "mail.mbx changed";
      EXPECT_EQ(dir.read("layout.scr"), kLayout);
      EXPECT_EQ(dir.names(), names);
    }
  }
}

TEST(StandardStreamsTest, ACompanionWhoseOutputCannotBeWrittenSaysSoWithStatusTwo) {
  TempDir dir;
  ASSERT_EQ(run_program("mbxtool", {"create", dir / "mail.mbx"}).status, 0);
  dir.write("layout.scr", kLayout);
  const struct {
    const char* program;
    std::vector<std::string> args;
  } kCases[] = {
      {"mbxtool", {"info", "mail.mbx"}},
      {"mbxtool", {"export", "mail.mbx"}},
      {"mbxtool", {"--help"}},
      {"mbxtool", {"--version"}},
      {"scrtool", {"fmt", "layout.scr"}},
      {"scrtool", {"render", "layout.scr"}},
      {"scrtool", {"--help"}},
      {"scrtool", {"--version"}},
      {"keyshow", {"--help"}},
      {"keyshow", {"--version"}},
  };
  for (const auto& c : kCases) {
    const std::string program = c.program;
    SCOPED_TRACE(program + " " + ::testing::PrintToString(c.args) + " >/dev/full");
    std::vector<std::string> sh_args{"-c", "exec \"$0\" \"$@\" >/dev/full", built_program(program)};
    sh_args.insert(sh_args.end(), c.args.begin(), c.args.end());
    ProgramResult r = run_program("/bin/sh", sh_args, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.err, HasSubstr(program + ": ")) << r.err;
  }
  // Standard error full as well: nothing can be said, the status still tells.
  ProgramResult r = run_program(
      "/bin/sh", {"-c", "exec \"$0\" --version >/dev/full 2>&1", built_program("scrtool")});
  EXPECT_EQ(r.status, 2);
}

TEST(StandardStreamsTest, AClosedPipeEndsACompanionQuietly) {
  TempDir dir;
  // Enough records that the export cannot fit into the pipe at once.
  std::string text = "index(\"To ID\")\n";
  for (int i = 0; i < 20000; ++i) {
    text += "mailitem(\"m" + std::to_string(i) + "\",\"a\",\"b\",\"c\",\"d\",\"e\")\n";
  }
  text += "end(20000,0)\n";
  dir.write("records.txt", text);
  ASSERT_EQ(run_program("mbxtool", {"import", dir / "mail.mbx"}, "", ErrorOutput::kApart,
                        dir / "records.txt")
                .status,
            0);
  // `mbxtool export F | head`, from a shell that ignores SIGPIPE, as some
  // services start their scripts: the program does not inherit that.
  ProgramResult r = run_program(
      "/bin/sh",
      {"-c", "trap '' PIPE; { \"$0\" export mail.mbx 2>err.txt; echo $? >status.txt; } | head -c 1",
       built_program("mbxtool")},
      dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("status.txt"), std::to_string(128 + SIGPIPE) + "\n");
  EXPECT_EQ(dir.read("err.txt"), "");
}

}  // namespace

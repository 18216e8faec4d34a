// scrtool as a script runs it: the built program, real files, its output
// and exit status.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::built_program;
using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;

// Runs scrtool in `dir` with the arguments.
ProgramResult scrtool(const std::string& dir, const std::vector<std::string>& args) {
  return run_program("scrtool", args, dir);
}

// The numbers are row, first column and length, so this field takes cells 10 to 14 of row 2. The
// records set beside it in the tests are placed by those cells.
const std::string kSurname = "field(\"Surname\",str,2,10,5)\r\n";
// The text takes the same cells as the field above, 10 to 14 of row 2. The tests rely on a field
// and a text being allowed to share cells.
const std::string kHello = "txtfield(2,10,5,\"hello\")\r\n";

TEST(ScrtoolTest, CheckReportsTheFirstProblemOfEachFile) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string out;  // with FILE for the file's name
  };
  // A field needs a free cell before the next one: after cells 10 to 14, column 15 is refused and
  // 16 accepted. Texts may touch, so 15 passes and 14 overlaps. The written length does not count
  // for a text: "12345678" at column 10 with length 3 still reaches column 17. As for syntax
  // columns, "windowsize(20,77" has 16 characters, so the missing bracket is reported at 17.
  const std::vector<Case> cases = {
      {"clean", kSurname + kHello + "windowsize(20,77)\r\n", ""},
      {"same name", kSurname + "field(\"Surname\",str,7,0,1)\r\n",
       "FILE:2: This fieldname is previously defined\n"},
      {"touching fields", kSurname + "field(\"Telex\",str,2,15,3)\r\n",
       "FILE:2: This field overlaps with Surname\n"},
      {"one cell apart", kSurname + "field(\"Telex\",str,2,16,3)\r\n", ""},
      {"touching texts", kHello + "txtfield(2,15,1,\"x\")\r\n", ""},
      {"overlapping texts", kHello + "txtfield(2,14,1,\"x\")\r\n",
       "FILE:2: Overlapping textfields\n"},
      {"length of the text", "txtfield(2,10,3,\"12345678\")\r\ntxtfield(2,17,1,\"x\")\r\n",
       "FILE:2: Overlapping textfields\n"},
      // A syntax error's column (from 1, a tab one character) is where the
      // line stops being a record.
      {"bad third line", kSurname + kHello + "windowsize(20,77\r\nwindowsize(1,1)\r\n",
       "FILE:3:17: Syntax error in line\n"},
      {"bad field type after a tab", "\tfield(\"Surname\",char,2,10,5)\r\n",
       "FILE:1:18: Syntax error in line\n"},
      {"text after the record", kSurname + "windowsize(20,77) x\r\n",
       "FILE:2:19: Syntax error in line\n"},
      {"empty line at the end", kSurname + "\r\n", "FILE:2:1: Syntax error in line\n"},
      {"empty file", "", "FILE:1:1: Syntax error in line\n"},
  };
  TempDir tmp;
  for (const Case& c : cases) {
    tmp.write("form.scr", c.bytes);
    // The name is given relative to the folder the program runs in, so the message shows plain
    // "form.scr" and not the temporary path.
    ProgramResult run = scrtool(tmp.path(), {"check", "form.scr"});
    std::string expected = c.out;
    if (size_t at = expected.find("FILE"); at != std::string::npos) {
      expected.replace(at, 4, "form.scr");
    }
    EXPECT_EQ(run.out, expected) << c.name;
    // The status follows from the expected output: 0 for a silent check, 1 as soon as a problem is
    // printed.
    EXPECT_EQ(run.status, c.out.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
  }
}

// A name beyond ASCII as a UTF-8 shell gives it, and in another letter case.
TEST(ScrtoolTest, CheckFindsAUtf8Name) {
  TempDir tmp;
  tmp.write(
      "stra\xC3\x9F"
      "e.scr",
      kSurname + "field(\"Surname\",str,7,0,1)\r\n");
  const char* old = std::getenv("LC_ALL");
  // A copy is kept because the setenv below may invalidate the pointer that getenv returned.
  const std::string kept = old == nullptr ? "" : old;
  setenv("LC_ALL", "C.UTF-8", 1);
  ProgramResult run = scrtool(tmp.path(), {"check",
                                           "STRA\xC3\x9F"
                                           "E.SCR"});
  // An unset variable and an empty one are different states, so the null pointer, not the empty
  // copy, decides whether to unset it. Later tests then see the environment as it was.
  if (old == nullptr) {
    unsetenv("LC_ALL");
  } else {
    setenv("LC_ALL", kept.c_str(), 1);
  }
  // The message repeats the name as it was typed, not as it is spelt on disk.
  EXPECT_EQ(run.out,
            "STRA\xC3\x9F"
            "E.SCR:2: This fieldname is previously defined\n");
  EXPECT_EQ(run.status, 1);
}

TEST(ScrtoolTest, CheckAllReportsEveryProblemAndEveryFile) {
  TempDir tmp;
  tmp.write("a.scr", kSurname + kSurname + "nonsense\r\n" + kHello + kHello);
  tmp.write("b.scr", kSurname);
  ProgramResult run = scrtool(tmp.path(), {"check", "--all", "a.scr", "missing.scr", "B.SCR"});
  EXPECT_EQ(run.out,
            "a.scr:2: This fieldname is previously defined\n"
            "a.scr:3:1: Syntax error in line\n"
            "a.scr:5: Overlapping textfields\n");
  EXPECT_EQ(run.err,
            "scrtool: cannot read missing.scr: error 7002: file not found (missing.scr)\n");
  // A file that cannot be read outweighs the problems found in others: the status is 2, not 1,
  // although a.scr was reported in full.
  EXPECT_EQ(run.status, 2);

  run = scrtool(tmp.path(), {"check", "a.scr", "b.scr"});
  EXPECT_EQ(run.out, "a.scr:2: This fieldname is previously defined\n");
  EXPECT_EQ(run.status, 1);
}

TEST(ScrtoolTest, UsageErrorsGiveOneLineAndStatusTwo) {
  TempDir tmp;
  tmp.write("a.scr", kSurname);
  // Covers a missing or unknown command, missing or surplus files, unknown options and two picture
  // formats at once. The file a.scr exists and is sound, so only the usage can be at fault.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"check"},
      {"check", "--quick", "a.scr"},
      {"fmt"},
      {"fmt", "a.scr", "a.scr"},
      {"render"},
      {"render", "--svg", "a.scr", "--html"},
      {"render", "--png", "a.scr"},
  };
  for (const auto& args : cases) {
    ProgramResult run = scrtool(tmp.path(), args);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(run.err.rfind("scrtool: ", 0), 0u) << run.err;
  }
}

TEST(ScrtoolTest, FmtWritesWhatSaveWouldWrite) {
  TempDir tmp;
  // The input mixes line ends, puts blanks inside a record, starts with windowsize and gives "Id:"
  // the length 2. The output has CR LF throughout, fields before texts, and length 3. An escaped
  // quote counts as one character, so the last text is also 3 long.
  tmp.write("in.scr",
            "windowsize( 10, 40)\n"
            "field(\"Surname\",str,3,40,10)\n"
            "txtfield(1,0,2,\"Id:\")\r\n"
            "field(\"MCI_id\",str,1,5,8)\n"
            "txtfield(3,0,3,\"\xAE\xAF\\\"\")\n");
  ProgramResult run = scrtool(tmp.path(), {"fmt", "in.scr"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "field(\"MCI_id\",str,1,5,8)\r\n"
            "field(\"Surname\",str,3,40,10)\r\n"
            "txtfield(1,0,3,\"Id:\")\r\n"
            "txtfield(3,0,3,\"\xAE\xAF\\\"\")\r\n"
            "windowsize(10,40)\r\n"
            "txtfield(0,60,8,\"Databank\")\r\n");
  // Formatting changes nothing on disk. Read again, the caption is an
  // ordinary text of the txtfield section and is not added twice; from
  // then on the output formats to itself.
  EXPECT_EQ(tmp.names(), (std::vector<std::string>{"in.scr"}));
  tmp.write("out.scr", run.out);
  ProgramResult again = scrtool(tmp.path(), {"fmt", "out.scr"});
  EXPECT_EQ(again.out,
            "field(\"MCI_id\",str,1,5,8)\r\n"
            "field(\"Surname\",str,3,40,10)\r\n"
            "txtfield(1,0,3,\"Id:\")\r\n"
            "txtfield(3,0,3,\"\xAE\xAF\\\"\")\r\n"
            "txtfield(0,60,8,\"Databank\")\r\n"
            "windowsize(10,40)\r\n");
  tmp.write("out.scr", again.out);
  // The comparison is with the second output, not the first: the caption moved ahead of windowsize
  // in between, and only from there does the output stay the same.
  EXPECT_EQ(scrtool(tmp.path(), {"fmt", "out.scr"}).out, again.out);
}

TEST(ScrtoolTest, FmtAndRenderRefuseAFileWithAProblem) {
  TempDir tmp;
  tmp.write("bad.scr", kSurname + kSurname);
  for (const char* command : {"fmt", "render"}) {
    ProgramResult run = scrtool(tmp.path(), {command, "bad.scr"});
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_EQ(run.out, "") << command;
    // Unlike check, these commands report the problem on standard error, so a redirected standard
    // output never receives the message as if it were a form.
    EXPECT_EQ(run.err, "bad.scr:2: This fieldname is previously defined\n") << command;
  }
  ProgramResult run = scrtool(tmp.path(), {"render", "none.scr"});
  EXPECT_EQ(run.status, 2);
}

TEST(ScrtoolTest, RenderDrawsTheForm) {
  TempDir tmp;
  // The window's numbers are its last row and column, so 3,11 gives 4 rows of 12 cells. The field
  // at column -2 with length 4 shows only its last two cells, and the text in row 9 falls outside
  // and is dropped.
  tmp.write("f.scr",
            "windowsize(3,11)\r\n"
            "txtfield(1,0,3,\"Id:\")\r\n"
            "field(\"MCI_id\",str,1,4,6)\r\n"
            "txtfield(2,9,5,\"\xAE\xDB long\")\r\n"  // cut at the window's edge
            "field(\"Surname\",str,3,-2,4)\r\n"
            "txtfield(9,0,3,\"out\")\r\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"render", "f.scr"},
                                               {"render", "--text", "f.scr"},
                                               {"render", "f.scr", "--text", "--text"}}) {
    ProgramResult run = scrtool(tmp.path(), args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "            \n"
              "Id: ______  \n"
              "         \xC2\xAB\xE2\x96\x88 \n"
              "__          \n");
  }

  tmp.write("g.scr", "txtfield(0,0,1,\"x\")\r\n");
  ProgramResult run = scrtool(tmp.path(), {"render", "g.scr"});  // no windowsize: 21 rows of 78
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 21);
  EXPECT_EQ(run.out.substr(0, 79), "x" + std::string(77, ' ') + "\n");
}

TEST(ScrtoolTest, RenderShowsFieldsInReverseVideoOnATerminal) {
  TempDir tmp;
  // The field covers columns 1 and 2, so the "b" of the text shows through in reverse video,
  // followed by one reversed blank; columns 3 to 5 are plain.
  tmp.write("f.scr", "windowsize(0,5)\r\ntxtfield(0,0,2,\"ab\")\r\nfield(\"x\",str,0,1,2)\r\n");
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  // The child leaves through _exit so that it does not run the test program's own exit handlers.
  // Statuses 99 and 98 tell a failed chdir from a failed exec.
  if (pid == 0) {
    if (chdir(tmp.path().c_str()) != 0) _exit(99);
    std::string path = built_program("scrtool");
    execl(path.c_str(), path.c_str(), "render", "f.scr", static_cast<char*>(nullptr));
    _exit(98);
  }
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = read(master, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  int status = 0;
  // Waiting comes after the reading loop, since a child blocked on a full terminal buffer would
  // never end.
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(out, "a\x1b[7mb \x1b[0m   \r\n");  // the terminal turns LF into CR LF
}

}  // namespace

// Every example of the installed manual pages (their EXAMPLES sections'
// .EX/.EE blocks) is run as a user would type it, in a scratch folder
// prepared so that it can succeed; a new example is taken up without a
// change here. Each line of an example runs unless it needs what this
// suite has not:
//   - a server: it names a postgresql:// mailbox (the server suites run
//     those programs against a server of their own);
//   - a terminal: it runs a program whose page says "It needs a terminal"
//     (the terminal suites drive those in tmux).
// A line running a command that is neither an installed program nor one of
// the common tools below fails: it needs a rule first. A section 5 page's
// example is a file of the format the page describes, checked by the
// program that reads it.
//
// The scratch folder (`dir`) holds what the examples name:
//   dir/srv/mail/          stands for /srv/mail: mail.mbx with a mail for
//                          BEN, and settings/vq-misc.cfg naming that folder
//                          and BEN as the user
//   dir/work/              the current folder: the same mailbox, and the
//                          sample layout address.scr
//   dir/home/              HOME
// and /usr/share/textforms stands for the installed one. A block's lines
// that run, run in order in one shell, each one's failure ending it. A
// paragraph after a block that starts "It prints" names in bold what the
// block's output holds (checked when none of its lines was left out).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/programs/installed_root.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

using installed::InstalledTest;
using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;
using ::testing::HasSubstr;

// The tools an example may use beside the installed programs.
const std::set<std::string> kCommonTools = {"cd",   "mkdir", "cp",   "mv",   "rm",
                                            "cat",  "ls",    "jq",   "diff", "cmp",
                                            "grep", "sort",  "head", "tail", "gzip"};

// The section 5 pages: the program and arguments that read the page's file
// format, and the name the example is written to.
struct FormatCheck {
  std::vector<std::string> command;
  std::string file;
};
const std::map<std::string, FormatCheck> kFormatChecks = {
    {"formdraw-layout", {{"scrtool", "check"}, "example.scr"}},
};

struct Example {
  std::string page;                 // "man1/mbxtool.1"
  int line = 0;                     // of the .EX request
  std::string text;                 // the block, roff escapes read
  std::vector<std::string> prints;  // texts its output holds
};

// Roff's escapes as the example pages use them; anything else is refused
// rather than run half-read.
std::string unescape(std::string_view in) {
  static const std::map<std::string, std::string> kNamed = {
      {"aq", "'"}, {"dq", "\""}, {"ga", "`"},      {"ti", "~"},
      {"ha", "^"}, {"rs", "\\"}, {"Fo", "\u00AB"}, {"Fc", "\u00BB"}};
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (i + 1 >= in.size()) throw std::runtime_error("a line ends in a backslash");
    const char c = in[++i];
    if (c == '-' || c == '.') {
      out += c;
    } else if (c == 'e' || c == '\\') {
      out += '\\';
    } else if (c == '&') {
    } else if (c == '~') {
      out += ' ';
    } else if (c == '(' && i + 2 < in.size() && kNamed.contains(std::string(in.substr(i + 1, 2)))) {
      out += kNamed.at(std::string(in.substr(i + 1, 2)));
      i += 2;
    } else if (c == 'f' && i + 1 < in.size() &&
               std::string_view("BIRP").find(in[i + 1]) != std::string_view::npos) {
      ++i;
    } else {
      throw std::runtime_error("an escape this test cannot read: \\" + std::string(1, c));
    }
  }
  return out;
}

// A request's arguments: words, or double-quoted texts.
std::vector<std::string> request_arguments(std::string_view line) {
  std::vector<std::string> args;
  size_t i = line.find(' ');
  while (i != std::string_view::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    size_t end;
    if (line[i] == '"') {
      end = line.find('"', i + 1);
      args.push_back(unescape(line.substr(i + 1, end - i - 1)));
      if (end != std::string_view::npos) ++end;
    } else {
      end = line.find(' ', i);
      args.push_back(unescape(line.substr(i, end - i)));
    }
    i = end;
  }
  return args;
}

// The bold texts of .B and .BR lines (.BR: its first, third, ... word).
std::vector<std::string> bold_texts(const std::string& line) {
  std::vector<std::string> args = request_arguments(line);
  if (line.starts_with(".B ")) {
    std::string joined;
    for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
    return {joined};
  }
  std::vector<std::string> bold;
  if (line.starts_with(".BR ")) {
    for (size_t k = 0; k < args.size(); k += 2) bold.push_back(args[k]);
  }
  return bold;
}

std::vector<Example> examples_of(const std::string& page, const std::string& source) {
  std::vector<std::string> lines;
  std::istringstream in(source);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<Example> examples;
  bool in_examples = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(".SH")) in_examples = lines[i] == ".SH EXAMPLES";
    if (!in_examples || lines[i] != ".EX") continue;
    Example e{page, static_cast<int>(i + 1), "", {}};
    for (++i; i < lines.size() && lines[i] != ".EE"; ++i) {
      if (lines[i].starts_with(".\\\"")) continue;
      if (lines[i].starts_with(".")) {
        throw std::runtime_error(page + ":" + std::to_string(i + 1) +
                                 ": a request this test cannot read in an example: " + lines[i]);
      }
      e.text += unescape(lines[i]) + "\n";
    }
    // The paragraph after it: "It prints" and the bold texts that follow.
    size_t j = i + 1;
    while (j < lines.size() && lines[j] == ".PP") ++j;
    if (j < lines.size() && lines[j].starts_with("It prints")) {
      for (++j; j < lines.size() && !lines[j].starts_with(".PP") && !lines[j].starts_with(".SH") &&
                !lines[j].starts_with(".EX");
           ++j) {
        for (const std::string& b : bold_texts(lines[j])) e.prints.push_back(b);
      }
    }
    examples.push_back(e);
  }
  return examples;
}

enum class Need { kNothing, kServer, kTerminal, kUnknown };

std::ostream& operator<<(std::ostream& out, Need need) {
  static const char* const kNames[] = {"nothing", "a server", "a terminal", "an unknown command"};
  return out << kNames[static_cast<int>(need)];
}

// What an example needs, by the rules at the top; `terminal_programs` are
// the installed programs whose page says they need a terminal, `programs`
// all the installed ones. For kUnknown, `why` names the command.
Need need_of(const std::string& text, const std::set<std::string>& programs,
             const std::set<std::string>& terminal_programs, std::string* why) {
  if (text.find("postgresql://") != std::string::npos) return Need::kServer;
  static const std::regex kSeparator(R"(&&|\|\||[|;\n()])");
  static const std::regex kAssignment(R"([A-Za-z_][A-Za-z0-9_]*=.*)");
  Need need = Need::kNothing;
  for (std::sregex_token_iterator it(text.begin(), text.end(), kSeparator, -1), end; it != end;
       ++it) {
    std::istringstream words(*it);
    std::string word;
    while (words >> word && std::regex_match(word, kAssignment)) {
    }
    if (word.empty() || word.starts_with("<") || word.starts_with(">")) continue;
    if (terminal_programs.contains(word)) {
      need = Need::kTerminal;
    } else if (!programs.contains(word) && !kCommonTools.contains(word)) {
      *why = word;
      return Need::kUnknown;
    }
  }
  return need;
}

// The block's command lines: a line ending in a backslash goes on in the next.
std::vector<std::string> command_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    while (line.ends_with("\\")) {
      std::string more;
      if (!std::getline(lines, more)) break;
      line = line.substr(0, line.size() - 1) + "\n" + more;
    }
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class ManExamplesTest : public InstalledTest {
 protected:
  // Every installed page's text (a packaged page is compressed).
  static std::map<std::string, std::string> pages() {
    std::map<std::string, std::string> out;
    for (const auto& section : std::filesystem::directory_iterator(usr("share/man"))) {
      for (const auto& entry : std::filesystem::directory_iterator(section)) {
        std::string name =
            section.path().filename().string() + "/" + entry.path().filename().string();
        std::string text;
        if (name.ends_with(".gz")) {
          name.resize(name.size() - 3);
          ProgramResult r = run_program("/usr/bin/gzip", {"-dc", entry.path()});
          EXPECT_EQ(r.status, 0) << r.err;
          text = r.out;
        } else {
          std::ifstream in(entry.path());
          text.assign(std::istreambuf_iterator<char>(in), {});
        }
        out[name] = text;
      }
    }
    return out;
  }

  static std::set<std::string> installed_programs() {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(usr("bin"))) {
      out.insert(entry.path().filename().string());
    }
    return out;
  }

  static std::set<std::string> terminal_programs(const std::map<std::string, std::string>& pages) {
    std::set<std::string> out;
    for (const std::string& name : installed_programs()) {
      auto page = pages.find("man1/" + name + ".1");
      if (page != pages.end() && page->second.find("\nIt needs a terminal") != std::string::npos) {
        out.insert(name);
      }
    }
    return out;
  }

  // The scratch folder of the comment at the top.
  static void prepare(const TempDir& dir) {
    const std::string srv = dir / "srv/mail";
    std::filesystem::create_directories(srv + "/settings");
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directories(dir / "home");
    ProgramResult r = run_program(program("mbxtool"), {"create", srv + "/mail.mbx"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(
        program("mbxtool"),
        {"add", srv + "/mail.mbx", "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=BEN"});
    ASSERT_EQ(r.status, 0) << r.err;
    dir.write("srv/mail/settings/vq-misc.cfg",
              "miscell_vars(1,78,1,\"" + srv + "/\",\"BEN\",\"\")\r\n");
    std::filesystem::copy_file(srv + "/mail.mbx", dir / "work/mail.mbx");
    std::filesystem::copy_file(usr("share/textforms/address.scr"), dir / "work/address.scr");
  }

  // Runs the lines in one shell in dir/work, the first failing line ending
  // it with its status.
  static ProgramResult run_example(const TempDir& dir, const std::vector<std::string>& lines) {
    std::string script = "set -o pipefail\n";
    for (const std::string& line : lines) {
      script += "{ " +
                replace_all(replace_all(line, "/srv/mail", dir / "srv/mail"),
                            "/usr/share/textforms", usr("share/textforms")) +
                "\n} || exit\n";
    }
    return run_program("/usr/bin/env",
                       {"-u", "XDG_CONFIG_HOME", "-u", "TERM", "LC_ALL=C.UTF-8",
                        "PATH=" + usr("bin") + ":/usr/bin:/bin", "HOME=" + (dir / "home"), "bash",
                        "--norc", "--noprofile", "-c", script},
                       dir / "work");
  }
};

TEST(ManExampleRulesTest, ExamplesAreSortedByWhatTheyNeed) {
  const std::set<std::string> programs = {"boxclear", "formdraw", "keyshow", "mbxtool"};
  const std::set<std::string> terminal = {"formdraw", "keyshow"};
  struct Case {
    std::string text;
    Need need;
  };
  for (const Case& c : std::vector<Case>{
           {"cd /srv/mail && boxclear", Need::kNothing},
           {"mbxtool info x.mbx | jq .update_mark", Need::kNothing},
           {"cp a.scr . && formdraw", Need::kTerminal},
           {"TERM=xterm-256color keyshow", Need::kTerminal},
           {"mbxtool info postgresql://mail@/post", Need::kServer},
           {"boxclear --mailbox 'postgresql:///post' && formdraw", Need::kServer},
           {"mbxtool export a.mbx > a.txt", Need::kNothing},
           {"mbxtool check a.mbx; psql -c 'select 1'", Need::kUnknown},
           {"sudo boxclear", Need::kUnknown},
       }) {
    std::string why;
    EXPECT_EQ(need_of(c.text, programs, terminal, &why), c.need) << c.text;
  }
}

TEST_F(ManExamplesTest, EveryManualPageExampleRuns) {
  const std::map<std::string, std::string> all = pages();
  const std::set<std::string> programs = installed_programs();
  const std::set<std::string> terminal = terminal_programs(all);
  ASSERT_TRUE(terminal.contains("formdraw")) << "no page says it needs a terminal";
  for (const auto& [page, source] : all) {
    SCOPED_TRACE(page);
    std::vector<Example> examples;
    ASSERT_NO_THROW(examples = examples_of(page, source));
    if (source.find("\n.SH EXAMPLES\n") != std::string::npos) {
      EXPECT_FALSE(examples.empty()) << "an EXAMPLES section without an .EX block";
    }
    const std::string stem = std::filesystem::path(page).stem().string();
    for (const Example& e : examples) {
      SCOPED_TRACE(e.page + ":" + std::to_string(e.line) + ":\n" + e.text);
      TempDir dir("man-example");
      ASSERT_NO_FATAL_FAILURE(prepare(dir));
      ProgramResult r;
      bool whole = true;
      if (page.starts_with("man5/")) {
        auto check = kFormatChecks.find(stem);
        ASSERT_NE(check, kFormatChecks.end()) << "no rule for the examples of this page";
        dir.write("work/" + check->second.file, e.text);
        std::vector<std::string> args(check->second.command.begin() + 1,
                                      check->second.command.end());
        args.push_back(check->second.file);
        r = run_program(program(check->second.command[0]), args, dir / "work");
      } else {
        std::vector<std::string> runs;
        for (const std::string& line : command_lines(e.text)) {
          std::string why;
          const Need need = need_of(line, programs, terminal, &why);
          ASSERT_NE(need, Need::kUnknown) << "no rule for a line running " << why << ": " << line;
          if (need == Need::kNothing) runs.push_back(line);
          whole &= need == Need::kNothing;
        }
        if (runs.empty()) continue;
        r = run_example(dir, runs);
      }
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      if (whole) {
        for (const std::string& text : e.prints) EXPECT_THAT(r.out, HasSubstr(text));
      }
    }
  }
}

}  // namespace

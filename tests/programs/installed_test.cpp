// The programs as installed (installed_root.h): every program answers
// --version, formdraw and boxclear find their help texts, every manual page
// renders without a warning, the licence and the documentation are there,
// and the mail check finds the user's settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/programs/installed_root.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/terminal/program_session.h"
#include "tests/terminal/tmux_session.h"

namespace {

using test_support::ErrorOutput;
using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

using installed::from_package;
using installed::InstalledTest;
using installed::mailcheck_name;

std::vector<std::string> programs() {
  return {"formdraw", mailcheck_name(), "boxclear", "scrtool", "mbxtool", "keyshow"};
}

TEST_F(InstalledTest, EveryProgramAnswersItsVersion) {
  for (const std::string& name : programs()) {
    ProgramResult r = run_program(program(name), {"--version"});
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(r.out, name + " (textforms) " + TEXTFORMS_VERSION + "\nLicense: MIT\n");
  }
}

// The mailbox programs do not link libpq: a site of file mailboxes needs
// neither it nor the server module.
TEST_F(InstalledTest, TheMailboxProgramsDoNotLinkTheServerLibrary) {
  for (const std::string& name :
       {mailcheck_name(), std::string("boxclear"), std::string("mbxtool")}) {
    ProgramResult r = run_program("/usr/bin/ldd", {program(name)});
    ASSERT_EQ(r.status, 0) << name << r.err;
    EXPECT_THAT(r.out, HasSubstr("libc.so")) << name;
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("libpq"))) << name;
  }
}

// Without the module beside it (<bin>/../lib/textforms/), a program opens
// file mailboxes as ever and gives 1354 for a server mailbox, naming the
// package and no URI in the error's text.
TEST_F(InstalledTest, WithoutTheServerModuleAServerMailboxNamesThePackage) {
  TempDir alone("alone");
  std::filesystem::create_directories(alone.path() + "/bin");
  for (const std::string& name :
       {mailcheck_name(), std::string("boxclear"), std::string("mbxtool")}) {
    std::filesystem::copy_file(program(name), alone.path() + "/bin/" + name);
  }
  const std::string bin = alone.path() + "/bin/";
  const std::string uri = "postgresql://mail:s3cret@/post?host=/nowhere";
  const std::string kMissing = "server mailboxes need the package textforms-server (error 1354)";

  const std::string file = alone.path() + "/mail.mbx";
  ASSERT_EQ(run_program(bin + "mbxtool", {"create", file}).status, 0);
  EXPECT_EQ(run_program(bin + "mbxtool", {"check", file}).status, 0);

  ProgramResult r = run_program(bin + "mbxtool", {"info", uri});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr(": " + kMissing));
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("s3cret")));

  r = run_program(bin + "boxclear", {"--mailbox", uri}, alone.path() + "/",
                  ErrorOutput::kWithOutput);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr("Error in Mailbox!"));

  // mailcheck's settings name the mailbox: the file shows no mail, the
  // server name the error every failed open shows.
  for (const auto& [mailbox_dir, shown] :
       {std::pair<std::string, std::string>{alone.path() + "/", "No mail!"},
        {uri, "Error in Mailbox!"}}) {
    std::filesystem::path cfg = alone.path() + "/vq-misc.cfg";
    FILE* f = std::fopen(cfg.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(("miscell_vars(1,78,1,\"" + mailbox_dir + "\",\"BEN\",\"\")\r\n").c_str(), f);
    std::fclose(f);
    r = run_program(bin + mailcheck_name(), {alone.path() + "/"}, "/", ErrorOutput::kWithOutput);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, HasSubstr(shown));
  }
}

TEST_F(InstalledTest, EveryManualPageRendersWithoutWarnings) {
  std::vector<std::string> expected = {"man1/boxclear.1",       "man1/formdraw.1",
                                       "man1/keyshow.1",        "man1/" + mailcheck_name() + ".1",
                                       "man1/mbxtool.1",        "man1/scrtool.1",
                                       "man5/formdraw-layout.5"};
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> pages;
  for (const char* section : {"man1", "man5"}) {
    std::filesystem::path dir = usr("share/man/") + section;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      pages.push_back(std::string(section) + "/" + entry.path().filename().string());
    }
  }
  std::sort(pages.begin(), pages.end());
  std::vector<std::string> names = pages;
  for (std::string& name : names) {
    if (name.ends_with(".gz")) name.resize(name.size() - 3);  // as packaged
  }
  EXPECT_EQ(names, expected);
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    ProgramResult r =
        run_program("/usr/bin/env", {"LC_ALL=C.UTF-8", "MANWIDTH=80", "MAN_KEEP_STDERR=1", "man",
                                     "--warnings", "-l", usr("share/man/" + page)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"}) {
      EXPECT_THAT(r.out, HasSubstr("\n" + std::string(section) + "\n"));
    }
  }
}

// The package takes no name of another package's: no mailcheck, neither
// program nor manual page.
TEST_F(InstalledTest, TheMailCheckHasTheInstalledName) {
  const bool renamed = mailcheck_name() != "mailcheck";
  EXPECT_EQ(std::filesystem::exists(program("mailcheck")), !renamed);
  EXPECT_EQ(std::filesystem::exists(usr("share/man/man1/mailcheck.1.gz")) ||
                std::filesystem::exists(usr("share/man/man1/mailcheck.1")),
            !renamed);
  ProgramResult r = run_program(program(mailcheck_name()), {"--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, ::testing::StartsWith("usage: " + mailcheck_name() + " [--help"));
}

// The licence (the package: in its copyright file), the README, a sample
// settings file and the login hook; the sample is settings mailcheck reads.
TEST_F(InstalledTest, TheLicenceAndTheDocumentationAreInstalled) {
  const std::string doc = usr("share/doc/textforms/");
  const auto exists = [](const std::string& name) {
    return std::filesystem::exists(name) || std::filesystem::exists(name + ".gz");
  };
  const std::string licence = from_package() ? doc + "copyright" : doc + "LICENSE";
  std::ifstream in(licence);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_THAT(text, HasSubstr("Permission is hereby granted, free of charge")) << licence;
  EXPECT_TRUE(exists(doc + "README.md"));
  EXPECT_TRUE(exists(doc + "examples/profile.d-mailcheck.sh"));
  ASSERT_TRUE(std::filesystem::exists(doc + "examples/vq-misc.cfg"));

  TempDir dir;
  std::filesystem::create_directories(dir / "cfg/textforms");
  std::filesystem::copy_file(doc + "examples/vq-misc.cfg", dir / "cfg/textforms/vq-misc.cfg");
  ProgramResult r =
      run_program("/usr/bin/env", {"XDG_CONFIG_HOME=" + (dir / "cfg"), program(mailcheck_name())});
  EXPECT_EQ(r.status, 0) << r.err;
  // The sample names /srv/mail/, which this machine has not.
  EXPECT_THAT(r.out, HasSubstr("/srv/mail/ not found!"));
}

// The login hook checks only in an interactive shell on a terminal: sourced
// by a script or a shell reading a pipe it says nothing and never fails.
TEST_F(InstalledTest, TheLoginHookIsSilentWithoutATerminal) {
  const std::string hook = usr("share/doc/textforms/examples/profile.d-mailcheck.sh");
  for (const std::vector<std::string>& shell :
       {std::vector<std::string>{"-c", ". \"$0\"; echo done", hook},
        std::vector<std::string>{"-i", "-c", ". \"$0\"; echo done", hook}}) {
    ProgramResult r = run_program("/usr/bin/env", [&] {
      std::vector<std::string> args = {"PATH=" + usr("bin") + ":/usr/bin:/bin", "sh"};
      args.insert(args.end(), shell.begin(), shell.end());
      return args;
    }());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "done\n");
  }
}

// In an interactive login shell on a terminal the hook runs the mail check
// (here from the user's ~/.profile, as /etc/profile reads /etc/profile.d/),
// which ends by itself: the shell then takes commands.
TEST_F(InstalledTest, TheLoginHookChecksTheMailOnATerminal) {
  TempDir dir("login-hook");
  const std::string box = dir / "box/mail.mbx";
  std::filesystem::create_directories(dir / "box");
  ASSERT_EQ(run_program(program("mbxtool"), {"create", box}).status, 0);
  ASSERT_EQ(run_program(program("mbxtool"),
                        {"add", box, "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=BEN"})
                .status,
            0);
  dir.write("cfg/textforms/vq-misc.cfg",
            "miscell_vars(1,78,1,\"" + (dir / "box/") + "\",\"BEN\",\"\")\r\n");
  dir.write("home/.profile", "PATH=" + usr("bin") + ":$PATH\n. " +
                                 usr("share/doc/textforms/examples/profile.d-mailcheck.sh") +
                                 "\nPS1='ready> '\n");
  terminal_test::TmuxOptions options = terminal_test::in_directory(dir / "home");
  options.environment = {"HOME=" + (dir / "home"), "XDG_CONFIG_HOME=" + (dir / "cfg")};
  terminal_test::TmuxSession s({"/bin/sh", "-l"}, options);
  ASSERT_TRUE(terminal_test::started_showing(s, "Mail waiting"));
  ASSERT_TRUE(s.wait_for_text("ready> ")) << s.screen();
  s.send_text("exit 3\n");
  EXPECT_EQ(s.wait_exit(), std::optional<int>(3)) << s.screen();
}

// mailcheck finds the user's settings in $XDG_CONFIG_HOME/textforms/ when
// neither the command line's folder nor its own holds any.
TEST_F(InstalledTest, MailcheckFindsTheUsersSettings) {
  TempDir dir;
  ASSERT_EQ(run_program(program("mbxtool"), {"create", dir / "mail.mbx"}).status, 0);
  ASSERT_EQ(run_program(program("mbxtool"),
                        {"add", dir / "mail.mbx", "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")",
                         "To ID=BEN"})
                .status,
            0);
  std::filesystem::create_directories(dir / "cfg/textforms");
  dir.write("cfg/textforms/vq-misc.cfg",
            "miscell_vars(1,78,1,\"" + dir.path() + "/\",\"BEN\",\"\")\r\n");
  ProgramResult r = run_program(
      "/usr/bin/env", {"XDG_CONFIG_HOME=" + (dir / "cfg"), program(mailcheck_name())}, "/");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Mail waiting"));
  r = run_program(
      "/usr/bin/env",
      {"XDG_CONFIG_HOME=" + (dir / "none"), "HOME=" + (dir / "none"), program(mailcheck_name())},
      "/");
  EXPECT_THAT(r.out, Not(HasSubstr("Mail waiting")));
}

// bash completes mbxtool's and scrtool's commands and options from their
// usage lines, and file names, mailboxes first.
TEST_F(InstalledTest, BashCompletesTheToolsCommandsOptionsAndMailboxes) {
  TempDir dir;
  dir.write("b.mbx", "");
  dir.write("a.txt", "");
  const std::string script =
      ". " + usr("share/bash-completion/completions/scrtool") +
      "\n"
      "t() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1));\n"
      "  _textforms_complete \"$1\"; echo \"${COMPREPLY[*]}\"; }\n"
      "t mbxtool i; t mbxtool info --; t mbxtool create --n; t mbxtool info ''; t mbxtool u;\n"
      "t scrtool r;\n"
      "t scrtool check --; t scrtool render --\n";
  ProgramResult r = run_program(
      "/usr/bin/env", {"PATH=" + usr("bin") + ":/usr/bin:/bin", "bash", "-c", script}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "info import\n"
            "--json --\n"
            "--no-indexes\n"
            "b.mbx a.txt\n"
            "upgrade\n"
            "render\n"
            "--all --\n"
            "--html --svg --text --\n");
}

// bash itself, with the loader of Debian's bash-completion, which finds a
// program's completion by its name in the data folders (XDG_DATA_DIRS: here
// the scratch root's usr/share, on a system /usr/share), completes at the
// Tab key as a person sees it.
TEST_F(InstalledTest, BashCompletesTheToolsAtTheTabKey) {
  TempDir dir("completion");
  dir.write("w/b.mbx", "");
  dir.write("w/a.txt", "");
  std::filesystem::create_directories(dir / "w/sub");
  std::filesystem::create_directories(dir / "home");
  terminal_test::TmuxOptions options = terminal_test::in_directory(dir / "w");
  // (tmux gives its panes the client's PATH, whatever the session's is.)
  terminal_test::TmuxSession s(
      {"/usr/bin/env", "HOME=" + (dir / "home"), "PATH=" + usr("bin") + ":/usr/bin:/bin",
       "XDG_DATA_DIRS=" + usr("share"), "PS1=ready> ", "HISTFILE=/dev/null", "/bin/bash", "--norc",
       "--noprofile", "-i"},
      options);
  ASSERT_TRUE(terminal_test::started_showing(s, "ready> "));
  // Keys typed before readline reads them again would reach the terminal's
  // own line editing: the next line waits for the prompt after the load.
  s.send_text(". /usr/share/bash-completion/bash_completion; echo loaded-$((1 + 1))\n");
  ASSERT_TRUE(s.wait_until([](const std::vector<std::string>& lines) {
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].starts_with("loaded-2 ") && lines[i + 1].starts_with("ready> ")) return true;
    }
    return false;
  })) << s.screen();
  s.send_text("mbxtool inf");
  s.send_keys({"Tab"});
  EXPECT_TRUE(s.wait_for_text("ready> mbxtool info ")) << s.screen();
  s.send_text("--j");
  s.send_keys({"Tab"});
  EXPECT_TRUE(s.wait_for_text("ready> mbxtool info --json ")) << s.screen();
  s.send_keys({"Tab", "Tab"});
  EXPECT_TRUE(s.wait_until([](const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("b.mbx") < line.find("sub/") && line.find("sub/") < line.find("a.txt") &&
             line.find("a.txt") != std::string::npos;
    });
  })) << s.screen();
  s.send_keys({"C-c"});
  s.send_text("scrtool r");
  s.send_keys({"Tab"});
  EXPECT_TRUE(s.wait_for_text("ready> scrtool render ")) << s.screen();
}

TEST_F(InstalledTest, BoxclearFindsItsInstalledHelp) {
  TempDir dir;
  ASSERT_EQ(run_program(program("mbxtool"), {"create", dir / "mail.mbx"}).status, 0);
  // Marked first, so that the false update_mark at the end shows that boxclear did its work.
  ASSERT_EQ(run_program(program("mbxtool"), {"mark", dir / "mail.mbx"}).status, 0);
  // The working folder holds only mail.mbx, so the help text cannot come from a file there.
  ProgramResult r = run_program(program("boxclear"), {}, dir.path());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("MailBox Reset."));
  EXPECT_THAT(r.out, HasSubstr("BOXCLEAR - resets a mailbox after an interrupted change"));
  EXPECT_THAT(run_program(program("mbxtool"), {"info", dir / "mail.mbx", "--json"}).out,
              HasSubstr("\"update_mark\": false"));
}

TEST_F(InstalledTest, FormdrawF1ShowsTheInstalledHelpInAFolderWithoutOne) {
  TempDir dir("installed-formdraw");
  terminal_test::TmuxSession s({program("formdraw")}, terminal_test::in_directory(dir.path()));
  ASSERT_TRUE(terminal_test::started_showing(s, "Screen definition"));
  s.send_text("D");
  // Waiting for the new screen before F1 keeps the key from reaching the program too early.
  ASSERT_TRUE(s.wait_for_text("F1:Hlp")) << s.screen();
  s.send_keys({"F1"});
  EXPECT_TRUE(s.wait_for_text("FORMDRAW  -  HELP")) << s.screen();
  EXPECT_EQ(s.screen().find("Help file missing!"), std::string::npos) << s.screen();
  // Showing the help must leave no file behind in the user's folder.
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace

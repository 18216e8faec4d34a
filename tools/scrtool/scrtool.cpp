// scrtool: layout definition files from the command line.
//
//   scrtool check [--all] FILE...   report the load check's problems as
//                                   FILE:LINE:COLUMN: MESSAGE (or
//                                   FILE:LINE: MESSAGE, column unknown)
//   scrtool fmt FILE                the file as Save would write it
//   scrtool render [--text|--svg|--html] FILE
//                                   draw the form as text, or as a picture
//                                   of the editing window in SVG or HTML
//
// Status 0 when all is well, 1 when a layout has a problem, 2 for usage
// errors and files that cannot be read.

#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formdraw/files/layout_check.h"
#include "formdraw/files/layout_reader.h"
#include "formdraw/files/layout_writer.h"
#include "platform/base/command_line.h"
#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "platform/files/name_charset.h"
#include "platform/files/open_file.h"
#include "platform/records/record_text.h"
#include "platform/standard_streams.h"
#include "platform/text/cp437.h"
#include "tools/scrtool/editor_picture.h"
#include "tools/scrtool/layout_render.h"
#include "tools/scrtool/picture_writers.h"

namespace {

constexpr int kOk = 0;
constexpr int kProblem = 1;
constexpr int kTrouble = 2;

constexpr const char* kUsage =
    "scrtool check [--all] FILE... | scrtool fmt FILE | "
    "scrtool render [--text|--svg|--html] FILE";

constexpr const char* kHelp =
    "\n"
    "  check [--all] FILE...  checks layout files as formdraw's Load does and\n"
    "                         prints FILE:LINE:COLUMN: MESSAGE for the first\n"
    "                         problem of each (every problem with --all)\n"
    "  fmt FILE               prints the file as formdraw's Save would write it\n"
    "  render [--text|--svg|--html] FILE\n"
    "                         draws the form as text (--text, the default),\n"
    "                         or the editing window as formdraw's layout\n"
    "                         editor opens it, as an SVG image or HTML page\n"
    "\n"
    "Status 0 when all is well, 1 when a layout has a problem, 2 for usage\n"
    "errors and files that cannot be read.\n";

int usage_error(const std::string& why) {
  std::cerr << "scrtool: " << why << " (usage: " << kUsage << ")\n";
  return kTrouble;
}

// The column (from 1, in characters) where a line that is not a record goes
// wrong, found in the file's text; nothing when it cannot be had.
std::optional<size_t> syntax_error_column(const std::string& text,
                                          const formdraw::LayoutProblem& problem) {
  const auto start = static_cast<size_t>(problem.cursor);
  if (start > text.size()) return std::nullopt;
  size_t end = text.find('\n', start);
  std::string_view line(text.data() + start,
                        (end == std::string::npos ? text.size() : end) - start);
  std::optional<size_t> offset = platform::record_error_offset(line, formdraw::layout_vocabulary());
  if (!offset) return std::nullopt;
  return *offset + 1;
}

// FILE:LINE:COLUMN: MESSAGE, or FILE:LINE: MESSAGE where the column is not
// known (the checks that compare a line with earlier ones).
std::string problem_line(const std::string& file, const formdraw::LayoutProblem& problem,
                         std::optional<size_t> column) {
  std::string where = file + ":" + std::to_string(problem.line + 1) + ":";
  if (column) where += std::to_string(*column) + ":";
  return where + " " + platform::cp437_to_utf8(problem.message);
}

enum class Outcome { clean, problem, unreadable };

// Loads the file as "Load screen layout" does, into a model fresh as at
// program start; each problem goes to `report`, and stops the load unless
// `all` is set.
Outcome load(formdraw::LayoutModel& model, const std::string& file, bool all,
             std::ostream& report) {
  bool problems = false;
  std::string failure;
  // The argument is in the locale's character set; as code-page-437 text it
  // finds its file as a name typed in formdraw does.
  const platform::FileName name(platform::name_from_disk(file));
  std::optional<std::string> text;  // read once, at the first syntax error
  bool read = formdraw::load_layout_file(
      model, name,
      [&](const formdraw::LayoutProblem& problem) {
        std::optional<size_t> column;
        if (problem.message == formdraw::kSyntaxErrorMessage) {
          if (!text) {
            // Unreadable, the line is reported without its column.
            if (platform::Result<std::string> read = platform::read_file_text(name)) {
              text = std::move(*read);
            }
          }
          if (text) column = syntax_error_column(*text, problem);
        }
        report << problem_line(file, problem, column) << "\n";
        problems = true;
        return all ? formdraw::Correction::skip : formdraw::Correction::stop;
      },
      &failure);
  if (!read) {
    std::cerr << "scrtool: cannot read " << file << ": " << failure << "\n";
    return Outcome::unreadable;
  }
  return problems ? Outcome::problem : Outcome::clean;
}

int check(const std::vector<std::string>& args) {
  bool all = false;
  bool options = true;  // until "--": after it every word is a file
  std::vector<std::string> files;
  for (const std::string& arg : args) {
    if (!options) {
      files.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--all") {
      all = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage_error("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) return usage_error("check needs at least one file");
  int status = kOk;
  // The last file's model is left for the system to take back at exit:
  // freeing a large layout record by record takes about a fifth of the time
  // loading it took. (A static pointer, so a leak check still reaches it.)
  static formdraw::LayoutModel* model = nullptr;
  for (const std::string& file : files) {
    delete model;
    model = new formdraw::LayoutModel;
    switch (load(*model, file, all, std::cout)) {
      case Outcome::clean:
        break;
      case Outcome::problem:
        if (status == kOk) status = kProblem;
        break;
      case Outcome::unreadable:
        status = kTrouble;
        break;
    }
  }
  return status;
}

// fmt and render: one file that must load without a problem. They take no
// option; "--" before the file lets its name start with '-'. The file's name
// goes to `file` when given.
bool load_one(const std::vector<std::string>& args, formdraw::LayoutModel& model, int* status,
              std::string* file = nullptr) {
  std::vector<std::string> files;
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      *status = usage_error("unknown option " + arg);
      return false;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 1) {
    *status = usage_error("expected one file");
    return false;
  }
  if (file != nullptr) *file = files[0];
  switch (load(model, files[0], false, std::cerr)) {
    case Outcome::clean:
      return true;
    case Outcome::problem:
      *status = kProblem;
      return false;
    case Outcome::unreadable:
      *status = kTrouble;
      return false;
  }
  return false;
}

int fmt(const std::vector<std::string>& args) {
  formdraw::LayoutModel model;
  int status = kOk;
  if (!load_one(args, model, &status)) return status;
  platform::OpenFile out = platform::OpenFile::adopt(STDOUT_FILENO, "standard output", false);
  // As Save writes it, but without dd.dat: a look at a file changes no other.
  formdraw::write_layout(model, out, [](formdraw::LayoutModel&) {});
  out.close_file();
  return kOk;
}

enum class Drawing { text, svg, html };

int render(const std::vector<std::string>& args) {
  // The drawing's option, taken out before load_one sees the rest.
  std::optional<Drawing> drawing;
  std::vector<std::string> rest;
  bool options = true;
  for (const std::string& arg : args) {
    std::optional<Drawing> asked;
    if (options && arg == "--") options = false;
    if (options && arg == "--text") asked = Drawing::text;
    if (options && arg == "--svg") asked = Drawing::svg;
    if (options && arg == "--html") asked = Drawing::html;
    if (!asked) {
      rest.push_back(arg);
    } else if (drawing && *drawing != *asked) {
      return usage_error("render draws one of --text, --svg and --html");
    } else {
      drawing = asked;
    }
  }
  formdraw::LayoutModel model;
  int status = kOk;
  std::string file;
  if (!load_one(rest, model, &status, &file)) return status;
  const scrtool::EditorPicture picture(model);
  switch (drawing.value_or(Drawing::text)) {
    case Drawing::text:
      scrtool::render_layout(picture, isatty(STDOUT_FILENO) == 1, std::cout);
      break;
    case Drawing::svg:
      scrtool::write_svg(picture, std::cout);
      break;
    case Drawing::html: {
      // The page's title is the file's name, as a problem names it.
      scrtool::write_html(picture, platform::cp437_to_utf8(platform::name_from_disk(file)),
                          std::cout);
      break;
    }
  }
  std::cout.flush();
  return std::cout ? kOk : kTrouble;
}

int run(int argc, char** argv) {
  platform::CommandLine line =
      platform::read_command_line(std::vector<std::string>(argv + 1, argv + argc),
                                  {"scrtool", kUsage, kHelp, kTrouble, SIZE_MAX});
  if (line.exit_status) return *line.exit_status;
  std::vector<std::string> args = std::move(line.operands);
  if (args.empty()) return usage_error("no command");
  std::string command = args[0];
  args.erase(args.begin());
  try {
    if (command == "check") return check(args);
    if (command == "fmt") return fmt(args);
    if (command == "render") return render(args);
    if (command == "help") {
      std::cout << "usage: " << kUsage << "\n" << kHelp;
      return kOk;
    }
  } catch (const platform::platform_error& e) {
    std::cerr << "scrtool: " << e.what() << "\n";
    return kTrouble;
  }
  return usage_error("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  return platform::finish_standard_streams("scrtool", run(argc, argv));
}

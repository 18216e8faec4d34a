// keyshow: shows what each key gives, for users whose keys misbehave in
// formdraw. Every key adds a line at the bottom of the screen: the bytes the
// keyboard gave and the key formdraw reads. Esc twice in a row ends it.
#include <cstdio>
#include <memory>
#include <string>

#include "formdraw/kit/read_key.h"
#include "platform/base/command_line.h"
#include "platform/program.h"
#include "platform/program_main.h"
#include "platform/standard_streams.h"
#include "tools/keyshow/key_line.h"
#include "tools/keyshow/recording_console.h"

namespace {

constexpr int kMainWindow = 11;
constexpr int kLinesWindow = 12;

// Each round reads one key, takes the bytes recorded meanwhile and writes both as one line. It
// returns only after two Esc keys in succession.
bool show_keys(platform::Platform& p, keyshow::RecordingConsole& recorder) {
  p.open_window({.number = kMainWindow, .screen_attr = 0x07, .height = 25, .width = 80});
  p.write_field(0, 0, 80, " keyshow: press keys to see what they give. Esc twice ends.");
  p.set_field_attr(0, 0, 80, 0x70);
  // This window starts one row lower, which keeps the heading out of the area where the lines
  // move. Row 23 is the last of its 24 rows.
  p.open_window({.number = kLinesWindow, .screen_attr = 0x07, .row = 1, .height = 24, .width = 80});
  p.set_cursor(23, 0);
  bool first = true;
  bool last_was_esc = false;
  for (;;) {
    // Drops whatever was recorded before, so that the next take holds the bytes of this key alone.
    recorder.take_bytes();
    formdraw::Key key = formdraw::read_key(p, platform::Platform::Pastes::kTake);
    std::string line = keyshow::key_line(recorder.take_bytes(), key);
    if (key.is(formdraw::KeyKind::paste)) {
      line += " of " + std::to_string(p.pasted_text().size()) + " characters";
    }
    // The line feed comes before a line, not after it, so the newest line stays on the bottom row.
    if (!first) p.new_line();
    first = false;
    p.write_field(23, 0, 80, line);
    const bool esc = key.is(formdraw::KeyKind::esc);
    // The test follows the writing, so the closing Esc is shown too. Esc, a, Esc does not end it,
    // because the "a" clears the flag.
    if (esc && last_was_esc) return true;
    last_was_esc = esc;
  }
}

int run(int argc, char** argv) {
  platform::CommandLine line = platform::read_command_line(
      platform::program_args(argc, argv),
      {"keyshow", "keyshow [--help | --version]",
       "\nShows, for every key pressed, the bytes formdraw's keyboard gives and the\n"
       "key formdraw reads. Esc twice in a row ends it.\n",
       platform::kExitError, 0});
  if (line.exit_status) return *line.exit_status;
  std::unique_ptr<platform::TerminalConsole> console =
      platform::open_full_screen_console("keyshow");
  if (console == nullptr) return platform::kExitFailed;
  // The platform reads through the recorder and the recorder through the console, so they are
  // declared in that order and destroyed in reverse.
  keyshow::RecordingConsole recorder(*console);
  platform::Platform platform(recorder);
  return platform::run_program_on(
      "keyshow", platform, [&](platform::Platform& p) { return show_keys(p, recorder); },
      [&] { console->close(); });
}

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  return platform::finish_standard_streams("keyshow", run(argc, argv));
}

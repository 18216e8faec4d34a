// formdraw: the screen-layout designer. Takes one FILE beyond --help and
// --version; anything else is refused before the terminal is touched.
#include "formdraw/app/formdraw_actions.h"
#include "formdraw/app/main_menu.h"
#include "formdraw/app/recovery_copy.h"
#include "formdraw/model/layout_model.h"
#include "platform/base/command_line.h"
#include "platform/program_main.h"
#include "platform/standard_streams.h"

namespace {

constexpr char kHelp[] =
    "\n"
    "Designs the form of the address book: data fields, free text and boxes,\n"
    "kept in layout definition files (.scr) in the current folder.\n"
    "FILE, when given, is loaded before the main menu as \"Load screen layout\"\n"
    "loads it; a FILE that does not exist starts an empty layout that Save\n"
    "offers to write to it.\n"
    "Needs a terminal of at least 80 x 25.\n"
    "\n"
    "Main menu: Up/Down, Home/End or PgUp/PgDn move the bar, Enter or F10 runs\n"
    "the entry under it, its capital letter (D, S, L, E) runs an entry at once,\n"
    "Esc ends the program (asking first when the layout has unsaved changes).\n"
    "The mouse: moves move the bar, the left button is Enter, the right button\n"
    "Esc. In the layout editor Ctrl+Z undoes a change and Ctrl+R redoes it.\n"
    "Ended by SIGHUP, SIGTERM or SIGINT with unsaved changes, it keeps the\n"
    "layout in formdraw.sav (or the first free formdraw-N.sav) and the text of\n"
    "an open text editor in its file's name plus .sav (my.scr.sav, or the first\n"
    "free my.scr-N.sav) in the current folder, else in $XDG_STATE_HOME/textforms\n"
    "(~/.local/state/textforms).\n"
    "\n"
    "Settings: TEXTFORMS_MOUSE=off (no mouse), TEXTFORMS_BELL=off (no bell),\n"
    "NO_COLOR (no colours).\n";

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_standard_streams();
  platform::CommandLine line = platform::read_command_line(
      platform::program_args(argc, argv),
      {"formdraw", "formdraw [--help | --version | FILE]", kHelp, platform::kExitUsage, 1});
  if (line.exit_status) return *line.exit_status;
  return platform::run_full_screen_program("formdraw", {}, [&line](platform::Platform& p) {
    // The layout lives for the whole run; on leaving it is kept only when
    // the program is ended from outside with unsaved changes.
    formdraw::LayoutModel model;
    formdraw::FormdrawActions actions(model);
    if (!line.operands.empty()) actions.start_with(line.operands.front());
    // An open text editor's changed text is kept beside it: during a
    // Load's correction both the part-loaded layout and the text.
    platform::LastWords keep_unsaved_work([&p, &actions, &model] {
      if (actions.changed()) formdraw::write_recovery_copy(model);
      if (std::optional<platform::EditedText> text = p.edited_text()) {
        formdraw::write_text_rescue_copy(*text);
      }
    });
    return formdraw::formdraw_main_sequence(p, actions);
  });
}

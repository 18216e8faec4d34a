#ifndef FORMDRAW_APP_LOAD_LAYOUT_H_
#define FORMDRAW_APP_LOAD_LAYOUT_H_

#include <functional>

#include "formdraw/files/layout_reader.h"
#include "formdraw/kit/line_input.h"
#include "formdraw/model/layout_model.h"
#include "platform/platform.h"

namespace formdraw {

// "Load screen layout": asks for the file name (none offered) and opens the
// file; then, when `may_replace` (if given) agrees, makes it the current
// file (by its path on disk), empties the nine layout tables and reads the
// file line by line through the load check; the first problem opens the
// file in the text editor (correct_and_retry). Esc at the name, a file that
// cannot be opened or a `may_replace` that refuses leave everything as it
// was. A file that cannot be opened or read writes ">> File error" with the
// file and the reason in the current window (file_error.h) and waits for a
// key. True when the file was read (to its end, or up to a
// correction the user gave up: then *partly, when given, is set true).
bool load_layout(platform::Platform& p, LayoutModel& model, LineInputTables& tables,
                 const std::function<bool()>& may_replace = {}, bool* partly = nullptr);

// The same once the file's name is known: the program's FILE argument
// loads through it as the menu entry does.
bool load_named_layout(platform::Platform& p, LayoutModel& model, const platform::FileName& name,
                       const std::function<bool()>& may_replace = {}, bool* partly = nullptr);

// The correction step of a load: the current file in the text editor with
// the problem's message, the cursor at the start of the offending line. An
// accepted text replaces the file (in one step: on failure the file stays as
// it was and the editor opens again on the edited text with the reason), and
// the load starts again from its first line: retry; F10 on the text as the
// file holds it writes nothing and retries too. Leaving the editor without
// accepting ends the load: stop. Raises platform_error when the file cannot
// be read, or is no text (read_layout_text).
Correction correct_and_retry(platform::Platform& p, const LayoutModel& model,
                             const LayoutProblem& problem);

}  // namespace formdraw

#endif  // FORMDRAW_APP_LOAD_LAYOUT_H_

#ifndef FORMDRAW_FILES_LAYOUT_READER_H_
#define FORMDRAW_FILES_LAYOUT_READER_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formdraw/model/layout_model.h"
#include "platform/files/open_file.h"

namespace formdraw {

// A line of a layout file that the load check refused.
struct LayoutProblem {
  std::string message;  // one of layout_check.h's messages
  int line = 0;         // 0-based number of the line
  // Where the line starts in the file's text as read_file_text gives it
  // (every line end one character): the text editor's cursor offset.
  int64_t cursor = 0;
};

// What to do about a problem:
//   stop  - end the load; the records stored before the line stay.
//   retry - the file has been corrected (rewritten under the current file
//           name): read it again from its first line into emptied tables.
//   skip  - leave the line out and go on with the next one.
enum class Correction { stop, retry, skip };

// The correction step; the file is still open for reading while it runs,
// and may be read and rewritten by name.
using CorrectAndRetry = std::function<Correction(const LayoutProblem&)>;

// The reading loop of a load: reads `file` line by line (each line one
// record of the layout vocabulary), stores the records through the load
// check and hands every problem to correct_and_retry. Expects `continue` and
// `dblineno` set as load_layout_file sets them; `dblineno` counts the lines
// taken. Closes the file and removes `continue` before it returns. A retry
// reopens the file named by the model's current file name; read failures
// raise platform_error.
void read_layout_lines(LayoutModel& model, platform::OpenFile& file,
                       const CorrectAndRetry& correct_and_retry);

// Loading a layout file that is open for reading: makes it the current file
// (by its path on disk), empties the layout tables, sets `continue` and
// `dblineno` 0 and runs read_layout_lines. Read failures raise
// platform_error, the tables left as far as they got, `continue` removed. A
// caller that asks something before the layout is replaced opens the file,
// asks, then calls this.
void read_opened_layout(LayoutModel& model, platform::OpenFile& file,
                        const CorrectAndRetry& correct_and_retry);

// Loading a layout file once its name is known: opens it, and only then
// reads it as read_opened_layout does, so a name that cannot be opened
// changes nothing. False when the file cannot be opened or read (*failure,
// when given, gets the error's text); true otherwise, whatever
// correct_and_retry decided.
bool load_layout_file(LayoutModel& model, const platform::FileName& name,
                      const CorrectAndRetry& correct_and_retry, std::string* failure = nullptr);

}  // namespace formdraw

#endif  // FORMDRAW_FILES_LAYOUT_READER_H_

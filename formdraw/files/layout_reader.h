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

// Loading a layout file once its name is known: opens the file, and only
// then makes it the current file, empties the layout tables, sets
// `continue` and `dblineno` 0 and runs read_layout_lines. False when the
// file cannot be opened (nothing has changed) or read (the layout tables are
// then left as far as they got, `continue` removed); *failure, when given,
// gets the error's text. True otherwise, whatever correct_and_retry decided.
bool load_layout_file(LayoutModel& model, std::string_view name,
                      const CorrectAndRetry& correct_and_retry, std::string* failure = nullptr);

// The two halves of load_layout_file, for a caller that asks something
// between opening the file and replacing the layout: the file opened for
// reading, or nothing (with *failure) when it cannot be; then the load of
// the open file under `name`.
std::optional<platform::OpenFile> open_layout_file(std::string_view name,
                                                   std::string* failure = nullptr);
bool read_layout_file(LayoutModel& model, std::string_view name, platform::OpenFile& file,
                      const CorrectAndRetry& correct_and_retry, std::string* failure = nullptr);

}  // namespace formdraw

#endif  // FORMDRAW_FILES_LAYOUT_READER_H_

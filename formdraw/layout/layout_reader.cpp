#include "formdraw/layout/layout_reader.h"

#include "formdraw/layout/layout_check.h"
#include "formdraw/layout/layout_line.h"
#include "platform/error.h"
#include "platform/records/record_text.h"

namespace formdraw {

namespace {

int line_count(const LayoutModel& model) {
  const LineCount* count = model.dblineno.first();
  return count == nullptr ? 0 : count->line;
}

}  // namespace

void read_layout_lines(LayoutModel& model, platform::OpenFile& file,
                       const CorrectAndRetry& correct_and_retry) {
  LayoutCheck check(model);
  Field field;
  TxtField text;
  platform::Record record;
  std::string_view line;
  // `dblineno` is N + 1 once line N is taken. The count is kept here and
  // given to the table whenever anyone else can look at it: before a
  // correction (which may change it), and when the loop ends however it ends.
  int taken = line_count(model);
  bool in_table = true;
  try {
    // The first pass reads a line without testing for the end, so an empty
    // file is a syntax error at its first line.
    for (bool first = true;; first = false) {
      if (!first && (model.continue_.empty() || file.at_end_of_file())) break;
      int64_t position = file.file_position();
      // Lines that ended in LF alone count one character each, as CR LF does.
      int64_t cursor = position - file.cr_lf_line_ends();
      int n = taken++;
      in_table = false;

      std::optional<std::string> message;
      if (!file.read_line(&line)) {
        message = kSyntaxErrorMessage;
      } else {
        switch (read_layout_line(line, &field, &text, &record)) {
          case LayoutLine::field:
            message = check.check_field(std::move(field));
            break;
          case LayoutLine::txtfield:
            message = check.check_text(std::move(text));
            break;
          case LayoutLine::other:
            message = check.check_record(record);
            break;
          case LayoutLine::not_a_record:
            message = kSyntaxErrorMessage;
            break;
        }
      }
      if (!message) continue;

      model.continue_.remove_all();
      model.dblineno.replace({taken});
      in_table = true;
      Correction correction = correct_and_retry({*message, n, cursor});
      taken = line_count(model);
      switch (correction) {
        case Correction::stop:
          file.close_file();
          break;
        case Correction::retry:
          // Like every further pass, the new one starts by testing for the
          // end of the (corrected) file.
          file.close_file();
          file = platform::OpenFile::open_read(model.current_file());
          model.continue_.append({});
          taken = 0;
          in_table = false;
          model.clear_layout();
          check.reset();
          break;
        case Correction::skip:
          model.continue_.append({});
          break;
      }
    }
  } catch (...) {
    if (!in_table) model.dblineno.replace({taken});
    model.continue_.remove_all();
    throw;
  }
  model.dblineno.replace({taken});
  file.close_file();
  model.continue_.remove_all();
}

bool load_layout_file(LayoutModel& model, std::string_view name,
                      const CorrectAndRetry& correct_and_retry, std::string* failure) {
  model.set_current_file(std::string(name));
  model.clear_layout();
  model.continue_.remove_all();
  model.dblineno.remove_all();
  model.continue_.append({});
  model.dblineno.append({0});
  try {
    platform::OpenFile file = platform::OpenFile::open_read(name);
    read_layout_lines(model, file, correct_and_retry);
  } catch (const platform::platform_error& e) {
    model.continue_.remove_all();
    if (failure != nullptr) *failure = e.what();
    return false;
  }
  return true;
}

}  // namespace formdraw

#include "formdraw/files/layout_reader.h"

#include <sys/stat.h>

#include <optional>

#include "formdraw/files/layout_check.h"
#include "platform/base/error.h"
#include "platform/base/scope_exit.h"
#include "platform/records/record_text.h"

namespace formdraw {

namespace {

// N, the number of lines taken so far; dblineno becomes N + 1.
int take_line_number(LayoutModel& model) {
  const LineCount* count = model.dblineno.first();
  int n = count == nullptr ? 0 : count->line;
  model.dblineno.replace({n + 1});
  return n;
}

}  // namespace

void read_layout_lines(LayoutModel& model, platform::OpenFile& file,
                       const CorrectAndRetry& correct_and_retry) {
  // `continue` goes when the reading ends, however it ends (a read failure
  // raises platform_error through the loop).
  platform::ScopeExit remove_continue([&model] { model.continue_flag.remove_all(); });
  const platform::Vocabulary& vocabulary = layout_vocabulary();
  LayoutCheck check(model);
  struct stat st;
  if (fstat(file.descriptor(), &st) == 0 && S_ISREG(st.st_mode)) check.expect_file_of(st.st_size);
  platform::Record record;
  std::string_view line;
  // The first pass reads a line without testing for the end, so an empty
  // file is a syntax error at its first line.
  for (bool first = true;; first = false) {
    if (!first && (model.continue_flag.empty() || file.at_end_of_file())) break;
    // Lines that ended in LF alone count one character each, as CR LF does.
    const int64_t cursor = file.file_position() - file.cr_lf_line_ends();
    const int n = take_line_number(model);

    std::optional<std::string> message;
    if (!file.read_line(&line) || !platform::read_record(line, vocabulary, &record)) {
      message = kSyntaxErrorMessage;
    } else {
      message = check.check_record(record);
    }
    if (!message) continue;

    model.continue_flag.remove_all();
    switch (correct_and_retry({*message, n, cursor})) {
      case Correction::stop:
        file.close_file();
        break;
      case Correction::retry:
        // Like every further pass, the new one starts by testing for the
        // end of the (corrected) file.
        file.close_file();
        file = platform::OpenFile::open_read(model.current_file_name()).value();
        model.continue_flag.append({});
        model.dblineno.replace({0});
        model.clear_layout();
        check.reset();
        break;
      case Correction::skip:
        model.continue_flag.append({});
        break;
    }
  }
  file.close_file();
}

void read_opened_layout(LayoutModel& model, platform::OpenFile& file,
                        const CorrectAndRetry& correct_and_retry) {
  model.set_current_file_on_disk(file.name());
  model.clear_layout();
  model.continue_flag.remove_all();
  model.dblineno.remove_all();
  model.continue_flag.append({});
  model.dblineno.append({0});
  read_layout_lines(model, file, correct_and_retry);
}

bool load_layout_file(LayoutModel& model, const platform::FileName& name,
                      const CorrectAndRetry& correct_and_retry, std::string* failure) {
  platform::Result<platform::OpenFile> file = platform::OpenFile::open_read(name);
  if (!file) {
    if (failure != nullptr) *failure = file.error().what();
    return false;
  }
  try {
    read_opened_layout(model, *file, correct_and_retry);
  } catch (const platform::platform_error& e) {
    if (failure != nullptr) *failure = e.what();
    return false;
  }
  return true;
}

}  // namespace formdraw

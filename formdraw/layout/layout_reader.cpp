#include "formdraw/layout/layout_reader.h"

#include <array>
#include <exception>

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

// A line read ahead of the check, with what it holds.
struct AheadLine {
  bool read = false;  // false: the file had ended where the line would start
  LayoutLine kind = LayoutLine::not_a_record;
  Field field;
  TxtField text;
  platform::Record other;
  uint64_t name_hash = 0;  // of field.name
  int64_t cursor = 0;
  // Reading failed: testing for the end before the line, or reading it.
  std::exception_ptr failure;
  bool failed_at_end_test = false;
};

// Reads a file's lines a few ahead of the check. Each field's name slot is
// fetched into the cache as its line is read, so by the time the check
// looks the name up (a random place in a table of megabytes) it is there.
// The lines and everything about them (cursor, read failures, the end) come
// out as reading them one at a time would give them; only a correction
// looks at the file meanwhile, by name, and the file's own buffer reads
// further ahead than this anyway.
class ReadAhead {
 public:
  static constexpr size_t kLines = 16;

  ReadAhead(platform::OpenFile& file, const LayoutCheck& check) : file_(file), check_(check) {}

  // The next line, or nullptr at the end of the file (which is tested before
  // every line but the load's first, so an empty file has one line that
  // could not be read). Valid until the next call.
  AheadLine* next() {
    if (count_ > 0 && taken_) {
      head_ = (head_ + 1) % kLines;
      --count_;
    }
    while (count_ < kLines && !ended_) read_one();
    taken_ = count_ > 0;
    return taken_ ? &lines_[head_] : nullptr;
  }

  // The file was opened again: its lines come from the start, the first one
  // after a test for the end like every line of a further pass.
  void restart() {
    head_ = count_ = 0;
    taken_ = false;
    ended_ = false;
  }

 private:
  void read_one() {
    AheadLine& a = lines_[(head_ + count_) % kLines];
    ++count_;
    a.failure = nullptr;
    a.failed_at_end_test = true;
    try {
      if (!first_ && file_.at_end_of_file()) {
        --count_;
        ended_ = true;
        return;
      }
      first_ = false;
      a.failed_at_end_test = false;
      // Lines that ended in LF alone count one character each, as CR LF does.
      a.cursor = file_.file_position() - file_.cr_lf_line_ends();
      std::string_view line;
      a.read = file_.read_line(&line);
      if (!a.read) {
        ended_ = true;  // the next test for the end would say so
        return;
      }
      a.kind = read_layout_line(line, &a.field, &a.text, &a.other);
      if (a.kind == LayoutLine::field) {
        a.name_hash = NameSet::hash(a.field.name);
        check_.prefetch_field(a.name_hash);
      }
    } catch (...) {
      a.failure = std::current_exception();
      ended_ = true;
    }
  }

  platform::OpenFile& file_;
  const LayoutCheck& check_;
  std::array<AheadLine, kLines> lines_;
  size_t head_ = 0;
  size_t count_ = 0;    // lines read ahead, the one handed out last included
  bool taken_ = false;  // lines_[head_] was handed out
  bool first_ = true;
  bool ended_ = false;
};

}  // namespace

void read_layout_lines(LayoutModel& model, platform::OpenFile& file,
                       const CorrectAndRetry& correct_and_retry) {
  LayoutCheck check(model);
  check.expect_file_bytes(file.file_size());
  ReadAhead ahead(file, check);
  // `dblineno` is N + 1 once line N is taken. The count is kept here and
  // given to the table whenever anyone else can look at it: before a
  // correction (which may change it), and when the loop ends however it ends.
  int taken = line_count(model);
  bool in_table = true;
  try {
    for (bool first = true;; first = false) {
      if (!first && model.continue_.empty()) break;
      AheadLine* line = ahead.next();
      if (line == nullptr) break;
      if (line->failure && line->failed_at_end_test) std::rethrow_exception(line->failure);
      int n = taken++;
      in_table = false;
      if (line->failure) std::rethrow_exception(line->failure);

      std::optional<std::string> message;
      if (!line->read) {
        message = kSyntaxErrorMessage;
      } else {
        switch (line->kind) {
          case LayoutLine::field:
            message = check.check_field(std::move(line->field), line->name_hash);
            break;
          case LayoutLine::txtfield:
            message = check.check_text(std::move(line->text));
            break;
          case LayoutLine::other:
            message = check.check_record(line->other);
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
      Correction correction = correct_and_retry({*message, n, line->cursor});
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
          ahead.restart();
          model.continue_.append({});
          taken = 0;
          in_table = false;
          model.clear_layout();
          check.reset();
          check.expect_file_bytes(file.file_size());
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

#include "formdraw/files/layout_reader.h"

#include <array>
#include <exception>

#include "formdraw/files/layout_check.h"
#include "formdraw/files/layout_line.h"
#include "formdraw/files/parsed_layout_file.h"
#include "formdraw/files/read_threads.h"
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
  // after a test for the end when `end_test_first` (every pass but a load's
  // first).
  void restart(bool end_test_first) {
    head_ = count_ = 0;
    taken_ = false;
    ended_ = false;
    first_ = !end_test_first;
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

// What the check takes of a line, however the file was read.
struct TakenLine {
  bool read = false;
  LayoutLine kind = LayoutLine::not_a_record;
  Field* field = nullptr;
  TxtField* text = nullptr;
  platform::Record* other = nullptr;
  uint64_t name_hash = 0;
  bool name_new = false;
  int64_t cursor = 0;
  std::exception_ptr failure;
  bool failed_at_end_test = false;
};

// The lines of one pass: from a file read whole beforehand when it is large
// (parsed_layout_file.h), else read a few lines ahead of the check.
class PassLines {
 public:
  PassLines(platform::OpenFile& file, LayoutCheck& check, const ParallelRead& how)
      : file_(file), check_(check), how_(how), ahead_(file, check) {}

  // A new pass over `file`, from its first line.
  void start(bool end_test_first) {
    line_ = chunk_ = 0;
    whole_ = parsed_.read(file_, end_test_first, how_);
    if (!whole_) {
      ahead_.restart(end_test_first);
      check_.expect_file_bytes(file_.file_size());
    }
  }

  // False at the end of the pass.
  bool next(TakenLine* out) { return whole_ ? next_parsed(out) : next_ahead(out); }

  // For a pass over a file read whole whose field and txtfield tables began
  // empty (every pass of a load). A field's check looks only at the stored
  // fields and a text's only at the stored texts, so two threads check and
  // store the field lines and the txtfield lines at the same time, each up
  // to its first problem; then the other lines are stored up to the first
  // of those problems, and what either thread stored from beyond the first
  // problem of all is taken back. The tables then hold what taking the
  // lines before that problem one at a time gives. Returns how many lines
  // were taken so; the pass goes on with the line after them.
  size_t take_lines_before_a_problem(LayoutModel& model) {
    if (!whole_ || !model.field.empty() || !model.txtfield.empty()) return 0;
    const size_t total = parsed_.line_count();
    // No thread stores anything from the first line that is no record on.
    size_t limit = total;
    for (const ParsedLayoutFile::Chunk& chunk : parsed_.chunks()) {
      for (uint32_t i : chunk.other_lines) {
        if (chunk.lines[i].kind == LayoutLine::not_a_record) {
          limit = chunk.first_line + i;
          break;
        }
      }
      if (limit < total) break;
    }
    // Made here: each reads both tables as it starts.
    LayoutCheck fields(model);
    LayoutCheck texts(model);
    size_t field_stop = limit;
    size_t text_stop = limit;
    std::exception_ptr failures[2];
    // The calling thread mostly takes the first piece: the fields, which
    // cost more.
    auto take = [&](size_t which) {
      try {
        if (which == 0) {
          field_stop = take_fields(fields, limit);
        } else {
          text_stop = take_texts(texts, limit);
        }
      } catch (...) {
        failures[which] = std::current_exception();
      }
    };
    run_in_phases({{2, take}});
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }

    // The other lines, up to the first problem so far.
    size_t stop = std::min(field_stop, text_stop);
    for (const ParsedLayoutFile::Chunk& chunk : parsed_.chunks()) {
      for (uint32_t i : chunk.other_lines) {
        size_t n = chunk.first_line + i;
        if (n >= stop) break;
        const ParsedLayoutFile::Line& line = chunk.lines[i];
        bool good = (line.flags & ParsedLayoutFile::Line::kRead) != 0 &&
                    line.kind == LayoutLine::other &&
                    !check_.check_record(chunk.others[line.index]);
        if (!good) {
          stop = n;
          break;
        }
      }
    }
    // Taken back: what the two threads stored of lines after `stop`.
    size_t extra_fields = 0;
    size_t extra_texts = 0;
    for (const ParsedLayoutFile::Chunk& chunk : parsed_.chunks()) {
      for (size_t i = 0; i < chunk.fields.size(); ++i) {
        size_t n = chunk.first_line + chunk.fields[i].line;
        extra_fields += n > stop && n < field_stop;
      }
      for (size_t i = 0; i < chunk.texts.size(); ++i) {
        size_t n = chunk.first_line + chunk.texts[i].line;
        extra_texts += n > stop && n < text_stop;
      }
      if (chunk.first_line > std::max(field_stop, text_stop)) break;
    }
    for (; extra_fields > 0; --extra_fields) model.field.remove_last();
    for (; extra_texts > 0; --extra_texts) model.txtfield.remove_last();

    seek(stop);
    if (stop < total) check_.reset();  // the rest is checked against the tables
    return stop;
  }

 private:
  // Checks and stores the fields of lines before `limit` in file order; the
  // number of the first line refused, or `limit`.
  size_t take_fields(LayoutCheck& check, size_t limit) {
    Field field;
    for (const ParsedLayoutFile::Chunk& chunk : parsed_.chunks()) {
      for (size_t i = 0; i < chunk.fields.size(); ++i) {
        const ParsedLayoutFile::FieldEntry& f = chunk.fields[i];
        if (chunk.first_line + f.line >= limit) return limit;
        make_field(chunk, f, &field);
        if (check.check_field(std::move(field), f.name_hash,
                              (f.flags & ParsedLayoutFile::FieldEntry::kNameNew) != 0)) {
          return chunk.first_line + f.line;
        }
      }
    }
    return limit;
  }

  // The same for the texts.
  size_t take_texts(LayoutCheck& check, size_t limit) {
    TxtField text;
    for (const ParsedLayoutFile::Chunk& chunk : parsed_.chunks()) {
      for (size_t i = 0; i < chunk.texts.size(); ++i) {
        const ParsedLayoutFile::TextEntry& t = chunk.texts[i];
        if (chunk.first_line + t.line >= limit) return limit;
        make_text(chunk, t, &text);
        if (check.check_text(std::move(text))) return chunk.first_line + t.line;
      }
    }
    return limit;
  }

  static void make_field(const ParsedLayoutFile::Chunk& chunk,
                         const ParsedLayoutFile::FieldEntry& f, Field* field) {
    field->name.assign(chunk.name_of(f));
    field->type = static_cast<FieldType>(f.type);
    field->row = f.row;
    field->col = f.col;
    field->length = f.length;
  }

  static void make_text(const ParsedLayoutFile::Chunk& chunk, const ParsedLayoutFile::TextEntry& t,
                        TxtField* text) {
    text->text.assign(chunk.text_of(t));
    text->row = t.row;
    text->col = t.col;
    text->length = t.length;
  }

  // The next line handed out is line n of the file read whole.
  void seek(size_t n) {
    chunk_ = 0;
    line_ = 0;
    std::vector<ParsedLayoutFile::Chunk>& chunks = parsed_.chunks();
    while (chunk_ < chunks.size() && n >= chunks[chunk_].lines.size()) {
      n -= chunks[chunk_].lines.size();
      ++chunk_;
    }
    line_ = n;
  }

  bool next_parsed(TakenLine* out) {
    std::vector<ParsedLayoutFile::Chunk>& chunks = parsed_.chunks();
    while (chunk_ < chunks.size() && line_ == chunks[chunk_].lines.size()) {
      ++chunk_;
      line_ = 0;
    }
    if (chunk_ == chunks.size()) return false;
    ParsedLayoutFile::Chunk& chunk = chunks[chunk_];
    const ParsedLayoutFile::Line& line = chunk.lines[line_++];
    out->read = (line.flags & ParsedLayoutFile::Line::kRead) != 0;
    out->kind = line.kind;
    out->cursor = line.cursor - chunk.cr_lf_before;
    switch (line.kind) {
      case LayoutLine::field: {
        const ParsedLayoutFile::FieldEntry& f = chunk.fields[line.index];
        make_field(chunk, f, &field_);
        out->field = &field_;
        out->name_hash = f.name_hash;
        out->name_new = (f.flags & ParsedLayoutFile::FieldEntry::kNameNew) != 0;
        break;
      }
      case LayoutLine::txtfield:
        make_text(chunk, chunk.texts[line.index], &text_);
        out->text = &text_;
        break;
      case LayoutLine::other:
        out->other = &chunk.others[line.index];
        break;
      case LayoutLine::not_a_record:
        break;
    }
    return true;
  }

  bool next_ahead(TakenLine* out) {
    AheadLine* a = ahead_.next();
    if (a == nullptr) return false;
    out->read = a->read;
    out->kind = a->kind;
    out->field = &a->field;
    out->text = &a->text;
    out->other = &a->other;
    out->name_hash = a->name_hash;
    out->name_new = false;
    out->cursor = a->cursor;
    out->failure = a->failure;
    out->failed_at_end_test = a->failed_at_end_test;
    return true;
  }

  platform::OpenFile& file_;
  LayoutCheck& check_;
  const ParallelRead& how_;
  ReadAhead ahead_;
  ParsedLayoutFile parsed_;
  Field field_;  // the parsed line's record, made for the check to take
  TxtField text_;
  bool whole_ = false;
  size_t chunk_ = 0;
  size_t line_ = 0;
};

}  // namespace

void read_layout_lines(LayoutModel& model, platform::OpenFile& file,
                       const CorrectAndRetry& correct_and_retry, const ParallelRead& how) {
  LayoutCheck check(model);
  PassLines lines(file, check, how);
  // `dblineno` is N + 1 once line N is taken. The count is kept here and
  // given to the table whenever anyone else can look at it: before a
  // correction (which may change it), and when the loop ends however it ends.
  int taken = line_count(model);
  bool in_table = true;
  // A pass starts with the lines that can be taken in bulk, if any.
  auto start_pass = [&](bool end_test_first) {
    lines.start(end_test_first);
    size_t bulk = lines.take_lines_before_a_problem(model);
    if (bulk > 0) {
      taken += static_cast<int>(bulk);
      in_table = false;
    }
  };
  try {
    start_pass(false);
    for (bool first = true;; first = false) {
      if (!first && model.continue_.empty()) break;
      TakenLine line;
      if (!lines.next(&line)) break;
      if (line.failure && line.failed_at_end_test) std::rethrow_exception(line.failure);
      int n = taken++;
      in_table = false;
      if (line.failure) std::rethrow_exception(line.failure);

      std::optional<std::string> message;
      if (!line.read) {
        message = kSyntaxErrorMessage;
      } else {
        switch (line.kind) {
          case LayoutLine::field:
            message = check.check_field(std::move(*line.field), line.name_hash, line.name_new);
            break;
          case LayoutLine::txtfield:
            message = check.check_text(std::move(*line.text));
            break;
          case LayoutLine::other:
            message = check.check_record(*line.other);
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
      Correction correction = correct_and_retry({*message, n, line.cursor});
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
          start_pass(true);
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
                      const CorrectAndRetry& correct_and_retry, std::string* failure,
                      const ParallelRead& how) {
  model.set_current_file(std::string(name));
  model.clear_layout();
  model.continue_.remove_all();
  model.dblineno.remove_all();
  model.continue_.append({});
  model.dblineno.append({0});
  try {
    platform::OpenFile file = platform::OpenFile::open_read(name);
    read_layout_lines(model, file, correct_and_retry, how);
  } catch (const platform::platform_error& e) {
    model.continue_.remove_all();
    if (failure != nullptr) *failure = e.what();
    return false;
  }
  return true;
}

}  // namespace formdraw

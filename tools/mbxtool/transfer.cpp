#include "tools/mbxtool/transfer.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "mailbox/mailbox_schema.h"
#include "platform/base/error.h"
#include "platform/base/scope_exit.h"
#include "platform/db/batched_reads.h"
#include "platform/db/record_database.h"
#include "platform/db/server_name.h"
#include "platform/records/record_text.h"
#include "tools/mbxtool/commands.h"
#include "tools/mbxtool/session.h"

namespace mbxtool {

namespace {

using platform::access_mode;
using platform::RecordDatabase;

constexpr platform::database_id dba = platform::database_id::dba;
constexpr char kIndexLine[] = "index";
constexpr char kEndLine[] = "end";
constexpr int64_t kProgressStep = 10000;

// What an export holds, as its end line counts it.
struct ExportCounts {
  int64_t records = 0;
  int64_t keys = 0;
};

void append_key(const std::string& index, const std::string& key, std::string* line) {
  line->push_back(' ');
  platform::append_quoted_text(index, line);
  line->push_back('=');
  platform::append_quoted_text(key, line);
}

// Where the record at the start of a line ends: after the parenthesis that
// closes its fields (quotes heeded), or at the first blank for a bare name.
size_t record_end(std::string_view line) {
  // Quotes matter because a text may hold a parenthesis: in index("A)") x the one at 8 is inside
  // quotes and passed over, the one at 10 closes the fields, and the result is 11.
  size_t i = 0;
  while (i < line.size() && line[i] != '(' && line[i] != ' ' && line[i] != '\t') ++i;
  if (i == line.size() || line[i] != '(') return i;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // An escaped quote must not end the text, and in an escaped backslash the second one must
      // not escape the quote after it. These are the same three escapes that read_quoted undoes.
      if (c == '\\' && i + 1 < line.size() &&
          (line[i + 1] == 'n' || line[i + 1] == '"' || line[i + 1] == '\\')) {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ')') {
      return i + 1;
    }
  }
  // With no closing parenthesis the whole line counts as the record, and read_record judges it.
  return line.size();
}

void skip_blanks(std::string_view line, size_t* at) {
  while (*at < line.size() && (line[*at] == ' ' || line[*at] == '\t')) ++*at;
}

// Reads a text as the record text format quotes it, from line[*at] on: the
// three escapes are undone, a backslash before anything else stays, and a
// carriage return is kept as it stands (the caller refuses it). False when
// no text starts there or it is not closed.
bool read_quoted(std::string_view line, size_t* at, std::string* out) {
  size_t i = *at;
  if (i >= line.size() || line[i] != '"') return false;
  out->clear();
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      *at = i + 1;
      return true;
    }
    if (c == '\\' && i + 1 < line.size()) {
      char next = line[i + 1];
      if (next == 'n' || next == '"' || next == '\\') {
        out->push_back(next == 'n' ? '\n' : next);
        ++i;
        continue;
      }
    }
    out->push_back(c);
  }
  return false;
}

// Reads a count of the end line from text[*at] on: decimal digits, no sign.
bool read_count(std::string_view text, size_t* at, int64_t* count) {
  size_t i = *at;
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - *at < 18) {
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == *at) return false;
  *at = i;
  *count = value;
  return true;
}

// The end line `end(RECORDS,KEYS)` with its two counts; false for any other line.
bool read_end_line(std::string_view text, ExportCounts* counts) {
  const std::string_view head = kEndLine;
  if (text.substr(0, head.size()) != head) return false;
  size_t at = head.size();
  if (at >= text.size() || text[at++] != '(') return false;
  if (!read_count(text, &at, &counts->records)) return false;
  if (at >= text.size() || text[at++] != ',') return false;
  if (!read_count(text, &at, &counts->keys)) return false;
  if (at >= text.size() || text[at++] != ')') return false;
  skip_blanks(text, &at);
  return at == text.size();
}

// The vocabulary of the lines: the mailbox's record kinds and index lines.
const platform::Vocabulary& line_vocabulary() {
  // Built once, from a copy of the mailbox's vocabulary, so that one read_record call accepts both
  // sorts of line and the import tells them apart by record.table.
  static const platform::Vocabulary vocabulary = [] {
    platform::Vocabulary v = mailbox::mailbox_record_vocabulary();
    v.add(kIndexLine, {platform::text_field()});
    return v;
  }();
  return vocabulary;
}

// The mailbox being filled, and what undoes it when the import fails: one
// that was there keeps what it held, one made for the import goes again.
class Target {
 public:
  Target(const std::string& file, bool exists) {
    if (exists) {
      session_.emplace(&db_, file, access_mode::readwrite);
      return;
    }
    db_.create_database(dba, file, platform::place::in_file);
    created_ = true;
    platform::ScopeExit undo([this] { give_up(); });
    db_.begin_transaction(dba, access_mode::readwrite);
    undo.release();
  }
  ~Target() {
    if (!finished_) give_up();
  }

  RecordDatabase& db() { return db_; }
  bool created() const { return created_; }

  void finish() {
    finished_ = true;
    if (session_) {
      session_->finish();
    } else {
      db_.end_transaction(dba);
      db_.close_database(dba);
    }
  }

 private:
  void give_up() noexcept {
    finished_ = true;
    if (!session_) {
      db_.discard_database(dba);
      return;
    }
    try {
      session_->cancel();
    } catch (const platform::platform_error&) {
      db_.abandon_database(dba);
    }
  }

  RecordDatabase db_;
  // Declared after db_ so that it is destroyed first: the Session destructor may still use the
  // database.
  std::optional<Session> session_;
  bool created_ = false;
  bool finished_ = false;
};

// How many records go to the mailbox in one request, with their keys.
constexpr size_t kImportBatch = 10000;

}  // namespace

int export_mailbox(const std::string& file, std::ostream& out, std::ostream& err) {
  RecordDatabase db;
  Session session(&db, file, access_mode::read);
  // A write that failed stops the export at once: what was written is no
  // export, and its missing end line says so to import.
  auto written = [&out, &err]() {
    if (out) return true;
    err << "mbxtool: standard output could not be written; export stopped\n";
    return false;
  };
  const std::vector<std::string> names = db.index_names(dba);
  std::string line;
  for (const std::string& name : names) {
    line = kIndexLine;
    line.push_back('(');
    platform::append_quoted_text(name, &line);
    line += ")\r\n";
    out << line;
  }
  // Each record's keys, index by index in the order above, then by key;
  // read in the order the database keeps them, which costs a server one
  // pass over its table of keys, and sorted here.
  struct KeyOf {
    platform::record_ref record;
    size_t index;
    std::string key;
  };
  std::vector<KeyOf> keys;
  platform::read_every_key_in_batches(db, dba, [&](std::vector<platform::IndexedKey>& batch) {
    for (platform::IndexedKey& k : batch) {
      keys.push_back({k.entry.record, k.index, std::move(k.entry.key)});
    }
    return true;
  });
  std::sort(keys.begin(), keys.end(), [](const KeyOf& a, const KeyOf& b) {
    if (a.record != b.record) return a.record < b.record;
    if (a.index != b.index) return a.index < b.index;
    return a.key < b.key;
  });
  ExportCounts counts;
  size_t k = 0;
  bool written_all = true;
  platform::read_records_in_batches(db, dba, [&](const std::vector<platform::StoredRecord>& batch) {
    for (const platform::StoredRecord& record : batch) {
      line = record.text;
      // Keys of records that are not stored (check reports them) are left out.
      while (k < keys.size() && keys[k].record < record.ref) ++k;
      for (; k < keys.size() && keys[k].record == record.ref; ++k) {
        append_key(names[keys[k].index], keys[k].key, &line);
        ++counts.keys;
      }
      line += "\r\n";
      out << line;
      ++counts.records;
    }
    written_all = written();
    return written_all;
  });
  if (!written_all) return kError;
  session.finish();
  out << kEndLine << '(' << counts.records << ',' << counts.keys << ")\r\n";
  out.flush();
  return written() ? kOk : kError;
}

namespace {

// One line of an export, read: an index line, a record with its keys, the
// end line, or nothing (a blank line).
struct ExportLine {
  enum class Kind { blank, index, record, end } kind = Kind::blank;
  platform::Record record;  // the record, or the index line with its name
  std::vector<std::pair<std::string, std::string>> keys;  // index name, key
  ExportCounts counts;                                    // of the end line
};

// Reads `text` (a line without its line end) into *line; the reason when
// it is none of the lines an export holds.
std::optional<std::string> read_export_line(std::string_view text, ExportLine* line) {
  line->keys.clear();
  if (text.empty()) {
    line->kind = ExportLine::Kind::blank;
    return std::nullopt;
  }
  if (read_end_line(text, &line->counts)) {
    line->kind = ExportLine::Kind::end;
    return std::nullopt;
  }
  size_t end = record_end(text);
  if (!platform::read_record(text.substr(0, end), line_vocabulary(), &line->record)) {
    return "not an index line, a mailsys, mailuser or mailitem record or the end line";
  }
  size_t at = end;
  skip_blanks(text, &at);
  if (line->record.table == kIndexLine) {
    line->kind = ExportLine::Kind::index;
    if (at != text.size()) return "text after the index line";
    return std::nullopt;
  }
  line->kind = ExportLine::Kind::record;
  std::string index, key;
  while (at != text.size()) {
    if (!read_quoted(text, &at, &index) || at >= text.size() || text[at++] != '=' ||
        !read_quoted(text, &at, &key)) {
      return "keys must be given as \"INDEX\"=\"KEY\"";
    }
    if (index.find('\r') != std::string::npos || key.find('\r') != std::string::npos) {
      return "a key or index name holds a carriage return (CR), which an export cannot carry";
    }
    skip_blanks(text, &at);
    line->keys.emplace_back(std::move(index), std::move(key));
  }
  return std::nullopt;
}

// What the import finds at `file`: no mailbox, or one that holds records
// or not; read in a read transaction, so that a refused import writes
// nothing to it.
enum class Found { nothing, empty, records };

Found what_is_at(const std::string& file) {
  if (!platform::is_server_name(file) && !std::filesystem::exists(file)) return Found::nothing;
  RecordDatabase db;
  try {
    Session session(&db, file, access_mode::read);
    const bool holds = !db.record_counts(dba).empty();
    session.finish();
    return holds ? Found::records : Found::empty;
  } catch (const platform::platform_error& e) {
    // A server schema without a mailbox's tables is where a new one goes.
    if (platform::is_server_name(file) && e.code() == platform::kDbFileNotFound) {
      return Found::nothing;
    }
    throw;
  }
}

}  // namespace

int import_mailbox(const std::string& file, std::istream& in, std::ostream& err,
                   const ImportOptions& options) {
  auto refuse_full = [&]() {
    err << "mbxtool: " << platform::shown_database_name(file)
        << (platform::is_server_name(file)
                ? ": the mailbox holds records already; import into a new schema and rename it "
                  "into place\n"
                : ": the mailbox holds records already; import into a new file and move it into "
                  "place\n");
    return kError;
  };
  const Found found_there = what_is_at(file);
  if (found_there == Found::records) return refuse_full();

  // First the whole text is read and checked, the lines kept; only a text
  // found whole and sound is stored, so a refused import writes nothing.
  std::string accepted;
  std::vector<std::string> index_names;
  ExportLine parsed;
  ExportCounts found;
  std::optional<ExportCounts> end_counts;
  int64_t end_line = 0;
  std::string line;
  int64_t line_number = 0;
  auto bad_line = [&](const std::string& why) {
    if (options.progress) err << "\n";
    err << "mbxtool: line " << line_number << ": " << why << "; nothing imported\n";
    return kError;
  };
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::optional<std::string> why = read_export_line(line, &parsed)) return bad_line(*why);
    if (parsed.kind == ExportLine::Kind::blank) continue;
    if (end_counts) return bad_line("text after the end line");
    if (parsed.kind == ExportLine::Kind::end) {
      end_counts = parsed.counts;
      end_line = line_number;
      continue;
    }
    if (parsed.kind == ExportLine::Kind::index) {
      const std::string& name = parsed.record.values[0].as_text();
      if (std::find(index_names.begin(), index_names.end(), name) != index_names.end()) {
        return bad_line("index \"" + name + "\" named twice");
      }
      index_names.push_back(name);
    } else {
      for (const auto& [index, key] : parsed.keys) {
        if (std::find(index_names.begin(), index_names.end(), index) == index_names.end()) {
          return bad_line("no index line names \"" + index + "\"");
        }
      }
      ++found.records;
      found.keys += static_cast<int64_t>(parsed.keys.size());
      if (options.progress && found.records % kProgressStep == 0) {
        err << "\rmbxtool: " << found.records << " records read" << std::flush;
      }
    }
    accepted += line;
    accepted.push_back('\n');
  }
  if (in.bad()) return bad_line("standard input could not be read");
  if (!end_counts && !options.no_end_line) {
    if (options.progress) err << "\n";
    err << "mbxtool: the export ends without its end line, so it may have been cut short; "
           "nothing imported (an export made before the end line existed: --no-end-line)\n";
    return kError;
  }
  if (end_counts && (end_counts->records != found.records || end_counts->keys != found.keys)) {
    line_number = end_line;
    return bad_line("the end line counts " + std::to_string(end_counts->records) + " records and " +
                    std::to_string(end_counts->keys) + " keys, but the export holds " +
                    std::to_string(found.records) + " records and " + std::to_string(found.keys) +
                    " keys");
  }

  Target target(file, found_there != Found::nothing);
  RecordDatabase& db = target.db();
  if (!target.created() && !db.record_counts(dba).empty()) return refuse_full();
  // The indexes, in the order of their lines; each record's keys wait
  // beside the records of its batch, by index.
  std::vector<std::string> names;
  std::vector<platform::index_id> ids;
  std::vector<platform::NewRecord> batch;
  std::vector<std::vector<std::pair<size_t, std::string>>> batch_keys;  // per index
  int64_t records = 0;
  auto store_batch = [&]() {
    if (batch.empty()) return;
    const std::vector<platform::record_ref> refs = db.add_records(dba, batch);
    for (size_t i = 0; i < ids.size(); ++i) {
      if (batch_keys[i].empty()) continue;
      std::vector<platform::KeyEntry> keys;
      keys.reserve(batch_keys[i].size());
      for (auto& [at, key] : batch_keys[i]) keys.push_back({std::move(key), refs[at]});
      db.add_keys(dba, ids[i], keys);
      batch_keys[i].clear();
    }
    records += static_cast<int64_t>(batch.size());
    batch.clear();
  };
  for (size_t start = 0, stop; start < accepted.size(); start = stop + 1) {
    stop = accepted.find('\n', start);
    read_export_line(std::string_view(accepted).substr(start, stop - start), &parsed);
    if (parsed.kind == ExportLine::Kind::index) {
      const std::string& name = parsed.record.values[0].as_text();
      try {
        db.create_index(dba, name);
      } catch (const platform::platform_error& e) {
        if (e.code() != platform::kDbIndexExists) throw;
      }
      names.push_back(name);
      ids.push_back(db.open_index(dba, name));
      batch_keys.emplace_back();
      continue;
    }
    platform::NewRecord record{parsed.record.table, {}};
    platform::append_record_text(parsed.record, &record.text);
    for (auto& [index, key] : parsed.keys) {
      // Every name was checked against the index lines above.
      const size_t i =
          static_cast<size_t>(std::find(names.begin(), names.end(), index) - names.begin());
      batch_keys[i].emplace_back(batch.size(), std::move(key));
    }
    batch.push_back(std::move(record));
    if (batch.size() == kImportBatch) store_batch();
  }
  store_batch();
  target.finish();
  if (!end_counts) {
    err << "mbxtool: warning: the export has no end line, so it cannot be told from one cut "
           "short; "
        << records << " records imported\n";
  } else if (options.progress) {
    err << "\rmbxtool: " << records << " records imported\n";
  }
  return kOk;
}

}  // namespace mbxtool

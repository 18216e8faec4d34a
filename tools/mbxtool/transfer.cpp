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
#include "platform/db/record_database.h"
#include "platform/records/record_text.h"
#include "tools/mbxtool/commands.h"
#include "tools/mbxtool/session.h"

namespace mbxtool {

namespace {

using platform::access_mode;
using platform::RecordDatabase;

constexpr platform::database_id dba = platform::database_id::dba;
constexpr char kIndexLine[] = "index";
constexpr int64_t kProgressStep = 10000;

void append_key(const std::string& index, const std::string& key, std::string* line) {
  line->push_back(' ');
  platform::append_quoted_text(index, line);
  line->push_back('=');
  platform::append_quoted_text(key, line);
}

// Where the record at the start of a line ends: after the parenthesis that
// closes its fields (quotes heeded), or at the first blank for a bare name.
size_t record_end(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] != '(' && line[i] != ' ' && line[i] != '\t') ++i;
  if (i == line.size() || line[i] != '(') return i;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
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
  return line.size();
}

void skip_blanks(std::string_view line, size_t* at) {
  while (*at < line.size() && (line[*at] == ' ' || line[*at] == '\t')) ++*at;
}

// Reads a text as the record text format quotes it, from line[*at] on: the
// three escapes are undone, a backslash before anything else stays. False
// when no text starts there or it is not closed.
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
    out->push_back(c == '\r' ? ' ' : c);
  }
  return false;
}

// The vocabulary of the lines: the mailbox's record kinds and index lines.
const platform::Vocabulary& line_vocabulary() {
  static const platform::Vocabulary vocabulary = [] {
    platform::Vocabulary v = mailbox::mailbox_record_vocabulary();
    v.add(kIndexLine, {platform::text_field()});
    return v;
  }();
  return vocabulary;
}

// The mailbox being filled, and what undoes it when the import fails.
class Target {
 public:
  explicit Target(const std::string& file) {
    if (std::filesystem::exists(file)) {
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
  std::optional<Session> session_;
  bool created_ = false;
  bool finished_ = false;
};

}  // namespace

int export_mailbox(const std::string& file, std::ostream& out, std::ostream&) {
  RecordDatabase db;
  Session session(&db, file, access_mode::read);
  const std::vector<std::string> names = db.index_names(dba);
  std::string line;
  for (const std::string& name : names) {
    line = kIndexLine;
    line.push_back('(');
    platform::append_quoted_text(name, &line);
    line += ")\r\n";
    out << line;
  }
  // Each record's keys, index by index in the order above, then by key.
  struct KeyOf {
    platform::record_ref record;
    size_t index;
    std::string key;
  };
  std::vector<KeyOf> keys;
  for (size_t i = 0; i < names.size(); ++i) {
    platform::index_id index = db.open_index(dba, names[i]);
    for (bool at = db.first_key(dba, index); at; at = db.next_key(dba, index)) {
      std::optional<platform::KeyEntry> entry = db.current_key(dba, index);
      keys.push_back({entry->record, i, std::move(entry->key)});
    }
    db.close_index(dba, index);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const KeyOf& a, const KeyOf& b) { return a.record < b.record; });
  size_t k = 0;
  for (auto record = db.next_record(dba, 0); record; record = db.next_record(dba, record->ref)) {
    line = record->text;
    // Keys of records that are not stored (check reports them) are left out.
    while (k < keys.size() && keys[k].record < record->ref) ++k;
    for (; k < keys.size() && keys[k].record == record->ref; ++k) {
      append_key(names[keys[k].index], keys[k].key, &line);
    }
    line += "\r\n";
    out << line;
  }
  session.finish();
  out.flush();
  return out ? kOk : kError;
}

int import_mailbox(const std::string& file, std::istream& in, std::ostream& err, bool progress) {
  Target target(file);
  RecordDatabase& db = target.db();
  if (!target.created() && !db.record_counts(dba).empty()) {
    err << "mbxtool: " << file
        << ": the mailbox holds records already; import into a new file and move it into place\n";
    return kError;
  }
  std::vector<std::pair<std::string, platform::index_id>> indexes;
  auto index_named = [&](std::string_view name) -> std::optional<platform::index_id> {
    for (const auto& [n, id] : indexes) {
      if (n == name) return id;
    }
    return std::nullopt;
  };
  std::string line;
  platform::Record record;
  std::string index_name, key, record_text;
  std::vector<std::pair<platform::index_id, std::string>> keys;
  int64_t line_number = 0;
  int64_t records = 0;
  auto bad_line = [&](const std::string& why) {
    if (progress) err << "\n";
    err << "mbxtool: line " << line_number << ": " << why << "; nothing imported\n";
    return kError;
  };
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string_view text(line);
    size_t end = record_end(text);
    if (!platform::read_record(text.substr(0, end), line_vocabulary(), &record)) {
      return bad_line("not an index line or a mailsys, mailuser or mailitem record");
    }
    size_t at = end;
    skip_blanks(text, &at);
    if (record.table == kIndexLine) {
      if (at != text.size()) return bad_line("text after the index line");
      const std::string& name = record.values[0].as_text();
      if (index_named(name)) return bad_line("index \"" + name + "\" named twice");
      try {
        db.create_index(dba, name);
      } catch (const platform::platform_error& e) {
        if (e.code() != platform::kDbIndexExists) throw;
      }
      indexes.emplace_back(name, db.open_index(dba, name));
      continue;
    }
    keys.clear();
    while (at != text.size()) {
      if (!read_quoted(text, &at, &index_name) || at >= text.size() || text[at++] != '=' ||
          !read_quoted(text, &at, &key)) {
        return bad_line("keys must be given as \"INDEX\"=\"KEY\"");
      }
      skip_blanks(text, &at);
      std::optional<platform::index_id> index = index_named(index_name);
      if (!index) return bad_line("no index line names \"" + index_name + "\"");
      keys.emplace_back(*index, key);
    }
    record_text.clear();
    platform::append_record_text(record, &record_text);
    platform::record_ref ref = db.add_record(dba, record.table, record_text);
    for (const auto& [index, k] : keys) db.add_key(dba, index, k, ref);
    ++records;
    if (progress && records % kProgressStep == 0) {
      err << "\rmbxtool: " << records << " records read" << std::flush;
    }
  }
  if (in.bad()) return bad_line("standard input could not be read");
  target.finish();
  if (progress) err << "\rmbxtool: " << records << " records imported\n";
  return kOk;
}

}  // namespace mbxtool

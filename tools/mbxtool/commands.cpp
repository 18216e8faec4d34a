#include "tools/mbxtool/commands.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mailbox/mailbox_content.h"
#include "mailbox/mailbox_schema.h"
#include "platform/base/error.h"
#include "platform/base/error_codes.h"
#include "platform/db/batched_reads.h"
#include "platform/db/database_message.h"
#include "platform/db/record_database.h"
#include "platform/db/server_name.h"
#include "platform/records/record_text.h"
#include "platform/text/cp437.h"
#include "tools/mbxtool/code_page.h"
#include "tools/mbxtool/session.h"
#include "tools/mbxtool/transfer.h"

namespace mbxtool {

namespace {

using platform::access_mode;
using platform::database_id;
using platform::RecordDatabase;

// copy can use this one id for both of its mailboxes because each is opened in a RecordDatabase of
// its own.
constexpr database_id dba = database_id::dba;

// What a command returns for arguments that do not fit its usage line (its
// entry in kCommands).
constexpr int kBadUsage = -1;

// Returns the status as well as printing, so that a command can report and leave in one statement.
int usage_error(std::ostream& err, const std::string& usage) {
  err << "mbxtool: usage: mbxtool " << usage << "\n";
  return kError;
}

int error(std::ostream& err, const std::string& what) {
  err << "mbxtool: " << what << "\n";
  return kError;
}

int database_error(std::ostream& err, const std::string& name, const platform::platform_error& e) {
  return error(err, platform::database_error_line(name, e));
}

// Texts from the mailbox are in code page 437 and have to pass through here before they are
// printed.
std::string shown(const std::string& cp437_text) { return platform::cp437_to_utf8(cp437_text); }

std::string plural(int64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// A command-line text in the mailbox's code page.
std::optional<std::string> argument(const std::string& text, std::ostream& err) {
  std::optional<std::string> converted = utf8_to_cp437(text);
  // The complaint is printed here, so callers that get nullopt just return kError.
  if (!converted) error(err, "not a text of code page 437: " + text);
  return converted;
}

int create(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  std::vector<std::string> indexes;
  bool named = false;
  bool none = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--no-indexes") {
      none = true;
    } else if (args[i] == "--index" && i + 1 < args.size()) {
      std::optional<std::string> name = argument(args[++i], err);
      if (!name) return kError;
      indexes.push_back(*name);
      named = true;
    } else {
      return kBadUsage;
    }
  }
  if (named && none) return kBadUsage;
  if (!named && !none) {
    for (const auto& index : mailbox::kMailboxIndexes) indexes.push_back(index.name);
  }
  RecordDatabase db;
  db.create_database(dba, args[0], platform::place::in_file);
  try {
    db.begin_transaction(dba, access_mode::readwrite);
    for (const std::string& name : indexes) db.create_index(dba, name);
    db.end_transaction(dba);
    db.close_database(dba);
  } catch (const platform::platform_error&) {
    // The mailbox is ours alone yet: one that is not whole goes again.
    db.discard_database(dba);
    throw;
  }
  return kOk;
}

int add(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  std::optional<std::string> line = argument(args[1], err);
  if (!line) return kError;
  std::optional<platform::Record> record =
      platform::read_record(*line, mailbox::mailbox_record_vocabulary());
  if (!record) return error(err, "not a mailsys, mailuser or mailitem record: " + args[1]);
  std::vector<std::pair<std::string, std::string>> keys;
  for (size_t i = 2; i < args.size(); ++i) {
    size_t equals = args[i].find('=');
    if (equals == std::string::npos) return kBadUsage;
    std::optional<std::string> index = argument(args[i].substr(0, equals), err);
    std::optional<std::string> key = argument(args[i].substr(equals + 1), err);
    if (!index || !key) return kError;
    if (key->find('\r') != std::string::npos) {
      return error(err, "a key cannot hold a carriage return (CR), which an export cannot carry: " +
                            args[i]);
    }
    keys.emplace_back(*index, *key);
  }
  RecordDatabase db;
  Session session(&db, args[0], access_mode::readwrite);
  try {
    std::map<std::string, platform::index_id> open;
    for (const auto& [index, key] : keys) {
      if (open.count(index) == 0) open[index] = db.open_index(dba, index);
    }
    platform::record_ref ref = db.add_record(dba, record->table, platform::write_record(*record));
    for (const auto& [index, key] : keys) db.add_key(dba, open[index], key, ref);
  } catch (const platform::platform_error&) {
    session.cancel();
    throw;
  }
  session.finish();
  return kOk;
}

int keys(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> name = argument(args[1], err);
  if (!name) return kError;
  RecordDatabase db;
  Session session(&db, args[0], access_mode::read);
  platform::index_id index = db.open_index(dba, *name);
  // first_key and next_key tell whether the index stands on a key, which is why current_key can be
  // dereferenced without a check.
  for (bool at = db.first_key(dba, index); at; at = db.next_key(dba, index)) {
    out << shown(db.current_key(dba, index)->key) << "\n";
  }
  session.finish();
  return kOk;
}

// A UTF-8 text as a JSON string.
std::string json_utf8(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// A text of the mailbox's code page as a JSON string.
std::string json_string(const std::string& cp437_text) { return json_utf8(shown(cp437_text)); }

// What named a server mailbox's schema, as info says it.
std::string schema_origin(const std::string& origin) {
  if (origin == "default") return "the default";
  if (origin == "PGOPTIONS") return "from PGOPTIONS";
  return "from the " + origin;
}

// What info reports, in the mailbox's order: indexes by name, then the
// three record kinds of a mailbox followed by any other chains.
struct MailboxInfo {
  bool marked = false;
  std::optional<platform::Store::ServerSchema> schema;
  std::vector<std::pair<std::string, int64_t>> index_keys;
  std::vector<std::pair<std::string, int64_t>> record_counts;
};

MailboxInfo read_info(RecordDatabase& db) {
  MailboxInfo info;
  info.marked = db.update_mark_set(dba);
  info.schema = db.server_schema(dba);
  for (const std::string& name : db.index_names(dba)) {
    platform::index_id index = db.open_index(dba, name);
    info.index_keys.emplace_back(name, db.count_keys(dba, index));
    db.close_index(dba, index);
  }
  std::map<std::string, int64_t> counts;
  for (const std::string kind : mailbox::kMailboxRecordKinds) counts[kind] = 0;
  for (const auto& [chain, count] : db.record_counts(dba)) counts[chain] = count;
  for (const std::string kind : mailbox::kMailboxRecordKinds) {
    info.record_counts.emplace_back(kind, counts[kind]);
    counts.erase(kind);
  }
  for (const auto& [chain, count] : counts) info.record_counts.emplace_back(chain, count);
  return info;
}

void write_json(const MailboxInfo& info, std::ostream& out) {
  auto object = [&out](const std::vector<std::pair<std::string, int64_t>>& counts) {
    out << "{";
    const char* comma = "";
    for (const auto& [name, count] : counts) {
      out << comma << json_string(name) << ": " << count;
      comma = ", ";
    }
    out << "}";
  };
  out << "{\"update_mark\": " << (info.marked ? "true" : "false") << ", \"index_keys\": ";
  object(info.index_keys);
  out << ", \"records\": ";
  object(info.record_counts);
  if (info.schema) {
    out << ", \"schema\": " << json_utf8(info.schema->name)
        << ", \"schema_from\": " << json_utf8(info.schema->origin);
  }
  out << "}\n";
}

void write_prose(const MailboxInfo& info, std::ostream& out) {
  out << "update mark: " << (info.marked ? "set" : "clear") << "\n";
  for (const auto& [name, count] : info.index_keys) {
    out << "index \"" << shown(name) << "\": " << plural(count, "key") << "\n";
  }
  for (const auto& [chain, count] : info.record_counts) {
    out << shown(chain) << ": " << plural(count, "record") << "\n";
  }
  if (info.schema) {
    out << "schema: " << json_utf8(info.schema->name) << " (" << schema_origin(info.schema->origin)
        << ")\n";
  }
}

int info(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const bool json = args.size() == 2;
  if (json && args[1] != "--json") return kBadUsage;
  RecordDatabase db;
  Session session(&db, args[0], access_mode::read);
  MailboxInfo info = read_info(db);
  session.finish();
  if (json) {
    write_json(info, out);
  } else {
    write_prose(info, out);
  }
  return kOk;
}

std::string finding(const std::string& name, const platform::platform_error& e) {
  if (e.code() == platform::kDbSeveralNames) {
    return "the mailbox has more than one name (hard links), so that recovery after a crash "
           "could undo committed mail: copy it to a new file and move that over every name";
  }
  std::string text =
      platform::database_error_text(name, e.code()) + " (error " + std::to_string(e.code()) + ")";
  return e.detail().empty() ? text : text + ": " + e.detail();
}

// What check finds in the mailbox, read in one read transaction: the
// record database's own findings, then, in a file it finds sound, the
// content's first; and, when asked, whether it lacks its checksums.
std::vector<std::string> findings(const std::string& name, bool* lacks_checksums = nullptr) {
  std::vector<std::string> problems;
  try {
    RecordDatabase db;
    Session session(&db, name, access_mode::read);
    problems = db.check_database(dba);
    if (problems.empty()) {
      if (std::optional<std::string> bad = mailbox::first_content_problem(db)) {
        problems.push_back(*bad);
      }
    }
    if (lacks_checksums != nullptr) *lacks_checksums = db.lacks_checksums(dba);
    session.finish();
  } catch (const platform::platform_error& e) {
    if (mailbox::keeps_check_from_looking(e.code())) throw;
    problems.push_back(finding(name, e));
  }
  return problems;
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const std::vector<std::string> problems = findings(args[0]);
  for (const std::string& problem : problems) out << shown(problem) << "\n";
  if (!problems.empty()) return kCheckFailed;
  out << "ok\n";
  return kOk;
}

// Gives a mailbox file made before files kept checksums its checksums, in
// one update transaction. It is checked first, only reading, so that a
// damaged one, or one with nothing to do, is left as it was, and no damage
// is ever summed as sound.
int upgrade(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  const std::string& name = args[0];
  bool lacking = false;
  const std::vector<std::string> problems = findings(name, &lacking);
  if (!problems.empty()) {
    for (const std::string& problem : problems) out << shown(problem) << "\n";
    out << "not upgraded: the mailbox is damaged\n";
    return kCheckFailed;
  }
  const char* const nothing_to_do =
      platform::is_server_name(name)
          ? "nothing to do: a server mailbox keeps checksums of its own\n"
          : "nothing to do: the mailbox has its checksums already\n";
  if (!lacking) {
    out << nothing_to_do;
    return kOk;
  }
  RecordDatabase db;
  Session writing(&db, name, access_mode::readwrite);
  std::optional<platform::Store::Summed> summed;
  try {
    summed = db.add_checksums(dba);
  } catch (const platform::platform_error&) {
    writing.cancel();
    throw;
  }
  if (!summed) {  // another upgrade came first
    writing.cancel();
    out << nothing_to_do;
    return kOk;
  }
  writing.finish();
  out << "upgraded: checksums given to " << plural(summed->records, "record") << " and "
      << plural(summed->keys, "key") << "\n";
  return kOk;
}

int mark(const std::vector<std::string>& args, std::ostream&, std::ostream&) {
  // The mark a station leaves that dies in the middle of an update, with
  // nothing changed; set on a server mailbox too, which keeps no mark of
  // its own.
  RecordDatabase db;
  db.open_database_repair(dba, args[0], platform::place::in_file);
  db.set_update_mark(dba);
  db.abandon_database(dba);
  return kOk;
}

int hold(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  if (args.size() == 3 && args[2] != "--read") return kBadUsage;
  char* end = nullptr;
  double seconds = std::strtod(args[1].c_str(), &end);
  if (args[1].empty() || *end != '\0' || !(seconds >= 0) || seconds > 86400) return kBadUsage;
  // A held update keeps every other station out, readers too: those of a
  // server mailbox, which read a snapshot beside a writer, with denyall.
  // The server does not end the held transaction as a lost station's.
  RecordDatabase db;
  const bool read = args.size() == 3;
  Session session(
      &db, args[0], read ? access_mode::read : access_mode::readwrite,
      read ? platform::deny_mode::denynone : platform::deny_mode::denyall,
      std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)));
  out << "holding" << std::endl;  // drills wait for this line
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  session.finish();
  return kOk;
}

int export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return export_mailbox(args[0], out, err);
}

// Reads standard input; the progress line only for a person watching.
int import_command(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  if (args.size() == 2 && args[1] != "--no-end-line") return kBadUsage;
  ImportOptions options;
  options.progress = isatty(STDERR_FILENO) != 0;
  options.no_end_line = args.size() == 2;
  std::ios::sync_with_stdio(false);
  return import_mailbox(args[0], std::cin, err, options);
}

// Opens the copy's destination inside an update transaction: a new file,
// or a server mailbox that holds no record and no key yet.
void open_destination(RecordDatabase& db, const std::string& name) {
  if (!platform::is_server_name(name)) {
    db.create_database(dba, name, platform::place::in_file);
    db.begin_transaction(dba, access_mode::readwrite);
    return;
  }
  db.open_database_shared(dba, name, access_mode::readwrite, platform::deny_mode::denynone);
  db.begin_transaction(dba, access_mode::readwrite);
  // Empty indexes are allowed, since copy_contents uses those it finds; a single record or key
  // makes the mailbox count as not empty.
  bool empty = db.record_counts(dba).empty();
  for (const std::string& index : db.index_names(dba)) {
    platform::index_id id = db.open_index(dba, index);
    empty = empty && db.count_keys(dba, id) == 0;
    db.close_index(dba, id);
  }
  // The same code as for a file that exists, which tells copy that the destination was there
  // before and must not be removed.
  if (!empty) throw platform::platform_error(platform::kDbFileExists, "mailbox not empty");
}

// Every index (in the source's order), record (in its order) and key of the
// source's read transaction into the destination's one update transaction.
void copy_contents(RecordDatabase& from, RecordDatabase& to, int64_t* records, int64_t* keys) {
  std::vector<std::string> there = to.index_names(dba);
  for (const std::string& index : from.index_names(dba)) {
    if (std::find(there.begin(), there.end(), index) == there.end()) to.create_index(dba, index);
  }
  std::unordered_map<platform::record_ref, platform::record_ref> refs;
  platform::read_records_in_batches(from, dba, [&](std::vector<platform::StoredRecord>& batch) {
    std::vector<platform::NewRecord> records_in;
    records_in.reserve(batch.size());
    for (platform::StoredRecord& r : batch) {
      records_in.push_back({std::move(r.chain), std::move(r.text)});
    }
    const std::vector<platform::record_ref> stored = to.add_records(dba, records_in);
    for (size_t i = 0; i < batch.size(); ++i) refs[batch[i].ref] = stored[i];
    return true;
  });
  *records = static_cast<int64_t>(refs.size());
  for (const std::string& index : from.index_names(dba)) {
    platform::index_id source = from.open_index(dba, index);
    platform::index_id target = to.open_index(dba, index);
    platform::read_keys_in_batches(from, dba, source, [&](std::vector<platform::KeyEntry>& batch) {
      for (platform::KeyEntry& key : batch) {
        auto ref = refs.find(key.record);
        if (ref == refs.end()) throw platform::platform_error(platform::kDbNoSuchRecord, key.key);
        key.record = ref->second;
      }
      to.add_keys(dba, target, batch);
      *keys += static_cast<int64_t>(batch.size());
      return true;
    });
  }
}

int copy(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string& destination = args[1];
  RecordDatabase from;
  Session reading(&from, args[0], access_mode::read);
  RecordDatabase to;
  int64_t records = 0;
  int64_t keys = 0;
  try {
    open_destination(to, destination);
    copy_contents(from, to, &records, &keys);
    to.end_transaction(dba);
    to.close_database(dba);
  } catch (const platform::platform_error& e) {
    // A new file that is not whole goes again (one that was there is not
    // open: creating it failed); on a server nothing of the transaction was
    // stored.
    if (!platform::is_server_name(destination)) {
      to.discard_database(dba);
    } else {
      try {
        to.cancel_transaction(dba);  // and with it the update mark
        to.close_database(dba);
      } catch (const platform::platform_error&) {
        to.abandon_database(dba);
      }
    }
    return database_error(err, destination, e);
  }
  reading.finish();
  out << "copied " << plural(records, "record") << " and " << plural(keys, "key") << " to "
      << platform::shown_database_name(destination) << "\n";
  return kOk;
}

struct Command {
  const char* name;
  const char* usage;  // the usage line, after "mbxtool "
  size_t min_args;    // after the command name, FILE included
  size_t max_args;
  // Returns the exit status, or kBadUsage.
  int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

const Command kCommands[] = {
    {"create", "create FILE [--index NAME]... [--no-indexes]", 1, SIZE_MAX, create},
    {"add", "add FILE RECORD [INDEX=KEY]...", 2, SIZE_MAX, add},
    {"keys", "keys FILE INDEX", 2, 2, keys},
    {"info", "info FILE [--json]", 1, 2, info},
    {"check", "check FILE", 1, 1, check},
    {"upgrade", "upgrade FILE", 1, 1, upgrade},
    {"export", "export FILE", 1, 1, export_command},
    {"import", "import FILE [--no-end-line]", 1, 2, import_command},
    {"mark", "mark FILE", 1, 1, mark},
    {"hold", "hold FILE SECONDS [--read]", 2, 3, hold},
    {"copy", "copy SRC DST", 2, 2, copy},
};

// Whether `option` takes the next word as its value in `usage`, as
// "--index NAME" does in "[--index NAME]".
bool takes_value(std::string_view usage, const std::string& option) {
  const std::string start = "[" + option + " ";
  const size_t at = usage.find(start);
  return at != std::string_view::npos && at + start.size() < usage.size() &&
         usage[at + start.size()] >= 'A' && usage[at + start.size()] <= 'Z';
}

// A command's words as its own reading takes them: the operands first, in
// their order, then the options with their values, in theirs, so options
// may stand anywhere among the operands, as getopt allows; "--" ends the
// options, and every word after it is an operand.
std::vector<std::string> operands_first(const std::vector<std::string>& words,
                                        std::string_view usage) {
  std::vector<std::string> operands;
  std::vector<std::string> options;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      operands.insert(operands.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      words.end());
      break;
    }
    if (word.size() < 2 || word[0] != '-') {
      operands.push_back(word);
      continue;
    }
    options.push_back(word);
    if (takes_value(usage, word) && i + 1 < words.size()) options.push_back(words[++i]);
  }
  operands.insert(operands.end(), options.begin(), options.end());
  return operands;
}

}  // namespace

std::string commands_usage() {
  std::string usage;
  for (const Command& command : kCommands) {
    if (!usage.empty()) usage += " | ";
    usage += command.usage;
  }
  return usage;
}

int run_mbxtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usage_error(err, commands_usage());
  for (const Command& command : kCommands) {
    if (args[0] != command.name) continue;
    std::vector<std::string> rest =
        operands_first(std::vector<std::string>(args.begin() + 1, args.end()), command.usage);
    if (rest.size() < command.min_args || rest.size() > command.max_args) {
      return usage_error(err, command.usage);
    }
    try {
      const int status = command.run(rest, out, err);
      return status == kBadUsage ? usage_error(err, command.usage) : status;
    } catch (const platform::platform_error& e) {
      return database_error(err, rest[0], e);
    }
  }
  return usage_error(err, commands_usage());
}

}  // namespace mbxtool

/*
 * Routes each record database call to the Station open under the caller's selector. The opening
 * calls check the selector and place first, then build a back end for a file or a server name,
 * wrap it in a Station and enter that in open_. The other operations look the Station up through
 * file(), which raises for a selector that is not open, while closing, abandoning and discarding
 * accept one quietly. Transactions, locks and index positions are left to the Station; only the
 * name and whether the database was created are kept beside it.
 */
#include "platform/db/record_database.h"

#include <utility>

#include "platform/base/error.h"
#include "platform/db/file/file_back_end.h"
#include "platform/db/file/storage_env.h"
#include "platform/db/server_module.h"
#include "platform/db/server_name.h"

namespace platform {

namespace {

constexpr Opening kAlone{};

}  // namespace

// The pointer is used again at every open, so a given environment must outlive this object.
RecordDatabase::RecordDatabase(StorageEnv* env) : env_(env ? env : system_storage_env()) {}

// Destroying open_ destroys the stations without calling their close(), which is why databases
// still open count as abandoned.
RecordDatabase::~RecordDatabase() = default;

// Uses find, not operator[], so an unknown selector raises and leaves no empty entry behind. The
// reference holds only until the selector is closed, abandoned or discarded.
Station& RecordDatabase::file(database_id db) {
  auto it = open_.find(db);
  if (it == open_.end()) throw platform_error(kDbSelectorNotOpen);
  return *it->second.station;
}

// Runs before any back end is made, so a refused call neither opens nor creates anything. When
// both rules are broken, the selector in use is the one reported.
void RecordDatabase::check_can_open(database_id db, place where) const {
  if (open_.count(db) != 0) throw platform_error(kDbSelectorOpen);
  if (where != place::in_file) throw platform_error(kDbPlaceNotSupported);
}

// Callers run check_can_open first, since the assignment into open_ would replace a station
// already there.
void RecordDatabase::open(database_id db, const std::string& name, const Opening& opening,
                          bool accept_mark, bool create) {
  std::unique_ptr<BackEnd> back_end =
      is_server_name(name)
          ? open_server_module(name, shown_database_name(name), opening, create, env_->lock_retry())
          : open_file_back_end(env_, name, opening, create);
  auto station = std::make_unique<Station>(std::move(back_end), opening, accept_mark);
  // Entered last: if the back end or the Station raises, the selector stays free. The name and the
  // create flag are kept for discard_database.
  open_[db] = Open{std::move(station), name, create};
}

void RecordDatabase::open_database(database_id db, const std::string& file, place where) {
  check_can_open(db, where);
  open(db, file, kAlone, false, false);
}

void RecordDatabase::open_database_repair(database_id db, const std::string& file, place where) {
  check_can_open(db, where);
  open(db, file, kAlone, true, false);
}

void RecordDatabase::open_database_shared(database_id db, const std::string& file,
                                          access_mode access, deny_mode deny) {
  // There is no place argument here, so in_file is passed and only the selector can be refused.
  check_can_open(db, place::in_file);
  open(db, file, Opening{true, access, deny}, false, false);
}

void RecordDatabase::create_database(database_id db, const std::string& file, place where) {
  check_can_open(db, where);
  open(db, file, kAlone, false, true);
}

void RecordDatabase::close_database(database_id db) {
  auto it = open_.find(db);
  if (it == open_.end()) return;
  // Taken out of the map before close(), which may raise: the selector is then free already, and
  // the station is destroyed on the way out.
  std::unique_ptr<Station> closing = std::move(it->second.station);
  open_.erase(it);
  closing->close();
}

// Erasing destroys the Station without close(), so nothing is committed and no mark is cleared.
void RecordDatabase::abandon_database(database_id db) { open_.erase(db); }

void RecordDatabase::discard_database(database_id db) {
  auto it = open_.find(db);
  if (it == open_.end()) return;
  Open discarded = std::move(it->second);
  open_.erase(it);
  // For a database that was only opened, returning destroys the station, which abandons it and
  // leaves its data in place.
  if (!discarded.created) return;
  discarded.station->drop_created();
  // The station must go before the file is removed, so that its back end no longer has the file in
  // use. A server name has no file; drop_created is its whole cleanup.
  discarded.station.reset();
  if (!is_server_name(discarded.name)) remove_database_file(discarded.name);
}

void RecordDatabase::begin_transaction(database_id db, access_mode mode) {
  file(db).begin_transaction(mode);
}

void RecordDatabase::begin_read(database_id db, const ReadPlan& plan) { file(db).begin_read(plan); }

void RecordDatabase::allow_idle(database_id db, std::chrono::milliseconds more) {
  file(db).allow_idle(more);
}

void RecordDatabase::end_transaction(database_id db) { file(db).end_transaction(); }

void RecordDatabase::cancel_transaction(database_id db) { file(db).cancel_transaction(); }

// The id comes from this selector's station, so pass it back with the same selector.
index_id RecordDatabase::open_index(database_id db, const std::string& name) {
  return file(db).open_index(name);
}

void RecordDatabase::close_index(database_id db, index_id index) { file(db).close_index(index); }

bool RecordDatabase::first_key(database_id db, index_id index) { return file(db).first_key(index); }

bool RecordDatabase::find_key(database_id db, index_id index, const std::string& key) {
  return file(db).find_key(index, key);
}

bool RecordDatabase::next_key(database_id db, index_id index) { return file(db).next_key(index); }

std::optional<KeyEntry> RecordDatabase::current_key(database_id db, index_id index) {
  return file(db).current_key(index);
}

int64_t RecordDatabase::count_keys(database_id db, index_id index) {
  return file(db).count_keys(index);
}

void RecordDatabase::create_index(database_id db, const std::string& name) {
  file(db).create_index(name);
}

record_ref RecordDatabase::add_record(database_id db, const std::string& chain,
                                      const std::string& record_text) {
  return file(db).add_record(chain, record_text);
}

void RecordDatabase::add_key(database_id db, index_id index, const std::string& key,
                             record_ref record) {
  file(db).add_key(index, key, record);
}

std::vector<record_ref> RecordDatabase::add_records(database_id db,
                                                    const std::vector<NewRecord>& records) {
  return file(db).add_records(records);
}

void RecordDatabase::add_keys(database_id db, index_id index, const std::vector<KeyEntry>& keys) {
  file(db).add_keys(index, keys);
}

std::optional<std::string> RecordDatabase::get_record(database_id db, record_ref record) {
  return file(db).get_record(record);
}

std::optional<StoredRecord> RecordDatabase::next_record(database_id db, record_ref after) {
  return file(db).next_record(after);
}

// To read on, pass the place of the last record returned. With records at places 1 to 5 and a
// limit of 2, calls after 0, 2 and 4 give two, two and one.
std::vector<StoredRecord> RecordDatabase::records_after(database_id db, record_ref after,
                                                        int64_t limit) {
  return file(db).records_after(after, limit);
}

// Takes a whole entry as the starting point because one key may stand for several records; the key
// alone could not say where among them to go on.
std::vector<KeyEntry> RecordDatabase::keys_after(database_id db, index_id index,
                                                 const std::optional<KeyEntry>& after,
                                                 int64_t limit) {
  return file(db).keys_after(index, after, limit);
}

// The station is at work while `take` runs, so `take` must not close, abandon or discard this
// selector.
void RecordDatabase::each_key(database_id db, int64_t limit,
                              const std::function<bool(std::vector<IndexedKey>&)>& take) {
  file(db).each_key(limit, take);
}

std::vector<std::string> RecordDatabase::index_names(database_id db) {
  return file(db).index_names();
}

std::vector<std::pair<std::string, int64_t>> RecordDatabase::record_counts(database_id db) {
  return file(db).record_counts();
}

std::vector<std::string> RecordDatabase::check_database(database_id db) { return file(db).check(); }

std::optional<Store::Summed> RecordDatabase::add_checksums(database_id db) {
  return file(db).add_checksums();
}

// As in update_mark_set, a selector that is not open raises, so false is an answer about an open
// database.
bool RecordDatabase::lacks_checksums(database_id db) { return file(db).lacks_checksums(); }

std::optional<Store::ServerSchema> RecordDatabase::server_schema(database_id db) {
  return file(db).server_schema();
}

bool RecordDatabase::update_mark_set(database_id db) { return file(db).update_mark_set(); }

void RecordDatabase::set_update_mark(database_id db) { file(db).set_update_mark(); }

}  // namespace platform

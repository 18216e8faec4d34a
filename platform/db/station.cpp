/*
 * Runs a station's work on an open database over its back end, deciding which calls are allowed
 * when and in what order lock, update mark and store transaction are taken and given back. A
 * transaction takes the lock first and releases it last, so the mark and the rollback are handled
 * under it. Changes pass through before_change. While a planned read is open, look-ups are
 * answered from what its begin brought along, and unplanned refuses reads outside it. mark_set_
 * and mark_until_close_ carry the mark's state from call to call.
 */
#include "platform/db/station.h"

#include "platform/base/error.h"
#include "platform/base/error_codes.h"

namespace platform {

Station::Station(std::unique_ptr<BackEnd> back_end, const Opening& opening, bool accept_mark)
    : back_end_(std::move(back_end)), opening_(opening) {
  // A shared opening leaves the store alone here; its first use calls ready and meets any failure.
  if (opening_.shared) return;
  store().ready();
  if (store().mark()) {
    if (!accept_mark) throw platform_error(kDbUpdateMarkSet, back_end_->name());
    // An accepted mark is treated as set by this station: begin does not write it again, and
    // commits leave it for close to clear.
    mark_set_ = true;
    mark_until_close_ = true;
  }
}

// Writes nothing to the store, so a mark still set stays there unless close ran before.
Station::~Station() { abandon(); }

// Commits an open transaction rather than rolling it back. A platform_error does not stop the
// later steps: the first one is kept and raised once the back end is let go of.
void Station::close() {
  std::optional<platform_error> failure;
  if (transaction_) {
    try {
      end_transaction();
    } catch (const platform_error& e) {
      failure = e;
    }
  }
  if (mark_set_) {
    try {
      store().write_mark(false);
      mark_set_ = false;
    } catch (const platform_error& e) {
      if (!failure) failure = e;
    }
  }
  abandon();
  if (failure) throw *failure;
}

// Neither commits nor clears the mark. Calling it again does no harm, as each reset then finds
// nothing.
void Station::abandon() {
  cursors_.clear();
  transaction_.reset();
  plan_.reset();
  back_end_.reset();
}

void Station::drop_created() noexcept {
  if (back_end_) {
    cursors_.clear();
    transaction_.reset();
    plan_.reset();
    // The open transaction goes first, so that the drop does not run inside it.
    store().rollback();
    store().drop_created();
  }
  abandon();
}

void Station::begin_transaction(access_mode mode) { begin(mode, nullptr); }

void Station::begin_read(const ReadPlan& plan) { begin(access_mode::read, &plan); }

void Station::begin(access_mode mode, const ReadPlan* plan) {
  if (transaction_) throw platform_error(kDbTransactionOpen);
  if (mode == access_mode::readwrite && opening_.access == access_mode::read) {
    throw platform_error(kDbReadOnly);
  }
  // Outside the try: when the lock is not granted there is nothing to roll back or release.
  lock().take(opening_.transaction_lock(mode));
  try {
    store().ready();
    if (mode == access_mode::readwrite) {
      // Written before begin_update, so that the mark is no part of the update and outlives its
      // rollback. A store that keeps no mark leaves mark_set_ false, and the later clearing is
      // skipped.
      if (!mark_set_ && store().keeps_update_mark()) {
        store().write_mark(true);
        mark_set_ = true;
      }
      store().begin_update();
    } else if (plan != nullptr) {
      // plan_ is set even when the store returns no answers, so reads outside the plan are refused
      // either way.
      plan_.emplace(Plan{*plan, store().begin_planned_read(*plan)});
    } else {
      store().begin_read();
    }
  } catch (...) {
    plan_.reset();
    store().rollback();
    // Opened alone, the station keeps mark_set_ as it is, and a later commit or close clears the
    // mark.
    if (opening_.shared) clear_mark_quietly();
    lock().release();
    throw;
  }
  // Set only once all steps succeeded, so a failed begin leaves no transaction open.
  transaction_ = mode;
}

void Station::end_transaction() {
  if (!transaction_) throw platform_error(kDbNoTransaction);
  access_mode mode = *transaction_;
  // Forgotten before the commit, so that after a failed one close does not try to commit again.
  transaction_.reset();
  plan_.reset();
  // Commit is to clear only a mark set for this transaction. With an accepted mark, mark_set_ and
  // mark_until_close_ are both true, so this is false and the mark stays.
  bool clears_mark = mode == access_mode::readwrite && mark_set_ && !mark_until_close_;
  try {
    store().commit(clears_mark);
    if (clears_mark) mark_set_ = false;
  } catch (...) {
    // Nothing of a failed change is stored, and no station waits on a lock
    // held for it.
    store().rollback();
    if (clears_mark) clear_mark_quietly();
    lock().release();
    throw;
  }
  lock().release();
}

void Station::cancel_transaction() {
  if (!transaction_) throw platform_error(kDbNoTransaction);
  access_mode mode = *transaction_;
  transaction_.reset();
  plan_.reset();
  store().rollback();
  if (mode == access_mode::readwrite) clear_mark_quietly();
  lock().release();
}

// Called under the transaction's lock, after its rollback.
void Station::clear_mark_quietly() noexcept {
  if (!mark_set_ || mark_until_close_) return;
  try {
    store().write_mark(false);
    mark_set_ = false;
  } catch (const platform_error&) {
    // A shared database's mark belongs to the transaction that failed.
    if (opening_.shared) mark_set_ = false;
  }
}

// Inside a transaction only an update may change anything. Outside one, only a station that opened
// the database alone may: the mark is set at the first change and, as no commit follows to clear
// it, kept until close, even through later update transactions.
void Station::before_change() {
  if (opening_.access == access_mode::read) throw platform_error(kDbReadOnly);
  if (transaction_) {
    if (*transaction_ != access_mode::readwrite) throw platform_error(kDbChangeOutsideUpdate);
    return;
  }
  if (opening_.shared) throw platform_error(kDbChangeOutsideUpdate);
  if (!mark_set_ && store().keeps_update_mark()) {
    store().write_mark(true);
    mark_set_ = true;
  }
  mark_until_close_ = true;
}

Station::Cursor& Station::cursor(index_id index) {
  auto it = cursors_.find(index);
  if (it == cursors_.end()) throw platform_error(kDbInvalidIndex, std::to_string(index));
  return it->second;
}

void Station::unplanned() const {
  if (plan_) throw platform_error(kDbTransactionOpen, "outside the read planned when it began");
}

index_id Station::open_index(const std::string& name) {
  store().ready();
  if (plan_ && name != plan_->reads.index) unplanned();
  const Store::PlannedRead* read = planned();
  // A failure met by the planned look-up is raised here, at the call that asks for its result.
  if (read && read->index_failure) throw *read->index_failure;
  std::optional<int64_t> row = read ? read->index : store().find_index(name);
  if (!row) throw platform_error(kDbNoSuchIndex, name);
  // The lowest free number: with 1 and 3 open the next is 2. A closed number is thus given out
  // again, and one index opened twice gets two cursors with positions of their own.
  index_id id = 1;
  while (cursors_.count(id) != 0) ++id;
  cursors_[id] = Cursor{*row, std::nullopt};
  return id;
}

void Station::close_index(index_id index) {
  cursor(index);
  cursors_.erase(index);
}

bool Station::first_key(index_id index) {
  Cursor& c = cursor(index);
  const Store::PlannedRead* read = planned();
  if (read && read->key_failure) throw *read->key_failure;
  c.position = read ? read->first : store().first_key(c.index);
  return c.position.has_value();
}

bool Station::find_key(index_id index, const std::string& key) {
  Cursor& c = cursor(index);
  if (plan_ && key != plan_->reads.key) unplanned();
  const Store::PlannedRead* read = planned();
  if (read && read->key_failure) throw *read->key_failure;
  // A key not found empties the position, so next_key returns false until the cursor is placed
  // again.
  c.position = read ? read->found : store().find_key(c.index, key);
  return c.position.has_value();
}

bool Station::next_key(index_id index) {
  Cursor& c = cursor(index);
  unplanned();
  if (!c.position) return false;
  c.position = store().next_key(c.index, *c.position);
  return c.position.has_value();
}

std::optional<KeyEntry> Station::current_key(index_id index) { return cursor(index).position; }

int64_t Station::count_keys(index_id index) {
  unplanned();
  return store().count_keys(cursor(index).index);
}

std::vector<KeyEntry> Station::keys_after(index_id index, const std::optional<KeyEntry>& after,
                                          int64_t limit) {
  unplanned();
  // Takes only the index from the cursor; its position is neither used nor moved.
  return store().keys_after(cursor(index).index, after, limit);
}

void Station::create_index(const std::string& name) {
  store().ready();
  before_change();
  store().create_index(name);
}

record_ref Station::add_record(const std::string& chain, const std::string& record_text) {
  store().ready();
  before_change();
  return store().add_record(chain, record_text);
}

void Station::add_key(index_id index, const std::string& key, record_ref record) {
  // Looked up before before_change, so that an invalid index does not set the mark.
  int64_t row = cursor(index).index;
  before_change();
  store().add_key(row, key, record);
}

std::vector<record_ref> Station::add_records(const std::vector<NewRecord>& records) {
  store().ready();
  before_change();
  return store().add_records(records);
}

void Station::add_keys(index_id index, const std::vector<KeyEntry>& keys) {
  int64_t row = cursor(index).index;
  before_change();
  store().add_keys(row, keys);
}

std::optional<std::string> Station::get_record(record_ref record) {
  unplanned();
  store().ready();
  return store().get_record(record);
}

std::optional<StoredRecord> Station::next_record(record_ref after) {
  unplanned();
  store().ready();
  return store().next_record(after);
}

std::vector<StoredRecord> Station::records_after(record_ref after, int64_t limit) {
  unplanned();
  store().ready();
  return store().records_after(after, limit);
}

void Station::each_key(int64_t limit, const std::function<bool(std::vector<IndexedKey>&)>& take) {
  unplanned();
  store().ready();
  store().each_key(limit, take);
}

std::vector<std::string> Station::index_names() {
  unplanned();
  store().ready();
  return store().index_names();
}

std::vector<std::pair<std::string, int64_t>> Station::record_counts() {
  unplanned();
  store().ready();
  return store().record_counts();
}

std::vector<std::string> Station::check() {
  unplanned();
  store().ready();
  return store().check();
}

std::optional<Store::Summed> Station::add_checksums() {
  store().ready();
  before_change();
  return store().add_checksums();
}

bool Station::lacks_checksums() {
  unplanned();
  store().ready();
  return store().lacks_checksums();
}

std::optional<Store::ServerSchema> Station::server_schema() {
  store().ready();
  return store().server_schema();
}

void Station::set_update_mark() {
  if (transaction_) throw platform_error(kDbTransactionOpen);
  store().ready();
  before_change();
  // Needed beside before_change, which writes no mark for a store whose keeps_update_mark is
  // false.
  store().write_mark(true);
  // Left for whoever opens the database next.
  mark_set_ = false;
  mark_until_close_ = false;
}

bool Station::update_mark_set() {
  unplanned();
  store().ready();
  // Asks the store, not mark_set_, so a mark left by another station shows too.
  return store().mark();
}

}  // namespace platform

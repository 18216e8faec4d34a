#ifndef PLATFORM_DB_SERVER_SERVER_STORE_H_
#define PLATFORM_DB_SERVER_SERVER_STORE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/db/db_types.h"
#include "platform/db/server/server_connection.h"
#include "platform/db/server/server_link.h"
#include "platform/db/store.h"

namespace platform {

// The tables of a mailbox in a schema of the database server, and every
// statement that reads or changes them. They are a file's tables (bytes
// kept as bytea: code page 437, not the server's encoding, and compared as
// a file's texts are) plus a one-row table of marks holding the
// application id and the update mark.
//
// Each transaction begins with its lock (ServerLocks::begin): a read one
// is read-only, an update one the exclusive holder's. Outside a
// transaction each statement commits on its own. Once a statement inside a transaction failed the
// server has given the transaction up: the commit of an update raises that statement's code and
// reason, that of a read (which stores nothing) just ends it. So statements that merely find a
// name taken or a record missing are written not to fail (1323, 1324).
class ServerStore : public Store {
 public:
  // `shared`: the mailbox is open shared, and the connection is let go of
  // when a read transaction ends (ServerLink::release).
  ServerStore(ServerLink* link, bool shared) : link_(link), shared_(shared) {}

  void ready() override;
  // An update is one transaction of the server: nothing of it is stored
  // unless all of it is.
  bool keeps_update_mark() const override { return false; }
  std::optional<ServerSchema> server_schema() override;

  bool mark() override;
  void write_mark(bool set) override;

  void allow_idle(std::chrono::milliseconds more) override { idle_more_ = more; }

  void begin_read() override;
  // The plan's look-up and the end of the transaction go with the begin,
  // in one round trip.
  std::optional<PlannedRead> begin_planned_read(const ReadPlan& plan) override;
  void begin_update() override;
  // A transaction that added many rows in bulk first has the server take
  // the tables' statistics anew (ANALYZE), so that reads right after it
  // (an export) walk the indexes as they should; a role that does not own
  // the tables is passed over with a notice.
  void commit(bool clear_mark) override;
  void rollback() noexcept override;

  // In a read transaction the look-up brings the index's first key along,
  // for first_key to answer without a statement of its own.
  std::optional<int64_t> find_index(std::string_view name) override;
  void create_index(std::string_view name) override;
  std::vector<std::string> index_names() override;

  int64_t count_keys(int64_t index) override;
  void add_key(int64_t index, std::string_view key, record_ref record) override;
  // One COPY. When the server refuses it (a key already there, a record
  // not stored), the keys go one at a time, each as add_key takes it.
  void add_keys(int64_t index, const std::vector<KeyEntry>& keys) override;
  std::optional<KeyEntry> first_key(int64_t index) override;
  std::optional<KeyEntry> find_key(int64_t index, std::string_view key) override;
  std::optional<KeyEntry> next_key(int64_t index, const KeyEntry& after) override;
  std::vector<KeyEntry> keys_after(int64_t index, const std::optional<KeyEntry>& after,
                                   int64_t limit) override;
  // In a transaction, one cursor over the table of keys as the server
  // keeps it; outside one, index by index.
  void each_key(int64_t limit, const std::function<bool(std::vector<IndexedKey>&)>& take) override;

  record_ref add_record(std::string_view chain, std::string_view record_text) override;
  // One COPY, then one statement that reads the places the rows were given.
  std::vector<record_ref> add_records(const std::vector<NewRecord>& records) override;
  std::optional<std::string> get_record(record_ref record) override;
  std::optional<StoredRecord> next_record(record_ref after) override;
  std::vector<StoredRecord> records_after(record_ref after, int64_t limit) override;
  std::vector<std::pair<std::string, int64_t>> record_counts() override;

  // The marks row and every key: one line per problem.
  std::vector<std::string> check() override;

  // The tables that create made, and the schema if it made that too
  // (ServerLink::drop_created).
  void drop_created() noexcept override;

 private:
  // Runs a statement; a failure inside a transaction fails the transaction.
  ServerConnection::Result run(const std::string& sql,
                               const std::vector<ServerConnection::Param>& params = {});
  // Runs a COPY of rows; a failure inside a transaction fails it.
  void copy_in(const std::string& sql, const std::string& data);
  // `name` in the mailbox's schema, quoted; connects when it is first needed.
  std::string table(const char* name);
  void set_mark(bool set);
  std::optional<KeyEntry> key_query(const std::string& sql,
                                    const std::vector<ServerConnection::Param>& params);

  // Ends a transaction of ours on the server side of the link.
  void ended();
  // Forgets what the transaction before kept.
  void beginning();
  // The statement that finds the index named $1 with its first key, and
  // what it found: the index's place and its first key (none when empty),
  // nothing when no index has the name.
  std::string index_with_first_key();
  static std::optional<std::pair<int64_t, std::optional<KeyEntry>>> index_and_first(
      const ServerConnection::Result& r);

  ServerLink* link_;
  bool shared_;
  std::chrono::milliseconds idle_more_{0};
  bool in_transaction_ = false;
  int64_t bulk_rows_ = 0;                  // rows this transaction added in bulk
  bool reading_ = false;                   // the transaction is a read
  bool read_something_ = false;            // a statement ran in it
  std::optional<platform_error> failure_;  // what failed the transaction
  // The server's transaction ended with the reads of its plan; what its
  // end raised, for commit.
  bool ended_early_ = false;
  std::optional<platform_error> early_end_failure_;
  // The first key (none when it has none) of the index this read
  // transaction last looked up, by the index's place.
  std::optional<std::pair<int64_t, std::optional<KeyEntry>>> first_read_;
};

// The start of the detail of a 1352 raised by the commit of an update:
// the link went after COMMIT was sent, so the change may be stored.
inline constexpr char kChangeMayBeStored[] =
    "the change may have been stored; check before you repeat it";

// Raises 7002 when the connection's schema holds none of a mailbox's
// tables, 1340 when some are missing, 1326 when the marks are not ours;
// `shown` is the mailbox's name for the message.
void check_mailbox_schema(ServerConnection& connection, const std::string& shown);

// Makes a mailbox's tables in the connection's schema (and the schema, if
// there is none of that name yet), in one transaction; 7080 when the
// schema holds them already. Whether it made the schema.
bool create_mailbox_schema(ServerConnection& connection, const std::string& shown);

// Removes a mailbox's tables from the connection's schema, and with
// `schema` the schema as well when nothing else is left in it, inside the
// transaction that is open.
void drop_mailbox_schema(ServerConnection& connection, bool schema);

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_SERVER_STORE_H_

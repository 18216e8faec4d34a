#ifndef PLATFORM_DB_SERVER_DATABASE_H_
#define PLATFORM_DB_SERVER_DATABASE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/db/open_database.h"
#include "platform/db/server_connection.h"
#include "platform/db/server_locks.h"
#include "platform/db/storage_env.h"

namespace platform {

// One record database kept in a schema on a database server, named by a
// connection URI. Seen from the programs it behaves as a database file:
// the same tables (bytes kept as they are, keys in byte order), the same
// update mark (in the schema's one-row marks table), and transactions under
// the same locks, here advisory locks of the server (see server_locks.h),
// waited for as the file's lock is.
//
// A read transaction is a read-only, repeatable-read transaction of the
// server; an update transaction is begun only after the update mark was
// set in a commit of its own, and the commit that ends it clears the mark.
// A station that dies leaves its transaction to the server, which rolls it
// back and lets go of its locks; the mark stays for the mailbox reset.
//
// Every failure raises platform_error (codes in base/error_codes.h).
class ServerDatabase : public OpenDatabase {
 public:
  // Opens an existing mailbox for this station alone, holding the
  // exclusive lock until it is closed; `accept_mark` lets a mailbox with the
  // update mark set in (else 1317).
  static std::unique_ptr<ServerDatabase> open_exclusive(StorageEnv* env, const std::string& uri,
                                                        bool accept_mark);
  // Opens an existing mailbox for sharing. A server that cannot be reached
  // or refuses the login shows with the first transaction, as a file
  // system's locking does for a file.
  static std::unique_ptr<ServerDatabase> open_shared(StorageEnv* env, const std::string& uri,
                                                     access_mode access, deny_mode deny);
  // Creates the mailbox's tables (7080 when the schema holds them already),
  // open as by open_exclusive.
  static std::unique_ptr<ServerDatabase> create(StorageEnv* env, const std::string& uri);

  ~ServerDatabase() override;

  void close() override;
  void abandon() override;

  void begin_transaction(access_mode mode) override;
  void end_transaction() override;
  void cancel_transaction() override;

  index_id open_index(const std::string& name) override;
  void close_index(index_id index) override;
  bool first_key(index_id index) override;
  bool find_key(index_id index, const std::string& key) override;
  bool next_key(index_id index) override;
  std::optional<KeyEntry> current_key(index_id index) override;
  int64_t count_keys(index_id index) override;

  void create_index(const std::string& name) override;
  record_ref add_record(const std::string& chain, const std::string& record_text) override;
  void add_key(index_id index, const std::string& key, record_ref record) override;
  std::optional<std::string> get_record(record_ref record) override;
  std::optional<StoredRecord> next_record(record_ref after) override;
  std::vector<StoredRecord> records_after(record_ref after, int64_t limit) override;
  std::vector<KeyEntry> keys_after(index_id index, const std::optional<KeyEntry>& after,
                                   int64_t limit) override;

  std::vector<std::string> index_names() override;
  std::vector<std::pair<std::string, int64_t>> record_counts() override;
  std::vector<std::string> check() override;
  bool update_mark_set() override;

 private:
  struct OpenIndex {
    int64_t row;
    std::optional<KeyEntry> position;
  };

  ServerDatabase(StorageEnv* env, std::string uri, bool shared, access_mode access, deny_mode deny);

  // The connection, made when it is first needed: the schema checked, the
  // lock held for as long as the mailbox is open taken, and, for a mailbox
  // opened alone, its mark looked at.
  ServerConnection& connection();
  void connect();
  // Raises 7002 when the schema holds none of our tables, 1340 when some
  // are missing, 1326 when the marks are not ours.
  void check_schema();
  // Runs a statement; a failure inside a transaction fails the transaction.
  ServerConnection::Result run(const std::string& sql,
                               const std::vector<ServerConnection::Param>& params = {});
  std::string table(const char* name) const;
  void set_update_mark(bool set);
  void before_change();
  void clear_mark_quietly() noexcept;
  void lower_to_base() noexcept;
  OpenIndex& open_index_at(index_id index);
  std::optional<KeyEntry> key_query(const std::string& sql,
                                    const std::vector<ServerConnection::Param>& params);
  LockLevel transaction_lock(access_mode mode) const;

  StorageEnv* env_;
  std::string uri_;
  std::unique_ptr<ServerConnection> connection_;
  std::unique_ptr<ServerLocks> locks_;
  std::string schema_;  // quoted
  bool shared_;
  access_mode access_;
  bool accept_mark_ = false;
  LockLevel base_lock_ = LockLevel::none;  // held for as long as the mailbox is open
  std::optional<access_mode> transaction_;
  std::optional<int> transaction_failure_;  // the code that failed the transaction
  bool mark_set_ = false;
  bool mark_until_close_ = false;
  std::map<index_id, OpenIndex> indexes_;
};

}  // namespace platform

#endif  // PLATFORM_DB_SERVER_DATABASE_H_

#ifndef MAILBOX_MAILBOX_TABLES_H_
#define MAILBOX_MAILBOX_TABLES_H_

#include <optional>
#include <string>

#include "platform/records/ordered_table.h"
#include "platform/records/record.h"
#include "platform/records/vocabulary.h"

// The small in-memory tables in which mailcheck and boxclear keep their
// mailbox state while the mailbox is open: index selectors and the no-LAN
// mark, settings, the transaction state, and where the settings came from.
namespace mailbox {

// Index selectors or markers. Key 2: the mailbox is used without LAN
// transactions. Keys 3 and 4 (boxclear): the selectors of the six indexes,
// three each, followed by 88 and 99.
struct dbindex_vars {
  int key = 0;
  int a = 0;
  int b = 0;
  int c = 0;
  int d = 0;
  bool operator==(const dbindex_vars&) const = default;
};

// Settings; key 1 holds the mailbox directory and the user to check mail for.
struct miscell_vars {
  int key = 0;
  int param1 = 0;
  int param2 = 0;
  std::string mailbox_dir;
  std::string user_id;
  std::string param3;
  bool operator==(const miscell_vars&) const = default;
};

// The transaction state: kTransactionBegun or kErrorReported.
struct abort {
  char state = 0;
  bool operator==(const abort&) const = default;
};

// mailcheck: the directory its settings were sought in.
struct default_vars {
  std::string directory;
  bool operator==(const default_vars&) const = default;
};

inline constexpr int kNoLanKey = 2;
inline constexpr int kFirstIndexesKey = 3;
inline constexpr int kLastIndexesKey = 4;
// The selector of an index that did not open; also the marker ending key 4.
inline constexpr int kNoIndex = 99;
inline constexpr int kFirstIndexesMarker = 88;
// The one no-LAN record there is.
inline constexpr dbindex_vars kNoLanRecord{kNoLanKey, 0, 1, 2, 3};

inline constexpr int kSettingsKey = 1;

inline constexpr char kTransactionBegun = 'B';
inline constexpr char kErrorReported = 'F';

class MailboxTables {
 public:
  platform::OrderedTable<dbindex_vars> dbindex;
  platform::OrderedTable<miscell_vars> miscell;
  platform::OrderedTable<abort> aborts;
  platform::OrderedTable<default_vars> defaults;

  // The first record with that key, or null.
  const dbindex_vars* find_dbindex(int key) const;
  const miscell_vars* find_miscell(int key) const;
  void remove_dbindex(int key);
  void remove_miscell(int key);

  bool no_lan() const { return find_dbindex(kNoLanKey) != nullptr; }

  // The state letter of the first abort record, if there is one.
  std::optional<char> abort_state() const;
  // Keeps at most one abort record: the new one.
  void set_abort_state(char state) { aborts.replace(abort{state}); }

  // What closing the mailbox leaves: no transaction state, no selectors.
  void forget_mailbox();
};

// The tables a settings file (vq-misc.cfg) may hold: miscell_vars only.
const platform::Vocabulary& settings_vocabulary();

// A miscell_vars record as the settings reader gives it.
miscell_vars to_miscell_vars(const platform::Record& record);

}  // namespace mailbox

#endif  // MAILBOX_MAILBOX_TABLES_H_

/*
 * Finds, removes and resets mailbox state records, and turns a settings record into its typed
 * form. Lookups give the first record with a key while removals take all of them, so a duplicate
 * stays hidden but does not outlive a removal. The settings vocabulary and the conversion must
 * agree on field order.
 */
#include "mailbox/mailbox_tables.h"

namespace mailbox {

const dbindex_vars* MailboxTables::find_dbindex(int key) const {
  return dbindex.find_first([key](const dbindex_vars& r) { return r.key == key; });
}

const miscell_vars* MailboxTables::find_miscell(int key) const {
  return miscell.find_first([key](const miscell_vars& r) { return r.key == key; });
}

void MailboxTables::remove_dbindex(int key) {
  dbindex.remove_all_of([key](const dbindex_vars& r) { return r.key == key; });
}

void MailboxTables::remove_miscell(int key) {
  miscell.remove_all_of([key](const miscell_vars& r) { return r.key == key; });
}

std::optional<char> MailboxTables::abort_state() const {
  const abort* first = aborts.first();
  if (first == nullptr) return std::nullopt;
  return first->state;
}

// Clearing dbindex drops the no-LAN mark too; settings and defaults stay.
void MailboxTables::forget_mailbox() {
  aborts.remove_all();
  dbindex.remove_all();
}

const platform::Vocabulary& settings_vocabulary() {
  using platform::integer_field;
  using platform::text_field;
  static const platform::Vocabulary vocabulary = {
      {"miscell_vars",
       {integer_field(), integer_field(), integer_field(), text_field(), text_field(),
        text_field()}},
  };
  return vocabulary;
}

// Reads by position without checking the count, so the record must hold three integers, then three
// texts.
miscell_vars to_miscell_vars(const platform::Record& record) {
  const auto& v = record.values;
  return miscell_vars{v[0].as_integer(), v[1].as_integer(), v[2].as_integer(),
                      v[3].as_text(),    v[4].as_text(),    v[5].as_text()};
}

}  // namespace mailbox

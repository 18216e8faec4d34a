/*
 * Describes the fields of the mailbox record kinds, by position and type, as one vocabulary shared
 * by its callers.
 */
#include "mailbox/mailbox_schema.h"

#include <vector>

namespace mailbox {

const platform::Vocabulary& mailbox_record_vocabulary() {
  using platform::FieldSpec;
  // Initialised once, on the first call, so the returned reference stays valid for later callers.
  static const platform::Vocabulary vocabulary = [] {
    const FieldSpec text = platform::text_field();
    const FieldSpec integer = platform::integer_field();
    platform::Vocabulary v;
    v.add("mailsys", {text, text, text, integer, integer, integer, platform::text_list_field()});
    v.add("mailuser", {text, text, text, text, text, text, text, integer, text});
    v.add("mailitem", std::vector<FieldSpec>(6, text));
    return v;
  }();
  return vocabulary;
}

}  // namespace mailbox

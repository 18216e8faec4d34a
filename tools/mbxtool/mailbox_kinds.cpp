/*
 * Builds the mailbox's record kinds with their fields and its index names as local statics: each
 * table is made on the first call and returned by reference from then on, so a caller may hold on
 * to it without a copy.
 */
#include "tools/mbxtool/mailbox_kinds.h"

namespace mbxtool {

using platform::integer_field;
using platform::text_field;
using platform::text_list_field;

const platform::Vocabulary& mailbox_vocabulary() {
  static const platform::Vocabulary vocabulary = {
      {"mailsys",
       {text_field(), text_field(), text_field(), integer_field(), integer_field(), integer_field(),
        text_list_field()}},
      {"mailuser",
       {text_field(), text_field(), text_field(), text_field(), text_field(), text_field(),
        text_field(), integer_field(), text_field()}},
      {"mailitem",
       {text_field(), text_field(), text_field(), text_field(), text_field(), text_field()}},
  };
  return vocabulary;
}

const std::vector<std::string>& mailbox_record_kinds() {
  // These names are also the keys of the vocabulary above, so a new kind has to go into both.
  static const std::vector<std::string> kinds = {"mailsys", "mailuser", "mailitem"};
  return kinds;
}

const std::vector<std::string>& mailbox_index_names() {
  static const std::vector<std::string> names = {"MailSystem", "User ID",  "Surname",
                                                 "From ID",    "MailName", "To ID"};
  return names;
}

}  // namespace mbxtool

#ifndef TOOLS_MBXTOOL_MAILBOX_KINDS_H_
#define TOOLS_MBXTOOL_MAILBOX_KINDS_H_

#include <string>
#include <vector>

#include "platform/records/vocabulary.h"

namespace mbxtool {

// The record kinds of a mailbox with their fields: mailsys (three texts,
// three integers, a text list), mailuser (seven texts, an integer, a text),
// mailitem (six texts). Each kind's records live in the chain of its name.
const platform::Vocabulary& mailbox_vocabulary();
const std::vector<std::string>& mailbox_record_kinds();

// The six indexes of a mailbox, in the order the mailbox programs open them.
const std::vector<std::string>& mailbox_index_names();

}  // namespace mbxtool

#endif  // TOOLS_MBXTOOL_MAILBOX_KINDS_H_

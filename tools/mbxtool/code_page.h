#ifndef TOOLS_MBXTOOL_CODE_PAGE_H_
#define TOOLS_MBXTOOL_CODE_PAGE_H_

#include <optional>
#include <string>
#include <string_view>

namespace mbxtool {

// A command-line text (UTF-8) in code page 437, the mailbox's character set;
// nullopt when it is not UTF-8 or holds a character the code page lacks.
std::optional<std::string> utf8_to_cp437(std::string_view text);

}  // namespace mbxtool

#endif  // TOOLS_MBXTOOL_CODE_PAGE_H_

#ifndef TOOLS_KEYSHOW_KEY_LINE_H_
#define TOOLS_KEYSHOW_KEY_LINE_H_

#include <string>
#include <vector>

#include "formdraw/kit/key.h"

namespace keyshow {

// One line of keyshow: the bytes read_char gave, in decimal, separated by
// blanks, " = ", the key's name; "mouse" stands for the bytes of a key that
// came from the mouse. Example: "0 93 = fkey(20)".
std::string key_line(const std::vector<int>& bytes, const formdraw::Key& key);

}  // namespace keyshow

#endif  // TOOLS_KEYSHOW_KEY_LINE_H_

/*
 * Formats one key press for display; an empty `line` marks both the first byte and a mouse key.
 */
#include "tools/keyshow/key_line.h"

namespace keyshow {

std::string key_line(const std::vector<int>& bytes, const formdraw::Key& key) {
  std::string line;
  for (int b : bytes) {
    if (!line.empty()) line += ' ';
    line += std::to_string(b);
  }
  if (line.empty()) line = "mouse";
  return line + " = " + formdraw::key_name(key);
}

}  // namespace keyshow

/*
 * Opens the bottom-row window only when help is on; the local keeper then makes the earlier window
 * current again.
 */
#include "platform/interactive/key_help_line.h"

namespace platform {

KeyHelpLine::KeyHelpLine(Platform& p, std::string_view text) {
  if (!p.key_help_line_on()) return;
  CurrentWindowKeeper keep(p);
  const Position size = p.screen_size();
  window_.emplace(p, kKeyHelpWindow, kKeyHelpAttr, 0, "", size.row - 1, 0, 1, size.col);
  p.write_field(0, 0, size.col, text);
}

}  // namespace platform

/*
 * Puts the key help in a window on the bottom row, or creates no window when the line is switched
 * off, which is what shown() reports and the editor sizes itself by.
 */
#include "platform/interactive/key_help_line.h"

#include "platform/interactive/service_window.h"

namespace platform {

KeyHelpLine::KeyHelpLine(Platform& p, std::string_view text) {
  if (!p.key_help_line_on()) return;
  CurrentWindowKeeper keep(p);
  const Position size = p.screen_size();
  window_.emplace(p, WindowParams{.number = kKeyHelpWindow,
                                  .screen_attr = kKeyHelpAttr,
                                  .row = size.row - 1,
                                  .height = 1,
                                  .width = size.col});
  p.write_field(0, 0, size.col, text);
}

}  // namespace platform

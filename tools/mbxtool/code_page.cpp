/*
 * Decodes UTF-8 one character at a time and looks each up in code page 437; the first failure
 * gives up the whole text.
 */
#include "tools/mbxtool/code_page.h"

#include "platform/text/cp437.h"

namespace mbxtool {

std::optional<std::string> utf8_to_cp437(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xe  ? 2
                : (lead >> 3) == 0x1e ? 3
                                      : -1;  // a continuation byte or no UTF-8 at all
    // A character needs extra + 1 bytes, so the loop below cannot read past the end.
    if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return std::nullopt;
    // The mask leaves the lead byte's own bits. For 0xC3 0x9F it is 0x1f, which gives 3, and the
    // loop makes that 3 << 6 | 0x1f = 0xDF.
    char32_t code = extra == 0 ? lead : lead & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3f);
    }
    i += extra + 1;
    std::optional<uint8_t> byte = platform::cp437_from_unicode(code);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
  }
  return out;
}

}  // namespace mbxtool

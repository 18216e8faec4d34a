/*
 * Converts between code page 437 bytes, Unicode code points and UTF-8, and changes case within the
 * code page. One glyph table drives both directions: bytes index it directly, and a reverse map
 * built from it on first use answers lookups by code point. Text conversion takes each byte
 * through the table and then through the UTF-8 encoder. Case changes work on the bytes themselves,
 * with a small pair table for accented letters. No state changes after the reverse map is built.
 */
#include "platform/text/cp437.h"

#include <array>
#include <unordered_map>

namespace platform {

namespace {

// The index is the byte, so the order must not change. Byte 0 and byte 0x20 both give a plain
// space, while 0xFF gives the no-break space U+00A0.
constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Lower/upper pairs of the code page's accented letters.
constexpr std::array<std::pair<uint8_t, uint8_t>, 8> kAccentedPairs = {{
    {0x84, 0x8E},  // ä Ä
    {0x94, 0x99},  // ö Ö
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0xA4, 0xA5},  // ñ Ñ
    {0x87, 0x80},  // ç Ç
}};

// Built once, on the first call, and shared from then on; the language makes that first
// initialisation safe across threads.
const std::unordered_map<char32_t, uint8_t>& reverse_table() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    // Byte 0 is left out because its glyph is a space, which has to lead back to 0x20.
    for (int b = 255; b >= 1; --b) t[kGlyphs[b]] = static_cast<uint8_t>(b);
    t[U' '] = 0x20;
    // These entries come on top of the glyphs, so two code points can give one byte: U+000A and
    // U+25D9 both give 0x0A.
    for (char32_t c = 0; c < 0x20; ++c) t[c] = static_cast<uint8_t>(c);
    t[0x7F] = 0x7F;
    return t;
  }();
  return table;
}

}  // namespace

char32_t cp437_glyph(uint8_t byte) { return kGlyphs[byte]; }

// The match is exact, with no look-alikes: U+00DF gives 0xE1, but the Greek beta U+03B2 gives
// nothing.
std::optional<uint8_t> cp437_from_unicode(char32_t code_point) {
  const auto& table = reverse_table();
  auto it = table.find(code_point);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// Each branch covers the code points that fit in one, two, three or four bytes. The first byte
// carries the length mark and the top bits, each later one 0x80 and six more bits. U+00E9 becomes
// C3 A9, and U+2551 becomes E2 95 91.
void append_utf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string cp437_to_utf8(std::string_view text, bool keep_newlines) {
  std::string out;
  // A lower bound only: a glyph takes one to three bytes, so box-drawing text grows beyond it.
  out.reserve(text.size());
  for (char c : text) {
    // char may be signed; without the cast a byte such as 0x84 would become a negative value and a
    // wrong table index.
    uint8_t b = static_cast<uint8_t>(c);
    // Tested before the table, where 0x0A would come out as the glyph U+25D9. A carriage return
    // has no such exception and is shown as its glyph.
    if (keep_newlines && b == '\n') {
      out.push_back('\n');
    } else {
      append_utf8(kGlyphs[b], &out);
    }
  }
  return out;
}

// ASCII letters move by 32 and the accented ones go through the pairs, so 0x84 gives 0x8E. A byte
// with no capital in the pairs, such as 0x85 or 0xE1, comes back unchanged.
uint8_t cp437_upper(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 32);
  for (auto [lower, upper] : kAccentedPairs) {
    if (byte == lower) return upper;
  }
  return byte;
}

// Reads the same pairs the other way, so 0x99 gives 0x94 and the two functions undo each other for
// every listed pair.
uint8_t cp437_lower(uint8_t byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<uint8_t>(byte + 32);
  for (auto [lower, upper] : kAccentedPairs) {
    if (byte == upper) return lower;
  }
  return byte;
}

}  // namespace platform

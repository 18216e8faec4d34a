#include "platform/files/name_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/text/cp437.h"

namespace platform {

namespace {

// The locale's character set as the environment names it: the one of
// LC_ALL, else LC_CTYPE, else LANG, as the C library reads them.
std::string environment_locale() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// The program's own locale stays as it was (glibc's newlocale would do this
// without touching it, but loses memory when LOCPATH is set).
std::string codeset_of(const std::string& locale_name) {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string saved = current == nullptr ? "C" : current;
  std::string codeset;
  if (setlocale(LC_CTYPE, locale_name.c_str()) != nullptr) {
    codeset = nl_langinfo(CODESET);
  } else {
    // A locale that is not installed: its name still tells a UTF-8 one.
    codeset = "ANSI_X3.4-1968";
    for (const char* tag : {"UTF-8", "utf-8", "UTF8", "utf8"}) {
      if (locale_name.find(tag) != std::string::npos) codeset = "UTF-8";
    }
  }
  setlocale(LC_CTYPE, saved.c_str());
  return codeset;
}

// How the upper half of code page 437 is spelt in an 8-bit character set
// other than UTF-8; a byte without a form there is kept as it is.
struct ByteTables {
  std::array<std::string, 128> to_disk;
  std::map<std::string, uint8_t> from_disk;
};

ByteTables byte_tables(const std::string& codeset) {
  ByteTables t;
  iconv_t cd = iconv_open(codeset.c_str(), "UTF-8");
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string glyph;
    append_utf8(cp437_glyph(static_cast<uint8_t>(b)), &glyph);
    std::string out(8, '\0');
    char* in_ptr = glyph.data();
    size_t in_left = glyph.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    if (cd != reinterpret_cast<iconv_t>(-1) &&
        iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) &&
        in_left == 0) {
      out.resize(out.size() - out_left);
      t.to_disk[b - 0x80] = out;
      t.from_disk.emplace(out, static_cast<uint8_t>(b));
    } else {
      t.to_disk[b - 0x80] = std::string(1, static_cast<char>(b));
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  // A byte kept as it is reads back as itself, unless the set spells
  // another character so.
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (t.to_disk[b - 0x80] == std::string(1, static_cast<char>(b))) {
      t.from_disk.emplace(t.to_disk[b - 0x80], static_cast<uint8_t>(b));
    }
  }
  return t;
}

struct Charset {
  std::string locale_name;
  bool utf8 = false;
  ByteTables bytes;  // when not UTF-8
};

// The charset for the environment as it is now; worked out again only when
// the environment names another locale.
const Charset& charset() {
  static Charset current;
  static bool known = false;
  std::string name = environment_locale();
  if (!known || name != current.locale_name) {
    current = Charset{};
    current.locale_name = name;
    std::string codeset = codeset_of(name);
    current.utf8 = codeset == "UTF-8";
    if (!current.utf8) current.bytes = byte_tables(codeset);
    known = true;
  }
  return current;
}

// The code point of the UTF-8 sequence at text[*at], moving *at past it;
// nothing (and *at one byte on) for a byte that starts no valid sequence.
std::optional<char32_t> next_utf8(std::string_view text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(*at);
  size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++*at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    ++*at;
    return std::nullopt;
  }
  if (*at + length > text.size()) {
    ++*at;
    return std::nullopt;
  }
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = byte(*at + i);
    if ((b & 0xC0) != 0x80) {
      ++*at;
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++*at;
    return std::nullopt;
  }
  *at += length;
  return cp;
}

// UTF-8 as code-page-437 text; substitutes for what has no form.
std::string utf8_to_cp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    std::optional<char32_t> cp = next_utf8(text, &at);
    std::optional<uint8_t> byte = cp ? cp437_from_unicode(*cp) : std::nullopt;
    out.push_back(byte ? static_cast<char>(*byte) : kNameSubstitute);
  }
  return out;
}

// ASCII is the same text in code page 437 and in the locale's set (both
// conversions below keep it as it is), so plain ASCII needs no locale: a
// program whose names are all ASCII, as a mail check's usually are, never
// loads the locale's tables.
bool plain_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  return true;
}

bool valid_utf8(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    if (!next_utf8(text, &at)) return false;
  }
  return true;
}

}  // namespace

bool names_in_utf8() { return charset().utf8; }

std::string name_to_disk(std::string_view text) {
  if (plain_ascii(text)) return std::string(text);
  const Charset& set = charset();
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const uint8_t b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else if (set.utf8) {
      append_utf8(cp437_glyph(b), &out);
    } else {
      out += set.bytes.to_disk[b - 0x80];
    }
  }
  return out;
}

std::string name_from_disk(std::string_view bytes) {
  if (plain_ascii(bytes)) return std::string(bytes);
  const Charset& set = charset();
  if (set.utf8) return utf8_to_cp437(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80) {
      out.push_back(bytes[i]);
      continue;
    }
    // The 8-bit sets spell each character in one byte.
    auto it = set.bytes.from_disk.find(std::string(1, bytes[i]));
    out.push_back(it != set.bytes.from_disk.end() ? static_cast<char>(it->second)
                                                  : kNameSubstitute);
  }
  return out;
}

std::string settings_name(std::string_view text) {
  if (plain_ascii(text) || !valid_utf8(text)) return std::string(text);
  return utf8_to_cp437(text);
}

}  // namespace platform

#include "platform/console/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>

#include "platform/text/cp437.h"

namespace platform {

namespace {

// One conversion between UTF-8 and an 8-bit set; converts whole texts.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from)
      : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> convert(std::string in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[32];
    char* src = in.data();
    size_t src_left = in.size();
    char* dst = out;
    size_t dst_left = sizeof out;
    if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out, static_cast<size_t>(dst - out));
  }

 private:
  iconv_t cd_;
};

bool sendable(std::string_view bytes) {
  if (bytes.empty()) return false;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)) return false;
  }
  return true;
}

// The locale's character set when it is a single-byte one other than ASCII.
// The program's own locale stays as it was (glibc's newlocale would do this
// without touching it, but loses memory when LOCPATH is set).
std::string eight_bit_codeset() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string saved = current == nullptr ? "C" : current;
  std::string codeset;
  if (setlocale(LC_CTYPE, "") != nullptr) {
    const std::string_view name = nl_langinfo(CODESET);
    if (MB_CUR_MAX == 1 && name != "ANSI_X3.4-1968" && name != "UTF-8") codeset.assign(name);
  }
  setlocale(LC_CTYPE, saved.c_str());
  return codeset;
}

}  // namespace

char glyph_substitute(char32_t cp) {
  if (cp == U'\u2500' || cp == U'\u2550') return '-';
  if (cp == U'\u2502' || cp == U'\u2551') return '|';
  if (cp >= U'\u2500' && cp <= U'\u257F') return '+';
  if (cp >= U'\u2580' && cp <= U'\u259F') return '#';
  return '?';
}

TerminalCharset TerminalCharset::from_locale() {
  std::string codeset = eight_bit_codeset();
  if (codeset.empty()) return TerminalCharset();
  TerminalCharset charset(codeset);
  return charset.utf8() ? TerminalCharset() : charset;
}

TerminalCharset::TerminalCharset() {
  for (int b = 0; b < 256; ++b) append_utf8(cp437_glyph(static_cast<uint8_t>(b)), &glyphs_[b]);
}

TerminalCharset::TerminalCharset(const std::string& codeset) : TerminalCharset() {
  Converter out(codeset, "UTF-8");
  Converter in("UTF-8", codeset);
  if (!out.ok() || !in.ok()) return;  // iconv cannot speak it: keep UTF-8
  codeset_ = codeset;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = cp437_glyph(static_cast<uint8_t>(b));
    std::optional<std::string> bytes = out.convert(glyphs_[b]);
    if (bytes && sendable(*bytes)) {
      glyphs_[b] = *bytes;
    } else {
      glyphs_[b] = std::string(1, glyph_substitute(cp));
    }
  }
  for (int b = 0x80; b < 0x100; ++b) {
    std::optional<std::string> utf8 = in.convert(std::string(1, static_cast<char>(b)));
    if (!utf8 || utf8->empty()) continue;
    // The character's code point, from its UTF-8 form.
    const auto* u = reinterpret_cast<const unsigned char*>(utf8->data());
    char32_t cp = u[0];
    if (utf8->size() == 2) cp = ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
    if (utf8->size() == 3) cp = ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
    std::optional<uint8_t> byte = cp437_from_unicode(cp);
    // As with typed UTF-8, only the code page's upper half is typed this way.
    if (byte && *byte >= 0x80) input_[b - 0x80] = *byte;
  }
}

std::string TerminalCharset::text(std::string_view cp437, bool keep_newlines) const {
  std::string out;
  for (char c : cp437) {
    if (keep_newlines && c == '\n') {
      out += '\n';
    } else {
      out += glyphs_[static_cast<uint8_t>(c)];
    }
  }
  return out;
}

}  // namespace platform

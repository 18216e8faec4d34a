#include "platform/input/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/text/cp437.h"

namespace platform {

namespace {

constexpr char kEsc = '\x1b';
// Longer than any key sequence or mouse report; what grows past it is noise.
constexpr size_t kMaxSequence = 32;
constexpr size_t kMaxMouseQueue = 64;

struct TildeRow {
  int number;
  TermKey key;
  int modifiers;  // implied by the number itself
};

// CSI n~ (and rxvt's n$, n^, n@): the key by its number. 1 and 7 are Home,
// 4 and 8 End, in the VT220, rxvt and Linux-console spellings. The Linux
// console and rxvt send F13 to F20 (25 to 34) for Shift+F3 to Shift+F10; their
// Shift+F1 and Shift+F2 are F11 and F12.
constexpr std::array<TildeRow, 28> kTildeRows = {{
    {1, TermKey::kHome, 0},      {2, TermKey::kInsert, 0},   {3, TermKey::kDelete, 0},
    {4, TermKey::kEnd, 0},       {5, TermKey::kPageUp, 0},   {6, TermKey::kPageDown, 0},
    {7, TermKey::kHome, 0},      {8, TermKey::kEnd, 0},      {11, TermKey::kF1, 0},
    {12, TermKey::kF2, 0},       {13, TermKey::kF3, 0},      {14, TermKey::kF4, 0},
    {15, TermKey::kF5, 0},       {17, TermKey::kF6, 0},      {18, TermKey::kF7, 0},
    {19, TermKey::kF8, 0},       {20, TermKey::kF9, 0},      {21, TermKey::kF10, 0},
    {23, TermKey::kF11, 0},      {24, TermKey::kF12, 0},     {25, TermKey::kF3, kShift},
    {26, TermKey::kF4, kShift},  {28, TermKey::kF5, kShift}, {29, TermKey::kF6, kShift},
    {31, TermKey::kF7, kShift},  {32, TermKey::kF8, kShift}, {33, TermKey::kF9, kShift},
    {34, TermKey::kF10, kShift},
}};

struct FinalRow {
  char final;
  TermKey key;
  int modifiers;
};

// CSI [1;m] X: the key by its final byte (xterm, VTE, tmux, screen); lower-case
// a-d are rxvt's Shift+arrows.
constexpr std::array<FinalRow, 15> kCsiFinals = {{
    {'A', TermKey::kUp, 0},
    {'B', TermKey::kDown, 0},
    {'C', TermKey::kRight, 0},
    {'D', TermKey::kLeft, 0},
    {'H', TermKey::kHome, 0},
    {'F', TermKey::kEnd, 0},
    {'P', TermKey::kF1, 0},
    {'Q', TermKey::kF2, 0},
    {'R', TermKey::kF3, 0},
    {'S', TermKey::kF4, 0},
    {'Z', TermKey::kBackTab, 0},
    {'a', TermKey::kUp, kShift},
    {'b', TermKey::kDown, kShift},
    {'c', TermKey::kRight, kShift},
    {'d', TermKey::kLeft, kShift},
}};

// SS3 [m] X: cursor and function keys in application mode; lower-case a-d are
// rxvt's Ctrl+arrows.
constexpr std::array<FinalRow, 14> kSs3Finals = {{
    {'A', TermKey::kUp, 0},
    {'B', TermKey::kDown, 0},
    {'C', TermKey::kRight, 0},
    {'D', TermKey::kLeft, 0},
    {'H', TermKey::kHome, 0},
    {'F', TermKey::kEnd, 0},
    {'P', TermKey::kF1, 0},
    {'Q', TermKey::kF2, 0},
    {'R', TermKey::kF3, 0},
    {'S', TermKey::kF4, 0},
    {'a', TermKey::kUp, kCtrl},
    {'b', TermKey::kDown, kCtrl},
    {'c', TermKey::kRight, kCtrl},
    {'d', TermKey::kLeft, kCtrl},
}};

// SS3 X of the numeric keypad in application mode: the character it types.
constexpr std::string_view kKeypadFinals = "MjklmnopqrstuvwxyX";
constexpr std::string_view kKeypadChars = "\r*+,-./0123456789=";

// Fixed sequences no grammar covers: the Linux console's F1 to F5, and its
// Shift+Tab.
struct FixedRow {
  std::string_view sequence;
  TermKey key;
};
constexpr std::array<FixedRow, 6> kFixedRows = {{
    {"\x1b[[A", TermKey::kF1},
    {"\x1b[[B", TermKey::kF2},
    {"\x1b[[C", TermKey::kF3},
    {"\x1b[[D", TermKey::kF4},
    {"\x1b[[E", TermKey::kF5},
    {"\x1b\t", TermKey::kBackTab},
}};

template <typename Rows>
const FinalRow* find_final(const Rows& rows, char final) {
  for (const FinalRow& row : rows) {
    if (row.final == final) return &row;
  }
  return nullptr;
}

const TildeRow* find_tilde(int number) {
  for (const TildeRow& row : kTildeRows) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

// The numeric parameters of a CSI sequence; an empty one is 0.
std::vector<int> parse_params(std::string_view text) {
  std::vector<int> params;
  int value = 0;
  bool any = false;
  bool sub = false;  // sub-parameters carry nothing a key needs; keep the main value
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (!sub) value = std::min(value * 10 + (c - '0'), 100000);
      any = true;
    } else if (c == ';') {
      params.push_back(value);
      value = 0;
      any = true;
      sub = false;
    } else if (c == ':') {
      sub = true;
    }
  }
  if (any) params.push_back(value);
  return params;
}

// xterm's modifier parameter m is 1 + the modifier bits; meta (8) counts as
// nothing of ours.
int modifier_bits(int m) { return m >= 2 ? (m - 1) & (kShift | kAlt | kCtrl) : 0; }

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// One UTF-8 character at the start of s (whose first byte is 0x80 or more):
// the bytes it takes and its code point, none for a broken sequence (which
// takes the bytes up to the one that broke it). Length 0: s ends inside it.
struct Utf8Char {
  size_t length;
  std::optional<char32_t> code;
};

Utf8Char read_utf8(std::string_view s) {
  const uint8_t lead = static_cast<uint8_t>(s[0]);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5) length = 0;
  if (length == 0) return {1, std::nullopt};
  char32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return {0, std::nullopt};
    const uint8_t b = static_cast<uint8_t>(s[i]);
    if (!is_continuation(b)) return {i, std::nullopt};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {length, cp};
}

// The byte a code point types. Glyphs of the control codes (a pasted smiling
// face, say) would come out as control keys: only the code page's upper half
// is typed this way.
std::optional<uint8_t> typed_byte(char32_t code) {
  std::optional<uint8_t> byte = cp437_from_unicode(code);
  if (byte && *byte >= 0x80) return byte;
  return std::nullopt;
}

constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr int kPasteStartNumber = 200;

}  // namespace

KeyDecoder::KeyDecoder(uint8_t backspace) : backspace_(backspace) {
  for (const FixedRow& row : kFixedRows)
    sequences_[std::string(row.sequence)] = bios_key(row.key, 0);
}

void KeyDecoder::add_sequence(std::string_view sequence, BiosKey key) {
  if (sequence.size() < 2 || sequence[0] != kEsc) return;
  sequences_[std::string(sequence)] = key;
}

void KeyDecoder::set_eight_bit_input(const std::array<uint8_t, 128>& table) {
  eight_bit_ = true;
  eight_bit_table_ = table;
}

bool KeyDecoder::knows(std::string_view sequence) const {
  KeyDecoder probe(*this);
  probe.pending_.clear();
  probe.esc_prefix_ = false;
  probe.in_paste_ = false;
  probe.paste_raw_.clear();
  probe.discard_decoded();
  probe.feed(sequence);
  probe.expire();
  return probe.byte_ready() || probe.mouse_ready();
}

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  process(false);
}

void KeyDecoder::expire() { process(true); }

uint8_t KeyDecoder::pop_byte() {
  uint8_t b = bytes_.front();
  bytes_.pop_front();
  return b;
}

MouseReport KeyDecoder::pop_mouse() {
  MouseReport m = mouse_.front();
  mouse_.pop_front();
  return m;
}

std::string KeyDecoder::pop_paste() {
  if (pastes_.empty()) return "";
  std::string text = std::move(pastes_.front());
  pastes_.pop_front();
  return text;
}

void KeyDecoder::discard_decoded() {
  bytes_.clear();
  mouse_.clear();
  pastes_.clear();
}

void KeyDecoder::emit(BiosKey key) {
  if (esc_prefix_) {
    // The Esc before the sequence: Alt with the key, where it is one of the
    // keys Alt goes with; else the Esc it was.
    esc_prefix_ = false;
    if (std::optional<BiosKey> alt = with_alt(key)) {
      key = *alt;
    } else {
      bytes_.push_back(static_cast<uint8_t>(kEsc));
    }
  }
  bytes_.push_back(key.ch);
  if (key.is_extended()) bytes_.push_back(key.scan);
}

void KeyDecoder::process(bool expired) {
  while (!pending_.empty()) {
    if (in_paste_) {
      if (decode_paste(expired) == Match::kIncomplete) return;
      continue;
    }
    const bool had_prefix = esc_prefix_;
    uint8_t b = static_cast<uint8_t>(pending_[0]);
    Match m;
    if (b == static_cast<uint8_t>(kEsc)) {
      m = decode_escape(expired);
    } else if (b < 0x80) {
      m = decode_plain(expired);
    } else if (eight_bit_) {
      consume(1);
      if (eight_bit_table_[b - 0x80] != 0) emit(BiosKey::character(eight_bit_table_[b - 0x80]));
      m = Match::kDone;
    } else {
      m = decode_utf8(expired);
    }
    if (m == Match::kIncomplete) return;
    if (had_prefix && esc_prefix_) {
      // The sequence after the Esc gave no key (a mouse report, say).
      esc_prefix_ = false;
      bytes_.push_back(static_cast<uint8_t>(kEsc));
    }
  }
  if (in_paste_ && expired) finish_paste();  // its end never came
}

// Inside a paste everything up to its end mark is text.
KeyDecoder::Match KeyDecoder::decode_paste(bool expired) {
  const size_t end = pending_.find(kPasteEnd);
  if (end != std::string::npos) {
    paste_raw_.append(pending_, 0, end);
    consume(end + kPasteEnd.size());
    finish_paste();
    return Match::kDone;
  }
  // The last bytes may be the start of the end mark.
  size_t keep = 0;
  for (size_t k = std::min(pending_.size(), kPasteEnd.size() - 1); k > 0 && !expired; --k) {
    if (kPasteEnd.starts_with(std::string_view(pending_).substr(pending_.size() - k))) {
      keep = k;
      break;
    }
  }
  paste_raw_.append(pending_, 0, pending_.size() - keep);
  consume(pending_.size() - keep);
  if (!expired) return Match::kIncomplete;
  finish_paste();
  return Match::kDone;
}

void KeyDecoder::finish_paste() {
  in_paste_ = false;
  std::string text;
  const std::string_view raw = paste_raw_;
  size_t i = 0;
  while (i < raw.size()) {
    const uint8_t b = static_cast<uint8_t>(raw[i]);
    if (b == '\r' || b == '\n') {  // CR, LF and CR LF alike end a line
      text += '\n';
      i += b == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
    } else if (b == '\t' || (b >= 0x20 && b < 0x7f)) {
      text += static_cast<char>(b);
      ++i;
    } else if (b < 0x80) {
      ++i;  // a control character
    } else if (eight_bit_) {
      if (eight_bit_table_[b - 0x80] != 0) text += static_cast<char>(eight_bit_table_[b - 0x80]);
      ++i;
    } else {
      const Utf8Char c = read_utf8(raw.substr(i));
      if (c.length == 0) break;  // cut off at the end
      if (c.code) {
        if (std::optional<uint8_t> byte = typed_byte(*c.code)) text += static_cast<char>(*byte);
      }
      i += c.length;
    }
  }
  paste_raw_.clear();
  pastes_.push_back(std::move(text));
  emit(BiosKey::extended(kScanPaste));
}

KeyDecoder::Match KeyDecoder::decode_plain(bool) {
  uint8_t b = static_cast<uint8_t>(pending_[0]);
  consume(1);
  if (b == 0) {
    emit(BiosKey::extended(3));  // Ctrl+@, as the PC gives it: a raw 0 would start an extended key
  } else if (b == backspace_) {
    emit(BiosKey::character(8));
  } else if (b == 8 || b == 0x7f) {
    emit(BiosKey::character(0x7f));
  } else {
    emit(BiosKey::character(b));
  }
  return Match::kDone;
}

KeyDecoder::Match KeyDecoder::decode_utf8(bool expired) {
  const Utf8Char c = read_utf8(pending_);
  if (c.length == 0) {
    if (!expired) return Match::kIncomplete;
    consume(pending_.size());
    return Match::kDone;
  }
  consume(c.length);  // a broken sequence goes; the byte that broke it is read next
  if (c.code) {
    if (std::optional<uint8_t> byte = typed_byte(*c.code)) emit(BiosKey::character(*byte));
  }
  return Match::kDone;
}

KeyDecoder::Match KeyDecoder::decode_escape(bool expired) {
  // A sequence of the table that starts with what we hold: wait for the rest.
  for (auto it = sequences_.lower_bound(pending_); it != sequences_.end(); ++it) {
    if (!it->first.starts_with(pending_)) break;
    if (it->first.size() > pending_.size() && !expired && pending_.size() < kMaxSequence) {
      return Match::kIncomplete;
    }
  }
  // The longest sequence of the table held whole.
  for (size_t len = std::min(pending_.size(), kMaxSequence); len >= 2; --len) {
    auto it = sequences_.find(std::string_view(pending_).substr(0, len));
    if (it != sequences_.end()) {
      emit(it->second);
      consume(len);
      return Match::kDone;
    }
  }
  if (pending_.size() == 1) {
    if (!expired) return Match::kIncomplete;
    emit(BiosKey::character(27));
    consume(1);
    return Match::kDone;
  }
  char c = pending_[1];
  if (c == kEsc && !esc_prefix_) {
    // Esc and a whole key sequence: the key with Alt. Esc Esc alone is two.
    if (pending_.size() == 2 && !expired) return Match::kIncomplete;
    if (pending_.size() > 2 && starts_key_sequence(std::string_view(pending_).substr(1))) {
      esc_prefix_ = true;
      consume(1);
      return Match::kDone;
    }
    emit(BiosKey::character(27));
    consume(1);
    return Match::kDone;
  }
  if (c == '[') return decode_csi(expired);
  if (c == 'O') return decode_ss3(expired);
  // Esc and a key: the terminal's spelling of Alt with that key.
  std::optional<BiosKey> alt = c == kEsc ? std::nullopt : alt_key(c);
  if (alt) {
    emit(*alt);
    consume(2);
  } else {
    emit(BiosKey::character(27));
    consume(1);
  }
  return Match::kDone;
}

bool KeyDecoder::starts_key_sequence(std::string_view bytes) const {
  if (bytes[1] == '[' || bytes[1] == 'O') return true;
  auto it = sequences_.lower_bound(bytes.substr(0, 2));
  return it != sequences_.end() && it->first.starts_with(bytes.substr(0, 2));
}

KeyDecoder::Match KeyDecoder::decode_csi(bool expired) {
  const size_t n = pending_.size();
  size_t i = 2;
  while (i < n && pending_[i] >= 0x30 && pending_[i] <= 0x3F) ++i;
  const size_t params_end = i;
  // rxvt ends its Shift keys with '$' ("CSI 23$"), elsewhere a byte that
  // comes before the final one; after a plain key number it is the end.
  const bool rxvt_dollar =
      i < n && pending_[i] == '$' && i > 2 &&
      std::all_of(pending_.begin() + 2, pending_.begin() + static_cast<std::ptrdiff_t>(i),
                  [](char d) { return d >= '0' && d <= '9'; });
  while (!rxvt_dollar && i < n && pending_[i] >= 0x20 && pending_[i] <= 0x2F) ++i;
  if (i >= n) {
    if (!expired && n < kMaxSequence) return Match::kIncomplete;
    if (n == 2) {
      emit(*alt_key('['));
    }
    consume(n);
    return Match::kDone;
  }
  const char final = pending_[i];
  if (!rxvt_dollar && (final < 0x40 || final > 0x7E)) {
    consume(i);  // broken off by a control byte, which is read on its own
    return Match::kDone;
  }
  std::string_view params = std::string_view(pending_).substr(2, params_end - 2);
  const bool has_intermediates = i != params_end;
  if (final == 'M' && i == 2) return decode_x10_mouse(3, expired);
  if (!params.empty() && params[0] == '<' && (final == 'M' || final == 'm')) {
    decode_sgr_mouse(params.substr(1), final == 'm');
    consume(i + 1);
    return Match::kDone;
  }
  const bool private_params = !params.empty() && params[0] >= 0x3C;
  if (!private_params && !has_intermediates) {
    std::vector<int> p = parse_params(params);
    if (final == 'u') {
      decode_csi_u(params);
    } else if (final == '~' && p.size() == 1 && p[0] == kPasteStartNumber) {
      in_paste_ = true;
    } else if (final == '~' && p.size() >= 3 && p[0] == 27) {
      emit_code_point(static_cast<char32_t>(p[2]), modifier_bits(p[1]));  // modifyOtherKeys
    } else if (final == '~' || final == '$' || final == '^' || final == '@') {
      const TildeRow* row = p.empty() ? nullptr : find_tilde(p[0]);
      if (row != nullptr) {
        int mods = row->modifiers | (p.size() >= 2 ? modifier_bits(p[1]) : 0);
        if (final == '$') mods |= kShift;
        if (final == '^') mods |= kCtrl;
        if (final == '@') mods |= kCtrl | kShift;
        emit(bios_key(row->key, mods));
      }
    } else if (const FinalRow* row = find_final(kCsiFinals, final)) {
      int m = p.size() >= 2 ? p[1] : p.size() == 1 ? p[0] : 1;
      emit(bios_key(row->key, row->modifiers | modifier_bits(m)));
    }
  }
  consume(i + 1);  // a sequence we have no key for is dropped whole
  return Match::kDone;
}

KeyDecoder::Match KeyDecoder::decode_ss3(bool expired) {
  const size_t n = pending_.size();
  size_t i = 2;
  while (i < n && pending_[i] >= '0' && pending_[i] <= '9') ++i;
  if (i >= n) {
    if (!expired && n < kMaxSequence) return Match::kIncomplete;
    if (n == 2) emit(*alt_key('O'));
    consume(n);
    return Match::kDone;
  }
  const char final = pending_[i];
  if (final < 0x40 || final > 0x7E) {
    if (i == 2) {
      emit(*alt_key('O'));
      consume(2);
    } else {
      consume(i);
    }
    return Match::kDone;
  }
  std::vector<int> p = parse_params(std::string_view(pending_).substr(2, i - 2));
  int mods = p.empty() ? 0 : modifier_bits(p[0]);
  if (const FinalRow* row = find_final(kSs3Finals, final)) {
    const bool putty_ctrl = ss3_arrows_ctrl_ && final >= 'A' && final <= 'D';
    emit(bios_key(row->key, row->modifiers | mods | (putty_ctrl ? kCtrl : 0)));
  } else if (size_t k = kKeypadFinals.find(final); k != std::string_view::npos) {
    emit(BiosKey::character(static_cast<uint8_t>(kKeypadChars[k])));
  }
  consume(i + 1);
  return Match::kDone;
}

// "CSI code[:shifted[:base]] [; mods[:event] [; text]] u". Only presses and
// repeats count (event 3 is a release).
void KeyDecoder::decode_csi_u(std::string_view params) {
  std::vector<std::vector<int>> fields(1, std::vector<int>(1, 0));
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      int& v = fields.back().back();
      v = std::min(v * 10 + (c - '0'), 0x10FFFF + 1);
    } else if (c == ':') {
      fields.back().push_back(0);
    } else if (c == ';') {
      fields.push_back(std::vector<int>(1, 0));
    }
  }
  const std::vector<int>& key = fields[0];
  const int m = fields.size() >= 2 && fields[1][0] != 0 ? fields[1][0] : 1;
  const int event = fields.size() >= 2 && fields[1].size() >= 2 ? fields[1][1] : 1;
  if (event == 3) return;
  int modifiers = modifier_bits(m);
  char32_t code = static_cast<char32_t>(key[0]);
  // The terminal may say what Shift made of the key; that is the key typed.
  if ((modifiers & kShift) && key.size() >= 2 && key[1] != 0) {
    code = static_cast<char32_t>(key[1]);
    modifiers &= ~kShift;
  }
  emit_code_point(code, modifiers);
}

// A key named by the character it types, with modifier bits: what the PC gives
// for it. A modifier the PC has no code for with that key is dropped.
void KeyDecoder::emit_code_point(char32_t code, int modifiers) {
  const bool ctrl = modifiers & kCtrl;
  const bool alt = modifiers & kAlt;
  const bool shift = modifiers & kShift;
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return;
  if (code >= 57344 && code <= 63743) return;  // kitty's functional keys: none of the PC's
  switch (code) {
    case 27:
      emit(BiosKey::character(27));
      return;
    case 13:
      if (alt) {
        emit(*alt_key('\r'));
      } else {
        emit(BiosKey::character(ctrl ? 10 : 13));
      }
      return;
    case 9:
      emit(shift ? bios_key(TermKey::kBackTab, 0) : BiosKey::character(9));
      return;
    case 127:  // the Backspace key
      if (alt) {
        emit(*alt_key('\x7f'));
      } else {
        emit(BiosKey::character(ctrl ? 0x7f : 8));
      }
      return;
    default:
      break;
  }
  if (code < 0x20 || code == 0x7f) {
    emit(BiosKey::character(static_cast<uint8_t>(code)));
    return;
  }
  if (code < 0x80) {
    char c = static_cast<char>(code);
    if (shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (ctrl) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        emit(BiosKey::character(static_cast<uint8_t>((c & 0x1f))));
        return;
      }
      constexpr std::string_view kCtrlPunct = "[\\]^6-_";
      constexpr uint8_t kCtrlPunctBytes[] = {27, 28, 29, 30, 30, 31, 31};
      if (size_t k = kCtrlPunct.find(c); k != std::string_view::npos) {
        emit(BiosKey::character(kCtrlPunctBytes[k]));
        return;
      }
      if (c == '@' || c == '2' || c == ' ') {
        emit(BiosKey::extended(3));
        return;
      }
    }
    if (alt) {
      if (std::optional<BiosKey> key = alt_key(c)) {
        emit(*key);
        return;
      }
    }
    emit(BiosKey::character(static_cast<uint8_t>(c)));
    return;
  }
  if (std::optional<uint8_t> byte = typed_byte(code)) emit(BiosKey::character(*byte));
}

KeyDecoder::Match KeyDecoder::decode_x10_mouse(size_t start, bool expired) {
  if (pending_.size() < start + 3) {
    if (!expired) return Match::kIncomplete;
    consume(pending_.size());
    return Match::kDone;
  }
  auto at = [&](size_t k) { return static_cast<uint8_t>(pending_[start + k]) - 32; };
  int code = at(0);
  int x = at(1);
  int y = at(2);
  consume(start + 3);
  mouse_event(code, x, y, false);
  return Match::kDone;
}

void KeyDecoder::decode_sgr_mouse(std::string_view params, bool release) {
  std::vector<int> p = parse_params(params);
  if (p.size() < 3) return;
  mouse_event(p[0], p[1], p[2], release);
}

void KeyDecoder::mouse_event(int code, int x, int y, bool release) {
  if (code & 64) return;  // the wheel: the PC's mouse had none
  const int base = code & 3;
  const int bit = base == 0 ? 1 : base == 1 ? 4 : base == 2 ? 2 : 0;
  if (code & 32) {  // motion, with the button it reports held (none for 3)
    buttons_ = bit == 0 ? 0 : buttons_ | bit;
  } else if (bit == 0) {  // the old encoding's release: which button is not said
    buttons_ = 0;
  } else if (release) {
    buttons_ &= ~bit;
  } else {
    buttons_ |= bit;
  }
  MouseReport report{buttons_, std::max(0, x - 1), std::max(0, y - 1)};
  // Movements with the same buttons held only update the position, so a burst
  // of motion cannot crowd out a click.
  if (!mouse_.empty() && mouse_.back().buttons == report.buttons) {
    mouse_.back() = report;
    return;
  }
  if (mouse_.size() >= kMaxMouseQueue) mouse_.pop_front();
  mouse_.push_back(report);
}

}  // namespace platform

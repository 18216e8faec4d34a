/*
 * Feeds KeyDecoder the bytes that terminals send and compares what comes out with the bytes a PC
 * keyboard gives: one for a character, a zero and a code for an extended key. feed() takes input
 * as it arrives, and expire() settles what is still unfinished once the escape delay is over. The
 * tables are run both whole and byte by byte, so a result cannot depend on how reads split a
 * sequence. Mouse reports and paste texts wait in queues of their own, but each paste leaves a
 * mark among the keys to keep its place.
 */
#include "platform/input/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace platform {
namespace {

// Everything the decoder gives for the bytes, after the escape delay.
std::vector<int> decode(std::string_view bytes, uint8_t backspace = 0x7f) {
  // A new decoder for each call, so nothing held or queued by one case reaches the next. The
  // backspace argument is the byte the terminal sends for that key.
  KeyDecoder d(backspace);
  d.feed(bytes);
  // A lone "\x1b" may be the start of a sequence, so it is held back until this call and only then
  // comes out as 27.
  d.expire();
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  return out;
}

std::vector<int> decode_bytewise(std::string_view bytes, bool putty = false) {
  KeyDecoder d;
  // With this on, "\x1bOD" means Ctrl+Left, code 115, where it otherwise means plain Left, code
  // 75.
  d.set_ss3_arrows_are_ctrl(putty);
  for (char c : bytes) d.feed(std::string_view(&c, 1));
  // Called once after the last byte. Between bytes it would cut "\x1b[A" into an Esc and two typed
  // characters.
  d.expire();
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  return out;
}

struct Case {
  // Goes into the failure message, since the loops carry on after a mismatch.
  const char* what;
  // A std::string, so that a row can hold a zero byte, as the one for Ctrl+Space does.
  std::string bytes;
  // An extended key takes two entries: Up is 0, 72 and F1 is 0, 59. The zero is what tells code 72
  // from the letter H.
  std::vector<int> bios;
};

// What xterm, VTE terminals, tmux, GNU screen and the Linux console send, and
// what the PC keyboard gives for the same key.
const std::vector<Case> kCases = {
    {"printable", "aZ~ ", {'a', 'Z', '~', ' '}},
    {"Enter", "\r", {13}},
    {"Tab", "\t", {9}},
    {"Ctrl+A and Ctrl+Z", "\x01\x1a", {1, 26}},
    {"Ctrl+C stays a character", "\x03", {3}},
    {"Ctrl+Space is the PC's extended 3", std::string(1, '\0'), {0, 3}},
    {"Backspace (DEL) and Ctrl+Backspace (BS)", "\x7f\x08", {8, 127}},
    {"UTF-8 letters to code page 437",
     "\xc3\xa4\xc3\x84\xc3\xa9\xc3\xb1",
     {0x84, 0x8e, 0x82, 0xa4}},
    {"box drawing and guillemets", "\xe2\x95\x94\xc2\xab\xc2\xbb", {0xc9, 0xae, 0xaf}},
    {"characters the code page lacks are dropped", "a\xe2\x82\xac\xf0\x9f\x98\x80z", {'a', 'z'}},
    {"glyphs of control codes do not become control keys",
     "\xe2\x98\xba\xe2\x99\xa5\xe2\x8c\x82",
     {}},
    {"broken UTF-8 is dropped, the next byte kept", "\xc3x\xffy", {'x', 'y'}},
    {"lone Esc after the delay", "\x1b", {27}},
    {"Esc Esc", "\x1b\x1b", {27, 27}},
    {"arrows, normal mode", "\x1b[A\x1b[B\x1b[D\x1b[C", {0, 72, 0, 80, 0, 75, 0, 77}},
    {"arrows, application mode", "\x1bOA\x1bOB\x1bOD\x1bOC", {0, 72, 0, 80, 0, 75, 0, 77}},
    {"Shift+arrows, keys of their own",
     "\x1b[1;2D\x1b[1;2A\x1b[1;2C\x1b[1;2B",
     {0, 178, 0, 176, 0, 179, 0, 177}},
    {"Shift+Home, Shift+End, Shift+PgUp, Shift+PgDn",
     "\x1b[1;2H\x1b[1;2F\x1b[5;2~\x1b[6;2~",
     {0, 180, 0, 181, 0, 182, 0, 183}},
    {"Ctrl+Left and Ctrl+Right", "\x1b[1;5D\x1b[1;5C", {0, 115, 0, 116}},
    {"Ctrl+Shift+Left counts as Ctrl", "\x1b[1;6D", {0, 115}},
    {"Alt+arrows", "\x1b[1;3A\x1b[1;3D", {0, 152, 0, 155}},
    {"Home and End, xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {0, 71, 0, 79, 0, 71, 0, 79}},
    {"Home and End, VT220 and rxvt", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {0, 71, 0, 79, 0, 71, 0, 79}},
    {"Ctrl+Home and Ctrl+End",
     "\x1b[1;5H\x1b[1;5F\x1b[7^\x1b[8^",
     {0, 119, 0, 117, 0, 119, 0, 117}},
    {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 82, 0, 83, 0, 73, 0, 81}},
    {"Ctrl+PgUp and Ctrl+PgDn", "\x1b[5;5~\x1b[6;5~", {0, 132, 0, 118}},
    {"Shift+Tab", "\x1b[Z", {0, 15}},
    {"Shift+Tab, Linux console", "\x1b\t", {0, 15}},
    {"F1-F4, SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 59, 0, 60, 0, 61, 0, 62}},
    {"F1-F4, VT220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {0, 59, 0, 60, 0, 61, 0, 62}},
    {"F1-F5, Linux console",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
    {"F5-F10",
     "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
     {0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68}},
    {"F11 and F12", "\x1b[23~\x1b[24~", {0, 133, 0, 134}},
    {"Shift+F1, xterm", "\x1b[1;2P", {0, 84}},
    {"Shift+F10, xterm", "\x1b[21;2~", {0, 93}},
    {"Shift+F1, old xterm SS3 form", "\x1bO2P", {0, 84}},
    {"Shift+F3 and Shift+F10, Linux console", "\x1b[25~\x1b[34~", {0, 86, 0, 93}},
    {"Ctrl+F1 and Ctrl+F10", "\x1b[1;5P\x1b[21;5~", {0, 94, 0, 103}},
    {"Alt+F1 and Alt+F10", "\x1b[1;3P\x1b[21;3~", {0, 104, 0, 113}},
    {"Shift+F11, Ctrl+F12", "\x1b[23;2~\x1b[24;5~", {0, 135, 0, 138}},
    {"meta in the modifier is ignored", "\x1b[1;9A", {0, 72}},
    {"sub-parameters do not change the modifier", "\x1b[1;5:1C\x1b[21;1:2~", {0, 116, 0, 68}},
    {"rxvt Shift and Ctrl arrows", "\x1b[a\x1bOd", {0, 176, 0, 115}},
    {"Alt+letter, either case",
     "\x1bx\x1bX\x1b"
     "a",
     {0, 45, 0, 45, 0, 30}},
    {"Alt+digit and Alt+Backspace",
     "\x1b"
     "1\x1b\x7f",
     {0, 120, 0, 14}},
    {"Alt+[ and Alt+O after the delay", "\x1b[", {0, 26}},
    {"Alt+O after the delay", "\x1bO", {0, 24}},
    {"Esc before a non-ASCII character", "\x1b\xc3\xa4", {27, 0x84}},
    {"keypad in application mode", "\x1bOM\x1bOp\x1bOy\x1bOk", {13, '0', '9', '+'}},
    {"unknown CSI sequences vanish whole", "a\x1b[?1;2c\x1b[299~b\x1b[99Xc", {'a', 'b', 'c'}},
    {"focus reports vanish", "\x1b[I\x1b[O", {}},
    {"a control byte breaks off a sequence", "\x1b[1\r", {13}},
    {"keys run together", "\x1b[Ax\x1bOB\r", {0, 72, 'x', 0, 80, 13}},
    // Esc and then a whole key sequence, as a program sends Alt with a key
    // or a quick Esc before one: the key with Alt, as the PC gives it.
    {"Esc + F1 and Esc + F10 are Alt+F1 and Alt+F10",
     "\x1b\x1b[11~\x1b\x1bOP\x1b\x1b[21~",
     {0, 104, 0, 104, 0, 113}},
    {"Esc + an arrow, Esc + Home, Esc + Del",
     "\x1b\x1b[A\x1b\x1b[H\x1b\x1b[3~",
     {0, 152, 0, 151, 0, 163}},
    {"Esc + Ctrl+Left stays Ctrl+Left, Esc + Shift+Up is Alt+Up",
     "\x1b\x1b[1;5D\x1b\x1b[1;2A",
     {0, 115, 0, 152}},
    {"Esc + F1, Linux console", "\x1b\x1b[[A", {0, 104}},
    {"Esc + Shift+Tab keeps Shift+Tab", "\x1b\x1b[Z", {0, 15}},
    {"Esc Esc Esc", "\x1b\x1b\x1b", {27, 27, 27}},
    {"Esc, then Alt+letter", "\x1b\x1bx", {27, 0, 45}},
    {"Esc + a sequence of no key stays Esc", "\x1b\x1b[99X\x1b\x1b[<0;2;2M", {27, 27}},
    {"Esc before a paste stays Esc", "\x1b\x1b[200~\x1b[201~", {27, 0, 184}},
};

// The number after the semicolon is one more than the sum of Shift 1, Alt 2, Ctrl 4 and meta 8.
// "\x1b[1;5D" has 5 - 1 = 4, Ctrl, and gives 115. "\x1b[1;6D" has 5, Shift with Ctrl, and gives
// 115 as well because Ctrl wins. "\x1b[1;9A" has 8, meta alone, and gives plain Up.
TEST(KeyDecoder, TerminalSequencesGiveBiosBytes) {
  for (const Case& c : kCases) {
    // An Esc in front of a second sequence can be judged only when that one is complete.
    // "\x1b\x1b[A" is a key, so the pair becomes Alt+Up, 0, 152. "\x1b\x1b[99X" is none, so the
    // Esc comes out as 27 and the rest vanishes.
    EXPECT_EQ(decode(c.bytes), c.bios) << c.what;
  }
}

TEST(KeyDecoder, BytesArrivingOneByOneGiveTheSame) {
  for (const Case& c : kCases) {
    // Half a character has to be held as well: 0xc3 alone gives nothing, and the 0xa4 in the next
    // read completes it to 0x84.
    EXPECT_EQ(decode_bytewise(c.bytes), c.bios) << c.what;
  }
}

// rxvt and urxvt: Shift keys end in '$', Ctrl keys in '^', Ctrl+Shift keys in
// '@'; Shift+arrows are "CSI a".."CSI d", Ctrl+arrows "SS3 a".."SS3 d"; Alt is
// Esc before the key's own sequence.
const std::vector<Case> kRxvtCases = {
    {"Shift+F11 and Shift+F12", "\x1b[23$\x1b[24$", {0, 135, 0, 136}},
    {"Shift+Home, Shift+End, Shift+PgUp, Shift+PgDn",
     "\x1b[7$\x1b[8$\x1b[5$\x1b[6$",
     {0, 180, 0, 181, 0, 182, 0, 183}},
    {"Shift+Ins and Shift+Del are the plain keys", "\x1b[2$\x1b[3$", {0, 82, 0, 83}},
    {"Shift+F3 and Shift+F10", "\x1b[25~\x1b[34~", {0, 86, 0, 93}},
    {"Ctrl+F1, Ctrl+F10, Ctrl+Home, Ctrl+PgDn",
     "\x1b[11^\x1b[21^\x1b[7^\x1b[6^",
     {0, 94, 0, 103, 0, 119, 0, 118}},
    {"Ctrl+Shift+F3 counts as Ctrl", "\x1b[25@", {0, 96}},
    {"Shift+arrows", "\x1b[a\x1b[b\x1b[c\x1b[d", {0, 176, 0, 177, 0, 179, 0, 178}},
    {"Ctrl+arrows", "\x1bOa\x1bOb\x1bOc\x1bOd", {0, 141, 0, 145, 0, 116, 0, 115}},
    {"Alt+F1, Alt+F10, Alt+Shift+F3",
     "\x1b\x1b[11~\x1b\x1b[21~\x1b\x1b[25~",
     {0, 104, 0, 113, 0, 106}},
    {"Alt+arrows and Alt+Shift+Up", "\x1b\x1b[A\x1b\x1b[D\x1b\x1b[a", {0, 152, 0, 155, 0, 152}},
    {"Alt+Home and Alt+End", "\x1b\x1b[7~\x1b\x1b[8~", {0, 151, 0, 159}},
    {"Alt+Ctrl+Left is Ctrl+Left", "\x1b\x1bOd", {0, 115}},
    {"Alt+letter", "\x1bq", {0, 16}},
    {"Esc Esc alone stays two Escs", "\x1b\x1b", {27, 27}},
    {"a '$' sequence with no key vanishes", "\x1b[99$x", {'x'}},
};

// One key through its modifiers: F3 is 61, "\x1b[25~" is Shift+F3 and gives 86, "\x1b[25@" adds
// Ctrl and gives 96, and Esc before "\x1b[25~" gives Alt+F3, 106.
TEST(KeyDecoder, RxvtKeys) {
  for (const Case& c : kRxvtCases) {
    EXPECT_EQ(decode(c.bytes), c.bios) << c.what;
    // The '$' has to end a sequence here, although the standard for control sequences does not
    // count it among the final bytes. If the decoder read on, "\x1b[99$x" would swallow the x.
    EXPECT_EQ(decode_bytewise(c.bytes), c.bios) << c.what << ", byte by byte";
  }
}

// kitty's and WezTerm's "CSI code;mods u", and xterm's formatOtherKeys=1 (the
// same form) and modifyOtherKeys ("CSI 27;mods;code ~"): the keys the plain
// bytes give.
const std::vector<Case> kCsiUCases = {
    {"Esc, Enter, Tab", "\x1b[27u\x1b[13u\x1b[9u", {27, 13, 9}},
    {"Shift+Tab", "\x1b[9;2u", {0, 15}},
    {"Backspace, Ctrl+Backspace, Alt+Backspace",
     "\x1b[127u\x1b[127;5u\x1b[127;3u",
     {8, 127, 0, 14}},
    {"Ctrl+letter, either case", "\x1b[97;5u\x1b[122;5u\x1b[65;5u", {1, 26, 1}},
    {"Ctrl+[ and Ctrl+Space", "\x1b[91;5u\x1b[32;5u", {27, 0, 3}},
    {"Alt+letter and Alt+digit", "\x1b[120;3u\x1b[49;3u", {0, 45, 0, 120}},
    {"Alt+Enter", "\x1b[13;3u", {0, 28}},
    {"characters, Shift as the terminal reports it",
     "\x1b[97u\x1b[97;2u\x1b[49:33;2u",
     {'a', 'A', '!'}},
    {"a code point becomes its code-page-437 byte", "\x1b[233u\x1b[9556u", {0x82, 0xc9}},
    {"a code point the code page lacks is ignored", "a\x1b[8364u\x1b[128512ub", {'a', 'b'}},
    {"a modifier the PC has no code for is dropped",
     "\x1b[97;9u\x1b[33;3u\x1b[13;2u",
     {'a', '!', 13}},
    {"kitty's functional keys are ignored", "\x1b[57399u\x1b[57441;2ux", {'x'}},
    {"releases are ignored, repeats count", "\x1b[97;1:3u\x1b[97;1:2u\x1b[97;5:3u", {'a'}},
    {"modifyOtherKeys",
     "\x1b[27;5;97~\x1b[27;2;9~\x1b[27;3;120~\x1b[27;5;13~",
     {1, 0, 15, 0, 45, 10}},
    {"the private reply to a keyboard-mode query vanishes", "\x1b[?1uz", {'z'}},
};

// "\x1b[97;5u" is code 97 with Ctrl and gives 1, the same as capital 65. A second code after a
// colon is the shifted character, so "49:33;2" gives '!'. A second number after the modifier is
// the kind of event: 2 repeats the key and 3 releases it, so the row with three events types a
// single 'a'. The modifyOtherKeys form puts the modifier before the code: "27;5;13" is Ctrl+Enter,
// 10.
TEST(KeyDecoder, CsiUAndModifyOtherKeysGiveTheLegacyKeys) {
  for (const Case& c : kCsiUCases) {
    EXPECT_EQ(decode(c.bytes), c.bios) << c.what;
    EXPECT_EQ(decode_bytewise(c.bytes), c.bios) << c.what << ", byte by byte";
  }
}

// PuTTY in its default cursor mode: "Esc O" arrows are its Ctrl+arrows; the
// rest is xterm's (the VT220 function keys and rxvt's Shift+F3 and up).
const std::vector<Case> kPuttyCases = {
    {"arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {0, 72, 0, 80, 0, 75, 0, 77}},
    {"Ctrl+arrows", "\x1bOD\x1bOC\x1bOA\x1bOB", {0, 115, 0, 116, 0, 141, 0, 145}},
    {"F1, F10, Home, End", "\x1b[11~\x1b[21~\x1b[1~\x1b[4~", {0, 59, 0, 68, 0, 71, 0, 79}},
    {"Shift+F1 and Shift+F2 arrive as F11 and F12", "\x1b[23~\x1b[24~", {0, 133, 0, 134}},
    {"Shift+F3 and Shift+F10", "\x1b[25~\x1b[34~", {0, 86, 0, 93}},
    {"the keypad in application mode", "\x1bOp\x1bOM", {'0', 13}},
    {"Alt+F1, Alt+F12 and Alt+Up: Esc before the key",
     "\x1b\x1b[11~\x1b\x1b[24~\x1b\x1b[A",
     {0, 104, 0, 140, 0, 152}},
    {"Alt+Ctrl+Right is Ctrl+Right", "\x1b\x1bOC", {0, 116}},
    {"Esc Esc alone stays two Escs", "\x1b\x1b", {27, 27}},
};

TEST(KeyDecoder, PuttyArrowsInItsDefaultCursorMode) {
  for (const Case& c : kPuttyCases) {
    KeyDecoder d;
    // Has to come before the input, because feed() turns a finished sequence into its key at once.
    // decode() has no such switch, hence the steps written out here.
    d.set_ss3_arrows_are_ctrl(true);
    d.feed(c.bytes);
    d.expire();
    std::vector<int> out;
    while (d.byte_ready()) out.push_back(d.pop_byte());
    EXPECT_EQ(out, c.bios) << c.what;
    EXPECT_EQ(decode_bytewise(c.bytes, /*putty=*/true), c.bios) << c.what << ", byte by byte";
  }
}

TEST(KeyDecoder, AnEightBitTerminalTypesItsCharacterSet) {
  // The braces set all entries to zero, and a zero entry types nothing, so just the two bytes
  // filled in below give characters.
  std::array<uint8_t, 128> latin1{};
  // The table covers the upper half of the byte range, so a byte's entry is its value less 0x80:
  // 0xe9 goes to 0x69.
  latin1[0xe9 - 0x80] = 0x82;  // é
  latin1[0xab - 0x80] = 0xae;  // «
  KeyDecoder d;
  d.set_eight_bit_input(latin1);
  // Read as UTF-8, 0xc3 0xa4 would give one letter, and 0x9b taken as the one-byte form of "Esc ["
  // would swallow what follows. The arrow at the end shows that ordinary sequences still work in
  // this mode.
  d.feed("a\xe9\xab\x9b\xc3\xa4\x1b[A");  // 0x9b (a C1 control) and 0xc3 0xa4 type nothing
  d.expire();
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  EXPECT_EQ(out, (std::vector<int>{'a', 0x82, 0xae, 0, 72}));
}

// The byte named to the constructor gives 8 and the other one 127, so swapping both the setting
// and the input leaves the result unchanged.
TEST(KeyDecoder, BackspaceFollowsWhatTheTerminalSends) {
  EXPECT_EQ(decode("\x08\x7f", 0x08), (std::vector<int>{8, 127}));
  EXPECT_EQ(decode("\x7f\x08", 0x7f), (std::vector<int>{8, 127}));
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilTheDelayPasses) {
  KeyDecoder d;
  d.feed("\x1b");
  // waiting() tells the caller that input is held and the delay has to run. It stays true over the
  // partial reads until the "C" completes Ctrl+Right, with no call to expire().
  EXPECT_TRUE(d.waiting());
  EXPECT_FALSE(d.byte_ready());
  d.feed("[");
  EXPECT_TRUE(d.waiting());
  d.feed("1;5");
  EXPECT_FALSE(d.byte_ready());
  d.feed("C");
  EXPECT_FALSE(d.waiting());
  // Counts bytes, not keys: the single key Ctrl+Right makes two.
  ASSERT_EQ(d.bytes_ready(), 2u);
  EXPECT_EQ(d.pop_byte(), 0);
  EXPECT_EQ(d.pop_byte(), 116);

  d.feed("\x1b");  // Esc pressed alone
  d.expire();
  EXPECT_FALSE(d.waiting());
  ASSERT_TRUE(d.byte_ready());
  EXPECT_EQ(d.pop_byte(), 27);

  // The first byte of a two-byte UTF-8 character counts as waiting too; with 0xbc it becomes 0x81
  // in code page 437.
  d.feed("\xc3");  // half a character
  EXPECT_TRUE(d.waiting());
  d.feed("\xbc");
  ASSERT_TRUE(d.byte_ready());
  EXPECT_EQ(d.pop_byte(), 0x81);
}

TEST(KeyDecoder, OverlongGarbageIsNotHeldForever) {
  KeyDecoder d;
  // No final byte ever comes, so the decoder must give up by itself, without expire(). It drops
  // the sequence whole: neither an Esc nor any of the digits is typed.
  d.feed("\x1b[" + std::string(100, '1'));
  EXPECT_FALSE(d.waiting());
  EXPECT_FALSE(d.byte_ready());
  // An x could also end a control sequence. That it is typed proves that the long one is no longer
  // open.
  d.feed("x");
  ASSERT_TRUE(d.byte_ready());
  EXPECT_EQ(d.pop_byte(), 'x');
  EXPECT_FALSE(d.byte_ready());
}

TEST(KeyDecoder, TerminalOwnSequencesAddToTheTable) {
  KeyDecoder d;
  // knows() is asked for a sequence before and after it is added, and also for two that are there
  // from the start.
  EXPECT_FALSE(d.knows("\x1b[224z"));
  EXPECT_TRUE(d.knows("\x1b[11~"));
  EXPECT_TRUE(d.knows("\x1bOA"));
  d.add_sequence("\x1b[224z", BiosKey::extended(59));  // a Sun F1
  d.add_sequence("x", BiosKey::extended(60));          // not an escape sequence: ignored
  EXPECT_TRUE(d.knows("\x1b[224z"));
  // The added key takes part in the Esc rule like a built-in one: F1 is 59, and with Esc in front
  // it becomes Alt+F1, 104. The x still types itself.
  d.feed("\x1b[224zx\x1b\x1b[224z");  // the last with Esc before it: Alt+F1
  d.expire();
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  EXPECT_EQ(out, (std::vector<int>{0, 59, 'x', 0, 104}));
}

// Bracketed paste: what a paste gives, whole and byte by byte. The keyboard
// stream holds one mark (0, 184) per paste; the texts wait beside it.
struct PasteCase {
  const char* what;
  std::string bytes;
  std::vector<int> bios;
  // In the order of the marks, so the first text belongs to the first 0, 184. The text is not part
  // of the keyboard bytes.
  std::vector<std::string> texts;
};

// Inside a paste an Esc matters only as the start of the end mark. "\x1b[20b" begins like one and
// breaks off at the b, so the held part is given back as text without its Esc, "[20b". After a
// real end mark the same bytes are keys again: "\x1b[A" is text within the paste and Up behind it.
// CR LF counts as one line end even when two reads split it.
const std::vector<PasteCase> kPasteCases = {
    {"a paste among keys", "a\x1b[200~Hello, you\x1b[201~b", {'a', 0, 184, 'b'}, {"Hello, you"}},
    {"line ends of every kind become one",
     "\x1b[200~one\rtwo\r\nthree\nfour\x1b[201~",
     {0, 184},
     {"one\ntwo\nthree\nfour"}},
    {"UTF-8 to code page 437; what it lacks is dropped",
     "\x1b[200~\xc3\xa4\xe2\x82\xac\xe2\x95\x94x\x1b[201~",
     {0, 184},
     {"\x84\xc9x"}},
    {"tabs stay, control characters go",
     "\x1b[200~a\tb\x01\x08\x7f\x1b\xc2\x9b"
     "c\x1b[201~",
     {0, 184},
     {"a\tbc"}},
    {"glyphs of control codes are not typed", "\x1b[200~\xe2\x98\xba!\x1b[201~", {0, 184}, {"!"}},
    {"key sequences inside are text, Esc dropped",
     "\x1b[200~\x1b[A\x1b[201~\x1b[A",
     {0, 184, 0, 72},
     {"[A"}},
    {"an empty paste", "\x1b[200~\x1b[201~", {0, 184}, {""}},
    {"two pastes", "\x1b[200~Y\x1b[201~\r\x1b[200~N\x1b[201~", {0, 184, 13, 0, 184}, {"Y", "N"}},
    {"a broken end mark is text", "\x1b[200~a\x1b[20b\x1b[201~", {0, 184}, {"a[20b"}},
};

TEST(KeyDecoder, APasteIsOneMarkAndItsText) {
  for (const PasteCase& c : kPasteCases) {
    for (bool bytewise : {false, true}) {
      KeyDecoder d;
      if (bytewise) {
        for (char b : c.bytes) d.feed(std::string_view(&b, 1));
      } else {
        d.feed(c.bytes);
      }
      // There is no expire() in this test: the end mark alone must complete the paste and leave
      // nothing held.
      EXPECT_FALSE(d.waiting()) << c.what;
      std::vector<int> out;
      while (d.byte_ready()) out.push_back(d.pop_byte());
      std::vector<std::string> texts;
      for (size_t n = 0; n < c.texts.size(); ++n) texts.push_back(d.pop_paste());
      EXPECT_EQ(out, c.bios) << c.what << (bytewise ? ", byte by byte" : "");
      EXPECT_EQ(texts, c.texts) << c.what << (bytewise ? ", byte by byte" : "");
      // One text more than expected must come back empty. As an empty paste gives the same answer,
      // it is the mark in the keyboard bytes that tells it from no paste at all.
      EXPECT_EQ(d.pop_paste(), "") << c.what;
    }
  }
}

TEST(KeyDecoder, APasteWaitsForItsEndAndATerminalThatNeverSendsItLosesNothing) {
  KeyDecoder d;
  // The input stops in the middle of an end mark, so the decoder holds both an open paste and a
  // partial sequence. No mark is queued yet, since a reader who met it would find the text
  // incomplete.
  d.feed("\x1b[200~first line\r\x1b[20");
  EXPECT_TRUE(d.waiting());
  EXPECT_TRUE(d.in_paste());
  EXPECT_FALSE(d.byte_ready());
  // Closes the paste as if its end had come. The partial end mark joins the text without its Esc,
  // giving "first line\n[20".
  d.expire();
  EXPECT_FALSE(d.in_paste());
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  EXPECT_EQ(out, (std::vector<int>{0, 184}));
  EXPECT_EQ(d.pop_paste(), "first line\n[20");
  // A paste still open would take this x as more text.
  d.feed("x");
  ASSERT_TRUE(d.byte_ready());
  EXPECT_EQ(d.pop_byte(), 'x');
}

TEST(KeyDecoder, AnEightBitTerminalPastesItsCharacterSet) {
  std::array<uint8_t, 128> latin1{};
  latin1[0xe9 - 0x80] = 0x82;  // é
  KeyDecoder d;
  d.set_eight_bit_input(latin1);
  // The pasted bytes go through the same table as typed ones: 0xe9 becomes 0x82, and 0xa4 has a
  // zero entry and is left out.
  d.feed("\x1b[200~caf\xe9\xa4\x1b[201~");  // 0xa4 types nothing there
  EXPECT_EQ(d.pop_paste(), "caf\x82");
}

TEST(KeyDecoder, DiscardingForgetsPastesWithTheirMarks) {
  KeyDecoder d;
  d.feed("a\x1b[200~old\x1b[201~");
  // Must drop the text together with its mark. If "old" stayed queued, the next mark would be
  // answered with it and every later paste would be one behind.
  d.discard_decoded();
  EXPECT_FALSE(d.byte_ready());
  d.feed("\x1b[200~new\x1b[201~");
  // Just the mark of the new paste, 0 and 184; the typed a is gone as well.
  EXPECT_EQ(d.bytes_ready(), 2u);
  EXPECT_EQ(d.pop_paste(), "new");
}

// The counterpart of decode() for the mouse. It also insists that the keyboard queue stays empty,
// since a report taken apart would type its digits.
std::vector<MouseReport> mouse(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes);
  d.expire();
  std::vector<MouseReport> out;
  while (d.mouse_ready()) out.push_back(d.pop_mouse());
  EXPECT_FALSE(d.byte_ready()) << "mouse reports must not leak into the keyboard";
  return out;
}

TEST(KeyDecoder, SgrMouseReportsTrackTheButtonsHeld) {
  // A report holds the buttons down, the column and the row. The terminal counts from 1 and the
  // report from 0, so 10;5 becomes 9, 4. A capital M presses and a small m releases.
  EXPECT_EQ(mouse("\x1b[<0;10;5M"), (std::vector<MouseReport>{{1, 9, 4}}));
  EXPECT_EQ(mouse("\x1b[<0;10;5M\x1b[<0;10;5m"), (std::vector<MouseReport>{{1, 9, 4}, {0, 9, 4}}));
  EXPECT_EQ(mouse("\x1b[<2;1;1M"), (std::vector<MouseReport>{{2, 0, 0}}));
  // Button codes become bits that can be added: 0 gives 1, 2 gives 2 and 1 gives 4, so left and
  // right together are 3. Adding 32 to a code means motion: 35 is 32 + 3, no button, and 32 a drag
  // with the left one. Motion that leaves the buttons unchanged replaces the report before it, so
  // the press at column 1 and the drag to column 5 leave one report.
  EXPECT_EQ(mouse("\x1b[<1;1;1M"), (std::vector<MouseReport>{{4, 0, 0}}));
  // Left then right held together, then left let go.
  EXPECT_EQ(mouse("\x1b[<0;3;3M\x1b[<2;3;3M\x1b[<0;3;3m"),
            (std::vector<MouseReport>{{1, 2, 2}, {3, 2, 2}, {2, 2, 2}}));
  // Motion without buttons; runs of motion keep only the last position.
  EXPECT_EQ(mouse("\x1b[<35;1;1M\x1b[<35;7;2M\x1b[<35;40;12M"),
            (std::vector<MouseReport>{{0, 39, 11}}));
  // A drag keeps the button.
  EXPECT_EQ(mouse("\x1b[<0;1;1M\x1b[<32;5;1M"), (std::vector<MouseReport>{{1, 4, 0}}));
  // The wheel is ignored.
  EXPECT_TRUE(mouse("\x1b[<64;1;1M\x1b[<65;1;1M").empty());
}

// The three bytes after "\x1b[M" each have 32 added: 0x2a is 42 - 32 = 10, the column, which
// becomes 9. All three are printable, so the decoder must take them by count or they would be
// typed as characters. The release code does not say which button went up.
TEST(KeyDecoder, OldStyleMouseReports) {
  // Button 1 pressed at column 10, row 5, then released (code 3).
  EXPECT_EQ(mouse("\x1b[M\x20\x2a\x25\x1b[M\x23\x2a\x25"),
            (std::vector<MouseReport>{{1, 9, 4}, {0, 9, 4}}));
}

TEST(KeyDecoder, MouseAndKeysInOneRead) {
  KeyDecoder d;
  // Keys and reports leave by separate queues, each in its own order, so all keys can be popped
  // first without disturbing the press and the release.
  d.feed("a\x1b[<0;2;2Mb\x1b[<0;2;2m\r");
  std::vector<int> keys;
  while (d.byte_ready()) keys.push_back(d.pop_byte());
  EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 13}));
  ASSERT_TRUE(d.mouse_ready());
  EXPECT_EQ(d.pop_mouse(), (MouseReport{1, 1, 1}));
  EXPECT_EQ(d.pop_mouse(), (MouseReport{0, 1, 1}));
}

}  // namespace
}  // namespace platform

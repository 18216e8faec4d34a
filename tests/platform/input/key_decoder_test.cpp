#include "platform/input/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace platform {
namespace {

// Everything the decoder gives for the bytes, after the escape delay.
std::vector<int> decode(std::string_view bytes, uint8_t backspace = 0x7f) {
  KeyDecoder d(backspace);
  d.feed(bytes);
  d.expire();
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  return out;
}

std::vector<int> decode_bytewise(std::string_view bytes) {
  KeyDecoder d;
  for (char c : bytes) d.feed(std::string_view(&c, 1));
  d.expire();
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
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
    {"unknown CSI sequences vanish whole", "a\x1b[?1;2c\x1b[200~b\x1b[99Xc", {'a', 'b', 'c'}},
    {"focus reports vanish", "\x1b[I\x1b[O", {}},
    {"a control byte breaks off a sequence", "\x1b[1\r", {13}},
    {"keys run together", "\x1b[Ax\x1bOB\r", {0, 72, 'x', 0, 80, 13}},
};

TEST(KeyDecoder, TerminalSequencesGiveBiosBytes) {
  for (const Case& c : kCases) {
    EXPECT_EQ(decode(c.bytes), c.bios) << c.what;
  }
}

TEST(KeyDecoder, BytesArrivingOneByOneGiveTheSame) {
  for (const Case& c : kCases) {
    EXPECT_EQ(decode_bytewise(c.bytes), c.bios) << c.what;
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
};

TEST(KeyDecoder, PuttyArrowsInItsDefaultCursorMode) {
  for (const Case& c : kPuttyCases) {
    KeyDecoder d;
    d.set_ss3_arrows_are_ctrl(true);
    d.feed(c.bytes);
    d.expire();
    std::vector<int> out;
    while (d.byte_ready()) out.push_back(d.pop_byte());
    EXPECT_EQ(out, c.bios) << c.what;
  }
}

TEST(KeyDecoder, AnEightBitTerminalTypesItsCharacterSet) {
  std::array<uint8_t, 128> latin1{};
  latin1[0xe9 - 0x80] = 0x82;  // é
  latin1[0xab - 0x80] = 0xae;  // «
  KeyDecoder d;
  d.set_eight_bit_input(latin1);
  d.feed("a\xe9\xab\x9b\xc3\xa4\x1b[A");  // 0x9b (a C1 control) and 0xc3 0xa4 type nothing
  d.expire();
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  EXPECT_EQ(out, (std::vector<int>{'a', 0x82, 0xae, 0, 72}));
}

TEST(KeyDecoder, BackspaceFollowsWhatTheTerminalSends) {
  EXPECT_EQ(decode("\x08\x7f", 0x08), (std::vector<int>{8, 127}));
  EXPECT_EQ(decode("\x7f\x08", 0x7f), (std::vector<int>{8, 127}));
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceUntilTheDelayPasses) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_TRUE(d.waiting());
  EXPECT_FALSE(d.byte_ready());
  d.feed("[");
  EXPECT_TRUE(d.waiting());
  d.feed("1;5");
  EXPECT_FALSE(d.byte_ready());
  d.feed("C");
  EXPECT_FALSE(d.waiting());
  ASSERT_EQ(d.bytes_ready(), 2u);
  EXPECT_EQ(d.pop_byte(), 0);
  EXPECT_EQ(d.pop_byte(), 116);

  d.feed("\x1b");  // Esc pressed alone
  d.expire();
  EXPECT_FALSE(d.waiting());
  ASSERT_TRUE(d.byte_ready());
  EXPECT_EQ(d.pop_byte(), 27);

  d.feed("\xc3");  // half a character
  EXPECT_TRUE(d.waiting());
  d.feed("\xbc");
  ASSERT_TRUE(d.byte_ready());
  EXPECT_EQ(d.pop_byte(), 0x81);
}

TEST(KeyDecoder, OverlongGarbageIsNotHeldForever) {
  KeyDecoder d;
  d.feed("\x1b[" + std::string(100, '1'));
  EXPECT_FALSE(d.waiting());
  EXPECT_FALSE(d.byte_ready());
  d.feed("x");
  ASSERT_TRUE(d.byte_ready());
  EXPECT_EQ(d.pop_byte(), 'x');
  EXPECT_FALSE(d.byte_ready());
}

TEST(KeyDecoder, TerminalOwnSequencesAddToTheTable) {
  KeyDecoder d;
  EXPECT_FALSE(d.knows("\x1b[224z"));
  EXPECT_TRUE(d.knows("\x1b[11~"));
  EXPECT_TRUE(d.knows("\x1bOA"));
  d.add_sequence("\x1b[224z", BiosKey::extended(59));  // a Sun F1
  d.add_sequence("x", BiosKey::extended(60));          // not an escape sequence: ignored
  EXPECT_TRUE(d.knows("\x1b[224z"));
  d.feed("\x1b[224zx");
  d.expire();
  std::vector<int> out;
  while (d.byte_ready()) out.push_back(d.pop_byte());
  EXPECT_EQ(out, (std::vector<int>{0, 59, 'x'}));
}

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
  EXPECT_EQ(mouse("\x1b[<0;10;5M"), (std::vector<MouseReport>{{1, 9, 4}}));
  EXPECT_EQ(mouse("\x1b[<0;10;5M\x1b[<0;10;5m"), (std::vector<MouseReport>{{1, 9, 4}, {0, 9, 4}}));
  EXPECT_EQ(mouse("\x1b[<2;1;1M"), (std::vector<MouseReport>{{2, 0, 0}}));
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

TEST(KeyDecoder, OldStyleMouseReports) {
  // Button 1 pressed at column 10, row 5, then released (code 3).
  EXPECT_EQ(mouse("\x1b[M\x20\x2a\x25\x1b[M\x23\x2a\x25"),
            (std::vector<MouseReport>{{1, 9, 4}, {0, 9, 4}}));
}

TEST(KeyDecoder, MouseAndKeysInOneRead) {
  KeyDecoder d;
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

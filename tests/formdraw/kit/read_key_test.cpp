#include "formdraw/kit/read_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/testing/scripted_console.h"
#include "tests/formdraw/kit/key_printer.h"

namespace formdraw {
namespace {

using platform::MouseState;
using platform::ScriptedConsole;

Key k(KeyKind kind) { return Key::plain(kind); }

class ReadKeyTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
  platform::Platform p{console};
};

struct KeyCase {
  std::vector<int> bytes;  // as read_char gives them
  Key expected;
};

TEST_F(ReadKeyTest, KeyboardBytesMapToKeys) {
  const KeyCase cases[] = {
      // Characters with a name of their own; Ctrl-M and Ctrl-H are Enter and Backspace.
      {{13}, k(KeyKind::cr)},
      {{27}, k(KeyKind::esc)},
      {{3}, k(KeyKind::break_)},
      {{9}, k(KeyKind::tab)},
      {{8}, k(KeyKind::bdel)},
      {{127}, k(KeyKind::ctrlbdel)},
      // Other control characters.
      {{1}, Key::ctrl('a')},
      {{2}, Key::ctrl('b')},
      {{26}, Key::ctrl('z')},
      // Everything else is a character.
      {{28}, Key::character(28)},
      {{' '}, Key::character(' ')},
      {{'a'}, Key::character('a')},
      {{126}, Key::character(126)},
      {{128}, Key::character(128)},
      {{255}, Key::character(255)},
      // Extended keys by scan code.
      {{0, 15}, k(KeyKind::btab)},
      {{0, 83}, k(KeyKind::del)},
      {{0, 82}, k(KeyKind::ins)},
      {{0, 72}, k(KeyKind::up)},
      {{0, 80}, k(KeyKind::down)},
      {{0, 75}, k(KeyKind::left)},
      {{0, 77}, k(KeyKind::right)},
      {{0, 73}, k(KeyKind::pgup)},
      {{0, 81}, k(KeyKind::pgdn)},
      {{0, 79}, k(KeyKind::end)},
      {{0, 71}, k(KeyKind::home)},
      {{0, 115}, k(KeyKind::ctrlleft)},
      {{0, 116}, k(KeyKind::ctrlright)},
      {{0, 117}, k(KeyKind::ctrlend)},
      {{0, 118}, k(KeyKind::ctrlpgdn)},
      {{0, 119}, k(KeyKind::ctrlhome)},
      {{0, 132}, k(KeyKind::ctrlpgup)},
      // Shift with the movement keys: codes of their own, not the keypad digits.
      {{0, 176}, k(KeyKind::shiftup)},
      {{0, 177}, k(KeyKind::shiftdown)},
      {{0, 178}, k(KeyKind::shiftleft)},
      {{0, 179}, k(KeyKind::shiftright)},
      {{0, 180}, k(KeyKind::shifthome)},
      {{0, 181}, k(KeyKind::shiftend)},
      {{0, 182}, k(KeyKind::shiftpgup)},
      {{0, 183}, k(KeyKind::shiftpgdn)},
      {{'8'}, Key::character('8')},
      // Function keys: F1-F10, Shift-F1-F10, Ctrl-F1-F10.
      {{0, 59}, Key::fkey(1)},
      {{0, 68}, Key::fkey(10)},
      {{0, 69}, Key::fkey(11)},
      {{0, 84}, Key::fkey(11)},
      {{0, 93}, Key::fkey(20)},
      {{0, 94}, Key::fkey(21)},
      {{0, 103}, Key::fkey(30)},
      // Anything else after a 0: Alt-F1, F11, F12, Alt-A, the codes next to the ranges.
      {{0, 104}, k(KeyKind::otherspec)},
      {{0, 133}, k(KeyKind::otherspec)},
      {{0, 134}, k(KeyKind::otherspec)},
      {{0, 30}, k(KeyKind::otherspec)},
      {{0, 58}, k(KeyKind::otherspec)},
      {{0, 70}, k(KeyKind::otherspec)},
      {{0, 0}, k(KeyKind::otherspec)},
      {{0, 175}, k(KeyKind::otherspec)},
      {{0, 185}, k(KeyKind::otherspec)},
  };
  for (const KeyCase& c : cases) {
    for (int b : c.bytes) console.type_byte(static_cast<uint8_t>(b));
    EXPECT_EQ(read_key(p), c.expected) << "bytes " << c.bytes[0] << "," << c.bytes.back();
    EXPECT_FALSE(console.input_left());
  }
}

TEST_F(ReadKeyTest, KeyFromCharReadsTheScanCodeAfterAZero) {
  console.type_byte(59);
  console.type("x");
  EXPECT_EQ(key_from_char(p, 0), Key::fkey(1));
  EXPECT_EQ(key_from_char(p, 'q'), Key::character('q'));  // reads nothing more
  EXPECT_EQ(read_key(p), Key::character('x'));
}

TEST_F(ReadKeyTest, MouseToKey) {
  struct Case {
    int b, h, v;
    Key expected;
  };
  const Case cases[] = {
      {1, 0, 0, k(KeyKind::cr)},      {2, 0, 0, k(KeyKind::esc)},
      {3, 0, 0, Key::fkey(10)},       {1, 1, 2, k(KeyKind::cr)},  // a button wins over any step
      {0, 0, 2, k(KeyKind::up)},      {0, 0, 1, k(KeyKind::down)},
      {0, 2, 0, k(KeyKind::left)},    {0, 1, 0, k(KeyKind::right)},
      {0, 1, 1, k(KeyKind::down)},  // vertical first
      {0, 0, 0, Key::mouse(0, 0, 0)}, {4, 0, 0, Key::mouse(4, 0, 0)},
      {5, 0, 0, Key::mouse(5, 0, 0)}, {4, 1, 0, Key::mouse(4, 1, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mouse_to_key(c.b, c.h, c.v), c.expected) << c.b << "," << c.h << "," << c.v;
  }
}

TEST_F(ReadKeyTest, PushedBackKeysAreReadNextAndPayloadKeysAreRefused) {
  const KeyKind pushable[] = {
      KeyKind::cr,        KeyKind::esc,       KeyKind::break_,     KeyKind::tab,
      KeyKind::bdel,      KeyKind::ctrlbdel,  KeyKind::btab,       KeyKind::del,
      KeyKind::ins,       KeyKind::up,        KeyKind::down,       KeyKind::left,
      KeyKind::right,     KeyKind::pgup,      KeyKind::pgdn,       KeyKind::end,
      KeyKind::home,      KeyKind::ctrlleft,  KeyKind::ctrlright,  KeyKind::ctrlend,
      KeyKind::ctrlpgdn,  KeyKind::ctrlhome,  KeyKind::ctrlpgup,   KeyKind::shiftup,
      KeyKind::shiftdown, KeyKind::shiftleft, KeyKind::shiftright, KeyKind::shifthome,
      KeyKind::shiftend,  KeyKind::shiftpgup, KeyKind::shiftpgdn,
  };
  for (KeyKind kind : pushable) {
    ASSERT_TRUE(push_back_key(p, k(kind))) << key_name(k(kind));
    EXPECT_EQ(read_key(p), k(kind));
    EXPECT_FALSE(p.key_waiting()) << key_name(k(kind));
  }
  const Key refused[] = {Key::character('a'), Key::ctrl('a'),        Key::fkey(1),    Key::fkey(10),
                         Key::mouse(0, 0, 0), k(KeyKind::otherspec), Key::ctrlfkey(3)};
  for (const Key& key : refused) {
    EXPECT_FALSE(push_back_key(p, key)) << key_name(key);
    EXPECT_FALSE(p.key_waiting()) << key_name(key);
  }
}

TEST_F(ReadKeyTest, AnExtendedKeyIsPushedBackAsZeroThenItsScanCode) {
  ASSERT_TRUE(push_back_key(p, k(KeyKind::ctrlpgup)));
  EXPECT_EQ(p.read_char(), 0);
  EXPECT_EQ(p.read_char(), 132);
}

TEST_F(ReadKeyTest, WithoutAMouseDriverKeysAreReadAsFromTheKeyboard) {
  console.set_mouse_present(false);
  console.mouse(1, 320, 96);  // never seen: no driver reports it
  console.type("a");
  console.key(72);
  EXPECT_EQ(read_key(p), Key::character('a'));
  EXPECT_EQ(read_key(p), k(KeyKind::up));
}

// The mouse, polled while no key waits. Each queued state is what one poll of
// the driver reports; the first is the start state of read_key.
class MouseTest : public ReadKeyTest {
 protected:
  void SetUp() override { console.set_mouse_present(true); }
  void states(std::initializer_list<MouseState> list) {
    for (const MouseState& m : list) console.mouse(m.buttons, m.x, m.y);
  }
};

TEST_F(MouseTest, ButtonsAndMovesGiveKeys) {
  struct Case {
    const char* name;
    std::vector<MouseState> polls;  // start state first
    Key expected;
    MouseState pointer;  // where the pointer is afterwards
  };
  const Case cases[] = {
      {"left button", {{0, 320, 96}, {1, 320, 96}}, k(KeyKind::cr), {1, 320, 96}},
      {"right button", {{0, 320, 96}, {2, 320, 96}}, k(KeyKind::esc), {2, 320, 96}},
      {"both buttons", {{0, 320, 96}, {3, 320, 96}}, Key::fkey(10), {3, 320, 96}},
      {"middle button", {{0, 320, 96}, {4, 320, 96}}, Key::mouse(4, 0, 0), {4, 320, 96}},
      {"release", {{1, 320, 96}, {0, 320, 96}}, Key::mouse(0, 0, 0), {0, 320, 96}},
      // Moves: the pointer is set back on the other axis.
      {"7 columns right", {{0, 320, 96}, {0, 376, 100}}, k(KeyKind::right), {0, 376, 96}},
      {"7 columns left", {{0, 320, 96}, {0, 264, 100}}, k(KeyKind::left), {0, 264, 96}},
      {"13 pixels down", {{0, 320, 96}, {0, 330, 109}}, k(KeyKind::down), {0, 320, 109}},
      {"13 pixels up", {{0, 320, 96}, {0, 330, 83}}, k(KeyKind::up), {0, 320, 83}},
      {"6 columns, then 7",
       {{0, 320, 96}, {0, 368, 96}, {0, 377, 96}},
       k(KeyKind::right),
       {0, 377, 96}},
      {"horizontal before vertical",
       {{0, 320, 96}, {0, 400, 130}},
       k(KeyKind::right),
       {0, 400, 96}},
      {"button change before a move", {{0, 320, 96}, {1, 400, 130}}, k(KeyKind::cr), {1, 400, 130}},
      // Resting at an edge repeats an arrow through the keyboard.
      {"top edge", {{0, 320, 10}, {0, 320, 10}}, k(KeyKind::up), {0, 320, 90}},
      {"bottom edge", {{0, 320, 180}, {0, 320, 180}}, k(KeyKind::down), {0, 320, 90}},
      {"last pixel of the top edge", {{0, 320, 24}, {0, 320, 24}}, k(KeyKind::up), {0, 320, 90}},
      {"first pixel of the bottom edge",
       {{0, 320, 173}, {0, 320, 173}},
       k(KeyKind::down),
       {0, 320, 90}},
      {"left edge", {{0, 0, 96}, {0, 0, 96}}, k(KeyKind::left), {0, 300, 96}},
      // A pointer at the top-left corner reads all zeros: the driver is asked
      // whether it is there, and the corner is the top edge.
      {"corner", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, k(KeyKind::up), {0, 0, 90}},
  };
  for (const Case& c : cases) {
    for (const MouseState& m : c.polls) console.mouse(m.buttons, m.x, m.y);
    EXPECT_EQ(read_key(p), c.expected) << c.name;
    EXPECT_EQ(console.mouse_position(), c.pointer) << c.name;
    EXPECT_FALSE(console.input_left()) << c.name;
    // A pushed-back edge key has been read; nothing else waits.
    EXPECT_FALSE(p.key_waiting()) << c.name;
    // Start the next case from a released button.
    console.mouse(0, 320, 96);
    console.type("x");
    read_key(p);
    EXPECT_FALSE(console.input_left()) << c.name;
  }
}

TEST_F(MouseTest, MovesThatMakeNoKeyLeaveTheKeyboardToAnswer) {
  struct Case {
    const char* name;
    std::vector<MouseState> polls;
    MouseState pointer;
  };
  const Case cases[] = {
      {"6 columns right", {{0, 320, 96}, {0, 368, 96}}, {0, 368, 96}},
      {"12 pixels down", {{0, 320, 96}, {0, 320, 108}}, {0, 320, 108}},
      {"moves with a button held", {{1, 320, 96}, {1, 400, 96}, {1, 400, 150}}, {1, 400, 150}},
      // Near the top and bottom rows the pointer is pushed back inside.
      {"near the top", {{0, 320, 18}, {0, 320, 18}}, {0, 320, 30}},
      {"near the bottom", {{0, 320, 177}, {0, 320, 177}}, {0, 320, 165}},
      {"just below the top edge", {{0, 320, 25}, {0, 320, 25}}, {0, 320, 25}},
      {"just above the bottom edge", {{0, 320, 172}, {0, 320, 172}}, {0, 320, 172}},
      // There is no right-edge rule.
      {"right edge", {{0, 632, 96}, {0, 632, 96}}, {0, 632, 96}},
  };
  for (const Case& c : cases) {
    for (const MouseState& m : c.polls) console.mouse(m.buttons, m.x, m.y);
    console.type("q");
    EXPECT_EQ(read_key(p), Key::character('q')) << c.name;
    EXPECT_EQ(console.mouse_position(), c.pointer) << c.name;
    EXPECT_FALSE(console.input_left()) << c.name;
  }
}

TEST_F(MouseTest, RestingAtTheTopEdgeGivesAStreamOfUps) {
  states({{0, 320, 8}, {0, 320, 8}, {0, 320, 8}, {0, 320, 8}, {0, 320, 8}, {0, 320, 8}});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read_key(p), k(KeyKind::up)) << i;
  EXPECT_FALSE(console.input_left());
}

TEST_F(MouseTest, AButtonStillDownWhenTheNextReadStartsGivesItsRelease) {
  states({{0, 320, 96}, {1, 320, 96}, {1, 320, 96}, {0, 320, 96}});
  EXPECT_EQ(read_key(p), k(KeyKind::cr));
  EXPECT_EQ(read_key(p), Key::mouse(0, 0, 0));
}

}  // namespace
}  // namespace formdraw

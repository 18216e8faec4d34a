/*
 * Checks how terminal input is put together when its bytes arrive in pieces, and when a held Esc
 * becomes a key. SplitInput feeds a real pipe but supplies its own clock, so a gap is exact
 * however slow the machine is. Each step moves the clock or writes bytes and then polls once
 * without waiting; the decoded bytes pile up in the decoder until keys() takes them.
 */
#include "platform/console/terminal_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using std::chrono::milliseconds;

// A piece of what the terminal sends, after a gap since the piece before.
struct Piece {
  int gap_ms;
  std::string bytes;
};

// The terminal's input through a pipe, on a clock that moves only when told:
// the gaps are times, and nothing sleeps.
class SplitInput {
 public:
  explicit SplitInput(int delay_ms) {
    EXPECT_EQ(pipe(fds_), 0);
    input_ = std::make_unique<TerminalInput>(fds_[0], 0x7f, milliseconds(delay_ms),
                                             [this] { return now_; });
  }
  ~SplitInput() {
    close(fds_[0]);
    close(fds_[1]);
  }

  // The clock moves before the poll, so held bytes are judged at the new time and before the next
  // piece is written.
  void pass(int ms) {
    now_ += milliseconds(ms);
    input_->wait(0);  // what is held may have waited long enough
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    input_->wait(0);
  }
  // Empties the decoder, so each call gives only the keys that came since the last one.
  std::vector<int> keys() {
    std::vector<int> out;
    while (input_->decoder().byte_ready()) out.push_back(input_->decoder().pop_byte());
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
  // Declared before input_, whose clock callback reads it through this, so it is set first and
  // destroyed last.
  TerminalInput::Clock::time_point now_{};
  std::unique_ptr<TerminalInput> input_;
};

TEST(TerminalInput, ASequenceSplitWithinTheEscapeDelayDecodesWhole) {
  struct Case {
    const char* what;
    int delay_ms;
    std::vector<Piece> pieces;
    // A key without a character gives two bytes, 0 and its scan code: F10 is 0, 68.
    std::vector<int> bios;
  } cases[] = {
      {"F10 split by 40 ms, as over ssh", 100, {{0, "\x1b"}, {40, "[21~"}}, {0, 68}},
      {"the same with ESCDELAY=25: a lone Esc and typed text",
       25,
       {{0, "\x1b"}, {40, "[21~"}},
       {27, '[', '2', '1', '~'}},
      {"each piece within the delay, all of them longer",
       100,
       {{0, "\x1b"}, {80, "[2"}, {80, "1;2"}, {80, "~"}},
       {0, 93}},
      {"Esc and a letter within the delay are Alt+letter", 100, {{0, "\x1b"}, {30, "x"}}, {0, 45}},
      {"Esc and a letter after it are two keys", 100, {{0, "\x1b"}, {150, "x"}}, {27, 'x'}},
      {"a UTF-8 character split by 60 ms", 100, {{0, "\xc3"}, {60, "\xa4"}}, {0x84}},
      {"a mouse report split never types", 100, {{0, "\x1b[<0;1"}, {50, "0;5M"}}, {}},
      {"Esc and a key sequence within the delay are Alt with the key",
       100,
       {{0, "\x1b"}, {40, "\x1b[A"}},
       {0, 152}},
      {"Esc and a key sequence after it are Esc and the key",
       100,
       {{0, "\x1b"}, {150, "\x1b[A"}},
       {27, 0, 72}},
      {"a paste arriving in pieces far apart is one paste",
       25,
       {{0, "\x1b[200~one "}, {500, "two"}, {1500, "\x1b[201~"}},
       {0, 184}},
  };
  for (const Case& c : cases) {
    SplitInput input(c.delay_ms);
    for (const Piece& piece : c.pieces) {
      // The gap passes before the bytes are sent. With a delay of 25, a gap of 40 releases the
      // held Esc as 27, and "[21~" then arrives as four typed characters. With a delay of 100,
      // pieces 80 apart still join although they take 240 in all, so the delay counts from the
      // latest piece.
      input.pass(piece.gap_ms);
      input.send(piece.bytes);
    }
    // One more full delay lets go of anything still held after the last piece.
    input.pass(c.delay_ms);
    EXPECT_EQ(input.keys(), c.bios) << c.what;
  }
}

TEST(TerminalInput, ALoneEscCountsOnceTheDelayHasPassed) {
  for (int delay : {25, 100, 1000}) {
    SplitInput input(delay);
    input.send("\x1b");
    // The limit is inclusive: with a delay of 25, Esc is still held at 24 ms and is a key at
    // exactly 25.
    input.pass(delay - 1);
    EXPECT_TRUE(input.keys().empty()) << delay;
    input.pass(1);
    EXPECT_EQ(input.keys(), std::vector<int>{27}) << delay;
  }
}

}  // namespace
}  // namespace platform

#ifndef PLATFORM_INTERACTIVE_BOTTOM_LINE_H_
#define PLATFORM_INTERACTIVE_BOTTOM_LINE_H_

#include <string>
#include <string_view>

#include "platform/platform.h"

// Short exchanges of the platform's services with the user on the bottom row
// of the screen, over whatever is shown there. Each leaves the window that
// was current current again.
namespace platform {

inline constexpr int kBottomLineAttr = 0x70;

// Asks for one line of text after the prompt. `answer` holds the text offered
// at first: typing a character replaces it, Backspace shortens it. Enter gives
// true with the answer, Esc false with the answer unchanged.
bool ask_line(Platform& p, std::string_view prompt, std::string* answer);

// Asks a question and reads one key: true for Y or y, false for any other key.
bool ask_yes_no(Platform& p, std::string_view question);

// Shows a message until the next key press, which is left for the caller to
// read.
void show_notice(Platform& p, std::string_view text);

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_BOTTOM_LINE_H_

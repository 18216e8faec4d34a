#ifndef PLATFORM_CONSOLE_CONSOLE_SETTINGS_H_
#define PLATFORM_CONSOLE_CONSOLE_SETTINGS_H_

namespace platform {

// What the user's environment asks of the terminal console:
//   TEXTFORMS_MOUSE=off  no mouse (the programs act as if no driver were there);
//                        inside GNU screen (STY set) the mouse is off unless
//                        TEXTFORMS_MOUSE=on, since screen holds a lone Esc back
//                        while the terminal reports the mouse
//   TEXTFORMS_BELL=off   no bell (a tone still takes its time)
//   NO_COLOR (set, not empty)  no colours: light backgrounds show reversed
//   ESCDELAY             milliseconds a lone Esc waits for the rest of a key's
//                        sequence, as for ncurses programs (default 100)
struct ConsoleSettings {
  static constexpr int kDefaultEscapeDelayMs = 100;

  bool mouse = true;
  bool bell = true;
  bool color = true;
  int escape_delay_ms = kDefaultEscapeDelayMs;

  static ConsoleSettings from_environment();
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_CONSOLE_SETTINGS_H_

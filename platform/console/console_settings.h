#ifndef PLATFORM_CONSOLE_CONSOLE_SETTINGS_H_
#define PLATFORM_CONSOLE_CONSOLE_SETTINGS_H_

namespace platform {

// What the user's environment asks of the terminal console:
//   TEXTFORMS_MOUSE=off  no mouse (the programs act as if no driver were there)
//   TEXTFORMS_BELL=off   no bell (a tone still takes its time)
//   NO_COLOR (set, not empty)  no colours: light backgrounds show reversed
struct ConsoleSettings {
  bool mouse = true;
  bool bell = true;
  bool color = true;

  static ConsoleSettings from_environment();
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_CONSOLE_SETTINGS_H_

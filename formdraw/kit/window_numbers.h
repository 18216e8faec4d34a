#ifndef FORMDRAW_KIT_WINDOW_NUMBERS_H_
#define FORMDRAW_KIT_WINDOW_NUMBERS_H_

namespace formdraw {

// The numbers of formdraw's windows. Several windows may share a number (the
// menus, line input and file browsing all use 81); select_window and
// switch_window find the newest of a number.
inline constexpr int kMainWindow = 11;          // the whole screen, under everything
inline constexpr int kEditingWindow = 1;        // the form being designed
inline constexpr int kPositionLineWindow = 85;  // the editor's position line
inline constexpr int kStatusLineWindow = 83;    // the key summary on the last row
inline constexpr int kMenuWindow = 81;          // menus, line input, file browsing
inline constexpr int kMessageBarWindow = 66;    // the message box's "Press any key" bar
inline constexpr int kMessageWindow = 67;       // the message box's text
inline constexpr int kHelpWindow = 9;
inline constexpr int kDuplicateNameWindow = 6;   // the error shown for a field name in use
inline constexpr int kAreaHighlightWindow = 19;  // the screen-area picker's highlight

}  // namespace formdraw

#endif  // FORMDRAW_KIT_WINDOW_NUMBERS_H_

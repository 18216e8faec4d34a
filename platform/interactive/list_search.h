#ifndef PLATFORM_INTERACTIVE_LIST_SEARCH_H_
#define PLATFORM_INTERACTIVE_LIST_SEARCH_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Finding an entry of a list by typing the first letters of its name, as
// the file chooser and formdraw's field list do: each typed character joins
// the ones typed so far, and the bar goes to the first entry, from the one
// under it on and round the list, whose name starts with them (letter case
// ignored). A character that no name goes on with changes nothing.
class ListSearch {
 public:
  // A typed character, with the bar on entry `selected` of `count`, whose
  // names `name_of` gives: the entry found, or nothing (the caller beeps;
  // the search text stays as it was).
  std::optional<int> type(char c, int selected, int count,
                          const std::function<std::string_view(int)>& name_of);
  // Backspace: the last character typed is taken back; the bar stays.
  void back();
  // Any other key: the next character starts a new search.
  void clear() { typed_.clear(); }

 private:
  std::string typed_;
};

}  // namespace platform

#endif  // PLATFORM_INTERACTIVE_LIST_SEARCH_H_

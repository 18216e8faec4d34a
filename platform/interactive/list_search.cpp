/*
 * Finds list entries by the letters typed so far, keeping a new letter only when some name
 * matches.
 */
#include "platform/interactive/list_search.h"

#include "platform/text/strings.h"

namespace platform {

namespace {

bool starts_with_ignoring_case(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() &&
         to_upper(name.substr(0, prefix.size())) == to_upper(prefix);
}

}  // namespace

std::optional<int> ListSearch::type(char c, int selected, int count,
                                    const std::function<std::string_view(int)>& name_of) {
  const std::string wanted = typed_ + c;
  for (int n = 0; n < count; ++n) {
    // Starts at the selected entry itself and wraps: from 3 of 5 it tries 3, 4, 0, 1, 2. An empty
    // list never reaches the division.
    const int i = (selected + n) % count;
    if (starts_with_ignoring_case(name_of(i), wanted)) {
      typed_ = wanted;
      return i;
    }
  }
  return std::nullopt;
}

void ListSearch::back() {
  if (!typed_.empty()) typed_.pop_back();
}

}  // namespace platform

/*
 * Keeps unsaved work in rescue files and, at a later start, lists the ones it finds. Writing goes
 * through write_rescue_copy, which tries the current folder and then the user's state folder,
 * taking the first free numbered name in each. Listing scans the same two folders, so a change to
 * where copies go must be made in both paths. Failures to write are reported as an empty result or
 * false, not by a message.
 */
#include "formdraw/app/recovery_copy.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "formdraw/files/layout_writer.h"
#include "formdraw/kit/message_box.h"
#include "platform/base/error.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_replacement.h"
#include "platform/files/name_charset.h"
#include "platform/files/pc_names.h"

namespace formdraw {

namespace {

constexpr int kMessageRow = 8;
constexpr int kMessageCol = 24;
constexpr size_t kShown = 3;
constexpr size_t kNameRoom = 28;
constexpr mode_t kNewLayoutMode = 0600;
constexpr int kTries = 1000;

// Makes the folder and those above it, private to the user.
void make_folders(const std::string& path) {
  // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a", then "/a/b". Results
  // of mkdir are ignored, since a folder that exists fails harmlessly and one that cannot be made
  // shows up when the copy is written.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  }
  ::mkdir(path.c_str(), 0700);
}

// Tries the rescue names in `folder`; the path written, or nothing when the
// folder takes none.
std::optional<std::string> write_in(const std::string& folder, std::string_view base, mode_t mode,
                                    const std::function<void(platform::OpenFile&)>& write) {
  for (int n = 0; n < kTries; ++n) {
    const std::string path = folder + "/" + rescue_name(base, n);
    struct stat st;
    // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
    if (::lstat(path.c_str(), &st) == 0) continue;
    try {
      // The lstat above is only a first look: another process may take the name before the commit.
      // With replace_existing off that copy is not overwritten, and EEXIST moves the loop on to
      // the next number.
      platform::FileReplacement copy(
          platform::FileName::on_disk(path),
          {.follow_link = false, .mode = mode, .replace_existing = false});
      write(copy.file());
      copy.commit();
      return path;
    } catch (const platform::platform_error& e) {
      // Taken meanwhile: the next name. Any other failure: not this folder.
      if (e.system_error() != EEXIST) return std::nullopt;
    }
  }
  return std::nullopt;
}

struct Found {
  std::string path;
  struct timespec time;
};

void find_in(const std::string& folder, bool current, std::vector<Found>* found) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const size_t ext = sizeof kRescueExtension - 1;
    // A name that is nothing but the extension is passed over too.
    if (name.size() <= ext || name.compare(name.size() - ext, ext, kRescueExtension) != 0) {
      continue;
    }
    const std::string path = folder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Copies in the current folder are listed by bare name, others by full path, so each can be
    // typed as shown.
    found->push_back({current ? name : path, st.st_mtim});
  }
  ::closedir(dir);
}

// A name cut at its start to fit the box.
std::string fitted(std::string name) {
  // Converted before measuring, because the limit applies to the text as shown. A 40-character
  // name becomes "..." and its last 25 characters, 28 in all.
  name = platform::name_from_disk(name);
  if (name.size() <= kNameRoom) return name;
  return "..." + name.substr(name.size() - (kNameRoom - 3));
}

}  // namespace

std::string rescue_state_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME is ignored, as the XDG rules ask; otherwise the copies' place would
  // shift with the current folder.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/textforms";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/state/textforms";
}

// Number 0 adds nothing: for "my.scr", 0 gives "my.scr.sav" and 2 gives "my.scr-2.sav".
std::string rescue_name(std::string_view base, int n) {
  std::string name(base);
  if (n > 0) name += "-" + std::to_string(n);
  return name + kRescueExtension;
}

std::optional<std::string> write_rescue_copy(
    std::string_view base, mode_t mode, const std::function<void(platform::OpenFile&)>& write) {
  if (std::optional<std::string> path = write_in(".", base, mode, write)) return path;
  // The state folder is made only once the current folder has taken no copy.
  const std::string state = rescue_state_folder();
  make_folders(state);
  return write_in(state, base, mode, write);
}

bool write_recovery_copy(LayoutModel& model) {
  mode_t mode = kNewLayoutMode;
  const std::string current = model.current_file();
  if (!current.empty()) {
    try {
      struct stat st;
      const std::string path = platform::name_for_reading(model.current_file_name());
      // The copy gets the permissions of the file it stands in for, so a private layout stays
      // private; the mask drops the file type bits from st_mode.
      if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    } catch (const platform::platform_error&) {
      // No file to take the mode from: a new layout's.
    }
  }
  return write_rescue_copy(
             kRecoveryName, mode,
             [&model](platform::OpenFile& out) { write_layout(model, out, [](LayoutModel&) {}); })
      .has_value();
}

bool write_text_rescue_copy(const platform::EditedText& edited) {
  mode_t mode = kNewLayoutMode;
  struct stat st;
  if (::stat(edited.file_name.c_str(), &st) == 0) mode = st.st_mode & 07777;
  const size_t slash = edited.file_name.rfind('/');
  // Only the last part of the path is kept, since write_in puts its own folder in front.
  const std::string base =
      slash == std::string::npos ? edited.file_name : edited.file_name.substr(slash + 1);
  return write_rescue_copy(
             base, mode,
             [&edited](platform::OpenFile& out) { platform::write_text_lines(out, edited.text); })
      .has_value();
}

std::vector<std::string> rescue_copies() {
  std::vector<Found> found;
  find_in(".", true, &found);
  find_in(rescue_state_folder(), false, &found);
  // Newest first, so the few names shown are the latest. Being stable, the sort leaves copies of
  // equal time in the order found, the current folder's ahead.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.time.tv_sec != b.time.tv_sec ? a.time.tv_sec > b.time.tv_sec
                                          : a.time.tv_nsec > b.time.tv_nsec;
  });
  std::vector<std::string> paths;
  for (Found& f : found) paths.push_back(std::move(f.path));
  return paths;
}

void tell_of_recovery_copy(platform::Platform& p) {
  const std::vector<std::string> copies = rescue_copies();
  if (copies.empty()) return;
  std::string text = kRecoveryMessage;
  const size_t shown = std::min(copies.size(), kShown);
  for (size_t i = 0; i < shown; ++i) text += "\n " + fitted(copies[i]);
  // Counts the message as one row plus the names; the closing line is added in the call. Five
  // copies give 1 + 3 names + "and 2 more" + the closing line, so 6 rows.
  int rows = 1 + static_cast<int>(shown);
  if (copies.size() > shown) {
    text += "\n and " + std::to_string(copies.size() - shown) + " more";
    ++rows;
  }
  text += "\n Load with Load screen layout.";
  message_box(p, kMessageRow, kMessageCol, text, rows + 1);
}

}  // namespace formdraw

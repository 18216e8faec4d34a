#include "platform/interactive/choose_file.h"

#include <algorithm>
#include <vector>

#include "platform/base/error.h"
#include "platform/files/dir_search.h"
#include "platform/files/pc_names.h"
#include "platform/interactive/key_help_line.h"
#include "platform/interactive/key_press.h"
#include "platform/interactive/list_search.h"
#include "platform/interactive/service_window.h"
#include "platform/text/strings.h"

namespace platform {

namespace {

constexpr char kChooserKeys[] =
    "Arrows PgUp PgDn Home End:Move  Letters:Find  Enter:Choose  Esc:Cancel";
constexpr char kUp[] = "..";

struct Entry {
  std::string name;   // on disk
  std::string shown;  // as code-page-437 text
  bool directory = false;
};

// Names in the order a person reads a listing: letter case ignored, the
// exact bytes deciding only between names that differ in case alone.
bool name_before(const std::string& a, const std::string& b) {
  std::string ua = to_upper(a), ub = to_upper(b);
  return ua != ub ? ua < ub : a < b;
}

// One directory's listing: "..", the subdirectories, the matching files.
class Listing {
 public:
  // `dir` is a path on disk ending in "/", or empty (the current directory).
  Listing(const std::string& dir, std::string_view mask) {
    const std::string path = dir.empty() ? "." : dir;
    if (absolute_path(path) != "/") entries_.push_back({kUp, kUp, true});
    try {
      add(path, "*", kAttrDirectory, true);
      add(path, mask, 0, false);
    } catch (const platform_error&) {
      readable_ = false;  // shown as such; ".." still leads out
    }
    auto first = entries_.begin() + (entries_.empty() || entries_[0].name != kUp ? 0 : 1);
    std::sort(first, entries_.end(), [](const Entry& a, const Entry& b) {
      if (a.directory != b.directory) return a.directory;
      return a.shown != b.shown ? name_before(a.shown, b.shown) : a.name < b.name;
    });
  }

  const std::vector<Entry>& entries() const { return entries_; }
  bool readable() const { return readable_; }
  // Whether anything but ".." is listed.
  bool has_names() const {
    return !entries_.empty() && (entries_.size() > 1 || entries_[0].name != kUp);
  }

 private:
  void add(const std::string& dir, std::string_view mask, int attribute, bool directories) {
    std::optional<DirSearch> search = dir_open_in(FileName::on_disk(dir), mask, attribute);
    if (!search) return;
    DirEntry e;
    while (search->next(&e)) {
      bool is_dir = (e.attribute & kAttrDirectory) != 0;
      if (is_dir == directories) entries_.push_back({e.name, e.shown, is_dir});
    }
    dir_close(*search);
  }

  std::vector<Entry> entries_;
  bool readable_ = true;
};

class Chooser {
 public:
  Chooser(Platform& p, std::string_view directory, std::string_view mask) : p_(p), mask_(mask) {
    // A mask with a directory part ("forms/*.scr") lists that directory, and
    // the names chosen there keep the part, spelt as on disk.
    std::string typed_prefix;
    size_t slash = mask_.find_last_of("/\\");
    if (slash != std::string::npos) {
      typed_prefix = mask_.substr(0, slash + 1);
      mask_.erase(0, slash + 1);
    }
    locate(directory, typed_prefix);
    const Window& w = p.windows().current();
    rows_ = w.inner_rows();
    cols_ = w.inner_cols();
    const int attr = w.params().screen_attr;
    bar_attr_ = ((attr & 0x0F) << 4) | ((attr >> 4) & 0x0F);
    list("");
  }

  bool run(std::string* name) {
    while (true) {
      if (!p_.key_waiting()) draw();
      KeyPress key = read_key_press(p_);
      if (key.is_char(kCharEsc)) return false;
      if (key.is_char(kCharEnter)) {
        if (choose(name)) return true;
      } else if (key.is_char(kCharBackspace)) {
        search_.back();
      } else if (key.printable()) {
        search(static_cast<char>(key.code));
      } else if (key.extended) {
        move(key.code);
      }
    }
  }

 private:
  int count() const { return static_cast<int>(listing_->entries().size()); }

  // The folders to list, on disk: the base (the directory given) and the
  // mask's directory part from there, each ending in "/" unless empty.
  void locate(std::string_view directory, const std::string& typed_prefix) {
    std::string typed(directory);
    if (!typed.empty() && typed.back() != '/' && typed.back() != '\\') typed.push_back('/');
    base_ = typed.empty() ? "" : with_slash(name_for_writing(typed));
    if (typed_prefix.empty()) return;
    // The name rule takes a name component by component, so the base's path
    // starts the longer one.
    prefix_ = with_slash(name_for_writing(typed + typed_prefix)).substr(base_.size());
    base_ += prefix_;
  }

  static std::string with_slash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
  }

  // Lists the directory at `way` from the base; with `select`, the entry of
  // that name is the selected one.
  void list(std::string_view select) {
    listing_.emplace(base_ + way_string(), mask_);
    selected_ = 0;
    for (int i = 0; i < count(); ++i) {
      if (listing_->entries()[i].name == select) selected_ = i;
    }
    top_ = std::max(0, selected_ - rows_ + 1);
    search_.clear();
  }

  std::string way_string() const {
    std::string s;
    for (const auto& part : way_) s += part + "/";
    return s;
  }

  bool choose(std::string* name) {
    if (count() == 0) return false;
    const Entry& entry = listing_->entries()[selected_];
    if (!entry.directory) {
      *name = prefix_ + way_string() + entry.name;
      return true;
    }
    if (entry.name != kUp) {
      way_.push_back(entry.name);
      list("");
    } else if (!way_.empty() && way_.back() != kUp) {
      std::string left = way_.back();
      way_.pop_back();
      list(left);
    } else {
      // Above the directory the chooser started in: the name of the
      // directory left is the last component of its full path.
      std::string here = absolute_path(base_ + way_string() + ".");
      way_.push_back(kUp);
      list(here.substr(here.find_last_of('/') + 1));
    }
    return false;
  }

  void search(char c) {
    const std::optional<int> found =
        search_.type(c, selected_, count(),
                     [this](int i) -> std::string_view { return listing_->entries()[i].shown; });
    if (found) {
      select(*found);
    } else {
      p_.beep();
    }
  }

  void move(uint8_t scan) {
    search_.clear();
    switch (scan) {
      case kScanUp:
        select(selected_ - 1);
        break;
      case kScanDown:
        select(selected_ + 1);
        break;
      case kScanPgUp:
        select(selected_ - rows_);
        break;
      case kScanPgDn:
        select(selected_ + rows_);
        break;
      case kScanHome:
        select(0);
        break;
      case kScanEnd:
        select(count() - 1);
        break;
      default:
        break;
    }
  }

  void select(int index) {
    if (count() == 0) return;
    selected_ = std::clamp(index, 0, count() - 1);
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + rows_) top_ = selected_ - rows_ + 1;
  }

  void draw() {
    const auto& entries = listing_->entries();
    for (int r = 0; r < rows_; ++r) {
      const int i = top_ + r;
      std::string text;
      if (i < count()) {
        text = " " + entries[i].shown + (entries[i].directory ? "/" : "");
      } else if (i == count() && !listing_->has_names()) {
        text = listing_->readable() ? " No files match " + mask_ : " This directory cannot be read";
      }
      p_.write_field(r, 0, cols_, text);
      p_.set_field_attr(r, 0, cols_, i == selected_ && i < count() ? bar_attr_ : text_attr());
    }
  }

  int text_attr() const { return p_.windows().current().params().screen_attr; }

  Platform& p_;
  std::string base_;    // the directory listed first, on disk, ending in "/" (or "")
  std::string prefix_;  // the directory part of the mask, on disk
  std::string mask_;
  std::vector<std::string> way_;  // the directories entered from the base ("..": up)
  std::optional<Listing> listing_;
  int rows_ = 1, cols_ = 1;
  int bar_attr_ = 0x70;
  int selected_ = 0;
  int top_ = 0;
  ListSearch search_;
};

}  // namespace

bool choose_file(Platform& p, std::string_view directory, std::string_view mask,
                 std::string* name) {
  p.windows().current();  // 1203 when there is none
  CurrentWindowKeeper keep(p);
  CursorKeeper cursor(p, /*shown=*/false);
  KeyHelpLine help(p, kChooserKeys);
  Chooser chooser(p, directory, mask);
  return chooser.run(name);
}

}  // namespace platform

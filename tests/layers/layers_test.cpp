// Every arrow between folders points down: no source includes a file of a
// folder above its own, and no library links one above it. The layers are
// written once, here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layers, lowest first. A file may include files of its own layer and of
// the layers before it; a sub-folder that is not listed belongs to the
// nearest listed folder above it (tools/scrtool to tools, platform/db/file to
// platform/db). "platform" is the platform folder's own files: Platform,
// the program start-up beside program.h.
constexpr std::string_view kLayers[] = {
    "platform/base",  "platform/text",        "platform/records", "platform/files",
    "platform/db",    "platform/screen",      "platform/input",   "platform/console",
    "platform",       "platform/interactive", "platform/testing", "formdraw/model",
    "formdraw/files", "formdraw/kit",         "formdraw/editor",  "formdraw/app",
    "mailbox",        "mailbox/boxclear",     "mailcheck",        "tools",
};

// Stand-ins for tests: only tests (which are no layer) include or link them.
constexpr std::string_view kTestsOnly = "platform/testing";

const fs::path kRoot = SOURCE_DIR;

bool is_listed(std::string_view folder) {
  return std::find(std::begin(kLayers), std::end(kLayers), folder) != std::end(kLayers);
}

// The layer a folder of the tree belongs to (its index in kLayers), or an
// explanation why it belongs to none.
struct Layer {
  std::optional<size_t> index;
  std::string problem;
};

Layer layer_of_folder(const std::string& folder) {
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    const std::string name = at.generic_string();
    auto it = std::find(std::begin(kLayers), std::end(kLayers), name);
    if (it == std::end(kLayers)) continue;
    if (name != folder) {
      // A folder split into layers lists every one of them.
      for (std::string_view other : kLayers) {
        if (other.size() > name.size() && other.starts_with(name + "/")) {
          return {std::nullopt, "folder " + folder + " is none of the layers of " + name};
        }
      }
    }
    return {static_cast<size_t>(it - std::begin(kLayers)), ""};
  }
  return {std::nullopt, "folder " + folder + " is in no layer"};
}

Layer layer_of_file(const std::string& path) {
  return layer_of_folder(fs::path(path).parent_path().generic_string());
}

bool is_source(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".cc" || ext == ".hpp";
}

// The folders that hold the layers (platform, formdraw, ...).
std::vector<std::string> top_folders() {
  std::vector<std::string> tops;
  for (std::string_view layer : kLayers) {
    std::string top(layer.substr(0, layer.find('/')));
    if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
  }
  return tops;
}

// Every file under the layers' folders whose name passes `wanted`, relative
// to the root.
template <typename Wanted>
std::vector<std::string> files_under_layers(Wanted wanted) {
  std::vector<std::string> files;
  for (const std::string& top : top_folders()) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
      if (entry.is_regular_file() && wanted(entry.path())) {
        files.push_back(fs::relative(entry.path(), kRoot).generic_string());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What is wrong with an arrow from `from` (a file or CMake target in layer
// `from_layer`) to something in `to` (its folder's layer `to_layer`); "" when
// it points down or stays in its layer.
std::string arrow_problem(const Layer& from_layer, const std::string& to_folder,
                          const Layer& to_layer) {
  if (!to_layer.index) return to_layer.problem;
  if (*to_layer.index > *from_layer.index) {
    return "points up, from " + std::string(kLayers[*from_layer.index]) + " to " +
           std::string(kLayers[*to_layer.index]);
  }
  const std::string tests_only(kTestsOnly);
  if ((to_folder == tests_only || to_folder.starts_with(tests_only + "/")) &&
      kLayers[*from_layer.index] != kTestsOnly) {
    return tests_only + " is for tests only";
  }
  return "";
}

// The file an include names: from the root (as the build includes), else
// beside the including file.
std::optional<std::string> resolve_include(const std::string& file, const std::string& name) {
  if (fs::is_regular_file(kRoot / name)) return fs::path(name).lexically_normal().generic_string();
  fs::path beside = fs::path(file).parent_path() / name;
  if (fs::is_regular_file(kRoot / beside)) return beside.lexically_normal().generic_string();
  return std::nullopt;
}

std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Layers, EveryListedLayerIsAFolderOfTheTree) {
  for (std::string_view layer : kLayers) {
    EXPECT_TRUE(fs::is_directory(kRoot / layer)) << layer;
  }
  EXPECT_TRUE(is_listed(kTestsOnly));
}

TEST(Layers, NoSourceIncludesAFileOfAFolderAboveItsOwn) {
  const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> problems;
  size_t includes = 0;
  for (const std::string& file : files_under_layers(is_source)) {
    const Layer from = layer_of_file(file);
    if (!from.index) {
      problems.push_back(file + ": " + from.problem);
      continue;
    }
    std::istringstream text(read_text(kRoot / file));
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, include_line)) continue;
      ++includes;
      const std::string name = match[1];
      const std::string where = file + ":" + std::to_string(number) + ": \"" + name + "\" ";
      std::optional<std::string> target = resolve_include(file, name);
      if (!target) {
        problems.push_back(where + "names no file of the tree");
        continue;
      }
      const std::string to_folder = fs::path(*target).parent_path().generic_string();
      std::string problem = arrow_problem(from, to_folder, layer_of_folder(to_folder));
      if (!problem.empty()) problems.push_back(where + problem);
    }
  }
  EXPECT_GT(includes, 300u) << "the sources were not found under " << kRoot;
  EXPECT_TRUE(problems.empty()) << join(problems);
}

TEST(Layers, NoLibraryOrProgramLinksALibraryAboveItsFolder) {
  auto is_cmake = [](const fs::path& path) { return path.filename() == "CMakeLists.txt"; };
  const std::vector<std::string> cmake_files = files_under_layers(is_cmake);
  const std::regex comment("#[^\n]*");
  const std::regex made(R"(\badd_(?:library|executable)\s*\(\s*([A-Za-z0-9_]+))");
  const std::regex links(R"(\btarget_link_libraries\s*\(\s*([A-Za-z0-9_]+)([^)]*)\))");
  std::map<std::string, std::string> targets;  // target -> its folder
  std::map<std::string, std::string> texts;
  for (const std::string& file : cmake_files) {
    texts[file] = std::regex_replace(read_text(kRoot / file), comment, "");
    const std::string& text = texts[file];
    for (std::sregex_iterator it(text.begin(), text.end(), made), end; it != end; ++it) {
      targets[(*it)[1]] = fs::path(file).parent_path().generic_string();
    }
  }
  std::vector<std::string> problems;
  size_t arrows = 0;
  for (const auto& [file, text] : texts) {
    for (std::sregex_iterator it(text.begin(), text.end(), links), end; it != end; ++it) {
      const std::string from_name = (*it)[1];
      auto from = targets.find(from_name);
      if (from == targets.end()) continue;
      const Layer from_layer = layer_of_folder(from->second);
      if (!from_layer.index) {
        problems.push_back(file + ": " + from_layer.problem);
        continue;
      }
      std::istringstream linked((*it)[2].str());
      for (std::string name; linked >> name;) {
        auto to = targets.find(name);
        if (to == targets.end()) continue;  // PUBLIC, PRIVATE, a library from outside
        ++arrows;
        std::string problem = arrow_problem(from_layer, to->second, layer_of_folder(to->second));
        if (!problem.empty())
          problems.push_back(file + ": " + from_name + " links " + name + " " + problem);
      }
    }
  }
  EXPECT_GT(arrows, 30u) << "the CMake files were not found under " << kRoot;
  EXPECT_TRUE(problems.empty()) << join(problems);
}

}  // namespace

#include "platform/base/error.h"

#include <map>

namespace platform {

namespace {

// Texts of the codes the platform raises. Codes 7000 + n are DOS error n.
const std::map<int, const char*>& error_texts() {
  static const std::map<int, const char*> texts = {
      {kWindowOffScreen, "window does not fit on the screen"},
      {kCursorOutsideWindow, "position outside the window"},
      {kNoSuchWindow, "no window with that number"},
      {kNoWindowToRemove, "no window to remove"},
      {1112, "disk full or short write"},
      {kTableFileSyntax, "line of a table file is not a record"},
      {kAmbiguousFileName, "several files match the name"},
      {1302, "database selector already open"},
      {1303, "database selector not open"},
      {1304, "database place not supported"},
      {1317, "database has its update mark set"},
      {1321, "no index of that name"},
      {1322, "invalid index selector"},
      {1323, "index name already exists"},
      {1324, "no such record to refer to"},
      {1326, "not a database file"},
      {1327, "database file has more than one name (hard link)"},
      {1332, "database lock not obtained"},
      {1333, "no transaction to end"},
      {1334, "transaction already begun"},
      {1335, "database opened for reading only"},
      {1336, "change outside an update transaction"},
      {1340, "database file damaged"},
      {1341, "database read or write failed"},
      {1342, "database engine failure"},
      {1350, "database server cannot be reached"},
      {1351, "database server refused the login"},
      {1352, "link to the database server lost"},
      {1353, "database server failure"},
      {7001, "invalid function (no file locking)"},
      {7002, "file not found"},
      {7003, "path not found"},
      {7004, "too many open files"},
      {7005, "access denied"},
      {7006, "invalid handle"},
      {7008, "not enough memory"},
      {7015, "invalid drive"},
      {7016, "cannot remove the current directory"},
      {7017, "not the same device"},
      {7018, "no more files"},
      {7019, "disk is write protected"},
      {7021, "drive not ready"},
      {7029, "write fault"},
      {7030, "read fault"},
      {7031, "general failure"},
      {7032, "sharing violation"},
      {7033, "lock violation"},
      {7039, "disk full"},
      {7080, "file exists"},
      {7082, "cannot make directory entry"},
  };
  return texts;
}

std::string make_message(int code, const std::string& detail) {
  std::string message = "error " + std::to_string(code);
  std::string text = error_text(code);
  if (!text.empty()) message += ": " + text;
  if (!detail.empty()) message += " (" + detail + ")";
  return message;
}

}  // namespace

platform_error::platform_error(int code, std::string detail)
    : code_(code), detail_(std::move(detail)), message_(make_message(code_, detail_)) {}

std::string error_text(int code) {
  auto it = error_texts().find(code);
  return it == error_texts().end() ? "" : it->second;
}

std::string error_report(const platform_error& error) {
  return "\nProgram stopped by " + make_message(error.code(), error.detail()) + "\n";
}

}  // namespace platform

#include "tests/support/test_server.h"

#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace {

std::string run_script(const std::string& action, const std::string& dir,
                       const std::string& more = "") {
  std::string command =
      std::string(TEXTFORMS_SERVER_SCRIPT) + " " + action + " '" + dir + "'" + more;
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("test server: " + command + " failed");
  }
  return dir;
}

std::string new_server_dir() {
  // mkdtemp writes the folder's real name over the X's, so this must be a writable array, not a
  // pointer to a literal.
  char pattern[] = "/tmp/textforms-server-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("test server: no folder");
  return pattern;
}

// Runs statements on a connection to `database`; returns the first value.
std::string on_database(const std::string& socket_dir, const std::string& database,
                        const std::string& statements) {
  const char* keywords[] = {"host", "dbname", nullptr};
  const char* values[] = {socket_dir.c_str(), database.c_str(), nullptr};
  PGconn* conn = PQconnectdbParams(keywords, values, 0);
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("test server: " + message);
  }
  PGresult* result = PQexec(conn, statements.c_str());
  ExecStatusType status = PQresultStatus(result);
  std::string value;
  // The value and the error message are copied before PQclear, which frees the memory they point
  // into.
  if (status == PGRES_TUPLES_OK && PQntuples(result) > 0) value = PQgetvalue(result, 0, 0);
  std::string message = PQresultErrorMessage(result);
  PQclear(result);
  PQfinish(conn);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error("test server: " + statements + ": " + message);
  }
  return value;
}

// Whether the parent process is ctest: true of every case CTest runs, with
// or without the properties it was meant to get.
bool run_by_ctest() {
  std::ifstream comm("/proc/" + std::to_string(getppid()) + "/comm");
  std::string parent;
  std::getline(comm, parent);
  return parent == "ctest";
}

}  // namespace

TestServer::TestServer() : dir_(new_server_dir()) {
  run_script("start", dir_);
  running_ = true;
}

TestServer::TestServer(const std::string& tls_dir, int port) : dir_(new_server_dir()) {
  run_script("start", dir_, " '" + tls_dir + "' " + std::to_string(port));
  running_ = true;
}

// An exception that left a destructor would end the whole test binary, so a failing script is
// ignored here.
TestServer::~TestServer() {
  try {
    run_script("stop", dir_);
  } catch (const std::exception&) {
    // Nothing more to do at the end of a test.
  }
}

void TestServer::stop() {
  if (!running_) return;
  // Cleared before the script runs, so a second call returns at once even if the script threw.
  running_ = false;
  run_script("stop", dir_);
}

void TestServer::freeze(bool frozen) {
  std::ifstream pid_file(dir_ + "/data/postmaster.pid");
  pid_t postmaster = 0;
  pid_file >> postmaster;
  if (postmaster <= 0) throw std::runtime_error("test server: no postmaster.pid in " + dir_);
  const int signal = frozen ? SIGSTOP : SIGCONT;
  // A stopped postmaster starts no backend, so it is stopped before its
  // children are sought (and a connection made meanwhile is among them);
  // it goes on after them.
  if (frozen) ::kill(postmaster, signal);
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: the name may hold blanks and parentheses.
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == postmaster) ::kill(std::stoi(entry.path().filename()), signal);
  }
  if (!frozen) ::kill(postmaster, signal);
}

std::string shared_server_dir() {
  if (const char* dir = getenv("TEXTFORMS_TEST_SERVER")) return dir;
  // CTest starts every case of a server binary with the folder of the
  // binary's server; a case without it has lost its CTest properties (and
  // with them its time limit and fixture), which must not pass unseen.
  if (run_by_ctest()) {
    throw std::runtime_error(
        "test server: TEXTFORMS_TEST_SERVER is not set, though CTest runs this case: its "
        "properties from tests/CMakeLists.txt were lost");
  }
  // Run by hand: one server for the process, stopped as it ends.
  static std::unique_ptr<TestServer> server = std::make_unique<TestServer>();
  return server->socket_dir();
}

TestDatabase::TestDatabase(std::string socket_dir) : socket_dir_(std::move(socket_dir)) {
  static std::atomic<int> count{0};
  // The process id keeps apart binaries that share a server, the counter the databases of one
  // process: test_4242_0, then test_4242_1.
  name_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(count++);
  on_database(socket_dir_, "postgres", "CREATE DATABASE " + name_ + " TEMPLATE template0");
}

TestDatabase::~TestDatabase() {
  try {
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    on_database(socket_dir_, "postgres", "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (const std::exception&) {
    // A server stopped by the test took the database with it.
  }
}

std::string TestDatabase::uri(std::string_view parameters) const {
  std::string uri = "postgresql:///" + name_ + "?host=" + socket_dir_;
  if (!parameters.empty()) uri += "&" + std::string(parameters);
  return uri;
}

void TestDatabase::sql(const std::string& statements) const {
  on_database(socket_dir_, name_, statements);
}

std::string TestDatabase::query(const std::string& statement) const {
  return on_database(socket_dir_, name_, statement);
}

std::string TestDatabase::add_role(const std::string& suffix, const std::string& rights,
                                   const std::string& attributes) const {
  const std::string role = name_ + "_" + suffix;
  std::string grants = rights;
  for (size_t at; (at = grants.find("ROLE")) != std::string::npos;) grants.replace(at, 4, role);
  sql("CREATE ROLE " + role + " " + attributes + "; GRANT USAGE ON SCHEMA mailbox TO " + role +
      "; " + grants);
  return role;
}

TestPooler::TestPooler(const std::string& server_dir) : dir_(new_server_dir()) {
  std::string command =
      std::string(TEXTFORMS_POOLER_SCRIPT) + " start '" + dir_ + "' '" + server_dir + "'";
  if (std::system(command.c_str()) != 0) {
    throw std::runtime_error("test pooler: " + command + " failed");
  }
}

TestPooler::~TestPooler() {
  std::string command = std::string(TEXTFORMS_POOLER_SCRIPT) + " stop '" + dir_ + "'";
  if (std::system(command.c_str()) != 0) {
    // Nothing more to do at the end of a test.
  }
}

std::string TestPooler::uri(const std::string& database) const {
  return "postgresql:///" + database + "?host=" + dir_ + "&port=6432";
}

}  // namespace test_support

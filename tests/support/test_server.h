#ifndef TESTS_SUPPORT_TEST_SERVER_H_
#define TESTS_SUPPORT_TEST_SERVER_H_

#include <string>
#include <string_view>

namespace test_support {

// A database server in a folder of its own under /tmp (see pg-server.sh),
// reached through the Unix socket in that folder. Stopped, and the folder
// removed, when the object goes.
class TestServer {
 public:
  TestServer();
  // One that also takes connections on 127.0.0.1:`port` with TLS on, with
  // the certificate and key `tls_dir`/server.crt and server.key; its Unix
  // socket then carries `port` in its name.
  TestServer(const std::string& tls_dir, int port);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  const std::string& socket_dir() const { return dir_; }
  // Stops the server at once, as a crash or a pulled cable would.
  void stop();
  // Stops every process of the server where it stands (SIGSTOP), as a
  // machine that hangs: its sockets still take connections and bytes, and
  // nothing answers. `false` lets it go on (SIGCONT).
  void freeze(bool frozen);

 private:
  std::string dir_;
  bool running_ = false;
};

// The folder of the socket of this test binary's server: the one the test
// run started for the binary (TEXTFORMS_TEST_SERVER), or, for a binary run
// by hand, one started at the first call and stopped when the process ends.
// Under CTest a missing TEXTFORMS_TEST_SERVER throws instead.
std::string shared_server_dir();

// A new, empty database on a server (by default the binary's), dropped at
// the end with everything in it.
class TestDatabase {
 public:
  explicit TestDatabase(std::string socket_dir = shared_server_dir());
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& name() const { return name_; }
  // The mailbox URI of the database; `parameters` are added after "&".
  std::string uri(std::string_view parameters = "") const;
  // Runs statements in the database as its superuser; throws on failure.
  void sql(const std::string& statements) const;
  // The first column of the first row of a query ("" when none).
  std::string query(const std::string& statement) const;
  // Makes the role NAME_SUFFIX (roles belong to the whole server, so each
  // is named after its database) with `attributes`, the use of the
  // mailbox's schema and `rights`: statements with ROLE in place of its
  // name. Its name.
  std::string add_role(const std::string& suffix, const std::string& rights,
                       const std::string& attributes = "LOGIN") const;

 private:
  std::string socket_dir_;
  std::string name_;
};

// A connection pooler in transaction mode (see pgbouncer.sh) in front of a
// server, reached through the Unix socket in its folder, port 6432.
// Stopped, and the folder removed, when the object goes.
class TestPooler {
 public:
  explicit TestPooler(const std::string& server_dir = shared_server_dir());
  ~TestPooler();
  TestPooler(const TestPooler&) = delete;
  TestPooler& operator=(const TestPooler&) = delete;

  // The mailbox URI of `database` through the pooler.
  std::string uri(const std::string& database) const;

 private:
  std::string dir_;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_TEST_SERVER_H_

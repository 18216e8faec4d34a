// What mailcheck, boxclear and mbxtool tell an administrator when a server
// mailbox fails them: the boxes keep their texts, and standard error gets a
// line naming the mailbox (no secret) that ends with the reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/db/child_process.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"

namespace {

using test_support::ProgramResult;
using test_support::run_program;
using test_support::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const char kMailitem[] = "mailitem(\"m1\",\"a\",\"b\",\"c\",\"d\",\"e\")";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

ProgramResult mbxtool(const std::vector<std::string>& args) {
  return run_program("mbxtool", args, "/");
}

// A listener on the loopback network that answers a client's request for
// TLS with yes and then says nothing more, so that the client goes on to
// check the server's certificate.
class TlsListener {
 public:
  TlsListener() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("no listener");
    }
    port_ = ntohs(address.sin_port);
    child_ = std::make_unique<platform::ChildProcess>([this](platform::ChildProcess&) {
      for (;;) {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return 1;
        char request[8];
        if (read(client, request, sizeof request) == sizeof request && write(client, "S", 1) == 1) {
          while (read(client, request, sizeof request) > 0) {
          }
        }
        close(client);
      }
    });
    close(listener_);
  }

  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::unique_ptr<platform::ChildProcess> child_;
};

// A port on the loopback network that nothing listens on just now.
int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free port");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// In `dir`: root.crt, a CA's root; server.crt and server.key, a server
// certificate for the name localhost signed by it; other.crt, the root of
// another CA.
void make_certificates(const std::string& dir) {
  write_file(dir + "/server.ext", "subjectAltName=DNS:localhost\n");
  const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
  const std::string command = "cd '" + dir + "' && { openssl req -x509" + key +
                              "-keyout root.key -out root.crt -days 2 -subj /CN=mail-root"
                              " && openssl req -x509" +
                              key +
                              "-keyout other.key -out other.crt -days 2 -subj /CN=mail-root"
                              " && openssl req" +
                              key +
                              "-keyout server.key -out server.csr -subj /CN=localhost"
                              " && openssl x509 -req -in server.csr -CA root.crt -CAkey root.key"
                              " -CAcreateserial -days 2 -extfile server.ext -out server.crt; }"
                              " >openssl.log 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl: see " + dir);
}

int unix_socket(const std::string& path, bool listening) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  auto* a = reinterpret_cast<sockaddr*>(&address);
  const bool ok = listening ? bind(fd, a, sizeof address) == 0 && listen(fd, 16) == 0
                            : connect(fd, a, sizeof address) == 0;
  if (!ok) throw std::runtime_error("socket " + path);
  return fd;
}

// Reads what `from` has, at most once; false at its end.
bool read_some(int from, std::string* into) {
  char buffer[65536];
  const ssize_t got = read(from, buffer, sizeof buffer);
  if (got <= 0) return false;
  into->append(buffer, static_cast<size_t>(got));
  return true;
}

uint32_t be32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The length of the first whole message of the front end's stream (the
// start-up packet has no type byte), or 0 when it is not all there.
size_t whole_message(const std::string& stream, bool startup) {
  const size_t head = startup ? 0 : 1;
  if (stream.size() < head + 4) return 0;
  const size_t size = head + be32(stream, head);
  return stream.size() >= size ? size : 0;
}

// A go-between on the Unix socket `own` for the server's socket `server`:
// passes everything both ways, until a client that has sent an INSERT
// sends COMMIT. That is passed on whole, the server's answer is read to its
// end, and the client's link is then closed without it: the commit was
// made, the client never hears so. Runs until killed; `ready` once it
// listens.
int relay_until_commit(const std::string& own, const std::string& server,
                       const std::function<void()>& ready) {
  const int listener = unix_socket(own, true);
  ready();
  for (;;) {
    const int client = accept(listener, nullptr, nullptr);
    if (client < 0) return 1;
    const int upstream = unix_socket(server, false);
    std::string from_client;
    bool startup = true;
    bool inserted = false;
    bool cut = false;
    for (bool open = true; open;) {
      pollfd fds[] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) return 1;
      if (fds[1].revents != 0) {
        std::string answer;
        open = read_some(upstream, &answer) &&
               write(client, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
      }
      if (!open || fds[0].revents == 0) continue;
      open = read_some(client, &from_client);
      for (size_t size; open && (size = whole_message(from_client, startup)) != 0;) {
        const std::string message = from_client.substr(0, size);
        from_client.erase(0, size);
        if (startup) {
          startup = be32(message, 4) == 80877103;  // a request for TLS comes first
        } else if (message[0] == 'P') {
          const size_t query = message.find('\0', 5) + 1;  // after the statement's name
          const std::string text = message.c_str() + query;
          inserted = inserted || text.find("INSERT") != std::string::npos;
          cut = cut || (inserted && text == "COMMIT");
        }
        open = write(upstream, message.data(), size) == static_cast<ssize_t>(size);
        if (cut && message[0] == 'S') {
          // The server's answer, to its ReadyForQuery message, kept back.
          std::string answer;
          auto ready_for_query = [&] {
            return answer.size() >= 6 && answer[answer.size() - 6] == 'Z';
          };
          while (!ready_for_query() && read_some(upstream, &answer)) {
          }
          open = false;
        }
      }
    }
    close(client);
    close(upstream);
  }
}

class ServerLinesTest : public ::testing::Test {
 protected:
  ServerLinesTest() {
    EXPECT_EQ(mbxtool({"create", server_.uri()}).status, 0);
    EXPECT_EQ(mbxtool({"add", server_.uri(), kMailitem, "To ID=ANNA"}).status, 0);
  }

  // mailcheck with settings naming the mailbox `uri` and ANNA.
  ProgramResult mailcheck(const std::string& uri) {
    write_file(settings_ / "vq-misc.cfg", "miscell_vars(1,78,1,\"" + uri + "\",\"ANNA\",\"\")\r\n");
    return run_program("mailcheck", {settings_ / ""}, "/");
  }

  ProgramResult boxclear(const std::string& uri) {
    return run_program("boxclear", {"--mailbox", uri}, "/");
  }

  // A role that may log in and use the mailbox's schema, with `rights`
  // (statements with ROLE in place of its name) granted; its URI.
  std::string role_uri(const std::string& suffix, const std::string& rights) {
    return server_.uri("user=" + server_.add_role(suffix, rights));
  }

  test_support::TestDatabase server_;
  TempDir settings_;
};

// Each failure, in each program: mailcheck and boxclear show their boxes
// and messages as ever, and every line on standard error names the program
// and the mailbox and gives the reason; no output holds the password.
TEST_F(ServerLinesTest, EachFailureGivesEachProgramALineWithTheReason) {
  TlsListener tls;
  const std::string nokeys = server_.name() + "_nokeys";
  struct Case {
    const char* what;
    std::string uri;
    std::string line;           // what each line on standard error holds
    const char* mailcheck_out;  // what mailcheck shows
  };
  const Case cases[] = {
      {"no right to read the keys",
       role_uri("nokeys",
                "GRANT SELECT ON mailbox.indexes, mailbox.marks, mailbox.records TO ROLE"),
       "access denied (error 7005): permission denied (" + nokeys +
           " needs SELECT on mailbox.keys): permission denied for table keys (SQLSTATE 42501)",
       "No mail!"},
      {"malformed URI", "postgresql://mail:SECRET@[::1/post",
       "postgresql:// (not a connection URI): not a valid connection URI (error 1356): end of "
       "string reached when looking for matching \"]\" in IPv6 host address in URI",
       "Error in Mailbox!"},
      {"certificate not checked",
       "postgresql://mail:SECRET@127.0.0.1:" + std::to_string(tls.port()) +
           "/post?sslmode=verify-full&sslrootcert=/nonexistent/root.crt",
       "TLS certificate check failed (error 1355): ", "Error in Mailbox!"},
      {"unknown database",
       "postgresql:///" + server_.name() +
           "_gone?password=SECRET&host=" + test_support::shared_server_dir(),
       "database server refused the login (error 1351): connection to server on socket",
       "ERROR! LAN access problem! failed,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramResult keys = mbxtool({"keys", c.uri, "To ID"});
    const ProgramResult check = mailcheck(c.uri);
    const ProgramResult reset = boxclear(c.uri);
    EXPECT_EQ(keys.status, 2);
    EXPECT_THAT(check.out, HasSubstr(c.mailcheck_out));
    EXPECT_THAT(reset.out, HasSubstr("Error in Mailbox!"));
    EXPECT_THAT(reset.out, Not(HasSubstr("damaged")));
    EXPECT_NE(reset.status, 0);
    for (const auto& [program, run] : {std::pair{"mbxtool", &keys}, std::pair{"mailcheck", &check},
                                       std::pair{"boxclear", &reset}}) {
      SCOPED_TRACE(program);
      EXPECT_EQ((run->out + run->err).find("SECRET"), std::string::npos);
      ASSERT_THAT(lines(run->err), Not(::testing::IsEmpty())) << run->out;
      for (const std::string& line : lines(run->err)) {
        EXPECT_THAT(line, StartsWith(std::string(program) + ": postgres"));
        EXPECT_THAT(line, HasSubstr(c.line));
      }
    }
  }
  // The certificate's own reason, from libpq.
  const std::string uri = cases[2].uri;
  EXPECT_THAT(mbxtool({"info", uri}).err, HasSubstr("root certificate file"));
}

// A certificate that fails its check in the TLS handshake with a real
// server (signed by another CA, or for another name) is 1355 with libpq's
// reason, in mbxtool's line and in mailcheck's, whose box is as ever; the
// same server passes the check with the root that signed its certificate.
TEST_F(ServerLinesTest, ACertificateFailingItsCheckInTheHandshakeHasItsOwnText) {
  TempDir certs;
  make_certificates(certs.path());
  const int port = free_port();
  test_support::TestServer tls_server(certs.path(), port);
  const std::string at = ":" + std::to_string(port) + "/postgres?";
  const std::string plain = "postgresql://127.0.0.1" + at + "sslmode=disable";
  ASSERT_EQ(mbxtool({"create", plain}).status, 0);
  ASSERT_EQ(mbxtool({"add", plain, kMailitem, "To ID=ANNA"}).status, 0);

  const std::string root = "&sslrootcert=" + certs / "root.crt";
  const std::string other = "&sslrootcert=" + certs / "other.crt";
  const std::string by_name = "postgresql://localhost" + at + "hostaddr=127.0.0.1&";
  const std::string by_address = "postgresql://127.0.0.1" + at;
  struct Case {
    const char* what;
    std::string uri;
    const char* reason;  // "" when the check passes
  };
  const Case cases[] = {
      {"verify-full, its own root", by_name + "sslmode=verify-full" + root, ""},
      // The name looked up by the programs themselves (every address of
      // localhost, the one the server does not listen on first or not)
      // is still the name the certificate is checked against.
      {"verify-full, the name looked up",
       "postgresql://localhost" + at + "sslmode=verify-full" + root, ""},
      {"verify-full, another CA's root", by_name + "sslmode=verify-full" + other,
       "certificate verify failed"},
      {"verify-full, another host name", by_address + "sslmode=verify-full" + root,
       "does not match host name \"127.0.0.1\""},
      {"verify-ca, another host name", by_address + "sslmode=verify-ca" + root, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramResult keys = mbxtool({"keys", c.uri, "To ID"});
    const ProgramResult check = mailcheck(c.uri);
    if (*c.reason == '\0') {
      EXPECT_EQ(keys.status, 0) << keys.err;
      EXPECT_EQ(keys.out, "ANNA\n");
      EXPECT_THAT(check.out, HasSubstr("Mail waiting"));
      EXPECT_EQ(check.err, "");
      continue;
    }
    EXPECT_EQ(keys.status, 2);
    EXPECT_EQ(keys.out, "");
    EXPECT_THAT(check.out, HasSubstr("Error in Mailbox!"));
    for (const auto& [program, run] :
         {std::pair{"mbxtool", &keys}, std::pair{"mailcheck", &check}}) {
      SCOPED_TRACE(program);
      ASSERT_THAT(lines(run->err), Not(::testing::IsEmpty())) << run->out;
      for (const std::string& line : lines(run->err)) {
        EXPECT_THAT(line, StartsWith(std::string(program) + ": postgres"));
        EXPECT_THAT(line, HasSubstr("TLS certificate check failed (error 1355): "));
        EXPECT_THAT(line, HasSubstr(c.reason));
      }
    }
  }
}

// A program that lost its link to the server after it sent COMMIT cannot
// tell whether the change was stored, and says so; here it was.
TEST_F(ServerLinesTest, ALinkLostAfterTheCommitWasSentSaysTheChangeMayBeStored) {
  TempDir relay_dir;
  const std::string server_socket = test_support::shared_server_dir() + "/.s.PGSQL.5432";
  const std::string relay_socket = relay_dir / ".s.PGSQL.5432";
  platform::ChildProcess relay([&](platform::ChildProcess& self) {
    return relay_until_commit(relay_socket, server_socket, [&] { self.signal_ready(); });
  });
  ASSERT_TRUE(relay.wait_ready());
  const std::string through_relay = "postgresql:///" + server_.name() + "?host=" + relay_dir.path();

  const ProgramResult add = mbxtool(
      {"add", through_relay, "mailitem(\"m2\",\"a\",\"b\",\"c\",\"d\",\"e\")", "To ID=BEN"});
  EXPECT_EQ(add.status, 2);
  EXPECT_THAT(add.err, HasSubstr(": link to the database server lost (error 1352): the change may "
                                 "have been stored; check before you repeat it: "));
  EXPECT_EQ(mbxtool({"keys", server_.uri(), "To ID"}).out, "ANNA\nBEN\n");
}

// The rows of the README's rights table ("| program | rights |"): each
// program's cell and its rights' cell.
std::vector<std::pair<std::string, std::string>> readme_rights() {
  std::ifstream readme(TEXTFORMS_README);
  std::vector<std::pair<std::string, std::string>> rows;
  bool in_table = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "| program | rights |") {
      in_table = true;
    } else if (in_table && !line.starts_with("|---")) {
      if (!line.starts_with("| ")) break;
      const size_t middle = line.find(" | ");
      rows.emplace_back(line.substr(2, middle - 2),
                        line.substr(middle + 3, line.rfind(" |") - middle - 3));
    }
  }
  return rows;
}

// The GRANT statements a rights cell says, for the tables of `schema`: its
// parts, separated by ";", as "`SELECT`, `INSERT` on `records` and `keys`"
// or "`CREATE` on the database".
std::string grants(const std::string& rights, const std::string& database,
                   const std::string& schema, const std::string& role) {
  std::string sql;
  for (size_t start = 0; start < rights.size();) {
    size_t end = std::min(rights.find(';', start), rights.size());
    const std::string part = rights.substr(start, end - start);
    start = end + 1;
    std::string privileges;
    std::vector<std::string> tables;
    for (size_t open = part.find('`'); open != std::string::npos;) {
      const size_t close = part.find('`', open + 1);
      const std::string word = part.substr(open + 1, close - open - 1);
      if (word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos) {
        privileges += (privileges.empty() ? "" : ", ") + word;
      } else {
        tables.push_back(word);
      }
      open = part.find('`', close + 1);
    }
    if (tables.empty() && part.find("on the database") != std::string::npos) {
      sql += "GRANT " + privileges + " ON DATABASE " + database + " TO " + role + "; ";
    }
    for (const std::string& table : tables) {
      sql += "GRANT " + privileges + " ON " + schema + "." + table + " TO " + role + "; ";
    }
  }
  return sql;
}

// Each program, run by a role that has exactly the rights the README's
// table gives it (and USAGE on the schema), does its work: so the table
// names every right a program needs.
TEST_F(ServerLinesTest, EachProgramWorksWithTheRightsTheReadmeGivesIt) {
  // Two more mailboxes, empty, for an import and a copy into one.
  const std::string for_import = server_.uri("options=-csearch_path%3Dfor_import");
  const std::string for_copy = server_.uri("options=-csearch_path%3Dfor_copy");
  ASSERT_EQ(mbxtool({"create", for_import, "--no-indexes"}).status, 0);
  ASSERT_EQ(mbxtool({"create", for_copy, "--no-indexes"}).status, 0);
  const std::string file = settings_ / "mail.mbx";
  ASSERT_EQ(mbxtool({"create", file}).status, 0);
  ASSERT_EQ(mbxtool({"add", file, kMailitem, "To ID=CARL"}).status, 0);
  write_file(settings_ / "export.txt", mbxtool({"export", file}).out);

  std::vector<std::string> programs;
  for (const auto& [program, rights] : readme_rights()) {
    SCOPED_TRACE(program);
    programs.push_back(program);
    const std::string role = server_.name() + "_" + std::to_string(programs.size());
    std::string sql = "CREATE ROLE " + role + " LOGIN; ";
    for (const char* schema : {"mailbox", "for_import", "for_copy"}) {
      sql += "GRANT USAGE ON SCHEMA " + std::string(schema) + " TO " + role + "; " +
             grants(rights, server_.name(), schema, role);
    }
    server_.sql(sql);
    auto as_role = [&](const std::string& uri) { return uri + "&user=" + role; };
    if (program == "`mailcheck`") {
      const ProgramResult check = mailcheck(as_role(server_.uri()));
      EXPECT_THAT(check.out, HasSubstr("Mail waiting"));
      EXPECT_EQ(check.err, "");
    } else if (program == "`boxclear`") {
      ASSERT_EQ(mbxtool({"mark", server_.uri()}).status, 0);
      const ProgramResult reset = boxclear(as_role(server_.uri()));
      EXPECT_EQ(reset.status, 0) << reset.out;
      EXPECT_THAT(reset.out, HasSubstr("MailBox Reset."));
      EXPECT_EQ(reset.err, "");
      EXPECT_THAT(mbxtool({"info", server_.uri()}).out, StartsWith("update mark: clear\n"));
    } else if (program == "`mbxtool add`, `import` and `copy` into it") {
      const ProgramResult add = mbxtool({"add", as_role(server_.uri()), kMailitem, "To ID=BEN"});
      EXPECT_EQ(add.status, 0) << add.err;
      const ProgramResult import =
          run_program("mbxtool", {"import", as_role(for_import)}, "/",
                      test_support::ErrorOutput::kApart, settings_ / "export.txt");
      EXPECT_EQ(import.status, 0) << import.err;
      const ProgramResult copy = mbxtool({"copy", file, as_role(for_copy)});
      EXPECT_EQ(copy.status, 0) << copy.err;
      EXPECT_EQ(mbxtool({"keys", for_import, "To ID"}).out, "CARL\n");
      EXPECT_EQ(mbxtool({"keys", for_copy, "To ID"}).out, "CARL\n");
    } else if (program == "`mbxtool create`") {
      const ProgramResult create =
          mbxtool({"create", as_role(server_.uri("options=-csearch_path%3Dmade"))});
      EXPECT_EQ(create.status, 0) << create.err;
    } else {
      ADD_FAILURE() << "a row for a program the test does not know";
    }
  }
  EXPECT_THAT(programs, ::testing::UnorderedElementsAre(
                            "`mailcheck`", "`boxclear`",
                            "`mbxtool add`, `import` and `copy` into it", "`mbxtool create`"));
}

}  // namespace

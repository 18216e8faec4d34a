#include "platform/db/server_name.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(ServerNameTest, ServerUrisAreKnownByTheirScheme) {
  EXPECT_TRUE(is_server_name("postgresql://host/db"));
  EXPECT_TRUE(is_server_name("postgres:///db?host=/tmp"));
  EXPECT_FALSE(is_server_name("POSTGRESQL://host/db"));  // libpq knows only these spellings
  EXPECT_FALSE(is_server_name("c:\\mail\\mail.mbx"));
  EXPECT_FALSE(is_server_name("postgresql:"));
}

TEST(ServerNameTest, ShownNamesLeaveOutThePassword) {
  const std::pair<std::string, std::string> cases[] = {
      {"postgresql://mail:s3cret@db.lan:5432/post", "postgresql://mail@db.lan:5432/post"},
      {"postgresql://mail@db.lan/post", "postgresql://mail@db.lan/post"},
      {"postgresql://db.lan/post?password=x&sslmode=verify-full",
       "postgresql://db.lan/post?sslmode=verify-full"},
      {"postgresql://db.lan/post?sslmode=require&password=x",
       "postgresql://db.lan/post?sslmode=require"},
      {"postgresql://db.lan/post?password=x", "postgresql://db.lan/post"},
      {"postgresql:///post?host=/run/pg&user=u", "postgresql://u@/post?host=/run/pg"},
      {"d:\\mail:box@x", "d:\\mail:box@x"},  // a file name is left as it is
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(shown_database_name(name), shown) << name;
}

// However libpq lets a URI spell a secret, no shown name holds it: the
// user part, a parameter named in any percent-encoding, the SSL key's
// password, and characters the URI should have escaped.
TEST(ServerNameTest, NoSpellingOfASecretIsShown) {
  const char* const uris[] = {
      "postgresql://mail:SECRET@db.lan/post",
      "postgres://mail:SE%43RET@db.lan/post",
      "postgresql://mail:SECRET@db.lan:5432,other.lan/post",
      "postgresql://db.lan/post?password=SECRET",
      "postgresql://db.lan/post?pass%77ord=SECRET",
      "postgresql://db.lan/post?%70%61%73%73%77%6f%72%64=SECRET",
      "postgresql://db.lan/post?sslmode=require&sslpassword=SECRET",
      "postgresql://mail:SE/CRET@db.lan/post",
      "postgresql://mail:SE?CRET@db.lan/post",
      "postgresql://mail:SE@CRET@db.lan/post",
      "postgresql:///post?host=/run/pg&password=SECRET&user=mail",
      "postgresql://db.lan/post?password=SECRET&password=SECRET",
      "postgresql://[::1/post?password=SECRET",  // not a URI at all
  };
  for (const char* uri : uris) {
    std::string shown = shown_database_name(uri);
    EXPECT_EQ(shown.find("SECRET"), std::string::npos) << uri << " -> " << shown;
    EXPECT_EQ(shown.find("CRET"), std::string::npos) << uri << " -> " << shown;
    EXPECT_TRUE(shown.starts_with("postgres")) << shown;
  }
}

}  // namespace
}  // namespace platform

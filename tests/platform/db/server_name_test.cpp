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
      {"postgres://mail:p@ss@db.lan/post", "postgres://mail@db.lan/post"},
      {"postgresql://mail@db.lan/post", "postgresql://mail@db.lan/post"},
      {"postgresql://db.lan/post?password=x&sslmode=verify-full",
       "postgresql://db.lan/post?sslmode=verify-full"},
      {"postgresql://db.lan/post?sslmode=require&password=x",
       "postgresql://db.lan/post?sslmode=require"},
      {"postgresql://db.lan/post?password=x", "postgresql://db.lan/post"},
      {"postgresql:///post?host=/run/pg&user=u", "postgresql:///post?host=/run/pg&user=u"},
      {"d:\\mail:box@x", "d:\\mail:box@x"},  // a file name is left as it is
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(shown_database_name(name), shown) << name;
}

}  // namespace
}  // namespace platform

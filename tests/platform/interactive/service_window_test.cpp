/*
 * Checks how windows opened for a service come and go: a ScopedWindow takes away its own window,
 * and services that work in the current window fail cleanly when there is none. Both tests judge
 * by the window count and by which window is current or which error is raised.
 */
#include "platform/interactive/service_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/base/error.h"
#include "platform/interactive/choose_file.h"
#include "platform/interactive/resize_window.h"
#include "platform/interactive/view_text.h"
#include "platform/platform.h"
#include "platform/scoped_window.h"
#include "platform/testing/scripted_console.h"
#include "tests/support/key_script.h"

namespace platform {
namespace {

using test_support::type_keys;

TEST(ScopedWindowTest, RemovesItsOwnWindowWhateverIsCurrentOrInFront) {
  ScriptedConsole console;
  Platform p(console);
  p.open_window({.number = 11, .screen_attr = 0x07, .height = 25, .width = 80});
  {
    CurrentWindowKeeper keep(p);
    // Optional, so that it can be ended before the window opened after it; plain locals would go
    // in reverse order.
    std::optional<ScopedWindow> first;
    first.emplace(
        p, WindowParams{.number = 90, .screen_attr = 0x70, .row = 24, .height = 1, .width = 80});
    ScopedWindow second(p, {.number = 91, .screen_attr = 0x17, .height = 24, .width = 80});
    p.select_window(11);  // another window current and in front
    // Must take 90, although 11 is current and in front; 11 and 91 remain.
    first.reset();
    EXPECT_EQ(p.windows().count(), 2);
    EXPECT_FALSE(p.windows().has(90));
    EXPECT_TRUE(p.windows().has(91));
  }
  EXPECT_EQ(p.windows().count(), 1);
  EXPECT_EQ(p.current_window(), 11);
}

TEST(ServicesInTheCurrentWindowTest, WithoutAWindowRaiseNoSuchWindowAndOpenNothing) {
  struct Case {
    const char* name;
    std::function<void(Platform&)> run;
  };
  const Case cases[] = {
      {"resize_window", [](Platform& p) { resize_window(p); }},
      {"view_text", [](Platform& p) { view_text(p, "text"); }},
      {"choose_file",
       [](Platform& p) {
         std::string name;
         choose_file(p, "", "*", &name);
       }},
  };
  for (const auto& c : cases) {
    ScriptedConsole console;
    Platform p(console);
    // Gives a service that wrongly starts reading keys an Esc to read, so the missing error is
    // what gets reported.
    type_keys(console, "{Esc}");
    try {
      c.run(p);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const platform_error& e) {
      EXPECT_EQ(e.code(), kNoSuchWindow) << c.name;
    }
    EXPECT_EQ(p.windows().count(), 0) << c.name;
  }
}

}  // namespace
}  // namespace platform

/*
 * Sends notifications over a session bus and checks what observers receive, once from a spawned
 * program and once from the same object that observes. Delivery goes through the GLib loop: a test
 * registers its observer, causes a post, then runs the loop until the observer quits it. The
 * fixture holds the clock, loop and log for the tests that need the private bus. The last test
 * replaces the bus address with an unreachable one and builds its own set.
 */
#include "linux/SdBusNotifications.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../RunLoop.h"
#include "../ScopedEnv.h"
#include "fake/CapturingLogSink.h"

extern char** environ;

namespace DrovanelPlatform {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLang = "app.quillnest.drovanel.ime-lang";

// Set by the wrapper that runs this program under a private session bus.
bool onPrivateBus() { return std::getenv("DROVANEL_PRIVATE_BUS") != nullptr; }

class SdBusNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPrivateBus()) GTEST_SKIP() << "needs the private session bus of private_bus.sh";
  }
  bool runUntilQuit() { return DrovanelPlatformTest::runUntilQuit(loop); }

  SystemClock clock;
  GLibLoop loop{clock};
  CapturingLogSink sink;
  Log log{"app.quillnest.drovanel.test", "bus", sink};
};

TEST_F(SdBusNotificationsTest, AnotherProcessesLanguageReachesTheObserver) {
  SdBusNotifications bus(loop, log);
  ASSERT_TRUE(bus.connected());
  std::vector<NotificationInfo> seen;
  bus.observe(kLang, [&](const NotificationInfo& info) {
    seen.push_back(info);
    // This tests whether a boolean is present, not whether it is true. The first notification
    // carries the text "false", which gives nullopt, so the loop goes on; the second carries a
    // real false, which is a filled optional and quits the loop.
    if (boolValue(info, "ko")) loop.quit();
  });

  char program[] = DROVANEL_BUS_POSTER;
  char* argv[] = {program, nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, program, nullptr, nullptr, argv, environ), 0);
  // The child is reaped before delivered is asserted, so a failed delivery leaves no zombie and a
  // failing child is reported first.
  const bool delivered = runUntilQuit();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(delivered);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (NotificationInfo{{"ko", std::string("false")}, {"n", 7.0}}));
  EXPECT_EQ(boolValue(seen[0], "ko"), std::nullopt);
  EXPECT_EQ(seen[1], (NotificationInfo{{"ko", false}}));
  EXPECT_EQ(boolValue(seen[1], "ko"), false);
}

TEST_F(SdBusNotificationsTest, OwnPostComesBackWithEveryKindOfValue) {
  SdBusNotifications bus(loop, log);
  ASSERT_TRUE(bus.connected());
  std::optional<NotificationInfo> seen;
  bool otherName = false;
  bus.observe("app.quillnest.drovanel.other", [&](const NotificationInfo&) { otherName = true; });
  // This observer has the same name as the real one below but is stopped before the post, so
  // otherName also shows whether stopObserving took effect.
  ObserverToken stopped = bus.observe("app.quillnest.drovanel.settings-changed",
                                      [&](const NotificationInfo&) { otherName = true; });
  bus.stopObserving(stopped);
  bus.observe("app.quillnest.drovanel.settings-changed", [&](const NotificationInfo& info) {
    seen = info;
    loop.quit();
  });
  const NotificationInfo sent{{"flag", true}, {"n", -2.5}, {"text", std::string("드로 1.0")}};
  bus.post("app.quillnest.drovanel.settings-changed", sent);
  ASSERT_TRUE(runUntilQuit());
  EXPECT_EQ(seen, sent);
  EXPECT_FALSE(otherName);
}

TEST(SdBusNotifications, WithoutASessionBusPostAndObserveDoNothing) {
  DrovanelPlatformTest::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS",
                                        "unix:path=/nonexistent/drovanel-test-bus");
  SystemClock clock;
  GLibLoop loop(clock);
  CapturingLogSink sink;
  Log log("app.quillnest.drovanel.test", "bus", sink);
  {
    SdBusNotifications bus(loop, log);
    EXPECT_FALSE(bus.connected());
    bool called = false;
    bus.observe(kLang, [&](const NotificationInfo&) { called = true; });
    bus.post(kLang, {{"ko", true}});
    // The loop runs for 20 ms after the post, so that a delivery, if there were one, would have
    // time to set called.
    loop.postAfter(20ms, [&] { loop.quit(); });
    loop.run();
    EXPECT_FALSE(called);
  }
  // The failed connection is logged once; observe and post add no lines of their own.
  ASSERT_EQ(sink.lines().size(), 1u);
  EXPECT_TRUE(sink.contains("no session bus"));
}

}  // namespace
}  // namespace DrovanelPlatform

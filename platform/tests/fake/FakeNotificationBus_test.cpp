/*
 * Checks a fake bus shared by several programs. A post does not call an observer directly but
 * queues the call on the observer's own loop, so nothing is seen until that loop runs.
 */
#include "fake/FakeNotificationBus.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake/ManualLoop.h"

namespace DrovanelPlatform {
namespace {

constexpr const char* kLang = "app.quillnest.drovanel.ime-lang";
constexpr const char* kSettings = "app.quillnest.drovanel.settings-changed";

// One program as the bus sees it. Members are initialised in the order declared, so the clock must
// stay before the loop, and the loop before the connection that is given it.
struct Program {
  VirtualClock clock;
  ManualLoop loop{clock};
  FakeNotificationBus::Connection bus;
  std::vector<NotificationInfo> seen;
  explicit Program(FakeNotificationBus& shared) : bus(shared, loop) {}
  // The token may be dropped, as the first test does, without ending the observation; only
  // stopObserving needs it.
  ObserverToken watch(const char* name) {
    return bus.observe(name, [this](const NotificationInfo& info) { seen.push_back(info); });
  }
};

TEST(FakeNotificationBus, ReachesEveryProgramOnItsOwnLoop) {
  FakeNotificationBus shared;
  Program ime(shared), app(shared);
  ime.watch(kLang);
  app.watch(kLang);
  app.watch(kSettings);

  ime.bus.post(kLang, {{"ko", false}});
  EXPECT_TRUE(app.seen.empty()) << "delivered outside the observer's loop";
  app.loop.runUntilIdle();
  ime.loop.runUntilIdle();

  ASSERT_EQ(app.seen.size(), 1u);
  EXPECT_EQ(boolValue(app.seen[0], "ko"), false);
  ASSERT_EQ(ime.seen.size(), 1u) << "the poster's own observers hear it too";
  EXPECT_EQ(shared.posted(), (std::vector<FakeNotificationBus::Posted>{{kLang, {{"ko", false}}}}));
}

TEST(FakeNotificationBus, StoppedObserverIsNotCalledEvenForAQueuedPost) {
  FakeNotificationBus shared;
  Program ime(shared), app(shared);
  ObserverToken token = app.watch(kSettings);
  // Posted while the observer is still registered, so the stop comes between the post and its
  // delivery.
  ime.bus.post(kSettings, {});
  app.bus.stopObserving(token);
  app.loop.runUntilIdle();
  EXPECT_TRUE(app.seen.empty());
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Runs the hand-off program as a child process against a receiver in the test process, checking
 * the child's exit status and the strings the callback collected. Receiver and handOff share the
 * fixture's loop, so a call from the child can be served while the test waits for it. The expected
 * statuses are 0 for a delivered address, 1 when no receiver owns the name and 2 for refused
 * arguments.
 */
#include "linux/SdBusAuthReceiver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/ServeWhileRunning.h"
#include "fake/CapturingLogSink.h"
#include "linux/AuthHandOff.h"

namespace DrovanelPlatform {
namespace {

class SdBusAuthReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DROVANEL_PRIVATE_BUS")) GTEST_SKIP() << "needs the bus of private_bus.sh";
  }

  // The hand-off program's exit status, run with args.
  int handOff(std::vector<std::string> args) {
    args.insert(args.begin(), DROVANEL_AUTH_HANDOFF);
    return drovanel_test::serveWhileRunning(loop, std::move(args));
  }

  SystemClock clock;
  GLibLoop loop{clock};
  CapturingLogSink sink;
  Log log{"app.quillnest.drovanel.test", "signin", sink};
  std::vector<std::string> seen;
};

TEST_F(SdBusAuthReceiverTest, WithoutTheCompanionTheHandOffFails) {
  EXPECT_EQ(handOff({"drovanel://auth?code=1&state=s"}), 1);
}

TEST_F(SdBusAuthReceiverTest, HandsItsOneArgumentToTheCompanion) {
  bool take = true;
  SdBusAuthReceiver receiver(loop, log, [&](std::string_view a) {
    seen.emplace_back(a);
    return take;
  });
  ASSERT_TRUE(receiver.owned());
  const std::string address = "drovanel://auth?code=a%20b&state=s'\"$x;|";
  EXPECT_EQ(handOff({address}), 0);
  // The callback's answer does not change the exit status: with false the address still arrives
  // and the program still ends with 0.
  take = false;
  EXPECT_EQ(handOff({address}), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{address, address}));
  // The name has one owner.
  SdBusAuthReceiver second(loop, log, [&](std::string_view) { return true; });
  EXPECT_FALSE(second.owned());
}

TEST_F(SdBusAuthReceiverTest, RefusesAnythingButOneShortArgument) {
  SdBusAuthReceiver receiver(loop, log, [&](std::string_view a) {
    seen.emplace_back(a);
    return true;
  });
  ASSERT_TRUE(receiver.owned());
  // The last row is too long by its prefix: 21 characters plus maxAddress letters. Status 2 keeps
  // these cases apart from the 1 of a missing receiver.
  const std::vector<std::string> refused[] = {
      {},
      {"drovanel://auth?code=1", "drovanel://auth?code=2"},
      {"drovanel://auth?code=1", "--extra"},
      {"drovanel://auth?code=" + std::string(AuthHandOff::maxAddress, 'a')},
  };
  for (const auto& args : refused) EXPECT_EQ(handOff(args), 2) << args.size();
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace DrovanelPlatform

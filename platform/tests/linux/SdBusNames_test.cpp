/*
 * Claims well-known bus names through several SdBusSingleInstance objects and checks the three
 * outcomes: owned when the name is free, heldByAnother while an earlier instance lives, and
 * unavailable when the bus cannot be reached.
 */
#include "linux/SdBusNames.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "fake/CapturingLogSink.h"

namespace DrovanelPlatform {
namespace {

using Claim = SdBusSingleInstance::Claim;

TEST(SdBusSingleInstance, ASecondInstanceSeesTheNameTakenUntilTheFirstEnds) {
  if (!std::getenv("DROVANEL_PRIVATE_BUS")) GTEST_SKIP() << "needs private_bus.sh";
  SystemClock clock;
  GLibLoop loop(clock);
  CapturingLogSink sink;
  Log log("app.quillnest.drovanel.test", "instance", sink);
  {
    SdBusSingleInstance first(loop, log);
    EXPECT_EQ(first.claim(), Claim::owned);
    SdBusSingleInstance second(loop, log);
    EXPECT_EQ(second.claim(), Claim::heldByAnother);
    SdBusSingleInstance other(loop, log, "app.quillnest.drovanel.other");
    EXPECT_EQ(other.claim(), Claim::owned);
  }
  // The block's end destroyed all three instances, which frees the default name for this claim.
  SdBusSingleInstance next(loop, log);
  EXPECT_EQ(next.claim(), Claim::owned);
  // Finding the name taken is an ordinary outcome and logs nothing, unlike the missing bus in the
  // next test.
  EXPECT_TRUE(sink.lines().empty());
}

TEST(SdBusSingleInstance, WithoutABusTheClaimIsUnavailable) {
  SystemClock clock;
  GLibLoop loop(clock);
  CapturingLogSink sink;
  Log log("app.quillnest.drovanel.test", "instance", sink);
  BusAddress nowhere;
  nowhere.address = "unix:path=/nonexistent/drovanel-test-bus";
  SdBusSingleInstance instance(loop, log, SdBusSingleInstance::kCompanionName, nowhere);
  EXPECT_EQ(instance.claim(), Claim::unavailable);
  EXPECT_TRUE(sink.contains("no session bus"));
}

}  // namespace
}  // namespace DrovanelPlatform

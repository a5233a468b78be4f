/*
 * Checks that the fake output calls its renderer only between start and stop; outside them a pump
 * gives no samples.
 */
#include "fake/FakeAudioOutput.h"

#include <gtest/gtest.h>

using DrovanelPlatform::FakeAudioOutput;

namespace {

TEST(FakeAudioOutput, PullsOnlyWhileStarted) {
  FakeAudioOutput out;
  EXPECT_TRUE(out.pump(4).empty());
  int calls = 0;
  ASSERT_TRUE(out.start(48000, [&](float* frames, std::uint32_t n) {
    ++calls;
    for (std::uint32_t i = 0; i < 2 * n; ++i) frames[i] = static_cast<float>(i);
  }));
  EXPECT_EQ(out.rate(), 48000u);
  // Two floats per frame, so three frames give the six samples 0 to 5.
  EXPECT_EQ(out.pump(3), (std::vector<float>{0, 1, 2, 3, 4, 5}));
  out.stop();
  EXPECT_TRUE(out.pump(3).empty());
  EXPECT_EQ(calls, 1);
}

}  // namespace

/*
 * Treats an animation as a plain function of elapsed time, where progress 0 is the start and 1 the
 * target. The tests sample progress(t) in small steps and compare the samples with duration() and
 * done(). No clock or host is involved, so times are just numbers.
 */
#include "core/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace DrovanelUI {
namespace {

TEST(AnimationTest, SpringSettlesByResponseAndDamping) {
  struct Case {
    double response, damping, settlesBy, maxOvershoot;
  };
  for (const Case c :
       {Case{0.35, 0.85, 1.2, 0.01}, Case{0.3, 0.75, 1.2, 0.03}, Case{0.5, 1.0, 2.0, 0.0}}) {
    const Animation a = Animation::spring(c.response, c.damping);
    double peak = 0;
    for (double t = 0; t <= 3; t += 1.0 / 600) peak = std::max(peak, a.progress(t));
    // With damping 1.0 the allowed overshoot is 0, so the 1e-12 is there for rounding alone.
    EXPECT_LT(peak - 1, c.maxOvershoot + 1e-12) << c.response << " " << c.damping;
    EXPECT_GT(a.duration(), 0.1);
    EXPECT_LE(a.duration(), c.settlesBy);
    EXPECT_TRUE(a.done(c.settlesBy));
    // Within 0.001 of the target from the moment it is done.
    for (double t = a.duration(); t < a.duration() + 1; t += 0.01) {
      EXPECT_NEAR(a.progress(t), 1, 0.001);
    }
  }
}

TEST(AnimationTest, SpringOvershootsWhenUnderdamped) {
  const Animation a = Animation::spring(0.3, 0.5);
  double peak = 0;
  // For ζ = 0.5 the formula gives e^(-1.814), about 0.163, so the peak should lie near 1.163.
  for (double t = 0; t <= 1; t += 0.001) peak = std::max(peak, a.progress(t));
  // e^(-πζ/√(1-ζ²)) for ζ = 0.5
  EXPECT_NEAR(peak - 1, std::exp(-M_PI * 0.5 / std::sqrt(0.75)), 0.002);
}

TEST(AnimationTest, TimedCurvesRunTheirDuration) {
  for (const AnimationCurve c : {AnimationCurve::linear, AnimationCurve::easeIn,
                                 AnimationCurve::easeOut, AnimationCurve::easeInOut}) {
    const Animation a = Animation::timed(0.25, c);
    EXPECT_EQ(a.progress(0), 0);
    EXPECT_FALSE(a.done(0.2));
    EXPECT_TRUE(a.done(0.25));
    EXPECT_EQ(a.progress(0.25), 1);
    double last = 0;
    for (double t = 0; t <= 0.25; t += 0.01) {
      // Progress must not fall between samples; starting last at 0 also rules out negative values.
      EXPECT_GE(a.progress(t), last - 1e-12);
      last = a.progress(t);
    }
  }
  EXPECT_NEAR(Animation::linear(1).progress(0.3), 0.3, 1e-12);
  EXPECT_NEAR(Animation::easeInOut(1).progress(0.5), 0.5, 1e-6);
}

}  // namespace
}  // namespace DrovanelUI

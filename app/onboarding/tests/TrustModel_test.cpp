#include "onboarding/TrustModel.h"

#include <gtest/gtest.h>

#include <memory>

#include "OnboardingFixture.h"

namespace Drovanel {
namespace {

using DrovanelPlatform::ManualLoop;
using DrovanelPlatform::VirtualClock;

struct Poll {
  VirtualClock clock;
  ManualLoop loop{clock};
  OnboardingFixture f{loop};
};

// The answers the check gives at each tick, the announcements seen and
// trusted after each.
TEST(TrustModelTest, EachModeReadsItsPermissionAndAnnouncesOnlyChanges) {
  for (Mode m : {Mode::inputMethod, Mode::tap}) {
    SCOPED_TRACE(modeName(m));
    Poll p;
    p.f.grant(m, true);
    TrustModel model(true, m == Mode::inputMethod, p.f.services());
    EXPECT_TRUE(model.trusted());  // the first read
    EXPECT_EQ(model.ime(), m == Mode::inputMethod);
    int announced = 0;
    DrovanelUI::Subscription s = model.subscribe([&] { ++announced; });

    struct Row {
      bool answer;
      int announced;
    };
    const Row rows[] = {{true, 0}, {true, 0}, {false, 1}, {false, 1}, {true, 2}, {true, 2}};
    for (const Row& r : rows) {
      const bool before = model.trusted();
      p.f.grant(m, r.answer);
      p.loop.advance(TrustModel::pollInterval * 0.75);
      EXPECT_EQ(model.trusted(), before) << "changes only on the tick";
      p.loop.advance(TrustModel::pollInterval * 0.25);
      EXPECT_EQ(model.trusted(), r.answer);
      EXPECT_EQ(announced, r.announced);
    }
  }
}

TEST(TrustModelTest, ModeStaysAsMadeAndTheOtherPermissionIsIgnored) {
  for (Mode m : {Mode::inputMethod, Mode::tap}) {
    SCOPED_TRACE(modeName(m));
    Poll p;
    TrustModel model(true, m == Mode::inputMethod, p.f.services());
    EXPECT_FALSE(model.trusted());
    p.f.grant(m == Mode::tap ? Mode::inputMethod : Mode::tap, true);
    p.loop.advance(TrustModel::pollInterval * 3);
    EXPECT_FALSE(model.trusted());
    EXPECT_EQ(model.ime(), m == Mode::inputMethod);
  }
}

TEST(TrustModelTest, WithoutPollOrAfterReleaseNothingReadsAgain) {
  Poll p;
  {
    TrustModel still(false, false, p.f.services());
    p.f.grant(Mode::tap, true);
    p.loop.advance(TrustModel::pollInterval * 3);
    EXPECT_FALSE(still.trusted());
    EXPECT_TRUE(still.check());
  }
  p.f.grant(Mode::tap, false);
  int announced = 0;
  auto model = std::make_unique<TrustModel>(true, false, p.f.services());
  DrovanelUI::Subscription s = model->subscribe([&] { ++announced; });
  p.f.grant(Mode::tap, true);
  model.reset();
  p.loop.advance(TrustModel::pollInterval *
                 3);  // a tick on a released model would be a use after free
  EXPECT_EQ(announced, 0);
}

}  // namespace
}  // namespace Drovanel

#include "onboarding/OnboardingView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "MakeWindow.h"
#include "OnboardingFixture.h"
#include "testing/Harness.h"
#include "testing/XvfbTest.h"

namespace Drovanel {
namespace {

using DrovanelUI::LayoutTree;
using DrovanelUI::Point;

class OnboardingXvfbTest : public DrovanelUI::XvfbTest {
 protected:
  // The centre on screen of the text s in the window.
  Point centreOf(DrovanelUI::X11Window& window, const std::string& s) {
    const LayoutTree& t = window.host().presentation();
    const int i = t.findText(s);
    EXPECT_GE(i, 0) << s;
    if (i < 0) return {};
    const DrovanelUI::Rect r = t[std::size_t(i)].frame;
    return onScreen(window.xid(), {r.midX(), r.midY()});
  }
  bool showsStep(DrovanelUI::X11Window& window, int step) {
    return window.host().presentation().findId("icon" + std::to_string(step)) >= 0;
  }
};

TEST_F(OnboardingXvfbTest, TheRealWindowStepsOnByClicksAndByThePollAndHidesOnClose) {
  OnboardingFixture f(*loop_);
  TrustModel model(true, false, f.services());
  int done = 0;
  std::unique_ptr<DrovanelUI::X11Window> window =
      makeWindow(*display_, DrovanelUI::testTextEngine(), "드로", OnboardingView::size,
                 OnboardingView(model, [&] { ++done; }));
  window->show();
  window->focus();
  ASSERT_TRUE(waitFor([&] { return focused() == window->xid(); }));

  // Fixed at 420 × 400.
  Display* d = display_->display();
  EXPECT_EQ(fixedSize(window->xid()), (DrovanelUI::Size{420, 400}));
  XWindowAttributes attrs;
  XGetWindowAttributes(d, window->xid(), &attrs);
  EXPECT_EQ(attrs.width, 420);
  EXPECT_EQ(attrs.height, 400);

  ASSERT_TRUE(click(centreOf(*window, "다음")));
  ASSERT_TRUE(waitFor([&] { return showsStep(*window, 1); }));

  // The permission arrives: step 2 within one real tick of the poll.
  f.grant(Mode::tap, true);
  const auto granted = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return showsStep(*window, 2); }, 3));
  EXPECT_LE(std::chrono::duration<double>(std::chrono::steady_clock::now() - granted).count(),
            TrustModel::pollInterval.count() + 0.25);
  // Let the spring settle, so the button stands where it will be clicked.
  ASSERT_TRUE(waitFor([&] { return !window->host().animating(); }));

  ASSERT_TRUE(click(centreOf(*window, "시작")));
  ASSERT_TRUE(waitFor([&] { return done > 0; }));
  for (int i = 0; i < 20; ++i) pump();
  EXPECT_EQ(done, 1);

  // Closing from the window manager hides the window; views and step stay.
  closeFromWindowManager(window->xid());
  ASSERT_TRUE(waitFor([&] { return !window->visible(); }));
  XGetWindowAttributes(d, window->xid(), &attrs);
  EXPECT_EQ(attrs.map_state, IsUnmapped);
  window->show();
  pump();
  EXPECT_TRUE(showsStep(*window, 2));
}

}  // namespace
}  // namespace Drovanel

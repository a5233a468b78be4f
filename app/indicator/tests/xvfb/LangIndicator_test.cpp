/*
 * Runs the indicator against a real X server and judges it by what the server reports: mapped
 * windows, input focus, the root's pixels and the taps that reach a window below. The fixture
 * finds the panel from outside, by its attributes among the root's children. Time is real here, so
 * the timing checks leave slack, and each flash is pumped through before the server is asked.
 */
#include "indicator/LangIndicator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "testing/Harness.h"
#include "testing/XvfbTest.h"

namespace Drovanel {
namespace {

using DrovanelUI::Point;
using DrovanelUI::Rect;

class LangIndicatorXvfbTest : public DrovanelUI::XvfbTest {
 protected:
  // The program's mapped override-redirect windows of the panel's size.
  std::optional<XWindowAttributes> mappedPanel() {
    Display* d = display_->display();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
    std::optional<XWindowAttributes> found;
    // The server lists children from bottom to top, so of several matches the topmost is kept.
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      // A window can be destroyed between the query and this call; it is then skipped.
      if (!XGetWindowAttributes(d, children[i], &a)) continue;
      if (a.override_redirect && a.width == 40 && a.height == 40 && a.map_state == IsViewable) {
        found = a;
      }
    }
    if (children) XFree(children);
    return found;
  }
};

TEST_F(LangIndicatorXvfbTest, AFlashTakesNoFocusPassesClicksAndIsUnmappedAfterTheFade) {
  int taps = 0;
  DrovanelUI::X11Window window(
      *display_, DrovanelUI::testTextEngine(), {"Below", {200, 200}},
      [&](DrovanelUI::BuildContext&) {
        return DrovanelUI::button(
            DrovanelUI::fill(DrovanelUI::Shape::rectangle(), DrovanelUI::Color::rgb(0xFF0000))
                .frame(200, 200),
            [&] { ++taps; });
      });
  window.show();
  window.focus();
  // Without the focus settled here first, the later focus checks would prove nothing about the
  // panel.
  ASSERT_TRUE(waitFor([&] { return focused() == window.xid(); }));

  LangIndicator indicator(*display_, DrovanelUI::testTextEngine());
  pump();
  EXPECT_FALSE(mappedPanel());

  // A caret that puts the panel's centre on the window's centre.
  const double rootHeight = display_->rootSize().height;
  const Point centre = onScreen(window.xid(), {100, 100});
  // Left edge: the caret's right edge plus 2, so centre.x - 23 + 1 + 2 = centre.x - 20. Bottom, y
  // up: the caret's bottom less 38; the top is 40 above it, at rootHeight - centre.y + 20, which
  // is centre.y - 20 with y down.
  const Rect caret{centre.x - 23, rootHeight - centre.y + 18, 1, 18};
  const auto flashed = std::chrono::steady_clock::now();
  indicator.flash(true, caret);
  pump();
  const std::optional<XWindowAttributes> panel = mappedPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->x, int(centre.x) - 20);
  EXPECT_EQ(panel->y, int(centre.y) - 20);
  EXPECT_EQ(focused(), window.xid());
  // The indigo cap covers the red window at its centre.
  std::optional<DrovanelUI::Bitmap> root =
      DrovanelUI::windowPixels(display_->display(), DefaultRootWindow(display_->display()));
  ASSERT_TRUE(root);
  // The panel starts 20 before the centre, so this is its pixel (9, 9).
  const DrovanelUI::Pixel mid = root->pixel(int(centre.x) - 11, int(centre.y) - 11);
  EXPECT_GT(mid.blue, mid.red);

  // Clicked while the panel still covers this point, so the tap has to come through it.
  ASSERT_TRUE(click(centre));
  ASSERT_TRUE(waitFor([&] { return taps == 1; }));
  EXPECT_EQ(focused(), window.xid());

  ASSERT_TRUE(waitFor([&] { return !mappedPanel(); }, 5));
  const double shown =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - flashed).count();
  // 0.9 s of hold plus 0.25 s of fade; the upper bound allows for polling and scheduling.
  EXPECT_GE(shown, 1.15 - 0.02);
  EXPECT_LT(shown, 1.15 + 0.5);
  EXPECT_FALSE(indicator.panel().visible());
  EXPECT_EQ(focused(), window.xid());

  // Without a caret, by the real pointer: 10 right of it, its top 4 below.
  indicator.flash(false, std::nullopt);
  pump();
  const std::optional<XWindowAttributes> byPointer = mappedPanel();
  ASSERT_TRUE(byPointer);
  EXPECT_EQ(byPointer->x, int(centre.x) + 10);
  EXPECT_EQ(byPointer->y, int(centre.y) + 4);
  EXPECT_EQ(focused(), window.xid());
}

TEST_F(LangIndicatorXvfbTest, TheWhiteCapFollowsTheAppearance) {
  for (DrovanelUI::Appearance a : {DrovanelUI::Appearance::light, DrovanelUI::Appearance::dark}) {
    SCOPED_TRACE(int(a));
    // Destroyed at the end of each pass, before the next appearance gets its own panel.
    LangIndicator indicator(*display_, DrovanelUI::testTextEngine(), a);
    const double rootHeight = display_->rootSize().height;
    indicator.flash(false, Rect{100, rootHeight - 300, 1, 18});
    pump();
    const std::optional<XWindowAttributes> panel = mappedPanel();
    ASSERT_TRUE(panel);
    std::optional<DrovanelUI::Bitmap> root =
        DrovanelUI::windowPixels(display_->display(), DefaultRootWindow(display_->display()));
    ASSERT_TRUE(root);
    const DrovanelUI::Pixel face = root->pixel(panel->x + 9, panel->y + 9);
    if (a == DrovanelUI::Appearance::light) {
      EXPECT_GT(face.red, 200);
    } else {
      EXPECT_LT(face.red, 120);
    }
  }
}

}  // namespace
}  // namespace Drovanel

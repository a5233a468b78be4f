/*
 * Drives real windows on an X server with synthetic clicks, typing and focus changes, then checks
 * both the program's state and the pixels read back from the server. Input comes back to the host
 * as X events, so effects of a click or key are awaited with waitFor instead of being checked at
 * once, and pump runs before pixels are read. The view bodies and actions capture test locals by
 * reference, so those locals are declared before the window that uses them and outlive it.
 */
#include "host_x11/X11Host.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/Harness.h"
#include "testing/XvfbTest.h"

namespace DrovanelUI {
namespace {

TEST(X11CoordinatesTest, YUpRectanglesFlipThroughTheRootHeight) {
  // The flip measures to the rectangle's far edge: 1024 - 200 - 30 = 794. The same formula undoes
  // itself, 1024 - 794 - 30 = 200, so one function serves both directions.
  const Rect r = yUpToX11({100, 200, 40, 30}, 1024);
  EXPECT_EQ(r, (Rect{100, 794, 40, 30}));
  EXPECT_EQ(yUpToX11(r, 1024), (Rect{100, 200, 40, 30}));
}

class X11HostTest : public XvfbTest {
 protected:
  // Binds each keysym to a key that has none.
  void bindKeysyms(std::vector<KeySym> syms) {
    Display* d = display_->display();
    int lo = 0, hi = 0, per = 0;
    XDisplayKeycodes(d, &lo, &hi);
    KeySym* map = XGetKeyboardMapping(d, KeyCode(lo), hi - lo + 1, &per);
    for (int k = hi; k >= lo && !syms.empty(); --k) {
      bool empty = true;
      // The mapping is one flat array with per keysyms for each keycode, starting at lo. A key
      // counts as free only if its whole row is NoSymbol, so no working key is overwritten.
      for (int j = 0; j < per; ++j) empty = empty && map[(k - lo) * per + j] == NoSymbol;
      if (!empty) continue;
      // The same keysym fills the unshifted and the shifted position, so the key gives the same
      // character whatever the Shift state.
      KeySym pair[2] = {syms.back(), syms.back()};
      XChangeKeyboardMapping(d, k, 2, pair, 1);
      syms.pop_back();
    }
    XFree(map);
    // Waits until the server has handled the new mappings, so that xdotool, a separate client,
    // finds them.
    XSync(d, False);
    // Symbols left over mean there were too few free keys. A failed ASSERT here leaves only this
    // helper; the calling test runs on.
    ASSERT_TRUE(syms.empty());
  }
};

// State behind the first test's views, kept outside them so that the test can read and set it
// directly. The ids "press" and "field" locate frames in the layout tree, while keyboard focus is
// reported under the text field's own name, "name".
struct Form {
  Box<bool> sheetOpen{false};
  Box<std::string> field{""};
  int taps = 0;
  std::string submitted;

  View body(BuildContext& ctx) {
    ctx.observe(sheetOpen);
    ctx.observe(field);
    const View content =
        vStack({button(text("Press")
                           .font({.size = 16})
                           .padding(12)
                           .background(fill(Shape::capsule(), Color::rgb(0xECEEF3))),
                       [this] { ++taps; })
                    .id("press"),
                ctx.textField("name", field.binding(), "Name", [this] { submitted = field.v(); })
                    .font({.size = 16})
                    .frame(240, 32)
                    .id("field")},
               24);
    return sheet(content.frame(480, 680), sheetOpen.binding(),
                 [] { return text("Sheet").font({.size = 20}).padding(40); });
  }
};

TEST_F(X11HostTest, WindowTakesClicksTypingAndKeysAndShowsItsOffscreenRender) {
  int activations = 0;
  display_->onBecameActive = [&] { ++activations; };
  Form f;
  X11Window window(*display_, testTextEngine(), {"설정 Settings", {480, 680}, Color::rgb(0xF6F7FB)},
                   [&](BuildContext& ctx) { return f.body(ctx); });
  int shows = 0;
  // The callback has to run before the window counts as visible, and once for each time a hidden
  // window is shown.
  window.onShown = [&] {
    EXPECT_FALSE(window.visible());
    ++shows;
  };
  window.show();
  EXPECT_EQ(shows, 1);
  window.focus();
  ASSERT_TRUE(waitFor([&] { return focused() == window.xid() && activations > 0; }));

  // Fixed size: minimum = maximum.
  Display* d = display_->display();
  EXPECT_EQ(fixedSize(window.xid()), (Size{480, 680}));
  XWindowAttributes attrs;
  XGetWindowAttributes(d, window.xid(), &attrs);
  // These are relative to the parent window, so they equal screen positions only while no window
  // manager has reparented the window. On the 1280 by 1024 screen they come to 400 and 172.
  EXPECT_EQ(attrs.x, (1280 - 480) / 2);  // centred
  EXPECT_EQ(attrs.y, (1024 - 680) / 2);

  const LayoutTree& t = window.host().presentation();
  const Rect press = t[t.findId("press")].frame;
  const Rect field = t[t.findId("field")].frame;
  ASSERT_TRUE(click(onScreen(window.xid(), {press.midX(), press.midY()})));
  ASSERT_TRUE(waitFor([&] { return f.taps == 1; }));

  ASSERT_TRUE(click(onScreen(window.xid(), {field.midX(), field.midY()})));
  ASSERT_TRUE(waitFor([&] { return window.host().focusedField() == "name"; }));
  ASSERT_TRUE(xdotool({"type", "--delay", "10", "abc"}));
  ASSERT_TRUE(xdotool({"key", "Return"}));
  ASSERT_TRUE(waitFor([&] { return f.submitted == "abc"; }));
  // Hangul keys bound for good, so xdotool needs no spare key that it
  // would unbind before the window reads the key.
  bindKeysyms({0x100D55C, 0x100AE00});  // 한 글
  // These keysyms are 0x01000000 plus the Unicode code point, so 0x100D55C stands for U+D55C. The
  // text lands after "abc" because Return submitted the field without clearing it or taking its
  // focus.
  ASSERT_TRUE(xdotool({"type", "--delay", "20", "한글"}));
  ASSERT_TRUE(waitFor([&] { return f.field.v() == "abc한글"; })) << f.field.v();
  EXPECT_EQ(f.taps, 1);  // the click ran its action once

  f.sheetOpen.set(true);
  // Lets the sheet come up before Escape is sent, since the key is meant to close it through its
  // binding.
  pump();
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  ASSERT_TRUE(waitFor([&] { return !f.sheetOpen.v(); }));

  // The window shows exactly the offscreen render.
  pump();
  std::optional<Bitmap> shown = windowPixels(d, window.xid());
  ASSERT_TRUE(shown);
  const ImageDiff diff = compareImages(*shown, window.renderImage());
  EXPECT_TRUE(diff.sameSize);
  EXPECT_EQ(diff.differing, 0u);

  // WM_DELETE_WINDOW unmaps; showing again brings back the same views.
  closeFromWindowManager(window.xid());
  ASSERT_TRUE(waitFor([&] { return !window.visible(); }));
  XGetWindowAttributes(d, window.xid(), &attrs);
  EXPECT_EQ(attrs.map_state, IsUnmapped);
  window.show();
  pump();
  EXPECT_TRUE(window.visible());
  EXPECT_EQ(shows, 2);
  window.show();  // already on screen
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(f.field.v(), "abc한글");
  EXPECT_EQ(window.host().focusedField(), "name");
  shown = windowPixels(d, window.xid());
  ASSERT_TRUE(shown);
  EXPECT_EQ(compareImages(*shown, window.renderImage()).differing, 0u);
}

TEST_F(X11HostTest, PanelTakesNoFocusAndPassesClicksThrough) {
  int taps = 0;
  X11Window window(*display_, testTextEngine(), {"Below", {200, 200}}, [&](BuildContext&) {
    return button(fill(Shape::rectangle(), Color::rgb(0x3D5AFE)).frame(200, 200), [&] { ++taps; });
  });
  window.show();
  window.focus();
  ASSERT_TRUE(waitFor([&] { return focused() == window.xid(); }));

  X11Panel panel(*display_, testTextEngine(), {40, 40}, [](BuildContext&) {
    return fill(Shape::circle(), Color::rgb(0xFF0000)).frame(30, 30).frame(40, 40);
  });
  const Point centre = onScreen(window.xid(), {100, 100});
  // Puts the middle of the 40 by 40 panel on the window's centre, so the later click at that point
  // falls on the disc and can reach the button only by passing through.
  panel.showAt({centre.x - 20, centre.y - 20});
  pump();
  EXPECT_TRUE(panel.visible());
  EXPECT_EQ(focused(), window.xid());
  // Above the window, drawn where it covers.
  std::optional<Bitmap> root =
      windowPixels(display_->display(), DefaultRootWindow(display_->display()));
  ASSERT_TRUE(root);
  const Pixel mid = root->pixel(int(centre.x), int(centre.y));
  EXPECT_GT(mid.red, 200);
  EXPECT_LT(mid.blue, 60);
  // This is pixel (1, 1) of the panel, about 27 pixels from its centre, while the disc's radius is
  // 15. The button's blue, 0xFE, must show there.
  const Pixel corner = root->pixel(int(centre.x) - 19, int(centre.y) - 19);  // outside the disc
  EXPECT_EQ(corner.blue, 0xFE);

  ASSERT_TRUE(click(centre));
  ASSERT_TRUE(waitFor([&] { return taps == 1; }));
  EXPECT_EQ(focused(), window.xid());

  panel.setAlpha(0);  // nothing covers: the shape is empty
  pump();
  root = windowPixels(display_->display(), DefaultRootWindow(display_->display()));
  EXPECT_EQ(root->pixel(int(centre.x), int(centre.y)).blue, 0xFE);
  panel.hide();
  EXPECT_FALSE(panel.visible());
}

}  // namespace
}  // namespace DrovanelUI

/*
 * Starts an Xvfb server, listens there for XKB bell events on a connection of its own, and checks
 * that one ring() makes one bell and that a display that can't be opened makes ring() fail.
 */
#include "linux/desktop/X11Bell.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros clash with its names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "testing/Xvfb.h"

namespace DrovanelPlatform {
namespace {

TEST(X11Bell, RingsTheDisplaysBellAndWithoutADisplayRingsNothing) {
  auto server = DrovanelUI::XvfbServer::start();
  ASSERT_TRUE(server);
  int event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
  Display* d = XkbOpenDisplay(const_cast<char*>(server->display().c_str()), &event, &error, &major,
                              &minor, &reason);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(XkbSelectEvents(d, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
  // Makes the server take the event selection before another connection rings.
  XSync(d, False);

  int bells = 0;
  auto drain = [&] {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      // XKB events share one event code, so xkb_type has to tell a bell from the rest.
      if (e.type == event && reinterpret_cast<XkbEvent&>(e).any.xkb_type == XkbBellNotify) ++bells;
    }
  };
  EXPECT_TRUE(X11Bell(server->display()).ring());
  EXPECT_TRUE(DrovanelUI::waitFor([&] { return bells == 1; }, drain));

  EXPECT_FALSE(X11Bell(":65000").ring());
  XCloseDisplay(d);
}

}  // namespace
}  // namespace DrovanelPlatform

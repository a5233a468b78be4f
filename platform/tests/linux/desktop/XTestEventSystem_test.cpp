#include "linux/desktop/XTestEventSystem.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <thread>

#include "testing/Xvfb.h"

namespace DrovanelPlatform {
namespace {

// A window that has the focus and records what its key presses type.
struct Client {
  Display* d;
  Window w;
  std::vector<std::string> typed;

  explicit Client(const std::string& display) : d(XOpenDisplay(display.c_str())) {
    w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(d, w, KeyPressMask | StructureNotifyMask);
    XMapWindow(d, w);
    for (XEvent e;;) {
      XNextEvent(d, &e);
      if (e.type == MapNotify) break;
    }
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
  }
  ~Client() { XCloseDisplay(d); }
  void pump() {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if (e.type != KeyPress) continue;
      KeySym sym = XLookupKeysym(&e.xkey, 0);
      if (sym == XK_Control_L || sym == XK_Shift_L) continue;
      std::string s;
      if (sym >= 0x1000000) {
        char buf[32];
        snprintf(buf, sizeof buf, "U+%04lX", sym - 0x1000000);
        s = buf;
      } else if (const char* name = XKeysymToString(sym)) {
        s = name;
      } else {
        s = "?";
      }
      if (e.xkey.state & ControlMask) s += "+ctrl";
      typed.push_back(s);
    }
  }
};

KeyEventValue key(std::uint16_t code, bool down, std::uint64_t flags = 0,
                  std::u16string text = {}) {
  KeyEventValue e;
  e.type = down ? KeyEventType::keyDown : KeyEventType::keyUp;
  e.keyCode = code;
  e.flags = flags;
  e.text = std::move(text);
  return e;
}

TEST(XTestEventSystem, BackspacesTextAndShortcutsReachTheFocusedClientInOrder) {
  auto server = DrovanelUI::XvfbServer::start();
  ASSERT_TRUE(server);
  auto events = XTestEventSystem::open(server->display());
  ASSERT_TRUE(events);
  EXPECT_EQ(events->createTap(0, nullptr), nullptr);  // X can't hold keys
  Client client(server->display());
  auto keymap = [&] {
    int minCode = 0, maxCode = 0, per = 0;
    XDisplayKeycodes(client.d, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(client.d, minCode, maxCode - minCode + 1, &per);
    std::vector<KeySym> out(map, map + (maxCode - minCode + 1) * per);
    XFree(map);
    return out;
  };
  const auto before = keymap();

  std::vector<KeyEventValue> posts;
  for (int i = 0; i < 2; ++i) posts.push_back(key(51, true)), posts.push_back(key(51, false));
  for (auto text : {u"\ud55c\uae00", u"\U0001F600"})
    posts.push_back(key(0, true, 0, text)), posts.push_back(key(0, false, 0, text));
  for (std::uint16_t code : {8, 9})
    for (bool down : {true, false}) posts.push_back(key(code, down, KeyEventFlag::command));

  std::atomic<bool> done = false;
  std::thread poster([&] {
    for (auto& p : posts) events->post(p);
    done = true;
  });
  const std::vector<std::string> want{"BackSpace", "BackSpace", "U+D55C", "U+AE00",
                                      "U+1F600",   "c+ctrl",    "v+ctrl"};
  DrovanelUI::waitFor([&] { return done && client.typed.size() >= want.size(); },
                      [&] { client.pump(); });
  poster.join();
  EXPECT_EQ(client.typed, want);

  EXPECT_EQ(keymap(), before);  // the spare keys are unbound again
}

}  // namespace
}  // namespace DrovanelPlatform

#pragma once
// The test fixture of windows on the private Xvfb: one server per suite;
// per test a fresh GLib context with its loop and the display on it; the
// X helpers the window tests share. Include after the test framework.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "host_x11/X11Host.h"
#include "linux/GLibLoop.h"
#include "testing/Xvfb.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace DrovanelUI {

class XvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    server_ = new std::optional<XvfbServer>(XvfbServer::start());
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(server_->has_value()) << "Xvfb did not start";
    context_ = g_main_context_new();
    loop_ = std::make_unique<DrovanelPlatform::GLibLoop>(clock_, context_);
    display_ = X11Display::open(*loop_, (*server_)->display());
    ASSERT_TRUE(display_);
  }
  void TearDown() override {
    display_.reset();
    loop_.reset();
    if (context_) g_main_context_unref(context_);
  }

  // Sends what is queued and runs what has arrived.
  void pump() {
    XSync(display_->display(), False);
    while (g_main_context_iteration(context_, FALSE)) {}
  }
  bool waitFor(const std::function<bool()>& done, double timeoutSeconds = 10) {
    return DrovanelUI::waitFor(
        done, [this] { pump(); }, timeoutSeconds);
  }
  // Root coordinates of a point of a window.
  Point onScreen(unsigned long window, Point p) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_->display(), window, DefaultRootWindow(display_->display()),
                          int(p.x), int(p.y), &x, &y, &child);
    return {double(x), double(y)};
  }
  // The windows read their events while xdotool runs.
  bool xdotool(const std::vector<std::string>& args) {
    return (*server_)->xdotool(args, [this] { pump(); });
  }
  // Moves the pointer to root and clicks; from elsewhere first, as a move
  // to where the pointer already is never syncs.
  bool click(Point root) {
    return xdotool({"mousemove", std::to_string(int(root.x) + 1), std::to_string(int(root.y) + 1),
                    "mousemove", "--sync", std::to_string(int(root.x)), std::to_string(int(root.y)),
                    "click", "1"});
  }
  // Closes window as the window manager's close button does.
  void closeFromWindowManager(unsigned long window) {
    Display* d = display_->display();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, window, False, NoEventMask, &e);
  }
  // The size the window's normal hints fix (minimum = maximum), or none.
  std::optional<Size> fixedSize(unsigned long window) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display_->display(), window, &hints, &supplied)) return std::nullopt;
    if (!(hints.flags & PMinSize) || !(hints.flags & PMaxSize)) return std::nullopt;
    if (hints.min_width != hints.max_width || hints.min_height != hints.max_height) {
      return std::nullopt;
    }
    return Size{double(hints.min_width), double(hints.min_height)};
  }
  unsigned long focused() {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(display_->display(), &w, &revert);
    return w;
  }

  inline static std::optional<XvfbServer>* server_ = nullptr;
  DrovanelPlatform::SystemClock clock_;
  GMainContext* context_ = nullptr;
  std::unique_ptr<DrovanelPlatform::GLibLoop> loop_;
  std::unique_ptr<X11Display> display_;
};

}  // namespace DrovanelUI

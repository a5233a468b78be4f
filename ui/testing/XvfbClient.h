#pragma once
// The program's side of a private X server in a test: a GLib context and
// loop of its own with the window host's display on them, and the steps
// window tests take: run what arrived, wait, find a window's point on the
// screen, click and type with xdotool, close as the window manager does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "host_x11/X11Host.h"
#include "linux/GLibLoop.h"
#include "testing/Xvfb.h"

typedef struct _GMainContext GMainContext;

namespace DrovanelUI {

class XvfbClient {
 public:
  // None when the server's display cannot be opened.
  static std::unique_ptr<XvfbClient> connect(const XvfbServer& server);
  ~XvfbClient();
  XvfbClient(const XvfbClient&) = delete;
  XvfbClient& operator=(const XvfbClient&) = delete;

  X11Display& display() { return *display_; }
  Display* xdisplay() const { return display_->display(); }

  // Syncs with the server and runs everything due on the loop.
  void pump();
  // Pumps until done() holds or the timeout passes; whether it held.
  bool waitFor(const std::function<bool()>& done, double timeoutSeconds = 10);
  // xdotool on the server, pumping while it runs.
  bool xdotool(const std::vector<std::string>& args);
  // Root coordinates of a point of a window.
  Point onScreen(unsigned long window, Point p) const;
  // Moves the pointer to a root point and clicks the first button.
  bool click(Point root);
  // Sends WM_DELETE_WINDOW to window, as a window manager's close does.
  void closeFromWindowManager(unsigned long window);

 private:
  XvfbClient(const XvfbServer& server, GMainContext* context);

  const XvfbServer& server_;
  DrovanelPlatform::SystemClock clock_;
  GMainContext* context_;
  std::unique_ptr<DrovanelPlatform::GLibLoop> loop_;
  std::unique_ptr<X11Display> display_;
};

}  // namespace DrovanelUI

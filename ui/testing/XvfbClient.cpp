/*
 * Connects a test to an XvfbServer and drives its windows from the test's own thread. Waiting and
 * running xdotool both go through pump(), called again and again, so the windows keep handling
 * events meanwhile. The server is held by reference and must outlive the client.
 */
#include "testing/XvfbClient.h"

#include <X11/Xlib.h>
#include <glib.h>

namespace DrovanelUI {

XvfbClient::XvfbClient(const XvfbServer& server, GMainContext* context)
    : server_(server),
      context_(context),
      loop_(std::make_unique<DrovanelPlatform::GLibLoop>(clock_, context)) {}

std::unique_ptr<XvfbClient> XvfbClient::connect(const XvfbServer& server) {
  std::unique_ptr<XvfbClient> c(new XvfbClient(server, g_main_context_new()));
  c->display_ = X11Display::open(*c->loop_, server.display());
  if (!c->display_) return nullptr;
  return c;
}

XvfbClient::~XvfbClient() {
  // The display was opened on the loop and the loop built on the context, so they go in reverse
  // order.
  display_.reset();
  loop_.reset();
  g_main_context_unref(context_);
}

void XvfbClient::pump() {
  // XSync returns once the server has handled the earlier requests, so events they caused have
  // arrived before the loop runs; False keeps those events queued.
  XSync(display_->display(), False);
  while (g_main_context_iteration(context_, FALSE)) {}
}

bool XvfbClient::waitFor(const std::function<bool()>& done, double timeoutSeconds) {
  return DrovanelUI::waitFor(
      done, [this] { pump(); }, timeoutSeconds);
}

bool XvfbClient::xdotool(const std::vector<std::string>& args) {
  return server_.xdotool(args, [this] { pump(); });
}

Point XvfbClient::onScreen(unsigned long window, Point p) const {
  int x = 0, y = 0;
  Window child;
  Display* d = display_->display();
  XTranslateCoordinates(d, window, DefaultRootWindow(d), int(p.x), int(p.y), &x, &y, &child);
  return {double(x), double(y)};
}

bool XvfbClient::click(Point root) {
  return xdotool({"mousemove", "--sync", std::to_string(int(root.x)), std::to_string(int(root.y)),
                  "click", "1"});
}

void XvfbClient::closeFromWindowManager(unsigned long window) {
  Display* d = display_->display();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  // Xlib takes format 32 data as longs, whatever their width.
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  XSendEvent(d, window, False, NoEventMask, &e);
  XFlush(d);
}

}  // namespace DrovanelUI

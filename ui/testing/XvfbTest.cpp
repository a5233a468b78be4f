/*
 * Gives window tests one Xvfb per suite and, for each test, a new GLib context, loop and display,
 * with pump() to serve events and waitFor() to repeat it until a condition holds.
 */
#include "testing/XvfbTest.h"

#include <X11/Xlib.h>
#include <glib.h>

#include <clocale>

namespace DrovanelUI {

std::optional<XvfbServer>* XvfbTest::server_ = nullptr;

void XvfbTest::SetUpTestSuite() {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  server_ = new std::optional<XvfbServer>(XvfbServer::start());
}

void XvfbTest::TearDownTestSuite() {
  delete server_;
  server_ = nullptr;
}

void XvfbTest::SetUp() {
  ASSERT_TRUE(server_->has_value()) << "Xvfb did not start";
  context_ = g_main_context_new();
  loop_ = std::make_unique<DrovanelPlatform::GLibLoop>(clock_, context_);
  display_ = X11Display::open(*loop_, (*server_)->display());
  ASSERT_TRUE(display_);
}

void XvfbTest::TearDown() {
  display_.reset();
  loop_.reset();
  // TearDown also runs after a failed SetUp, where a server that did not start leaves the context
  // null.
  if (context_) g_main_context_unref(context_);
  context_ = nullptr;
}

void XvfbTest::pump() {
  XSync(display_->display(), False);
  while (g_main_context_iteration(context_, FALSE)) {}
}

bool XvfbTest::waitFor(const std::function<bool()>& done) {
  return DrovanelUI::waitFor(done, [this] { pump(); });
}

}  // namespace DrovanelUI

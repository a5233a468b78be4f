#pragma once
// A test fixture on a private X server: one Xvfb for the suite and, per
// test, a GLib loop on a context of its own with a display connected to
// the server.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <optional>

#include "host_x11/X11Host.h"
#include "linux/GLibLoop.h"
#include "testing/Xvfb.h"

namespace DrovanelUI {

class XvfbDisplayTest : public ::testing::Test {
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

  static inline std::optional<XvfbServer>* server_ = nullptr;
  DrovanelPlatform::SystemClock clock_;
  GMainContext* context_ = nullptr;
  std::unique_ptr<DrovanelPlatform::GLibLoop> loop_;
  std::unique_ptr<X11Display> display_;
};

}  // namespace DrovanelUI

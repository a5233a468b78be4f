#pragma once
// The fixture of the tests of windows: one private Xvfb server per suite
// and, per test, a display of it on a fresh GLib context.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "host_x11/X11Host.h"
#include "testing/Xvfb.h"

typedef struct _GMainContext GMainContext;

namespace DrovanelUI {

class XvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Sends what is queued and handles every event that arrived.
  void pump();
  bool waitFor(const std::function<bool()>& done);
  const XvfbServer& server() const { return **server_; }

  static std::optional<XvfbServer>* server_;
  DrovanelPlatform::SystemClock clock_;
  GMainContext* context_ = nullptr;
  std::unique_ptr<DrovanelPlatform::GLibLoop> loop_;
  std::unique_ptr<X11Display> display_;
};

}  // namespace DrovanelUI

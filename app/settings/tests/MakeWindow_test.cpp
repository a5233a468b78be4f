#include "MakeWindow.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "design/Tokens.h"
#include "testing/Harness.h"
#include "testing/Xvfb.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;

class MakeWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    server_ = new std::optional<DrovanelUI::XvfbServer>(DrovanelUI::XvfbServer::start());
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(server_->has_value()) << "Xvfb did not start";
    context_ = g_main_context_new();
    loop_ = std::make_unique<DrovanelPlatform::GLibLoop>(clock_, context_);
    display_ = DrovanelUI::X11Display::open(*loop_, (*server_)->display());
    ASSERT_TRUE(display_);
  }
  void TearDown() override {
    display_.reset();
    loop_.reset();
    if (context_) g_main_context_unref(context_);
  }

  void pump() {
    XSync(display_->display(), False);
    while (g_main_context_iteration(context_, FALSE)) {}
  }
  std::string title(unsigned long window) {
    Display* d = display_->display();
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                       XInternAtom(d, "UTF8_STRING", False), &type, &format, &items, &after, &data);
    std::string s = data ? std::string(reinterpret_cast<char*>(data), items) : "";
    if (data) XFree(data);
    return s;
  }

  static std::optional<DrovanelUI::XvfbServer>* server_;
  DrovanelPlatform::SystemClock clock_;
  GMainContext* context_ = nullptr;
  std::unique_ptr<DrovanelPlatform::GLibLoop> loop_;
  std::unique_ptr<DrovanelUI::X11Display> display_;
};

std::optional<DrovanelUI::XvfbServer>* MakeWindowTest::server_ = nullptr;

TEST_F(MakeWindowTest, MakesAHiddenFixedWindowOnThePageColourThatCloseOnlyHides) {
  struct Case {
    Appearance appearance;
    DrovanelUI::Pixel page;
  };
  const Case cases[] = {
      {Appearance::light, {0xF6, 0xF7, 0xFB, 255}},
      {Appearance::dark, {0x0B, 0x10, 0x22, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.appearance));
    std::unique_ptr<DrovanelUI::X11Window> window = makeWindow(
        *display_, DrovanelUI::testTextEngine(), "설정", {480, 680},
        [](DrovanelUI::BuildContext&) { return DrovanelUI::View(); }, c.appearance);
    ASSERT_TRUE(window);
    pump();
    EXPECT_FALSE(window->visible());
    Display* d = display_->display();
    XWindowAttributes attrs;
    XGetWindowAttributes(d, window->xid(), &attrs);
    EXPECT_EQ(attrs.map_state, IsUnmapped);
    EXPECT_EQ(attrs.width, 480);
    EXPECT_EQ(attrs.height, 680);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(d, window->xid(), &hints, &supplied));
    EXPECT_EQ(hints.min_width, 480);
    EXPECT_EQ(hints.max_width, 480);
    EXPECT_EQ(hints.min_height, 680);
    EXPECT_EQ(hints.max_height, 680);
    EXPECT_EQ(title(window->xid()), "설정");
    const DrovanelUI::Bitmap frame = window->renderImage();
    EXPECT_EQ(frame.pixel(2, 2), c.page);
    EXPECT_EQ(frame.pixel(frame.width() - 3, frame.height() - 3), c.page);

    window->show();
    ASSERT_TRUE(DrovanelUI::waitFor([&] { return window->visible(); }, [&] { pump(); }));
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window->xid();
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XSendEvent(d, window->xid(), False, NoEventMask, &e);
    ASSERT_TRUE(DrovanelUI::waitFor([&] { return !window->visible(); }, [&] { pump(); }));
    window->show();
    pump();
    EXPECT_TRUE(window->visible());
  }
}

}  // namespace
}  // namespace Drovanel

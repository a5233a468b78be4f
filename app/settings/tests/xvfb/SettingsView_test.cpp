// The real settings window on a private X server, driven with xdotool.
#include "SettingsView.h"

#include <gtest/gtest.h>

#include <clocale>

#include "DefaultOffApps.h"
#include "SettingsWindowRig.h"
#include "design/Lucide.h"
#include "drovanel/testing/temp_dir.h"
#include "linux/GLibLoop.h"
#include "testing/Harness.h"
#include "testing/Xvfb.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Drovanel {
namespace {

using DrovanelUI::LayoutTree;
using DrovanelUI::Point;
using DrovanelUI::Rect;

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    server_.emplace(DrovanelUI::XvfbServer::start());
    ASSERT_TRUE(server_->has_value()) << "Xvfb did not start";
    context_ = g_main_context_new();
    loop_ = std::make_unique<DrovanelPlatform::GLibLoop>(clock_, context_);
    display_ = DrovanelUI::X11Display::open(*loop_, (*server_)->display());
    ASSERT_TRUE(display_);
    rig_ =
        std::make_unique<SettingsWindowRig>(*display_, DrovanelUI::testTextEngine(), dir_.path());
  }
  void TearDown() override {
    rig_.reset();
    display_.reset();
    loop_.reset();
    if (context_) g_main_context_unref(context_);
  }

  void pump() {
    XSync(display_->display(), False);
    while (g_main_context_iteration(context_, FALSE)) {}
  }
  bool waitFor(const std::function<bool()>& done) {
    return DrovanelUI::waitFor(done, [this] { pump(); });
  }
  bool xdotool(const std::vector<std::string>& args) {
    return (*server_)->xdotool(args, [this] { pump(); });
  }
  const LayoutTree& tree() { return rig_->window->host().presentation(); }
  // Clicks the centre of a rectangle of the window; then waits until
  // nothing moves.
  bool click(const Rect& r) {
    int x = 0, y = 0;
    Window child;
    Display* d = display_->display();
    XTranslateCoordinates(d, rig_->window->xid(), DefaultRootWindow(d), int(r.midX()),
                          int(r.midY()), &x, &y, &child);
    return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}) &&
           waitFor([this] { return !rig_->window->host().animating(); });
  }
  Rect textFrame(const std::string& s) {
    const int i = tree().findText(s);
    EXPECT_GE(i, 0) << s;
    return i < 0 ? Rect{} : tree()[std::size_t(i)].frame;
  }
  // The switch in the row that shows name.
  Rect switchOf(const std::string& name) {
    const LayoutTree& t = tree();
    for (int i = t.findText(name); i >= 0; i = t[std::size_t(i)].parent) {
      for (int j = i; j < t[std::size_t(i)].subtreeEnd; ++j) {
        if (t[std::size_t(j)].kind() == DrovanelUI::NodeKind::control)
          return t[std::size_t(j)].frame;
      }
    }
    ADD_FAILURE() << "no switch for " << name;
    return {};
  }

  drovanel_testing::TempDir dir_;
  std::optional<std::optional<DrovanelUI::XvfbServer>> server_;
  DrovanelPlatform::SystemClock clock_;
  GMainContext* context_ = nullptr;
  std::unique_ptr<DrovanelPlatform::GLibLoop> loop_;
  std::unique_ptr<DrovanelUI::X11Display> display_;
  std::unique_ptr<SettingsWindowRig> rig_;
};

TEST_F(SettingsWindowTest, WordsAndAppsChangeTheFilesAndTheTabOutlivesClosing) {
  DrovanelUI::X11Window& window = *rig_->window;
  SettingsModel& model = rig_->model;
  // Coming on screen reloads the model.
  rig_->engine.importUserDict(R"({"learned":["github"]})");
  ASSERT_TRUE(model.dict().learned.empty());
  window.show();
  EXPECT_EQ(model.dict().learned, std::vector<std::string>{"github"});

  // Taking the focus re-reads the login item.
  rig_->loginItem.current = DrovanelPlatform::LoginItem::enabled;
  ASSERT_FALSE(model.launchAtLogin());
  window.focus();
  ASSERT_TRUE(waitFor([&] { return model.launchAtLogin(); }));

  Display* d = display_->display();
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(d, window.xid(), &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize && hints.flags & PMaxSize);
  EXPECT_EQ(
      std::vector<int>({hints.min_width, hints.max_width, hints.min_height, hints.max_height}),
      std::vector<int>({480, 480, 680, 680}));

  ASSERT_TRUE(click(textFrame("단어")));
  ASSERT_TRUE(click(textFrame(Lucide::plus.glyph())));
  ASSERT_TRUE(xdotool({"type", "--delay", "10", "dkssud"}));
  ASSERT_TRUE(xdotool({"key", "Return"}));
  ASSERT_TRUE(waitFor([&] { return tree().findId("word:dkssud") >= 0; }));
  EXPECT_EQ(model.dict().keep, std::vector<std::string>{"dkssud"});
  EXPECT_NE(drovanel_testing::read_file(dir_ / "user_dict.json").find("\"dkssud\""),
            std::string::npos);

  ASSERT_TRUE(click(textFrame("앱")));
  const std::string before = drovanel_testing::read_file(dir_ / "settings.json");
  const auto& [id, name] = *DrovanelKit::DefaultOffApps::drawingAnd3D().begin();
  ASSERT_TRUE(click(switchOf(name)));
  ASSERT_TRUE(waitFor([&] { return rig_->store.settings().userEnabledDefaultOff.size() == 1; }));
  const std::string after = drovanel_testing::read_file(dir_ / "settings.json");
  EXPECT_NE(after, before);
  EXPECT_NE(after.find(id), std::string::npos);

  // The window manager's close hides the window; shown again, it keeps the tab.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window.xid();
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  XSendEvent(d, window.xid(), False, NoEventMask, &e);
  ASSERT_TRUE(waitFor([&] { return !window.visible(); }));
  window.show();
  pump();
  EXPECT_GE(tree().findText("그림·영상·3D"), 0);
  EXPECT_LT(tree().findText("이렇게 치면 그대로 둬요"), 0);

  ASSERT_TRUE(waitFor([&] { return !window.host().animating(); }));
  pump();
  const std::optional<DrovanelUI::Bitmap> shown = DrovanelUI::windowPixels(d, window.xid());
  ASSERT_TRUE(shown);
  const DrovanelUI::ImageDiff diff = DrovanelUI::compareImages(*shown, window.renderImage());
  EXPECT_TRUE(diff.sameSize);
  EXPECT_EQ(diff.differing, 0u);
}

}  // namespace
}  // namespace Drovanel

// The real settings window on a private X server, driven with xdotool.
#include "SettingsView.h"

#include <gtest/gtest.h>

#include <clocale>

#include "DefaultOffApps.h"
#include "SettingsWindowRig.h"
#include "design/Lucide.h"
#include "drovanel/testing/temp_dir.h"
#include "testing/Harness.h"
#include "testing/XvfbClient.h"

// After the test framework: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Drovanel {
namespace {

using DrovanelUI::LayoutTree;
using DrovanelUI::Rect;

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    if (auto s = DrovanelUI::XvfbServer::start()) server_.emplace(std::move(*s));
    ASSERT_TRUE(server_) << "Xvfb did not start";
    x_ = DrovanelUI::XvfbClient::connect(*server_);
    ASSERT_TRUE(x_);
    rig_ = std::make_unique<SettingsWindowRig>(x_->display(), DrovanelUI::testTextEngine(),
                                               dir_.path());
  }
  void TearDown() override {
    rig_.reset();
    x_.reset();
  }

  const LayoutTree& tree() { return rig_->window->host().presentation(); }
  // Clicks the centre of a rectangle of the window, then waits until
  // nothing moves.
  bool click(const Rect& r) {
    return x_->click(x_->onScreen(rig_->window->xid(), {r.midX(), r.midY()})) &&
           x_->waitFor([this] { return !rig_->window->host().animating(); });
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
        if (t[std::size_t(j)].kind() == DrovanelUI::NodeKind::control) {
          return t[std::size_t(j)].frame;
        }
      }
    }
    ADD_FAILURE() << "no switch for " << name;
    return {};
  }

  drovanel_testing::TempDir dir_;
  std::optional<DrovanelUI::XvfbServer> server_;
  std::unique_ptr<DrovanelUI::XvfbClient> x_;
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
  ASSERT_TRUE(x_->waitFor([&] { return model.launchAtLogin(); }));

  Display* d = x_->xdisplay();
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(d, window.xid(), &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize && hints.flags & PMaxSize);
  EXPECT_EQ(
      std::vector<int>({hints.min_width, hints.max_width, hints.min_height, hints.max_height}),
      std::vector<int>({480, 480, 680, 680}));

  ASSERT_TRUE(click(textFrame("단어")));
  ASSERT_TRUE(click(textFrame(Lucide::plus.glyph())));
  ASSERT_TRUE(x_->xdotool({"type", "--delay", "10", "dkssud"}));
  ASSERT_TRUE(x_->xdotool({"key", "Return"}));
  ASSERT_TRUE(x_->waitFor([&] { return tree().findId("word:dkssud") >= 0; }));
  EXPECT_EQ(model.dict().keep, std::vector<std::string>{"dkssud"});
  EXPECT_NE(drovanel_testing::read_file(dir_ / "user_dict.json").find("\"dkssud\""),
            std::string::npos);

  ASSERT_TRUE(click(textFrame("앱")));
  const std::string before = drovanel_testing::read_file(dir_ / "settings.json");
  const auto& [id, name] = *DrovanelKit::DefaultOffApps::drawingAnd3D().begin();
  ASSERT_TRUE(click(switchOf(name)));
  ASSERT_TRUE(
      x_->waitFor([&] { return rig_->store.settings().userEnabledDefaultOff.size() == 1; }));
  const std::string after = drovanel_testing::read_file(dir_ / "settings.json");
  EXPECT_NE(after, before);
  EXPECT_NE(after.find(id), std::string::npos);

  // The window manager's close hides the window; shown again, it keeps the tab.
  x_->closeFromWindowManager(window.xid());
  ASSERT_TRUE(x_->waitFor([&] { return !window.visible(); }));
  window.show();
  x_->pump();
  EXPECT_GE(tree().findText("그림·영상·3D"), 0);
  EXPECT_LT(tree().findText("이렇게 치면 그대로 둬요"), 0);

  ASSERT_TRUE(x_->waitFor([&] { return !window.host().animating(); }));
  x_->pump();
  const std::optional<DrovanelUI::Bitmap> shown = DrovanelUI::windowPixels(d, window.xid());
  ASSERT_TRUE(shown);
  const DrovanelUI::ImageDiff diff = DrovanelUI::compareImages(*shown, window.renderImage());
  EXPECT_TRUE(diff.sameSize);
  EXPECT_EQ(diff.differing, 0u);
}

}  // namespace
}  // namespace Drovanel

// The real settings window on a private X server, driven with xdotool.
#include "SettingsView.h"

#include <gtest/gtest.h>

#include "DefaultOffApps.h"
#include "SettingsWindowRig.h"
#include "design/Lucide.h"
#include "drovanel/testing/temp_dir.h"
#include "testing/Harness.h"
#include "testing/XvfbTest.h"

namespace Drovanel {
namespace {

using DrovanelUI::LayoutTree;
using DrovanelUI::Rect;

// Gives each test its own data directory and a settings window on the X server's display. Input
// arrives through the server, so its effects are waited for rather than read straight after it.
class SettingsWindowTest : public DrovanelUI::XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before display_ is used.
    if (HasFatalFailure()) return;
    rig_ =
        std::make_unique<SettingsWindowRig>(*display_, DrovanelUI::testTextEngine(), dir_.path());
  }
  void TearDown() override {
    // The window lives on the fixture's display, so the rig goes before the base takes the display
    // down.
    rig_.reset();
    XvfbTest::TearDown();
  }

  const LayoutTree& tree() { return rig_->window->host().presentation(); }
  // Clicks the centre of a rectangle of the window, then waits until
  // nothing moves.
  bool clickIn(const Rect& r) {
    // False when either the click or the wait fails, so callers can assert on the one result.
    return click(onScreen(rig_->window->xid(), {r.midX(), r.midY()})) &&
           waitFor([this] { return !rig_->window->host().animating(); });
  }
  Rect textFrame(const std::string& s) {
    const int i = tree().findText(s);
    // A missing text is reported here; the empty rectangle then keeps the index from being used.
    EXPECT_GE(i, 0) << s;
    return i < 0 ? Rect{} : tree()[std::size_t(i)].frame;
  }
  // The switch in the row that shows name.
  Rect switchOf(const std::string& name) {
    const LayoutTree& t = tree();
    // Climbs from the name and searches the whole subtree at each step. The first ancestor that
    // holds a control is the row, so the switch of another row is not taken.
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
  std::string file(const std::string& name) { return drovanel_testing::read_file(dir_ / name); }

  drovanel_testing::TempDir dir_;
  std::unique_ptr<SettingsWindowRig> rig_;
};

TEST_F(SettingsWindowTest, WordsAndAppsChangeTheFilesAndTheTabOutlivesClosing) {
  DrovanelUI::X11Window& window = *rig_->window;
  SettingsModel& model = rig_->model;
  // Coming on screen reloads the model.
  rig_->engine.importUserDict(R"({"learned":["github"]})");
  // The import has reached the engine but not the model, so the check after show() proves that
  // showing reloads it.
  ASSERT_TRUE(model.dict().learned.empty());
  window.show();
  EXPECT_EQ(model.dict().learned, std::vector<std::string>{"github"});

  // Taking the focus re-reads the login item.
  rig_->loginItem.current = DrovanelPlatform::LoginItem::enabled;
  // The fake has changed already, yet the model keeps its old value until the focus arrives.
  ASSERT_FALSE(model.launchAtLogin());
  window.focus();
  ASSERT_TRUE(waitFor([&] { return model.launchAtLogin(); }));
  EXPECT_EQ(fixedSize(window.xid()), std::optional<DrovanelUI::Size>(SettingsView::size));

  ASSERT_TRUE(clickIn(textFrame("단어")));
  ASSERT_TRUE(clickIn(textFrame(Lucide::plus.glyph())));
  // Typed without clicking the field first, so the sheet must have taken the focus by itself.
  ASSERT_TRUE(xdotool({"type", "--delay", "10", "dkssud"}));
  ASSERT_TRUE(xdotool({"key", "Return"}));
  ASSERT_TRUE(waitFor([&] { return tree().findId("word:dkssud") >= 0; }));
  // No kind was chosen, so the word goes to the keep list, the one the pane opens on.
  EXPECT_EQ(model.dict().keep, std::vector<std::string>{"dkssud"});
  EXPECT_NE(file("user_dict.json").find("\"dkssud\""), std::string::npos);

  ASSERT_TRUE(clickIn(textFrame("앱")));
  // Read before the click, to show that the switch alone changes the file.
  const std::string before = file("settings.json");
  const auto& [id, name] = *DrovanelKit::DefaultOffApps::drawingAnd3D().begin();
  ASSERT_TRUE(clickIn(switchOf(name)));
  // The application is off by default, so switching it on records one exception, and its id must
  // reach the file.
  ASSERT_TRUE(waitFor([&] { return rig_->store.settings().userEnabledDefaultOff.size() == 1; }));
  EXPECT_NE(file("settings.json"), before);
  EXPECT_NE(file("settings.json").find(id), std::string::npos);

  // The window manager's close hides the window; shown again, it keeps the tab.
  closeFromWindowManager(window.xid());
  ASSERT_TRUE(waitFor([&] { return !window.visible(); }));
  window.show();
  pump();
  EXPECT_GE(tree().findText("그림·영상·3D"), 0);
  // The words page was open earlier; its caption must be absent, so that only the apps page is
  // showing.
  EXPECT_LT(tree().findText("이렇게 치면 그대로 둬요"), 0);

  // A window still in motion could differ between the two pictures taken below, so it has to come
  // to rest first.
  ASSERT_TRUE(waitFor([&] { return !window.host().animating(); }));
  pump();
  const std::optional<DrovanelUI::Bitmap> shown =
      DrovanelUI::windowPixels(display_->display(), window.xid());
  ASSERT_TRUE(shown);
  // Compares the pixels the X server holds with the window's own rendering; not one may differ.
  const DrovanelUI::ImageDiff diff = DrovanelUI::compareImages(*shown, window.renderImage());
  EXPECT_TRUE(diff.sameSize);
  EXPECT_EQ(diff.differing, 0u);
}

}  // namespace
}  // namespace Drovanel

#include "X11Windows.h"

#include <gtest/gtest.h>

#include "DrovEngine.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/FakeLoginItem.h"
#include "fake/FakeWorkspace.h"
#include "testing/Harness.h"
#include "testing/XvfbTest.h"

namespace Drovanel {
namespace {

class X11WindowsTest : public DrovanelUI::XvfbTest {};

TEST_F(X11WindowsTest, TheSettingsModelIsWiredAsTheShellAsks) {
  drovanel_testing::TempDir tmp;
  DrovanelKit::SettingsStore store(tmp.path());
  DrovanelKit::DrovEngine engine;
  DrovanelPlatform::FakeLoginItem login;
  DrovanelPlatform::FakeWorkspace workspace;
  DrovanelPlatform::BundleInfo bundle(tmp.path(), "drovanel-companion");
  bool running = false;
  int localChanges = 0;
  SettingsWiring wiring{store, engine,
                        [] { return std::optional<FocusedApp>(FocusedApp{"org.a.b", "AB"}); },
                        [&] { return running; }, nullptr, [&] { ++localChanges; }};
  SettingsModel* seen = nullptr;
  X11SettingsWindow w(*display_, DrovanelUI::testTextEngine(), wiring, {login, workspace, bundle},
                      {300, 200},
                      [&](SettingsModel& m) {
                        seen = &m;
                        return DrovanelUI::Body(
                            [](DrovanelUI::BuildContext&) { return DrovanelUI::text("설정"); });
                      },
                      DrovanelUI::Appearance::light);
  EXPECT_EQ(seen, &w.model());
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(w.model().currentApp(), (CurrentApp{"org.a.b", "AB"}));
  EXPECT_EQ(w.model().window(), &w.window());

  running = true;
  w.reload();
  EXPECT_TRUE(w.running());
  w.setKorean(true);
  EXPECT_TRUE(w.korean());

  w.present();
  EXPECT_TRUE(w.visible());
  w.close();
  EXPECT_FALSE(w.visible());
  w.present();  // the same window again
  EXPECT_TRUE(w.visible());
}

}  // namespace
}  // namespace Drovanel

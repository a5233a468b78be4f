#include "X11Windows.h"

#include <gtest/gtest.h>

#include "DrovEngine.h"
#include "SettingsView.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/FakeAccessibility.h"
#include "fake/FakeEventSystem.h"
#include "fake/FakeInputSources.h"
#include "fake/FakeLoginItem.h"
#include "fake/FakeProcesses.h"
#include "fake/FakeSystemShortcuts.h"
#include "fake/FakeWorkspace.h"
#include "linux/LinuxFiles.h"
#include "onboarding/OnboardingView.h"
#include "testing/Harness.h"
#include "testing/XvfbTest.h"

namespace Drovanel {
namespace {

class X11WindowsTest : public DrovanelUI::XvfbTest {};

TEST_F(X11WindowsTest, TheSettingsViewOnItsModelWiredAsTheShellAsks) {
  drovanel_testing::TempDir tmp;
  DrovanelKit::SettingsStore store(tmp.path());
  DrovanelKit::DrovEngine engine;
  DrovanelPlatform::FakeLoginItem login;
  DrovanelPlatform::FakeWorkspace workspace;
  DrovanelPlatform::FakeAccessibility access;
  DrovanelPlatform::FakeInputSources sources;
  DrovanelPlatform::FakeEventSystem events;
  DrovanelPlatform::FakeSystemShortcuts shortcuts;
  AX ax{access, workspace, sources};
  F18Bridge f18({events, ax, shortcuts, [] { return false; }});
  DrovanelPlatform::BundleInfo bundle(tmp.path(), "drovanel-companion");
  bool running = false;
  int localChanges = 0;
  SettingsWiring wiring{store,
                        engine,
                        [] {
                          return std::optional<FocusedApp>(FocusedApp{"org.a.b", "AB"});
                        },
                        [&] { return running; },
                        nullptr,
                        [&] { ++localChanges; },
                        f18,
                        [] {},
                        [] {}};
  X11SettingsWindow w(*display_, DrovanelUI::testTextEngine(), wiring, {login, workspace, bundle},
                      DrovanelUI::Appearance::light);
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(fixedSize(w.window().xid()), SettingsView::size);
  EXPECT_EQ(w.model().currentApp(), (CurrentApp{"org.a.b", "AB"}));
  EXPECT_EQ(w.model().window(), &w.window());

  // Coming on screen reloads the model, which asks the shell's closure.
  running = true;
  w.present();
  EXPECT_TRUE(w.visible());
  EXPECT_TRUE(waitFor([&] { return w.running(); }));
  w.setKorean(true);
  EXPECT_TRUE(w.korean());
  w.close();
  EXPECT_FALSE(w.visible());
  w.present();  // the same window again
  EXPECT_TRUE(w.visible());
}

TEST_F(X11WindowsTest, OnboardingPollsTheModesPermissionInAWindowOfItsOwn) {
  drovanel_testing::TempDir tmp;
  DrovanelPlatform::FakeAccessibility access;
  DrovanelPlatform::FakeWorkspace workspace;
  DrovanelPlatform::FakeInputSources sources;
  DrovanelPlatform::LinuxFiles files;
  DrovanelPlatform::FakeProcesses processes{*loop_};
  AX ax{access, workspace, sources};
  InputSourcePinner pinner{{sources, files, processes, workspace, *loop_},
                           IMEPaths::forLinux(tmp.path(), tmp.path())};
  access.trusted = true;
  for (bool ime : {false, true}) {
    X11OnboardingWindow w(*display_, DrovanelUI::testTextEngine(), {ime, ax, pinner, [] {}}, *loop_,
                          DrovanelUI::Appearance::light);
    EXPECT_EQ(w.model().ime(), ime);
    EXPECT_EQ(w.model().trusted(), !ime);  // the source is not enabled
    EXPECT_EQ(fixedSize(w.window().xid()), OnboardingView::size);
    EXPECT_FALSE(w.visible());
    w.present();
    EXPECT_TRUE(w.visible());
    w.close();
    EXPECT_FALSE(w.visible());
  }
}

TEST_F(X11WindowsTest, TheIndicatorFlashesBesideTheCaretOrThePointer) {
  X11LanguageIndicator i(*display_, DrovanelUI::testTextEngine(), DrovanelUI::Appearance::light);
  EXPECT_FALSE(i.indicator().panel().visible());
  i.flash(false, DrovanelPlatform::Rect{100, 500, 1, 18});
  EXPECT_TRUE(i.indicator().panel().visible());
  EXPECT_FALSE(i.indicator().model().v());
  i.flash(true, std::nullopt);
  EXPECT_TRUE(i.indicator().model().v());
}

}  // namespace
}  // namespace Drovanel

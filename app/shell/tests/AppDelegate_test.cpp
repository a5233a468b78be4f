#include "AppDelegate.h"

#include <gtest/gtest.h>

#include <csignal>

#include "ShellFixture.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;
using DrovanelKit::DrovSettings;
constexpr std::string_view kChanged = AppDelegate::settingsChangedNote;
constexpr std::string_view kLang = AppDelegate::langNote;

// Launch on fakes.

TEST(AppDelegateLaunch, StepsRunInOrderEachWithItsEffect) {
  ShellFixture f;
  f.access.trusted = true;
  struct Seen {
    int step, fonts, trayStates, changed, onboarding, taps;
  };
  std::vector<Seen> seen;
  f.shell = f.make();
  f.shell->probe = [&](int step) {
    seen.push_back({step, f.fontsRegistered, int(f.tray.states.size()), f.posts(kChanged),
                    f.onboardingMade, f.events.liveTaps()});
  };
  f.shell->applicationDidFinishLaunching();
  ASSERT_EQ(seen.size(), 23u);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(seen[i].step, i + 1);
  // Fonts first; the image at 7, before the settings are applied at 8;
  // onboarding at 22 (not done yet), and only then the tap.
  EXPECT_EQ(seen[0].fonts, 1);
  EXPECT_EQ(seen[5].trayStates, 0);
  EXPECT_EQ(seen[6].trayStates, 1);
  EXPECT_EQ(seen[6].changed, 0);
  EXPECT_EQ(seen[7].changed, 1);
  EXPECT_EQ(seen[20].onboarding, 0);
  EXPECT_EQ(seen[21].onboarding, 1);
  EXPECT_EQ(seen[21].taps, 0);
  EXPECT_EQ(seen[22].taps, 1);
  EXPECT_EQ(f.session.observers(), 3);
}

TEST(AppDelegateLaunch, AnUnchangedFileIsAnnouncedOnceAndNotRewritten) {
  ShellFixture f;
  DrovSettings s;
  s.onboardingDone = true;
  f.writeSettings(s.toJSON());
  f.access.trusted = true;
  f.launch();
  EXPECT_EQ(f.posts(kChanged), 1);
  EXPECT_EQ(f.settingsFile(), s.toJSON());
  EXPECT_EQ(f.onboardingMade, 0);
}

TEST(AppDelegateLaunch, OnboardingWhenNotDoneOrNotSetUpThenStartWhenTrusted) {
  struct Row {
    bool ime, done, ready, onboarding;
  };
  for (Row r :
       {Row{false, false, true, true}, Row{false, true, false, true}, Row{false, true, true, false},
        Row{true, true, false, true}, Row{true, false, true, true}, Row{true, true, true, false}}) {
    SCOPED_TRACE(testing::Message() << r.ime << r.done << r.ready);
    ShellFixture f;
    if (r.ime) f.imeMode(r.ready, false);
    f.access.trusted = !r.ime && r.ready;
    f.writeSettings(r.done ? R"({"onboardingDone": true})" : "{}");
    f.launch();
    EXPECT_EQ(f.onboardingMade, int(r.onboarding));
    if (r.onboarding) {
      EXPECT_TRUE(f.onboarding->shown);
      EXPECT_EQ(f.onboardingIME, r.ime);
    }
    // startWhenTrusted ran in every case.
    if (r.ime)
      EXPECT_EQ(f.sources.current == kAuto, r.ready);
    else if (r.ready)
      EXPECT_EQ(f.events.liveTaps(), 1);
    else
      EXPECT_TRUE(f.shell->trustTimerRunning());
  }
}

// Mode and observer tables.

TEST(AppDelegateModes, InputMethodModeWithTheSwitchOffLeavesTheSourceAndThePin) {
  ShellFixture f;
  f.imeMode(true, false);
  f.writeSettings(R"({"enabled": false, "onboardingDone": true})");
  f.launch();
  EXPECT_EQ(f.sources.current, kABC);
  EXPECT_TRUE(f.sources.selections.empty());
  EXPECT_FALSE(f.shell->pinner().pinned());
  EXPECT_EQ(f.events.liveTaps(), 0);
  EXPECT_EQ(f.status().tooltip, "드로 쉬는 중 (입력 소스를 드로로 바꾸면 켜져요)");
}

TEST(AppDelegateModes, TapModeWaitsForTrustAndOnboardingReplacesThePoll) {
  ShellFixture f;
  f.launch();
  EXPECT_TRUE(f.shell->trustTimerRunning());
  f.loop.advance(Duration(3.0));
  EXPECT_EQ(f.events.liveTaps(), 0);
  EXPECT_EQ(f.status().tooltip, "드로 권한 필요");

  // Completing onboarding still untrusted: saved, closed, a new poll.
  f.finishOnboarding();
  EXPECT_TRUE(f.shell->store().settings().onboardingDone);
  EXPECT_FALSE(f.onboarding->shown);
  EXPECT_TRUE(f.shell->trustTimerRunning());

  f.loop.advance(Duration(1.0));
  f.access.trusted = true;
  f.loop.advance(Duration(0.5));  // the next tick
  EXPECT_EQ(f.events.liveTaps(), 1);
  EXPECT_FALSE(f.shell->trustTimerRunning());
  EXPECT_TRUE(f.shell->pinner().pinned());
  EXPECT_TRUE(f.shell->pipeline().enabled());
  EXPECT_EQ(f.status().dotColor, DotColor::brand);
  EXPECT_EQ(f.status().tooltip, "드로 자동 전환 · A");
}

TEST(AppDelegateModes, AKoreanPickIsAnEchoWithinOneSecondOfTheCapsToggle) {
  for (double after : {0.5, 1.0}) {
    SCOPED_TRACE(after);
    ShellFixture f;
    f.launchTapping();
    f.events.type(ShellFixture::capsLock());  // toggles to Korean, with its flash
    f.loop.runUntilIdle();
    ASSERT_EQ(f.flashes.size(), 1u);
    f.shell->engine().setIsKorean(false);
    f.loop.advance(Duration(after));
    f.sources.userSelects(kKorean);
    f.loop.runUntilIdle();
    EXPECT_EQ(f.sources.current, kABC);
    EXPECT_EQ(f.shell->engine().isKorean(), after >= 1.0);
    EXPECT_EQ(f.flashes.size(), after >= 1.0 ? 2u : 1u);
    if (after >= 1.0) {
      EXPECT_TRUE(f.flashes.back().korean);
    }
  }
}

TEST(AppDelegateModes, AnUnknownLayoutPausesUntilTheSwitchGoesOffAndOn) {
  ShellFixture f;
  f.launchTapping();
  ASSERT_TRUE(f.shell->pinner().pinned());
  f.sources.userSelects(kJapanese);
  f.loop.runUntilIdle();
  EXPECT_TRUE(f.shell->pausedForLayout());
  EXPECT_FALSE(f.shell->pipeline().enabled());
  EXPECT_FALSE(f.shell->pinner().pinned());
  EXPECT_EQ(f.status().dotColor, DotColor::grey);

  f.shell->toggleEnabled();
  EXPECT_TRUE(f.shell->pausedForLayout());
  f.shell->toggleEnabled();
  EXPECT_FALSE(f.shell->pausedForLayout());
  EXPECT_TRUE(f.shell->pipeline().enabled());
  EXPECT_TRUE(f.shell->pinner().pinned());
}

TEST(AppDelegateModes, TheInputMethodsLanguageNotice) {
  struct Row {
    bool ime;
    PlainMap info;
    bool korean;
    int flashes;
  };
  const std::vector<Row> rows{
      {true, {{"ko", true}}, true, 0},  // never a flash beside the input method
      {false, {{"ko", true}}, true, 1},
      {false, {{"ko", std::string("yes")}}, false, 0},
      {false, {}, false, 0},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ime << r.info.size());
    ShellFixture f;
    if (r.ime) {
      f.imeMode();
      f.writeSettings(R"({"onboardingDone": true})");
      f.launch();
    } else {
      f.launchTapping();
    }
    f.imeBus.post(kLang, r.info);
    f.loop.runUntilIdle();
    EXPECT_EQ(f.shell->engine().isKorean(), r.korean);
    EXPECT_EQ(int(f.flashes.size()), r.flashes);
    if (r.ime) {
      EXPECT_EQ(f.status().title, "가");
    } else if (r.korean) {
      EXPECT_EQ(f.status().tooltip, "드로 자동 전환 · 가");
    }
  }
}

TEST(AppDelegateModes, MenuConversionWaitsAFifthOfASecondTheHotkeyDoesNot) {
  ShellFixture f;
  f.launchTapping();
  f.access.failing.insert("focusedElement");  // nothing selected anywhere
  f.app.select(3, 0);

  f.shell->convertSelection();
  f.loop.advance(Duration(0.19));
  EXPECT_EQ(f.beeps, 0);
  f.loop.advance(Duration(0.2));  // the copy found nothing
  EXPECT_EQ(f.beeps, 1);

  f.events.type(ShellFixture::convertHotkey());
  f.loop.advance(Duration(0.19));
  EXPECT_EQ(f.beeps, 2);

  // A blank selection is unchanged: no beep.
  f.access.failing.clear();
  f.app.setText(u"a   b");
  f.app.select(1, 3);
  f.events.type(ShellFixture::convertHotkey());
  f.loop.advance(Duration(1));
  EXPECT_EQ(f.beeps, 2);
}

TEST(AppDelegateModes, AppSwitchesFlushOnceInFiveSecondsSleepAndLockAlways) {
  ShellFixture f;
  f.launchTapping();
  auto& p = f.shell->pipeline();
  const auto start = p.flushCount();
  struct Row {
    std::function<void()> event;
    double wait;
    int flushes;  // since start
  };
  const std::vector<Row> rows{
      {[&] { f.workspace.activate(20); }, 0, 1},
      {[&] { f.workspace.activate(10); }, 2, 1},
      {[&] { f.session.willSleep(); }, 0.1, 2},
      {[&] { f.session.screensDidSleep(); }, 0.1, 3},
      {[&] { f.session.sessionResigned(); }, 0.1, 4},
      {[&] { f.workspace.activate(20); }, 6, 5},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    f.loop.advance(Duration(rows[i].wait));
    rows[i].event();
    f.loop.runUntilIdle();
    EXPECT_EQ(p.flushCount() - start, rows[i].flushes);
  }
}

TEST(AppDelegateModes, TerminationFlushesStopsTheTapAndReleasesThePin) {
  for (bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal);
    ShellFixture f;
    f.launchTapping();
    ASSERT_TRUE(f.shell->pinner().pinned());
    f.sources.current = "com.apple.keylayout.British";
    const auto flushes = f.shell->pipeline().flushCount();
    if (bySignal) {
      f.loop.deliverSignal(SIGTERM);
      f.loop.runUntilIdle();
    } else {
      f.tray.open();
      ASSERT_TRUE(f.tray.click("종료"));
    }
    EXPECT_EQ(f.shell->pipeline().flushCount(), flushes + 1);
    EXPECT_EQ(f.events.liveTaps(), 0);
    EXPECT_FALSE(f.shell->pinner().pinned());
    f.loop.deliverSignal(SIGINT);  // a second end does nothing more
    f.loop.runUntilIdle();
    EXPECT_EQ(f.shell->pipeline().flushCount(), flushes + 1);
  }
}

TEST(AppDelegateModes, ClosuresHandedOutDoNothingOnceTheShellIsGone) {
  ShellFixture f;
  f.launchTapping();
  auto rules = f.shell->rulesValidator();
  auto pack = f.shell->packValidator();
  f.tray.open();
  f.shell.reset();
  EXPECT_EQ(rules("/nonexistent.dvrp"), AppDelegate::gone);
  EXPECT_EQ(pack("/nonexistent.dvpk"), AppDelegate::gone);
  f.imeBus.post(kLang, {{"ko", true}});
  f.workspace.activate(20);
  f.session.willSleep();
  f.session.screensDidSleep();
  f.session.sessionResigned();
  f.sources.userSelects(kKorean);
  for (auto& fn : f.ownActivation) fn();
  f.tray.open();
  f.tray.click(3);
  f.loop.deliverSignal(SIGTERM);
  f.loop.advance(Duration(7200));
  SUCCEED();
}

TEST(AppDelegateModes, SettingsWindowIsMadeOnceAndReloadedEachTime) {
  ShellFixture f;
  f.launchTapping();
  f.shell->openSettings();
  f.shell->openSettings();
  EXPECT_EQ(f.settingsMade, 1);
  EXPECT_EQ(f.settings->reloads, 2);
  EXPECT_EQ(f.settings->presented, 2);
  auto& w = f.settings->wiring;
  f.workspace.activate(10);
  f.loop.runUntilIdle();
  EXPECT_EQ(w.currentApp(), (FocusedApp{"org.gnome.gedit", "Text Editor"}));
  f.shell->focus().setCurrent({kOwnID, "드로", {}, nullptr});
  EXPECT_EQ(w.currentApp(), std::nullopt);  // the companion itself
  f.shell->focus().setCurrent({"org.example.bare", std::nullopt, {}, nullptr});
  EXPECT_EQ(w.currentApp(), (FocusedApp{"org.example.bare", "org.example.bare"}));
  EXPECT_TRUE(w.isRunning());
  // While it shows, the window follows the running state.
  f.shell->toggleEnabled();
  EXPECT_FALSE(f.settings->running());
  EXPECT_FALSE(w.isRunning());
}

TEST(AppDelegateModes, SyncRegistersGoThroughTheStore) {
  ShellFixture f;
  f.launchTapping();
  f.shell->openSettings();
  const int changed = f.posts(kChanged);
  f.shell->syncApplyRegisters({{"other", {{"auto_switch", DrovanelKit::JSONValue(false)}}}});
  EXPECT_TRUE(f.shell->store().settings().enabled);
  f.shell->syncApplyRegisters({{"settings", {{"auto_switch", DrovanelKit::JSONValue(false)}}}});
  EXPECT_FALSE(f.shell->store().settings().enabled);
  EXPECT_EQ(f.posts(kChanged), changed + 1);
  EXPECT_EQ(f.settings->reloads, 2);
  auto local = f.shell->syncLocal();
  ASSERT_TRUE(local);
}

}  // namespace
}  // namespace Drovanel

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;

// Status and menu tables.

TEST(AppDelegateStatus, TheLetterWidensTheItemAndHidesTheDot) {
  ShellFixture f;
  f.imeMode();
  f.writeSettings(R"({"onboardingDone": true})");
  f.launch();
  struct Row {
    std::function<void()> change;
    std::string title;
    double length;
    ImagePosition position;
    bool dotHidden;
  };
  const std::vector<Row> rows{
      {[] {}, "A", 49, ImagePosition::imageLeading, true},
      {[&] {
         f.imeBus.post(AppDelegate::langNote, {{"ko", true}});
       },
       "가", 49, ImagePosition::imageLeading, true},
      {[&] { f.shell->store().update([](auto& s) { s.showIndicator = false; }); }, "", 32,
       ImagePosition::imageOnly, false},
      {[&] { f.shell->store().update([](auto& s) { s.showIndicator = true; }); }, "가", 49,
       ImagePosition::imageLeading, true},
      {[&] { f.sources.userSelects(kABC); }, "", 32, ImagePosition::imageOnly, false},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    rows[i].change();
    f.loop.runUntilIdle();
    auto& s = f.status();
    EXPECT_EQ(s.title, rows[i].title);
    EXPECT_EQ(s.length, rows[i].length);
    EXPECT_EQ(s.imagePosition, rows[i].position);
    EXPECT_EQ(s.dotHidden, rows[i].dotHidden);
    EXPECT_EQ(f.tray.last()->label, rows[i].title);
    EXPECT_EQ(f.tray.last()->title, "드로");
  }
}

TEST(AppDelegateStatus, TheDotsFrameAndColour) {
  struct Row {
    bool flipped;
    std::function<void(ShellFixture&)> state;
    DrovanelPlatform::Rect frame;
    DotColor color;
  };
  const std::vector<Row> rows{
      {true, [](ShellFixture&) {}, {24, 14, 6, 6}, DotColor::brand},
      {false, [](ShellFixture&) {}, {24, 2, 6, 6}, DotColor::brand},
      {true, [](ShellFixture& f) { f.shell->toggleEnabled(); }, {24, 14, 6, 6}, DotColor::grey},
      {true,
       [](ShellFixture& f) {
         f.shell->store().setApp("org.gnome.gedit", true);
         f.workspace.activate(10);
       },
       {24, 14, 6, 6},
       DotColor::grey},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ShellFixture f;
    f.config.button->flipped = rows[i].flipped;
    f.launchTapping();
    rows[i].state(f);
    f.loop.runUntilIdle();
    EXPECT_EQ(f.status().dotFrame, rows[i].frame);
    EXPECT_EQ(f.status().dotColor, rows[i].color);
    EXPECT_FALSE(f.status().dotHidden);
    EXPECT_EQ(f.status().title, "");  // never a letter in tap mode
  }
}

TEST(AppDelegateStatus, EveryTooltip) {
  struct Row {
    std::function<void(ShellFixture&)> setUp;
    std::string tooltip;
  };
  const std::vector<Row> rows{
      {[](ShellFixture& f) { f.launchTapping(); }, "드로 자동 전환 · A"},
      {[](ShellFixture& f) {
         f.launchTapping();
         f.shell->engine().setIsKorean(true);
         f.shell->updateStatusIcon();
       },
       "드로 자동 전환 · 가"},
      {[](ShellFixture& f) {
         f.launchTapping();
         f.shell->toggleEnabled();
       },
       "드로 쉬는 중"},
      {[](ShellFixture& f) { f.launch(); }, "드로 권한 필요"},
      {[](ShellFixture& f) {
         f.imeMode();
         f.writeSettings(R"({"enabled": false})");
         f.launch();
       },
       "드로 수동 입력 · A"},
      {[](ShellFixture& f) {
         f.imeMode(true, false);
         f.launch();
         f.sources.userSelects(kABC);
       },
       "드로 쉬는 중 (입력 소스를 드로로 바꾸면 켜져요)"},
      {[](ShellFixture& f) {
         f.imeMode(false);
         f.launch();
       },
       "입력 소스에 드로를 추가해 주세요"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ShellFixture f;
    rows[i].setUp(f);
    f.loop.runUntilIdle();
    EXPECT_EQ(f.status().tooltip, rows[i].tooltip);
    EXPECT_EQ(f.tray.last()->tooltip, rows[i].tooltip);
  }
}

TEST(AppDelegateMenu, TheFullMenuWithEveryProperty) {
  ShellFixture f;
  f.launchTapping();
  f.tray.open();
  const auto& items = f.shell->menu().items;
  ASSERT_EQ(items.size(), 8u);
  using K = MenuItemModel::Kind;
  struct Row {
    K kind;
    std::string title;
    MenuAction action;
    std::string key;
    KeyModifiers mods;
    std::optional<Lucide> icon;
    std::optional<bool> state;
  };
  const KeyModifiers co{.control = true, .option = true}, cmd{.command = true};
  const std::vector<Row> rows{
      {K::header, "", MenuAction::none, "", {}, std::nullopt, std::nullopt},
      {K::separator, "", MenuAction::none, "", {}, std::nullopt, std::nullopt},
      {K::action, "자동 전환", MenuAction::toggleEnabled, "w", co, Lucide::zap, true},
      {K::action,
       "Text Editor에서는 자동 전환 끄기",
       MenuAction::toggleCurrentApp,
       "",
       {},
       Lucide::appWindow,
       std::nullopt},
      {K::action, "한 방 변환", MenuAction::convertSelection, " ", co, Lucide::wandSparkles,
       std::nullopt},
      {K::separator, "", MenuAction::none, "", {}, std::nullopt, std::nullopt},
      {K::action, "설정", MenuAction::openSettings, ",", cmd, Lucide::slidersHorizontal,
       std::nullopt},
      {K::action, "종료", MenuAction::quit, "q", cmd, Lucide::power, std::nullopt},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].kind, rows[i].kind);
    EXPECT_EQ(items[i].title, rows[i].title);
    EXPECT_EQ(items[i].action, rows[i].action);
    EXPECT_EQ(items[i].keyEquivalent, rows[i].key);
    EXPECT_EQ(items[i].modifiers, rows[i].mods);
    EXPECT_EQ(items[i].icon, rows[i].icon);
    EXPECT_EQ(items[i].state, rows[i].state);
    EXPECT_TRUE(items[i].enabled);
  }
  EXPECT_EQ(items[0].header, (MenuHeaderValues{0, false, true}));
  EXPECT_EQ(items[3].representedObject, "org.gnome.gedit");
  EXPECT_EQ(items[2].face, "");  // no Pretendard here: the system font
}

TEST(AppDelegateMenu, HeaderOrActionItemBySetUp) {
  struct Row {
    bool ime, ready, done;
    MenuItemModel::Kind kind;
    std::string title;
    std::optional<Lucide> icon;
    std::optional<MenuHeaderValues> header;
  };
  const std::vector<Row> rows{
      {false, true, true, MenuItemModel::Kind::header, "", std::nullopt,
       MenuHeaderValues{0, false, true}},
      {false, false, true, MenuItemModel::Kind::action, "권한 켜기", Lucide::lock, std::nullopt},
      {true, true, false, MenuItemModel::Kind::header, "", std::nullopt,
       MenuHeaderValues{0, false, true}},
      {true, false, true, MenuItemModel::Kind::action, "드로 추가하기", Lucide::keyboard,
       std::nullopt},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.ime << r.ready << r.done);
    ShellFixture f;
    if (r.ime) f.imeMode(r.ready);
    f.access.trusted = !r.ime && r.ready;
    f.writeSettings(r.done ? R"({"onboardingDone": true})" : "{}");
    f.launch();
    f.tray.open();
    auto& first = f.shell->menu().items.at(0);
    EXPECT_EQ(first.kind, r.kind);
    EXPECT_EQ(first.title, r.title);
    EXPECT_EQ(first.icon, r.icon);
    EXPECT_EQ(first.header, r.header);
    if (r.kind == MenuItemModel::Kind::action) {
      const int made = f.onboardingMade;
      f.onboarding->close();
      f.tray.click(1);
      EXPECT_EQ(f.onboardingMade, made);  // the same window again
      EXPECT_TRUE(f.onboarding->shown);
    }
  }
}

TEST(AppDelegateMenu, ThePerAppItem) {
  struct Row {
    std::function<void(ShellFixture&)> setUp;
    std::optional<std::string> title;
  };
  const std::vector<Row> rows{
      {[](ShellFixture&) {}, "Text Editor에서는 자동 전환 끄기"},
      {[](ShellFixture& f) { f.shell->toggleEnabled(); }, std::nullopt},
      {[](ShellFixture& f) { f.app.node()->pid = 20; }, std::nullopt},  // our own window
      {[](ShellFixture& f) { f.workspace.apps[0].name.reset(); },
       "org.gnome.gedit에서는 자동 전환 끄기"},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ShellFixture f;
    f.launchTapping();
    rows[i].setUp(f);
    f.tray.open();
    std::optional<std::string> title;
    for (auto& item : f.shell->menu().items)
      if (item.action == MenuAction::toggleCurrentApp) title = item.title;
    EXPECT_EQ(title, rows[i].title);
  }
  {
    ShellFixture f;  // without its own identifier the companion is like any app
    f.config.bundleID.reset();
    f.launchTapping();
    f.app.node()->pid = 20;
    f.tray.open();
    EXPECT_TRUE(f.menuItem("드로에서는 자동 전환 끄기"));
  }
}

TEST(AppDelegateMenu, ChoosingThePerAppItemFlipsTheApp) {
  struct Row {
    std::string id;
    std::vector<std::string> titles;  // before each of two choices, then after
  };
  const std::vector<Row> rows{
      {"org.gnome.gedit",
       {"에서는 자동 전환 끄기", "에서 다시 자동 전환", "에서는 자동 전환 끄기"}},
      {"com.raycast.macos", {"에서 다시 자동 전환", "에서 다시 자동 전환", "에서 다시 자동 전환"}},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.id);
    ShellFixture f;
    f.workspace.apps[0].bundleID = r.id;
    f.workspace.apps[0].name.reset();
    f.launchTapping();
    for (std::size_t i = 0; i < r.titles.size(); ++i) {
      f.tray.open();
      ASSERT_TRUE(f.menuItem(r.id + r.titles[i])) << i;
      if (i == 2) break;
      ASSERT_TRUE(f.tray.click(r.id + r.titles[i]));
      EXPECT_EQ(f.shell->focus().stamp(), 0);  // the next snapshot re-reads the field
    }
    if (r.id == "org.gnome.gedit") {
      EXPECT_TRUE(f.shell->store().settings().userDisabledApps.empty());
    }
  }
  ShellFixture f;  // an item without an identifier does nothing
  f.launchTapping();
  MenuItemModel bare;
  bare.action = MenuAction::toggleCurrentApp;
  const auto before = f.settingsFile();
  f.shell->toggleCurrentApp(bare);
  EXPECT_EQ(f.settingsFile(), before);
}

TEST(AppDelegateMenu, TheSwitchItemFlipsEnabledThroughTheStore) {
  ShellFixture f;
  f.launchTapping();
  const int changed = f.posts(AppDelegate::settingsChangedNote);
  f.tray.open();
  ASSERT_TRUE(f.tray.click("자동 전환"));
  EXPECT_FALSE(f.shell->store().settings().enabled);
  EXPECT_EQ(f.posts(AppDelegate::settingsChangedNote), changed + 1);
  EXPECT_FALSE(f.shell->pipeline().enabled());
  f.tray.open();
  EXPECT_EQ(f.menuItem("자동 전환")->state, false);
}

TEST(AppDelegateStatus, CorrectionRingsOverlapAndRemoveThemselves) {
  ShellFixture f;
  f.launchTapping();
  f.shell->pingStatus();
  f.loop.advance(Duration(0.3));
  f.shell->pingStatus();
  EXPECT_EQ(f.status().rings.size(), 2u);
  f.loop.advance(Duration(0.31));
  EXPECT_EQ(f.status().rings.size(), 1u);
  f.loop.advance(Duration(0.3));
  EXPECT_TRUE(f.status().rings.empty());
}

}  // namespace
}  // namespace Drovanel

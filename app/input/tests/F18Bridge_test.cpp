#include "F18Bridge.h"

#include <gtest/gtest.h>

#include "fake/FakeAccessibility.h"
#include "fake/FakeEventSystem.h"
#include "fake/FakeInputSources.h"
#include "fake/FakeSystemShortcuts.h"
#include "fake/FakeWorkspace.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;

struct Fixture {
  FakeEventSystem events;
  FakeAccessibility access;
  FakeWorkspace workspace;
  FakeInputSources sources;
  FakeSystemShortcuts shortcuts;
  AX ax{access, workspace, sources};
  bool imeActive = true;
  F18Bridge bridge{{events, ax, shortcuts, [this] { return imeActive; }}};
  DrovanelKit::DrovSettings settings;

  Fixture() {
    access.trusted = true;
    settings.fastSwitch = true;
    settings.routeF18 = true;
  }
  void configure() {
    bridge.refresh();
    bridge.configure(settings);
  }
  // Key codes the app sees for F18 down, two repeats and up.
  std::vector<std::uint16_t> press(std::uint64_t flags = 0) {
    events.delivered.clear();
    for (auto [type, repeat] : {std::pair{KeyEventType::keyDown, 0},
                                {KeyEventType::keyDown, 1},
                                {KeyEventType::keyDown, 1},
                                {KeyEventType::keyUp, 0}}) {
      KeyEventValue e;
      e.type = type;
      e.keyCode = 79;
      e.autorepeat = repeat;
      e.flags = flags;
      events.type(e);
    }
    std::vector<std::uint16_t> codes;
    for (auto& e : events.delivered) codes.push_back(e.keyCode);
    return codes;
  }
};

const std::vector<std::uint16_t> kF18(4, 79), kF19(4, 80);

TEST(F18Bridge, APlainF18BecomesF19DownRepeatAndUp) {
  Fixture f;
  f.configure();
  ASSERT_TRUE(f.bridge.running());
  EXPECT_EQ(f.press(), kF19);
  EXPECT_EQ(f.press(KeyEventFlag::shift), kF18);
  EXPECT_EQ(f.press(), kF19);
  f.sources.secureInput = true;
  EXPECT_EQ(f.press(), kF18);
  f.sources.secureInput = false;
  // Other keys and the marker are left alone.
  KeyEventValue a;
  a.keyCode = 0;
  f.events.type(a);
  EXPECT_EQ(f.events.delivered.back(), a);
  // A press whose modifier came only after the down stays rewritten.
  f.events.delivered.clear();
  KeyEventValue e;
  e.keyCode = 79;
  f.events.type(e);
  e.flags = KeyEventFlag::shift;
  e.type = KeyEventType::keyUp;
  f.events.type(e);
  EXPECT_EQ(f.events.delivered[1].keyCode, 80);
}

TEST(F18Bridge, TheTapStaysOffUnlessEverythingAllowsIt) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> setUp;
  };
  std::vector<Case> cases{
      {"F19 reserved",
       [](Fixture& f) {
         f.shortcuts.shortcuts->push_back({true, 80, 0});
       }},
      {"no trust", [](Fixture& f) { f.access.trusted = false; }},
      {"another source", [](Fixture& f) { f.imeActive = false; }},
      {"shortcuts unreadable", [](Fixture& f) { f.shortcuts.shortcuts.reset(); }},
      {"routing off", [](Fixture& f) { f.settings.routeF18 = false; }},
      {"fast switch off", [](Fixture& f) { f.settings.fastSwitch = false; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    c.setUp(f);
    f.configure();
    EXPECT_FALSE(f.bridge.running());
    EXPECT_EQ(f.events.liveTaps(), 0);
    EXPECT_EQ(f.press(), kF18);
  }
}

TEST(F18Bridge, OnlyEnabledUnmodifiedShortcutsAreReserved) {
  Fixture f;
  f.shortcuts.shortcuts = std::vector<SystemShortcut>{
      {true, 80, 0x100},         // F19 with command
      {true, 96, 0},             // F5 alone
      {false, 97, 0},            // disabled
      {true, std::nullopt, 0},   // no key code
      {true, 98, std::nullopt},  // no modifiers given
      {true, 99, 0x20000},       // a bit outside the four modifiers
  };
  f.configure();
  EXPECT_EQ(f.bridge.reserved(), (std::set<int>{96, 99}));
  EXPECT_TRUE(f.bridge.running());
}

TEST(F18Bridge, FailuresArePublishedAndConfigureTriesAgain) {
  Fixture f;
  int changes = 0;
  f.bridge.onChange = [&] { ++changes; };
  f.events.failTaps = true;
  f.configure();
  EXPECT_TRUE(f.bridge.failed());
  EXPECT_GT(changes, 0);
  f.events.failTaps = false;
  f.bridge.configure(f.settings);
  EXPECT_FALSE(f.bridge.failed());
  EXPECT_TRUE(f.bridge.running());

  f.events.disableTap(KeyEventType::tapDisabledByTimeout);
  EXPECT_EQ(f.events.enabledTaps(), 1);
  EXPECT_FALSE(f.bridge.failed());
  f.events.disableTap(KeyEventType::tapDisabledByUserInput);
  EXPECT_TRUE(f.bridge.failed());
  f.bridge.configure(f.settings);  // a disabled tap stays failed
  EXPECT_TRUE(f.bridge.failed());

  f.imeActive = false;  // another layout: the tap goes
  f.bridge.configure(f.settings);
  EXPECT_FALSE(f.bridge.running());
  EXPECT_EQ(f.events.liveTaps(), 0);
}

}  // namespace
}  // namespace Drovanel

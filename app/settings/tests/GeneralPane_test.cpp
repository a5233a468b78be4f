/*
 * Tests the general page over a settings world and an F18 bridge built on fakes. The page draws on
 * three sources, the settings model, the bridge's observed state and an optional sync controller;
 * each test sets these, presses controls and checks the row texts, the recorded store writes and
 * the file on disk. The rows that depend on routing are covered by a full table of states, and the
 * last test compares rendered pages with stored images.
 */
#include "GeneralPane.h"

#include <gtest/gtest.h>

#include <set>

#include "F18Fakes.h"
#include "SettingsWorld.h"

namespace Drovanel {
namespace {

using DrovanelKit::DrovSettings;
using DrovanelKit::SyncController;
using DrovanelKit::ToggleKeyChoice;
using DrovanelUI::Appearance;
using DrovanelUI::BuildContext;
using Keys = std::optional<std::set<int>>;

// The pane over a settings world, with the F18 bridge on fakes.
class PaneWorld : public SettingsWorld, public F18Fakes {
 public:
  // The base order matters: the fakes take the workspace that SettingsWorld has already built.
  // Each store change is copied into writes, so a test can count them as well as look into them.
  explicit PaneWorld(WorldOptions o = {}) : SettingsWorld(o), F18Fakes(workspace) {
    store->onChange([this](const DrovSettings& s) { writes.push_back(s); });
  }
  // Base classes are destroyed in reverse, the bridge state before the host. The page is therefore
  // dropped and a rebuild forced here, while everything it observes still exists.
  ~PaneWorld() {
    view = nullptr;
    host->host().invalidate();
    host->settle();
  }

  void showPane() {
    // The page is made anew on each build, and goes through presentingSheet so that the info sheet
    // can open over it.
    show([this](BuildContext& ctx) {
      const GeneralPane pane(*model, f18);
      return pane.presentingSheet(ctx, pane.body(ctx));
    });
  }
  // Puts the bridge into the state: the reserved keys (none: the list is
  // unreadable), trust, and whether routing failed.
  void bridgeState(Keys reserved, bool trusted, bool failed) {
    // Routing is first tried under good conditions, an empty shortcut list and trust granted, so
    // that failTaps alone decides whether it fails. The wanted list and trust are set only
    // afterwards; set earlier, they could stop the attempt and its failure would never be
    // recorded.
    shortcuts.shortcuts = std::vector<DrovanelPlatform::SystemShortcut>{};
    access.trusted = true;
    events.failTaps = failed;
    bridge.refresh();
    // Separate settings handed straight to the bridge, so neither the model nor the file changes
    // and writes stays as it was.
    DrovSettings routing;
    routing.fastSwitch = routing.routeF18 = true;
    bridge.configure(routing);
    // The failure has to outlast the stop, since the failed cases expect its text afterwards.
    bridge.stop();
    if (reserved) {
      std::vector<DrovanelPlatform::SystemShortcut> list;
      for (int key : *reserved) list.push_back({true, key, 0});
      shortcuts.shortcuts = list;
    } else {
      // No list at all is a different state from an empty one: it stands for shortcuts that could
      // not be read.
      shortcuts.shortcuts.reset();
    }
    access.trusted = trusted;
    bridge.refresh();
    host->settle();
  }
  // Clears the record at the end, so that writes later holds only what the test's own presses
  // caused.
  void change(const std::function<void(DrovSettings&)>& m) {
    model->set(m);
    host->settle();
    writes.clear();
  }
  const LayoutTree& tree() { return host->tree(); }
  bool shown(std::string_view text) { return tree().findText(text) >= 0; }
  // The texts of the setting row titled title; empty when it is not shown.
  std::vector<std::string> row(std::string_view title) {
    std::vector<std::string> texts = textsUnder(tree(), rowOf(tree(), title));
    if (!texts.empty()) texts.erase(texts.begin());  // the icon's glyph
    return texts;
  }
  // Needs a settings file that exists and parses, so something must have been written before.
  DrovSettings onDisk() { return *DrovSettings::fromJSON(settingsFile()); }
  void click(std::string_view idOrText) { host->clickAt(host->centreOf(idOrText)); }

  std::vector<DrovSettings> writes;
};

// Not a text of the page but a marker in the table for a switch, which has no text to compare.
constexpr const char* kToggle = "toggle";
constexpr const char* kFailed = "연결 실패 · ⇧Space로 전환하세요";
constexpr const char* kOnlyHere = "드로에서만 F19를 전환 전용으로 사용";
constexpr const char* kClashes = "F18이 데스크톱 단축키와 겹쳐요";
constexpr const char* kNoF19 = "F19 사용 불가 · ⇧Space로 전환하세요";

// A failed routing attempt outranks every other hint. Otherwise a list with only the first key
// reserved gives the clash text without trust and the offer with it, and any other list says that
// F19 is unavailable. The hint does not depend on whether routing is on; the control does, and
// with routing off an unreadable list hides the row.
TEST(GeneralPaneTest, RoutingRowsOverSettingsAndBridge) {
  // none is an absent list, which bridgeState turns into an unreadable one, and not an empty set.
  const Keys none, f18{{79}}, both{{79, 80}};
  struct Case {
    bool routeF18;
    Keys reserved;
    bool trusted, failed;
    const char* hint;     // none: the F18 row is hidden
    const char* control;  // kToggle or the text button's title
  } cases[] = {
      {false, none, false, false, nullptr, nullptr},
      {false, none, false, true, nullptr, nullptr},
      {false, none, true, false, nullptr, nullptr},
      {false, none, true, true, nullptr, nullptr},
      {false, f18, false, false, kClashes, "접근성 설정"},
      {false, f18, false, true, kFailed, "접근성 설정"},
      {false, f18, true, false, kOnlyHere, kToggle},
      {false, f18, true, true, kFailed, kToggle},
      {false, both, false, false, kNoF19, "키보드 설정"},
      {false, both, false, true, kFailed, "키보드 설정"},
      {false, both, true, false, kNoF19, "키보드 설정"},
      {false, both, true, true, kFailed, "키보드 설정"},
      // With routing on, the row always offers the switch to turn it off.
      {true, none, false, false, kNoF19, kToggle},
      {true, none, false, true, kFailed, kToggle},
      {true, none, true, false, kNoF19, kToggle},
      {true, none, true, true, kFailed, kToggle},
      {true, f18, false, false, kClashes, kToggle},
      {true, f18, false, true, kFailed, kToggle},
      {true, f18, true, false, kOnlyHere, kToggle},
      {true, f18, true, true, kFailed, kToggle},
      {true, both, false, false, kNoF19, kToggle},
      {true, both, false, true, kFailed, kToggle},
      {true, both, true, false, kNoF19, kToggle},
      {true, both, true, true, kFailed, kToggle},
  };
  // One world serves all 24 states, so each round must set every input again; whatever it left out
  // would carry over from the round before.
  PaneWorld w;
  w.showPane();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "route " << c.routeF18 << " reserved "
                                    << (c.reserved ? int(c.reserved->size()) : -1) << " trusted "
                                    << c.trusted << " failed " << c.failed);
    w.bridgeState(c.reserved, c.trusted, c.failed);
    // With fast switching off neither row shows, whatever the rest holds.
    w.change([&](DrovSettings& s) {
      s.fastSwitch = false;
      s.routeF18 = c.routeF18;
    });
    EXPECT_FALSE(w.shown("누르는 즉시 전환"));
    EXPECT_FALSE(w.shown("F18 우선 연결"));

    w.change([&](DrovSettings& s) {
      s.fastSwitch = true;
      s.routeF18 = c.routeF18;
    });
    EXPECT_EQ(
        w.row("누르는 즉시 전환"),
        (std::vector<std::string>{"누르는 즉시 전환", "입력 소스는 드로로 유지", "⇧Space", "F18"}));
    const std::vector<std::string> route = w.row("F18 우선 연결");
    if (!c.hint) {
      EXPECT_TRUE(route.empty());
      continue;
    }
    // The switch is found by its id, as it adds no text to the row. A text button would show up as
    // a third entry instead.
    const bool toggle = w.tree().findId("GeneralPane.routeF18") >= 0;
    if (std::string(c.control) == kToggle) {
      EXPECT_EQ(route, (std::vector<std::string>{"F18 우선 연결", c.hint}));
      EXPECT_TRUE(toggle);
    } else {
      EXPECT_EQ(route, (std::vector<std::string>{"F18 우선 연결", c.hint, c.control}));
      EXPECT_FALSE(toggle);
    }
  }
}

TEST(GeneralPaneTest, TextButtonsOpenTheirSettingsAndTheToggleWritesRouting) {
  PaneWorld w;
  w.showPane();
  w.change([](DrovSettings& s) { s.fastSwitch = true; });
  // Without trust the row offers the accessibility settings; with both keys reserved it offers the
  // keyboard settings, even though trust is granted by then.
  w.bridgeState(Keys{{79}}, false, false);
  w.click("접근성 설정");
  w.bridgeState(Keys{{79, 80}}, true, false);
  w.click("키보드 설정");
  EXPECT_EQ(w.opened, (std::vector<std::string>{"accessibility", "input sources"}));
  // Opening system settings must not touch the user's own.
  EXPECT_TRUE(w.writes.empty());

  // Only this state, trusted and with one key reserved, offers the switch while routing is off.
  w.bridgeState(Keys{{79}}, true, false);
  w.click("GeneralPane.routeF18");
  ASSERT_EQ(w.writes.size(), 1u);
  EXPECT_TRUE(w.onDisk().routeF18);
}

// Routing has no meaning without fast switching. Both fields must change in a single write, so
// that no listener sees routing on with fast switching off.
TEST(GeneralPaneTest, FastSwitchingOffTurnsRoutingOffInTheSameWrite) {
  PaneWorld w;
  w.change([](DrovSettings& s) { s.fastSwitch = s.routeF18 = true; });
  w.showPane();
  w.click("GeneralPane.fastSwitch");
  ASSERT_EQ(w.writes.size(), 1u);
  EXPECT_FALSE(w.writes[0].fastSwitch);
  EXPECT_FALSE(w.writes[0].routeF18);
  EXPECT_FALSE(w.onDisk().routeF18);
  // On again leaves routing off.
  w.click("GeneralPane.fastSwitch");
  ASSERT_EQ(w.writes.size(), 2u);
  EXPECT_TRUE(w.onDisk().fastSwitch);
  EXPECT_FALSE(w.onDisk().routeF18);
}

// The row needs automatic switching on and fast switching off, and its chip names the toggle key,
// as that key also does the undoing.
TEST(GeneralPaneTest, UndoRowOnlyWhileSwitchingAutomaticallyWithoutFastSwitching) {
  struct Case {
    bool enabled, fastSwitch;
    ToggleKeyChoice key;
    const char* chip;  // none: no undo row
  } cases[] = {
      {true, false, ToggleKeyChoice::capsLock, "Caps Lock"},
      {true, false, ToggleKeyChoice::rightCommand, "오른쪽 ⌘"},
      {true, false, ToggleKeyChoice::controlSpace, "⌃Space"},
      {false, false, ToggleKeyChoice::capsLock, nullptr},
      {true, true, ToggleKeyChoice::capsLock, nullptr},
  };
  PaneWorld w;
  w.showPane();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enabled << c.fastSwitch << int(c.key));
    w.change([&](DrovSettings& s) {
      s.enabled = c.enabled;
      s.fastSwitch = c.fastSwitch;
      s.toggleKey = c.key;
    });
    if (c.chip) {
      EXPECT_EQ(w.row("되돌리기"),
                (std::vector<std::string>{"되돌리기", "띄운 뒤엔 두 번", c.chip}));
    } else {
      EXPECT_TRUE(w.row("되돌리기").empty());
    }
    // This line depends on the enabled setting alone, so it is checked in every case, with or
    // without the undo row.
    EXPECT_EQ(w.row("자동 전환")[1],
              c.enabled ? "치는 대로 한/영을 맞춰요" : "드로에서 한/영 키로 직접 전환");
  }
}

TEST(GeneralPaneTest, ControlsWriteTheirFields) {
  PaneWorld w;
  w.showPane();
  // Theme options in display order write 1, 2 and 0.
  const LayoutTree& t = w.tree();
  EXPECT_LT(t[std::size_t(t.findText("라이트"))].frame.x,
            t[std::size_t(t.findText("다크"))].frame.x);
  EXPECT_LT(t[std::size_t(t.findText("다크"))].frame.x, t[std::size_t(t.findText("자동"))].frame.x);
  for (auto [title, theme] : {std::pair{"라이트", 1}, {"다크", 2}, {"자동", 0}}) {
    // The file is read straight after each click, so a change must be on disk without any further
    // waiting.
    w.click(title);
    EXPECT_EQ(w.onDisk().theme, theme) << title;
  }
  w.click("오른쪽 ⌘");
  EXPECT_EQ(w.onDisk().toggleKey, ToggleKeyChoice::rightCommand);
  w.click("GeneralPane.enabled");
  EXPECT_FALSE(w.onDisk().enabled);
  w.click("GeneralPane.showIndicator");
  EXPECT_FALSE(w.onDisk().showIndicator);
  // Three theme presses, one key and two switches make six: each press writes exactly once.
  EXPECT_EQ(w.writes.size(), 6u);
}

TEST(GeneralPaneTest, LaunchAtLoginGoesThroughTheLoginItem) {
  PaneWorld w;
  w.showPane();
  EXPECT_EQ(w.row("이 컴퓨터 시작 시 실행")[1], "로그인하면 드로를 자동으로 실행해요");
  w.click("GeneralPane.launchAtLogin");
  // The press has to reach the system's login item as well as the settings file.
  EXPECT_EQ(w.login.status(), DrovanelPlatform::LoginItem::enabled);
  EXPECT_TRUE(w.onDisk().launchAtLogin);

  // A failed change shows the model's text and the state read back.
  w.login.failUnregister = true;
  // This press asks for removal, which now fails. The message takes the place of the usual line,
  // and both the model and the file stay on, matching what the system still has.
  w.click("GeneralPane.launchAtLogin");
  ASSERT_TRUE(w.model->launchAtLoginMessage());
  EXPECT_EQ(w.row("이 컴퓨터 시작 시 실행")[1], *w.model->launchAtLoginMessage());
  EXPECT_TRUE(w.model->launchAtLogin());
  EXPECT_TRUE(w.onDisk().launchAtLogin);
}

TEST(GeneralPaneTest, AccountCardOnlyWithASyncControllerBetweenStartAndInfo) {
  PaneWorld w;
  w.showPane();
  EXPECT_FALSE(w.shown("계정"));
  // Gives a text's height on the page, where a smaller value is further up.
  const auto y = [&](std::string_view text) {
    return w.tree()[std::size_t(w.tree().findText(text))].frame.y;
  };
  w.makeSync(false);
  // The controller was added after the page was built and nothing announces it, so the rebuild is
  // asked for by hand.
  w.host->host().invalidate();
  EXPECT_TRUE(w.shown("계정"));
  EXPECT_LT(y("이 컴퓨터 시작 시 실행"), y("계정"));
  EXPECT_LT(y("계정"), y("정보"));
}

TEST(GeneralPaneTest, InfoRowOpensTheSheetAndCloseShutsIt) {
  PaneWorld w;
  w.showPane();
  EXPECT_EQ(w.row("정보"),
            (std::vector<std::string>{"정보", "1.4.0", Lucide::chevronRight.glyph()}));
  EXPECT_FALSE(w.shown("어휘 버전"));
  w.click("GeneralPane.info");
  EXPECT_TRUE(w.shown("어휘 버전"));
  // The sheet closes in two ways, by its button here and by the Return key after it is opened
  // again.
  w.click("닫기");
  EXPECT_FALSE(w.shown("어휘 버전"));
  w.click("GeneralPane.info");
  w.host->pressKey(DrovanelUI::Key::returnKey);
  EXPECT_FALSE(w.shown("어휘 버전"));
}

// The pane as tall as it lays out, signed out or signed in with a run going.
TEST(GeneralPaneTest, GoldensSignedOutAndSignedInBusy) {
  for (bool signedIn : {false, true}) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
      WorldOptions o;
      o.saved = 12345;
      // The heights fit the content: the signed-in card takes 78 more than the signed-out one. A
      // change in the page's height calls for new numbers here along with new images.
      o.size = {480, signedIn ? 1187.0 : 1109.0};
      o.appearance = a;
      PaneWorld w(o);
      auto sync = w.makeSync(
          signedIn, DrovanelKit::SyncFile{.email = "mina@example.com", .provider = "apple"});
      if (signedIn) {
        // Nobody answers the request, so the run is still going when the picture is taken.
        sync->syncNow();
        w.host->settle();
        ASSERT_TRUE(sync->busy());
      }
      // Only the body is drawn, without the sheet, on a page-coloured ground with 24 of padding.
      w.show([&w](BuildContext& ctx) {
        return GeneralPane(*w.model, w.f18)
            .body(ctx)
            .padding(24)
            .frame(DrovanelUI::FrameLimits{.maxWidth = DrovanelUI::infinity,
                                           .maxHeight = DrovanelUI::infinity})
            .background(DrovanelUI::fill(DrovanelUI::Shape::rectangle(), K3::page()));
      });
      const std::string name = std::string("general_pane_") +
                               (signedIn ? "signed_in_busy_" : "signed_out_") +
                               (a == Appearance::light ? "light" : "dark");
      // Rendered at twice the size, 480 x 1109 becomes 960 x 2218 pixels. The image is looked up
      // by state and scheme, such as general_pane_signed_out_light.png.
      const DrovanelUI::GoldenResult r = DrovanelUI::matchGolden(
          w.host->render(2), std::string(DROVANEL_SETTINGS_GOLDEN_DIR) + "/" + name + ".png");
      EXPECT_TRUE(r.ok) << r.message;
    }
  }
}

}  // namespace
}  // namespace Drovanel

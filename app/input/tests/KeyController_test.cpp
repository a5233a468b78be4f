#include "KeyController.h"

#include <gtest/gtest.h>

#include "InputFixture.h"

namespace Drovanel {
namespace {

using namespace DrovanelPlatform;
using DrovanelKit::EngineEdit;
using DrovanelKit::ToggleKeyChoice;

struct KeyControllerTest : ::testing::Test, InputFixture {
  void SetUp() override { ASSERT_TRUE(keys.start()); }
};

TEST_F(KeyControllerTest, InjectsBackspacesThenChunksThenTheKeyAllMarked) {
  struct Case {
    bool thenOriginal;
    std::uint64_t flags;
  };
  for (Case c : {Case{false, 0}, Case{true, KeyEventFlag::alphaShift}}) {
    InputFixture f;
    ASSERT_TRUE(f.keys.start());
    f.engine.replies['q'] = {
        .deleteCount = 3, .insert = std::string(40, 'k'), .passKey = c.thenOriginal};
    f.events.type(f.down('q', c.flags));
    f.loop.runUntilIdle();

    std::vector<std::pair<std::uint16_t, std::size_t>> got;  // key code, text units
    for (auto& p : f.events.posts) {
      EXPECT_EQ(p.userData, KeyController::marker);
      got.push_back({p.keyCode, p.text.size()});
    }
    std::vector<std::pair<std::uint16_t, std::size_t>> want{{51, 0}, {51, 0}, {51, 0}, {51, 0},
                                                            {51, 0}, {51, 0}, {0, 16}, {0, 16},
                                                            {0, 16}, {0, 16}, {0, 8},  {0, 8}};
    if (c.thenOriginal) want.push_back({12, 1});
    EXPECT_EQ(got, want);
    if (c.thenOriginal) {
      // Caps lock is the toggle key: its lock never reaches the letter.
      EXPECT_EQ(f.events.posts.back().flags, 0u);
      EXPECT_EQ(f.events.posts.back().type, KeyEventType::keyDown);
    }
    EXPECT_EQ(f.engine.typed().size(), 1u);  // no post came back into the pipeline
  }
}

TEST_F(KeyControllerTest, AChunkNeverSplitsASurrogatePair) {
  std::u16string text(15, u'k');
  text += u"\U0001F600";
  text += u"zz";
  auto parts = KeyController::chunks(text);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], std::u16string(15, u'k'));
  EXPECT_EQ(parts[1], u"\U0001F600zz");
}

TEST_F(KeyControllerTest, FailedEventsAreSkippedAndAMissingSourceStillMarks) {
  InputFixture f;
  f.events.failSources = true;
  KeyController k{f.pipeline, f.focus, {f.events, f.loop, f.sources}};
  f.events.failEvents = 1;  // the first backspace down
  k.inject(1, "ab");
  f.loop.runUntilIdle();
  ASSERT_EQ(f.events.posts.size(), 3u);
  EXPECT_EQ(f.events.posts[0].type, KeyEventType::keyUp);
  for (auto& p : f.events.posts) EXPECT_EQ(p.userData, KeyController::marker);
}

TEST_F(KeyControllerTest, KeysTypedDuringAnInjectionKeepTheTypedOrder) {
  engine.replies['q'] = {.insert = "XY"};
  engine.replies['d'] = {.insert = "D1"};
  int applied = 0;
  keys.onEditApplied = [&] { ++applied; };

  type("q");
  type("bc");  // held while the correction is typed
  EXPECT_EQ(keys.held(), 2u);
  EXPECT_EQ(field(), "");
  loop.runUntilIdle();
  EXPECT_EQ(field(), "XYbc");

  // A held key that starts its own injection: the passing key after it
  // waits for that injection.
  type("q");
  type("db");
  loop.runUntilIdle();
  EXPECT_EQ(field(), "XYbcXYD1b");
  EXPECT_EQ(applied, 3);

  // The 65th key finds the gate full: it follows the 64 held keys.
  type("q");
  type(std::string(64, 'b'));
  type("c");
  EXPECT_EQ(keys.held(), 0u);
  loop.runUntilIdle();
  EXPECT_EQ(field(), "XYbcXYD1bXY" + std::string(64, 'b') + "c");
  EXPECT_EQ(engine.typed(), "qbcqdbq" + std::string(64, 'b') + "c");
  for (auto& p : events.posts) EXPECT_EQ(p.userData, KeyController::marker);
}

TEST_F(KeyControllerTest, RightCommandTogglesAloneNotInAChord) {
  pipeline.setToggleKey(ToggleKeyChoice::rightCommand);
  std::vector<bool> langs;
  keys.onLangChanged = [&](bool k) { langs.push_back(k); };
  auto press = modifier(54, KeyEventFlag::command);
  auto release = modifier(54, 0);

  events.type(press);
  events.type(release);
  EXPECT_EQ(langs.size(), 1u);

  events.type(press);
  events.type(down('c', KeyEventFlag::command));  // a shortcut
  events.type(release);
  EXPECT_EQ(langs.size(), 1u);
  EXPECT_EQ(engine.toggles.size(), 1u);
  // Both presses and releases reached the app.
  int flagEvents = 0;
  for (auto& e : events.delivered) flagEvents += e.type == KeyEventType::flagsChanged;
  EXPECT_EQ(flagEvents, 4);
}

TEST_F(KeyControllerTest, CapsLockPerToggleKey) {
  struct Case {
    ToggleKeyChoice key;
    bool swallowed;
    std::uint32_t letterFlags;  // the engine's flags for a letter under the lock
  };
  for (Case c :
       {Case{ToggleKeyChoice::capsLock, true, 0}, Case{ToggleKeyChoice::rightCommand, false, 2}}) {
    InputFixture f;
    ASSERT_TRUE(f.keys.start());
    f.pipeline.setToggleKey(c.key);
    f.events.type(f.modifier(57, KeyEventFlag::alphaShift));
    EXPECT_EQ(f.events.delivered.size(), c.swallowed ? 0u : 1u);
    EXPECT_EQ(f.engine.toggles.size(), c.swallowed ? 1u : 0u);
    EXPECT_EQ(f.keys.lastCapsToggle(), c.swallowed ? f.clock.uptime() : -10.0);
    f.events.type(f.down('a', KeyEventFlag::alphaShift));
    ASSERT_FALSE(f.engine.keys.empty());
    EXPECT_EQ(f.engine.keys.back().flags, c.letterFlags);
    // The letter passes without the lock when caps lock is the toggle key.
    EXPECT_EQ(f.events.delivered.back().flags, c.swallowed ? 0u : KeyEventFlag::alphaShift);
  }
}

TEST_F(KeyControllerTest, CapsLockTwiceInOneInjectionTogglesOncePerCompletion) {
  engine.replies['q'] = {.insert = "XY"};
  type("q");
  events.type(modifier(57, 0));
  events.type(modifier(57, 0));
  EXPECT_EQ(keys.pendingToggles(), 2);
  EXPECT_TRUE(events.delivered.empty());
  loop.runUntilIdle();
  EXPECT_EQ(engine.toggles.size(), 1u);
  EXPECT_EQ(keys.pendingToggles(), 1);
  type("q");
  loop.runUntilIdle();
  EXPECT_EQ(engine.toggles.size(), 2u);
  EXPECT_EQ(keys.pendingToggles(), 0);

  // A toggle that yields an edit starts the injection that runs the next.
  engine.toggleReply = {.deleteCount = 1, .insert = "T"};
  type("q");
  events.type(modifier(57, 0));
  events.type(modifier(57, 0));
  loop.runUntilIdle();
  EXPECT_EQ(engine.toggles.size(), 4u);
  EXPECT_EQ(field(), "XYXYXT");
}

TEST_F(KeyControllerTest, ToggleKeysPassAndDoNothingWhereConversionIsOff) {
  struct Case {
    const char* name;
    std::function<void(InputFixture&)> setUp;
  };
  std::vector<Case> cases{
      {"secure input", [](InputFixture& f) { f.sources.secureInput = true; }},
      {"password field",
       [](InputFixture& f) { f.app.node()->attributes["AXSubrole"] = "AXSecureTextField"; }},
      {"disabled app", [](InputFixture& f) { f.policy.userDisabled.insert("org.gnome.gedit"); }},
      {"conversion off", [](InputFixture& f) { f.pipeline.setEnabled(false); }},
  };
  for (auto& c : cases) {
    for (auto key : {ToggleKeyChoice::capsLock, ToggleKeyChoice::rightCommand}) {
      SCOPED_TRACE(c.name);
      InputFixture f;
      ASSERT_TRUE(f.keys.start());
      c.setUp(f);
      f.pipeline.setToggleKey(key);
      if (key == ToggleKeyChoice::capsLock) {
        f.events.type(f.modifier(57, KeyEventFlag::alphaShift));
        EXPECT_EQ(f.events.delivered.size(), 1u);
      } else {
        f.events.type(f.modifier(54, KeyEventFlag::command));
        f.events.type(f.modifier(54, 0));
        EXPECT_EQ(f.events.delivered.size(), 2u);
      }
      EXPECT_TRUE(f.engine.toggles.empty());
    }
  }
}

TEST_F(KeyControllerTest, ANonLatinSourceEndsTheWordAndPassesTheKey) {
  int foreign = 0;
  keys.onForeignSource = [&] { ++foreign; };
  sources.current = "com.apple.inputmethod.Korean";
  type("a");
  EXPECT_EQ(field(), "a");
  EXPECT_EQ(engine.typed(), "");
  EXPECT_EQ(foreign, 0);  // later, on the main queue
  loop.runUntilIdle();
  EXPECT_EQ(foreign, 1);
  sources.current.reset();  // no identifiable source converts
  type("a");
  EXPECT_EQ(engine.typed(), "a");
}

TEST_F(KeyControllerTest, ForeignTextPassesButShortcutsAreNeverForeign) {
  struct Case {
    std::u16string text;
    std::uint64_t flags;
    bool foreign;
  };
  for (Case c :
       {Case{u"a", 0, false}, Case{u"A", 0, false}, Case{u"\u3131", 0, true}, Case{u"", 0, false},
        Case{u"\u3131", KeyEventFlag::option, false}, Case{u"ab", 0, true}}) {
    KeyEventValue e = down('a', c.flags);
    e.text = c.text;
    EXPECT_EQ(KeyController::isInjectedText(e, keys.keyEvent(e)), c.foreign);
  }
}

TEST_F(KeyControllerTest, MarkedEventsAndCommandShortcutsPassUntouched) {
  keys.postCommand(8);
  ASSERT_EQ(events.posts.size(), 2u);
  for (auto& p : events.posts) {
    EXPECT_EQ(p.flags, KeyEventFlag::command);
    EXPECT_EQ(p.userData, KeyController::marker);
  }
  EXPECT_EQ(events.delivered.size(), 2u);
  EXPECT_EQ(engine.typed(), "");
  events.failEvents = 1;
  keys.postCommand(9);
  EXPECT_EQ(events.posts.size(), 2u);  // nothing when either can't be made
}

TEST_F(KeyControllerTest, ATapDisabledByTheSystemIsEnabledAgain) {
  for (auto reason : {KeyEventType::tapDisabledByTimeout, KeyEventType::tapDisabledByUserInput}) {
    events.disableTap(reason);
    EXPECT_TRUE(keys.isRunning());
  }
  keys.stop();
  EXPECT_FALSE(keys.isRunning());
  EXPECT_EQ(events.liveTaps(), 0);
  EXPECT_TRUE(keys.start());
  EXPECT_TRUE(keys.start());
  EXPECT_EQ(events.liveTaps(), 1);
  InputFixture f;
  f.events.failTaps = true;
  EXPECT_FALSE(f.keys.start());
}

TEST_F(KeyControllerTest, HotkeysCallBackLaterAndCorrectionsAreReported) {
  int enabled = 0, convert = 0, corrections = 0;
  keys.onToggleEnabled = [&] { ++enabled; };
  keys.onConvertSelection = [&] { ++convert; };
  keys.onCorrection = [&] { ++corrections; };
  auto co = KeyEventFlag::control | KeyEventFlag::option;
  events.type(down('w', co));
  events.type(down(' ', co));
  EXPECT_EQ(enabled + convert, 0);
  loop.runUntilIdle();
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(convert, 1);
  EXPECT_TRUE(events.delivered.empty());

  engine.replies['q'] = {.insert = "X"};
  engine.replies['d'] = {.deleteCount = 1, .insert = "Y"};
  type("qd");
  loop.runUntilIdle();
  EXPECT_EQ(corrections, 1);
}

}  // namespace
}  // namespace Drovanel

/*
 * Feeds key, modifier and mouse events to a controller on a test process and checks the client's
 * text, the session's language and the broadcasts. Keys the controller does not consume are typed
 * into the client by typeKeys, while key and flags only report the answer. Tests that compare
 * several cases build a new Testbed for each, so settings and learned state do not carry over. The
 * last test sends one key sequence down both entry points, handle and handleKey, and expects the
 * same result.
 */
#include "InputController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ImeTestbed.h"

namespace DrovanelIMETest {
namespace {

struct ControllerTest : ::testing::Test {
  // The controller is built on the statics in here, so bed is declared first and outlives it.
  Testbed bed;
  FakeTextClient client{"org.example.editor"};
  std::unique_ptr<InputController> controller =
      std::make_unique<InputController>(bed.statics, &client);

  void type(std::string_view keys) { typeKeys(*controller, client, keys); }
  // The default time 0 never counts as a duplicate, so a test may press the same key twice without
  // setting one.
  bool key(std::uint16_t code, std::uint32_t flags = 0, bool repeat = false, double time = 0) {
    return controller->handle(InputEvent::keyDown(code, flags, repeat, time), &client);
  }
  bool flags(std::uint16_t code, std::uint32_t flags) {
    return controller->handle(InputEvent::flagsChanged(code, flags), &client);
  }
};

namespace Flag = ModifierFlag;

// Counts the language broadcasts among everything posted on the bus.
std::size_t langPosts(const Testbed& bed) {
  return static_cast<std::size_t>(
      std::count_if(bed.bus.posted().begin(), bed.bus.posted().end(),
                    [](auto& p) { return p.name == Shared::langNote; }));
}

TEST_F(ControllerTest, TypesKoreanWordsIntoTheClient) {
  controller->activate(&client);
  type("dkssudgktpdy ");
  EXPECT_EQ(client.utf8(), "안녕하세요 ");
  EXPECT_EQ(client.marked(), Range{});
  EXPECT_EQ(controller->appID(), "org.example.editor");
  // Without a client there is nothing to write to, and the key is passed on.
  EXPECT_FALSE(controller->handle(InputEvent::keyDown(0), nullptr));
}

TEST_F(ControllerTest, CapsLockAsTheLanguageKeyNeverChangesLetters) {
  const bool lockedCaps[] = {false, true};
  std::vector<std::string> typed;
  for (bool otherKey : lockedCaps) {
    Testbed bed2;
    // The first round keeps the default, where caps lock is the language key.
    if (otherKey) bed2.writeSettings(R"({"toggleKey": "rightCommand"})");
    FakeTextClient c;
    InputController ctl(bed2.statics, &c);
    // The codes of r and k, pressed with caps lock on. As the language key it is ignored for
    // letters and the keys make 가; otherwise it shifts them to RK.
    for (std::uint16_t code : {15, 40}) ctl.handle(InputEvent::keyDown(code, Flag::capsLock), &c);
    typed.push_back(c.utf8());
  }
  EXPECT_EQ(typed, (std::vector<std::string>{"가", "RK"}));
}

TEST_F(ControllerTest, ModifierChangesToggleTheChosenLanguageKey) {
  const std::uint8_t start = drv_lang(controller->session());
  EXPECT_TRUE(flags(Keys::capsLock, Flag::capsLock));
  // Consumed without a toggle: the language is still the other one below and only one broadcast
  // went out.
  EXPECT_TRUE(flags(Keys::capsLock, Flag::capsLock));  // the same state again: swallowed
  EXPECT_NE(drv_lang(controller->session()), start);
  EXPECT_EQ(langPosts(bed), 1u);
  bed.writeSettings(R"({"toggleKey": "rightCommand"})");
  // Caps lock does change state here, but it is no longer the chosen key, so it passes and flips
  // nothing.
  EXPECT_FALSE(flags(Keys::capsLock, 0));
  // The press decides nothing yet, since a shortcut may follow; the toggle waits for the release.
  EXPECT_FALSE(flags(Keys::rightCommand, Flag::command));
  EXPECT_FALSE(flags(Keys::rightCommand, 0));  // toggles, and the release still passes
  EXPECT_EQ(drv_lang(controller->session()), start);
  EXPECT_EQ(langPosts(bed), 2u);
}

TEST_F(ControllerTest, ControlOptionSpaceConvertsTheWordBeforeTheCaret) {
  client.setText(u"dkssud");
  EXPECT_TRUE(key(Keys::space, Flag::control | Flag::option));
  EXPECT_EQ(client.utf8(), "안녕");
  // Converting a word is not a language change, so nothing is broadcast.
  EXPECT_EQ(langPosts(bed), 0u);
}

TEST_F(ControllerTest, ControlSpaceIsTheLanguageKeyWhenChosenAndNeverAShortcut) {
  bed.writeSettings(R"({"toggleKey": "controlSpace"})");
  type("dk");
  ASSERT_EQ(client.utf8(), "아");
  EXPECT_TRUE(key(Keys::space, Flag::control));
  EXPECT_EQ(client.utf8(), "dk");  // the engine's toggle turned the word
  EXPECT_EQ(langPosts(bed), 2u);   // the first key published the language, the toggle always

  // The same key combination changes its meaning with the setting, on a controller that is already
  // running.
  bed.writeSettings(R"({"toggleKey": "capsLock"})");
  type("dk");
  EXPECT_FALSE(key(Keys::space, Flag::control));  // now a shortcut: settles, passes
  // The word was settled before the shortcut went on to the application.
  EXPECT_EQ(client.marked(), Range{});
}

TEST_F(ControllerTest, ShortcutsAndKeysOutsideTheTableCommitAndPass) {
  struct Case {
    std::uint16_t code;
    std::uint32_t flags;
  };
  // Modifiers on a typing key first, then codes that pass without any modifier.
  const Case cases[] = {{8, Flag::command}, {8, Flag::option}, {122, 0}, {123, 0}, {53, 0}};
  for (const Case& c : cases) {
    // Each case starts with an empty client, so the expected text is the same for all of them.
    Testbed bed2;
    FakeTextClient cl;
    InputController ctl(bed2.statics, &cl);
    typeKeys(ctl, cl, "dkssud");
    EXPECT_FALSE(ctl.handle(InputEvent::keyDown(c.code, c.flags), &cl)) << c.code;
    EXPECT_EQ(cl.utf8(), "안녕") << c.code;
    EXPECT_EQ(cl.marked(), Range{}) << c.code;
    EXPECT_FALSE(drv_composing(ctl.session())) << c.code;
  }
}

TEST_F(ControllerTest, ALanguageKeyPressDeliveredTwiceOrRepeatedTogglesOnce) {
  const std::uint8_t start = drv_lang(controller->session());
  EXPECT_TRUE(key(Keys::langHangul, 0, false, 5.0));
  // The same key at the same time 5.0 is one press delivered twice. It is consumed all the same,
  // as is the repeat at 5.2, so that neither reaches the application.
  EXPECT_TRUE(key(Keys::langHangul, 0, false, 5.0));
  EXPECT_TRUE(key(Keys::langHangul, 0, true, 5.2));
  EXPECT_NE(drv_lang(controller->session()), start);
  EXPECT_EQ(langPosts(bed), 1u);
  // A later time stamp makes it a new press, which toggles back.
  EXPECT_TRUE(key(Keys::langHangul, 0, false, 6.0));
  EXPECT_EQ(drv_lang(controller->session()), start);
}

TEST_F(ControllerTest, AMouseClickCommitsAndIsNeverConsumed) {
  type("dkssud");
  // The first click commits the word; the other two find nothing left to commit and must not
  // change the text.
  for (InputEventType t : {InputEventType::leftMouseDown, InputEventType::rightMouseDown,
                           InputEventType::otherMouseDown}) {
    EXPECT_FALSE(controller->handle(InputEvent::mouseDown(t), &client));
  }
  EXPECT_EQ(client.utf8(), "안녕");
  EXPECT_EQ(client.marked(), Range{});
}

TEST_F(ControllerTest, SecureInputCommitsTheWordAndKeepsKeysFromTheEngine) {
  type("dk");
  bed.secure.set(true);
  // Both entry points have to stop the key: this one by key code, the next one already classified.
  EXPECT_FALSE(key(1));
  EXPECT_FALSE(controller->handleKey(DRV_KEY_CHARACTER, 's', 0, false, 0, &client));
  // Still 아 and not 안: the s never reached the engine.
  EXPECT_EQ(client.utf8(), "아");
  EXPECT_EQ(client.marked(), Range{});
  EXPECT_FALSE(drv_composing(controller->session()));
}

TEST_F(ControllerTest, ActivationAdoptsTheLastLanguageOnlyWhereTheAppIsNotAutomatic) {
  const std::uint8_t own = drv_lang(controller->session());
  // Takes the language the session does not have, so that adopting it is visible.
  const std::uint8_t other = own == DRV_LANG_KOREAN ? DRV_LANG_ENGLISH : DRV_LANG_KOREAN;
  bed.shared.publishLang(other);
  controller->activate(&client);
  // In an automatic application the session keeps its own language and publishes it over the one
  // set above.
  EXPECT_EQ(drv_lang(controller->session()), own);
  EXPECT_EQ(bed.shared.activeLanguage(), own);

  // Listing the application as disabled turns automatic switching off for it, so the shared
  // language wins.
  bed.writeSettings(R"({"userDisabledApps": ["org.example.editor"]})");
  bed.shared.publishLang(other);
  controller->activate(&client);
  EXPECT_EQ(drv_lang(controller->session()), other);
  EXPECT_EQ(bed.shared.activeLanguage(), other);
}

TEST_F(ControllerTest, DeactivationCommitsTheWord) {
  type("dkssud");
  controller->deactivate(&client);
  EXPECT_EQ(client.utf8(), "안녕");
  EXPECT_EQ(client.marked(), Range{});
  type("dk");
  // The other way to end a word, checked without a new activation: 아 is committed right behind 안녕.
  controller->commitComposition(&client);
  EXPECT_EQ(client.marked(), Range{});
  EXPECT_EQ(client.utf8(), "안녕아");
}

TEST_F(ControllerTest, AKeyDeliveredInsideAClientCallEndsTheOuterKey) {
  type("dk");
  std::size_t callsAtEnd = 0;
  bool inner = false;
  client.setHook([&](FakeTextClient::Call c) {
    // inner lets the nested key run once only, at the first setMarkedText.
    if (c != FakeTextClient::Call::setMarkedText || inner) return;
    inner = true;
    EXPECT_FALSE(key(Keys::space, Flag::command));  // a shortcut settles the word
    callsAtEnd = client.calls().size();
  });
  key(1);  // 's'
  EXPECT_TRUE(inner);
  // The outer key finds its word settled when the client call returns and makes no further call.
  EXPECT_EQ(client.calls().size(), callsAtEnd);
  EXPECT_EQ(client.marked(), Range{});
  EXPECT_FALSE(drv_composing(controller->session()));
  // The controller must be usable afterwards: without the hook, a new word is marked as usual.
  client.setHook(nullptr);
  type("dk");
  EXPECT_EQ(client.marked().length, 1);
}

TEST_F(ControllerTest, ChromiumIsAskedOncePerApplication) {
  bed.workspace.addChromiumApp("com.google.Chrome");
  FakeTextClient a("com.google.Chrome"), b("com.google.Chrome");
  InputController ca(bed.statics, &a), cb(bed.statics, &b);
  EXPECT_TRUE(ca.composition().chromium());
  EXPECT_TRUE(cb.composition().chromium());
  // The fixture's controller belongs to another application, and the answer for Chrome must not
  // spill over to it.
  EXPECT_FALSE(controller->composition().chromium());
  EXPECT_EQ(bed.workspace.lookups(), 1);  // the editor; Chrome answered from its set, once
}

TEST_F(ControllerTest, FinishAllForQuitCommitsEveryClientAndFlushes) {
  FakeTextClient other("org.example.mail");
  InputController second(bed.statics, &other);
  // The space has already committed the first word, so quitting has only the second one to finish.
  type("dkssud dkssud");
  typeKeys(second, other, "gksrmf");
  bed.statics.finishAllForQuit();
  EXPECT_EQ(client.utf8(), "안녕 안녕");
  EXPECT_EQ(other.utf8(), "한글");
  EXPECT_EQ(other.marked(), Range{});
  EXPECT_EQ(other.calls().back().call, FakeTextClient::Call::selectedRange);
  // The file shows that the session's data was written out, not just the text committed.
  EXPECT_TRUE(std::filesystem::exists(bed.dataFile("stats.json")));
}

// The same keys through the key road and through front-end classification.
TEST(InputControllerKeys, HandleKeyGivesTheSameTextAsHandle) {
  const std::string keys = "dkssudgktpdy rf Bud gksrmf, dkssud";
  std::vector<std::string> buffers;
  // The first round goes through handle, the second through handleKey.
  for (bool classified : {false, true}) {
    Testbed bed;
    FakeTextClient c;
    InputController ctl(bed.statics, &c);
    ctl.activate(&c);
    for (char k : keys) {
      bool eaten = false;
      // Backspace has no character to look up, so it is handled before keyFor.
      if (k == 'B') {
        eaten = classified ? ctl.handleKey(DRV_KEY_BACKSPACE, 8, 0, false, 0, &c)
                           : ctl.handle(InputEvent::keyDown(Keys::backspace), &c);
        if (!eaten) c.backspace();
        continue;
      }
      // Dereferenced without a test, so keys may hold only characters from the key table, besides
      // B.
      const KeyPress p = *keyFor(static_cast<unsigned char>(k));
      if (classified) {
        eaten = k == ' ' ? ctl.handleKey(DRV_KEY_SPACE, 32, 0, false, 0, &c)
                         : ctl.handleKey(DRV_KEY_CHARACTER, static_cast<unsigned char>(k),
                                         p.shift ? DRV_MOD_SHIFT : 0, false, 0, &c);
      } else {
        eaten = ctl.handle(InputEvent::keyDown(p.keyCode, p.shift ? Flag::shift : 0), &c);
      }
      if (!eaten) c.type(std::u16string(1, char16_t(k)));
    }
    // A shortcut, the language key twice, navigation and the convert hotkey.
    if (classified) {
      ctl.handleKey(DRV_KEY_SHORTCUT, 0, DRV_MOD_COMMAND, false, 0, &c);
      ctl.handleKey(DRV_KEY_TOGGLE, 0, 0, false, 2.0, &c);
      ctl.handleKey(DRV_KEY_TOGGLE, 0, 0, false, 2.0, &c);  // the same press again
      ctl.handleKey(DRV_KEY_TOGGLE, 0, 0, true, 2.1, &c);
      ctl.handleKey(DRV_KEY_NAVIGATION, 0, 0, false, 0, &c);
      // Typed straight into the client, so the controller sees it as existing text and not as a
      // word in progress.
      c.type(u" rksk");
      ctl.handleKey(DRV_KEY_CONVERT, 0, DRV_MOD_CONTROL | DRV_MOD_OPTION, false, 0, &c);
      // Has no counterpart in the other branch, so it must not affect the text or the language
      // compared below.
      EXPECT_FALSE(ctl.handleKey(DRV_KEY_IGNORED, 0, 0, false, 0, &c));
    } else {
      ctl.handle(InputEvent::keyDown(8, Flag::command), &c);
      ctl.handle(InputEvent::keyDown(Keys::langHangul, 0, false, 2.0), &c);
      ctl.handle(InputEvent::keyDown(Keys::langHangul, 0, false, 2.0), &c);
      ctl.handle(InputEvent::keyDown(Keys::langHangul, 0, true, 2.1), &c);
      ctl.handle(InputEvent::keyDown(123), &c);
      c.type(u" rksk");
      ctl.handle(InputEvent::keyDown(Keys::space, Flag::control | Flag::option), &c);
    }
    // The language is part of the result, so a toggle that leaves the text alone still shows up as
    // a difference.
    buffers.push_back(c.utf8() + " lang=" + std::to_string(drv_lang(ctl.session())));
  }
  EXPECT_EQ(buffers[0], buffers[1]);
  // Two roads failing in the same way would be equal too, so one expected word is looked for.
  EXPECT_NE(buffers[0].find("안녕하세요"), std::string::npos) << buffers[0];
}

}  // namespace
}  // namespace DrovanelIMETest

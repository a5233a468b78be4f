#include "KeyPipeline.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FakeEngine.h"
#include "KeyMap.h"
#include "drovanel/testing/alloc_counter.h"

namespace DrovanelKit::Action {

// Readable failures for actions.
void PrintTo(const PipelineAction& a, std::ostream* os) {
  std::visit(
      [os](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Action::Edit>) {
          *os << "edit(" << v.deleteCount << ", \"" << v.insert << "\", " << v.thenOriginal << ")";
        } else if constexpr (std::is_same_v<T, Action::LangChanged>) {
          *os << "langChanged(" << v.isKorean << ")";
        } else if constexpr (std::is_same_v<T, Action::Pass>) {
          *os << "pass";
        } else if constexpr (std::is_same_v<T, Action::Swallow>) {
          *os << "swallow";
        } else if constexpr (std::is_same_v<T, Action::ToggleEnabled>) {
          *os << "toggleEnabled";
        } else {
          *os << "convertSelection";
        }
      },
      a);
}

}  // namespace DrovanelKit::Action

namespace DrovanelKit {
namespace {

using KeyCall = FakeEngine::KeyCall;

constexpr std::uint16_t kA = 0, kArrowLeft = 123, kF1 = 122;

KeyEvent key(std::uint16_t code) { return {.keyCode = code}; }
KeyEvent shifted(std::uint16_t code) { return {.keyCode = code, .shift = true}; }
KeyEvent ctrl(std::uint16_t code) { return {.keyCode = code, .control = true}; }
KeyEvent ctrlOpt(std::uint16_t code) { return {.keyCode = code, .control = true, .option = true}; }

struct KeyCase {
  const char* name;
  KeyEvent event;
  FieldContext context = {};
  bool enabled = true;
  bool fastSwitch = false;
  ToggleKeyChoice toggleKey = ToggleKeyChoice::capsLock;
  EngineEdit reply{.passKey = true};  // the engine's answer to a key
  PipelineAction want;
  std::vector<KeyCall> keys;  // what the engine saw
  std::vector<bool> toggles = {};
};

TEST(KeyPipeline, KeyDownTable) {
  const EngineEdit composing{.insert = "ㅁ", .isKorean = true, .composing = true};
  const KeyEvent cmdA{.keyCode = kA, .command = true};
  const KeyEvent optA{.keyCode = kA, .option = true};
  const KeyEvent ctrlOptCmdW{
      .keyCode = KeyMap::w, .command = true, .control = true, .option = true};
  const KeyEvent ctrlOptShiftW{
      .keyCode = KeyMap::w, .shift = true, .control = true, .option = true};
  const KeyEvent capsA{.keyCode = kA, .capsLock = true};
  const KeyEvent repeatedA{.keyCode = kA, .isRepeat = true};
  const KeyEvent repeatedHangul{.keyCode = KeyMap::langHangul, .isRepeat = true};
  const FieldContext secure{.secure = true};
  const FieldContext disabledApp{.appDisabled = true};
  const FieldContext email{.noAutoSwitch = true};
  const KeyCase cases[] = {
      {"letter", key(kA), {}, true, false, {}, composing, Action::Edit{0, "ㅁ", false}, {{97, 0}}},
      {"shifted letter",
       shifted(kA),
       {},
       true,
       false,
       {},
       composing,
       Action::Edit{0, "ㅁ", false},
       {{65, 1}}},
      {"caps lock letter",
       capsA,
       {},
       true,
       false,
       {},
       composing,
       Action::Edit{0, "ㅁ", false},
       {{65, 2}}},
      {"e-mail field",
       key(kA),
       email,
       true,
       false,
       {},
       composing,
       Action::Edit{0, "ㅁ", false},
       {{97, 8}}},
      {"repeated letter",
       repeatedA,
       {},
       true,
       false,
       {},
       composing,
       Action::Edit{0, "ㅁ", false},
       {{97, 0}}},
      {"return",
       key(KeyMap::returnKey),
       {},
       true,
       false,
       {},
       {.passKey = true},
       Action::Pass{},
       {{10, 0}}},
      {"keypad enter",
       key(KeyMap::keypadEnter),
       {},
       true,
       false,
       {},
       {.passKey = true},
       Action::Pass{},
       {{10, 0}}},
      {"edit then the key",
       key(KeyMap::space),
       {},
       true,
       false,
       {},
       {.deleteCount = 2, .insert = "한", .passKey = true},
       Action::Edit{2, "한", true},
       {{32, 0}}},
      {"nothing to do, no pass", key(kA), {}, true, false, {}, {}, Action::Swallow{}, {{97, 0}}},
      // Hot keys come first, whatever the field and the switch.
      {"toggle enabled", ctrlOpt(KeyMap::w), {}, true, false, {}, {}, Action::ToggleEnabled{}, {}},
      {"toggle enabled while off",
       ctrlOpt(KeyMap::w),
       {},
       false,
       false,
       {},
       {},
       Action::ToggleEnabled{},
       {}},
      {"toggle enabled in secure field",
       ctrlOpt(KeyMap::w),
       secure,
       true,
       false,
       {},
       {},
       Action::ToggleEnabled{},
       {}},
      {"toggle enabled with shift",
       ctrlOptShiftW,
       {},
       true,
       false,
       {},
       {},
       Action::ToggleEnabled{},
       {}},
      {"convert selection",
       ctrlOpt(KeyMap::space),
       {},
       true,
       false,
       {},
       {},
       Action::ConvertSelection{},
       {}},
      {"command makes no hot key", ctrlOptCmdW, {}, true, false, {}, {}, Action::Pass{}, {{0, 0}}},
      // Keys that end the word and pass.
      {"secure field", key(kA), secure, true, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"disabled app", key(kA), disabledApp, true, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"switched off", key(kA), {}, false, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"command", cmdA, {}, true, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"option", optA, {}, true, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"control", ctrl(kA), {}, true, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"arrow", key(kArrowLeft), {}, true, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"escape", key(KeyMap::escape), {}, true, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"function key", key(kF1), {}, true, false, {}, composing, Action::Pass{}, {{0, 0}}},
      {"control space, caps lock chosen",
       ctrl(KeyMap::space),
       {},
       true,
       false,
       ToggleKeyChoice::capsLock,
       composing,
       Action::Pass{},
       {{0, 0}}},
      {"shifted hangul key",
       shifted(KeyMap::langHangul),
       {},
       true,
       false,
       {},
       composing,
       Action::Pass{},
       {{0, 0}}},
      {"f18 without fast switch",
       key(KeyMap::f18),
       {},
       true,
       false,
       {},
       composing,
       Action::Pass{},
       {{0, 0}}},
      // Backspace: a plain one is the field's own.
      {"plain backspace",
       key(KeyMap::backspace),
       {},
       true,
       false,
       {},
       {.deleteCount = 1},
       Action::Pass{},
       {{8, 0}}},
      {"backspace rewriting",
       key(KeyMap::backspace),
       {},
       true,
       false,
       {},
       {.deleteCount = 2},
       Action::Edit{2, "", false},
       {{8, 0}}},
      {"backspace into a syllable",
       key(KeyMap::backspace),
       {},
       true,
       false,
       {},
       {.deleteCount = 1, .insert = "가"},
       Action::Edit{1, "가", false},
       {{8, 0}}},
      {"backspace with the key",
       key(KeyMap::backspace),
       {},
       true,
       false,
       {},
       {.deleteCount = 1, .passKey = true},
       Action::Edit{1, "", true},
       {{8, 0}}},
      // Toggle keys.
      {"shift space without fast switch",
       shifted(KeyMap::space),
       {},
       true,
       false,
       {},
       {.passKey = true},
       Action::Pass{},
       {{32, 1}}},
      {"shift space with fast switch",
       shifted(KeyMap::space),
       {},
       true,
       true,
       {},
       {},
       Action::LangChanged{true},
       {{0, 0}}},
      {"control space chosen",
       ctrl(KeyMap::space),
       {},
       true,
       false,
       ToggleKeyChoice::controlSpace,
       {},
       Action::LangChanged{false},
       {},
       {false}},
      {"hangul key",
       key(KeyMap::langHangul),
       {},
       true,
       false,
       {},
       {},
       Action::LangChanged{false},
       {},
       {false}},
      {"f18 with fast switch",
       key(KeyMap::f18),
       {},
       true,
       true,
       {},
       {},
       Action::LangChanged{true},
       {{0, 0}}},
      {"repeated toggle key", repeatedHangul, {}, true, false, {}, {}, Action::Swallow{}, {}},
  };
  for (const KeyCase& c : cases) {
    FakeEngine engine;
    engine.keyReply = c.reply;
    KeyPipeline p(engine);
    p.setEnabled(c.enabled);
    p.setToggleKey(c.toggleKey);
    if (c.fastSwitch) {
      p.setFastSwitch(true);
      engine.keys.clear();
    }
    EXPECT_EQ(p.keyDown(c.event, c.context), c.want) << c.name;
    EXPECT_EQ(engine.keys, c.keys) << c.name;
    EXPECT_EQ(engine.toggles, c.toggles) << c.name;
  }
}

// Each choice of toggle key: which key-downs toggle inside the pipeline.
// Caps Lock and right Command come from modifier changes, through toggle().
TEST(KeyPipeline, ToggleKeysOfEachChoice) {
  struct Case {
    ToggleKeyChoice choice;
    KeyEvent event;
    bool toggles;
  };
  const Case cases[] = {
      {ToggleKeyChoice::capsLock, ctrl(KeyMap::space), false},
      {ToggleKeyChoice::rightCommand, ctrl(KeyMap::space), false},
      {ToggleKeyChoice::controlSpace, ctrl(KeyMap::space), true},
      {ToggleKeyChoice::controlSpace,
       {.keyCode = KeyMap::space, .shift = true, .control = true},
       false},
      {ToggleKeyChoice::capsLock, key(KeyMap::langHangul), true},
      {ToggleKeyChoice::rightCommand, key(KeyMap::langHangul), true},
      {ToggleKeyChoice::controlSpace, key(KeyMap::langHangul), true},
      {ToggleKeyChoice::capsLock, key(KeyMap::capsLock), false},
      {ToggleKeyChoice::rightCommand, key(KeyMap::rightCommand), false},
  };
  for (const Case& c : cases) {
    FakeEngine engine;
    KeyPipeline p(engine);
    p.setToggleKey(c.choice);
    p.keyDown(c.event, {});
    EXPECT_EQ(engine.toggles.size(), c.toggles ? 1u : 0u)
        << rawValue(c.choice) << " key " << c.event.keyCode;
  }
}

// Steps of a double-tap case: a key given to the engine, an end of the
// word, or a toggle at a time.
enum class Step { space, letter, arrow, toggle };

struct TapCase {
  const char* name;
  std::vector<std::pair<Step, double>> steps;
  std::vector<bool> isDouble;  // what each toggle asked the engine
};

TEST(KeyPipeline, DoubleTapTable) {
  const TapCase cases[] = {
      {"after a space, inside the window",
       {{Step::space, 0.9}, {Step::toggle, 1.0}, {Step::toggle, 1.3}},
       {false, true}},
      {"without a space", {{Step::toggle, 1.0}, {Step::toggle, 1.3}}, {false, false}},
      {"at the window's end",
       {{Step::space, 0.4}, {Step::toggle, 0.5}, {Step::toggle, 0.9}},
       {false, false}},
      {"outside the window",
       {{Step::space, 0.9}, {Step::toggle, 1.0}, {Step::toggle, 2.0}},
       {false, false}},
      {"third press starts afresh",
       {{Step::space, 0.9}, {Step::toggle, 1.0}, {Step::toggle, 1.3}, {Step::toggle, 1.35}},
       {false, true, false}},
      {"a letter before the first press",
       {{Step::space, 0.9}, {Step::letter, 0.95}, {Step::toggle, 1.0}, {Step::toggle, 1.3}},
       {false, false}},
      {"a key between the presses",
       {{Step::space, 0.9}, {Step::toggle, 1.0}, {Step::letter, 1.1}, {Step::toggle, 1.3}},
       {false, true}},
      {"the word ended between the presses",
       {{Step::space, 0.9}, {Step::toggle, 1.0}, {Step::arrow, 1.1}, {Step::toggle, 1.3}},
       {false, false}},
      {"first press right at start-up", {{Step::toggle, 0.0}}, {false}},
  };
  for (const TapCase& c : cases) {
    FakeEngine engine;
    KeyPipeline p(engine);
    for (auto [step, t] : c.steps) {
      switch (step) {
        case Step::space: p.keyDown({.keyCode = KeyMap::space, .time = t}, {}); break;
        case Step::letter: p.keyDown({.keyCode = kA, .time = t}, {}); break;
        case Step::arrow: p.keyDown({.keyCode = kArrowLeft, .time = t}, {}); break;
        case Step::toggle: p.toggle(t); break;
      }
    }
    EXPECT_EQ(engine.toggles, c.isDouble) << c.name;
  }
}

TEST(KeyPipeline, ToggleAnswers) {
  FakeEngine engine;
  KeyPipeline p(engine);
  engine.toggleReply = {.deleteCount = 3, .insert = "한국", .passKey = true, .isKorean = true};
  EXPECT_EQ(p.toggle(1.0), PipelineAction(Action::Edit{3, "한국", false}));
  engine.toggleReply = {.isKorean = true};
  EXPECT_EQ(p.toggle(5.0), PipelineAction(Action::LangChanged{true}));
  p.keyDown(key(KeyMap::space), {});
  ASSERT_TRUE(p.lastWasSpace());
  p.toggle(9.0);
  EXPECT_FALSE(p.lastWasSpace());
}

TEST(KeyPipeline, FastSwitchKeepsTheNextWordAsTyped) {
  FakeEngine engine;
  KeyPipeline p(engine);
  p.setFastSwitch(true);
  EXPECT_EQ(engine.keys, (std::vector<KeyCall>{{0, 0}}));  // a change ends the word
  p.setFastSwitch(true);
  EXPECT_EQ(engine.keys.size(), 1u);

  engine.keys.clear();
  EXPECT_EQ(p.toggle(1.0), PipelineAction(Action::LangChanged{true}));
  EXPECT_TRUE(engine.korean);
  EXPECT_TRUE(engine.toggles.empty());
  p.keyDown(key(kA), {});
  p.keyDown(shifted(kA), {});
  p.keyDown(key(KeyMap::space), {});
  p.keyDown(key(kA), {});
  EXPECT_EQ(engine.keys, (std::vector<KeyCall>{{0, 0}, {97, 8}, {65, 9}, {32, 8}, {97, 0}}));

  for (auto end : {+[](KeyPipeline& k) { k.resetWord(); },
                   +[](KeyPipeline& k) { k.keyDown(key(kArrowLeft), {}); },
                   +[](KeyPipeline& k) { k.lifecycle(LifecycleEvent::sleep, 0); }}) {
    p.toggle(2.0);
    end(p);
    engine.keys.clear();
    p.keyDown(key(kA), {});
    EXPECT_EQ(engine.keys, (std::vector<KeyCall>{{97, 0}}));
  }
}

// Space, Tab and Return end keeping the word after a fast-switch toggle:
// the boundary key itself still carries the flag, the next word does not.
TEST(KeyPipeline, BoundaryKeysEndTheKeptWord) {
  struct Case {
    std::uint16_t code;
    std::uint32_t codepoint;
  };
  const Case cases[] = {
      {KeyMap::space, 32}, {KeyMap::tab, 9}, {KeyMap::returnKey, 10}, {KeyMap::keypadEnter, 10}};
  for (const Case& c : cases) {
    FakeEngine engine;
    KeyPipeline p(engine);
    p.setFastSwitch(true);
    p.toggle(1.0);
    engine.keys.clear();
    p.keyDown(key(kA), {});
    p.keyDown(key(c.code), {});
    p.keyDown(key(kA), {});
    EXPECT_EQ(engine.keys, (std::vector<KeyCall>{{97, 8}, {c.codepoint, 8}, {97, 0}})) << c.code;
  }
}

TEST(KeyPipeline, LifecycleFlushes) {
  struct Step {
    LifecycleEvent ev;
    double t;
    bool flushed;
  };
  const Step steps[] = {
      {LifecycleEvent::appSwitch, 100.0, true},  {LifecycleEvent::appSwitch, 103.0, false},
      {LifecycleEvent::appSwitch, 104.9, false}, {LifecycleEvent::appSwitch, 105.0, true},
      {LifecycleEvent::sleep, 105.5, true},      {LifecycleEvent::screenLock, 105.6, true},
      {LifecycleEvent::appSwitch, 106.0, false}, {LifecycleEvent::quit, 106.1, true},
  };
  FakeEngine engine;
  KeyPipeline p(engine);
  int flushes = 0;
  for (const Step& s : steps) {
    engine.keys.clear();
    EXPECT_EQ(p.lifecycle(s.ev, s.t), s.flushed) << rawValue(s.ev) << " at " << s.t;
    flushes += s.flushed;
    EXPECT_EQ(engine.flushes, flushes);
    EXPECT_EQ(p.flushCount(), flushes);
    EXPECT_EQ(engine.keys, (std::vector<KeyCall>{{0, 0}})) << "every event ends the word";
  }
}

// The tap calls keyDown for every key-down; the pipeline itself allocates
// nothing (the fake engine's record has room and its replies fit in place).
TEST(KeyPipeline, KeyDownAllocatesNothing) {
  FakeEngine engine;
  engine.keys.reserve(64);
  engine.toggles.reserve(8);
  engine.keyReply = {.deleteCount = 1, .insert = "한", .isKorean = true};
  KeyPipeline p(engine);
  const KeyEvent keys[] = {
      key(kA),  shifted(kA), key(KeyMap::space), key(KeyMap::backspace),  key(kArrowLeft),
      key(kF1), ctrl(kA),    ctrlOpt(KeyMap::w), key(KeyMap::langHangul), key(KeyMap::returnKey)};
  drovanel_testing::AllocCounter allocs;
  for (const KeyEvent& e : keys) p.keyDown(e, {});
  EXPECT_EQ(allocs.count(), 0u);
}

TEST(KeyPipeline, RawValues) {
  const std::pair<const char*, LifecycleEvent> events[] = {
      {"appSwitch", LifecycleEvent::appSwitch},
      {"sleep", LifecycleEvent::sleep},
      {"screenLock", LifecycleEvent::screenLock},
      {"quit", LifecycleEvent::quit}};
  for (auto [raw, ev] : events) {
    EXPECT_EQ(rawValue(ev), raw);
    EXPECT_EQ(lifecycleEvent(raw), ev);
  }
  EXPECT_EQ(lifecycleEvent("Sleep"), std::nullopt);
  EXPECT_EQ(lifecycleEvent(""), std::nullopt);

  struct Choice {
    ToggleKeyChoice choice;
    const char* raw;
    const char* label;
  };
  const Choice choices[] = {{ToggleKeyChoice::capsLock, "capsLock", "Caps Lock"},
                            {ToggleKeyChoice::rightCommand, "rightCommand", "오른쪽 ⌘"},
                            {ToggleKeyChoice::controlSpace, "controlSpace", "⌃Space"}};
  for (std::size_t i = 0; i < std::size(choices); ++i) {
    EXPECT_EQ(allToggleKeyChoices[i], choices[i].choice);
    EXPECT_EQ(rawValue(choices[i].choice), choices[i].raw);
    EXPECT_EQ(label(choices[i].choice), choices[i].label);
    EXPECT_EQ(toggleKeyChoice(choices[i].raw), choices[i].choice);
  }
  EXPECT_EQ(toggleKeyChoice("shift"), std::nullopt);
  EXPECT_EQ(toggleKeyChoice("CapsLock"), std::nullopt);
}

}  // namespace
}  // namespace DrovanelKit

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "drovanel/base/utf8.h"
#include "drovanel/testing/screen.h"
#include "drovanel/testing/simulate.h"
#include "drovanel/testing/temp_dir.h"
#include "engine/engine.h"
#include "engine_probe.h"
#include "fixture_engine.h"

namespace e = drovanel_core::engine;
using drovanel_core::engine::probe;
using drovanel_test::engine_on;
using drovanel_test::FixtureLex;
using drovanel_testing::TempDir;

namespace {

std::unique_ptr<e::Engine> fresh() { return e::Engine::create(std::nullopt); }

// The screen after an edit that is not a key's (undo): delete, then insert.
void show(std::string& screen, const e::Edit& ed) {
  drovanel_testing::Screen s;
  s.apply(0, screen);
  s.apply(ed.back, ed.text);
  screen = s.text();
}

TEST(EngineToggle, Scripts) {
  // A script starting with {T} types in Korean mode.
  struct Case {
    const char* script;
    const char* screen;
    std::uint8_t lang;
  };
  const Case cases[] = {
      {"{T}", "", 1},  // nothing typed: only the language switches
      {"{T}{T}", "", 0},
      {"{TT}", "", 1},                // the double press takes back the first switch and switches
      {"dkssud{T}", "dkssud", 0},     // the open word back to its keys
      {"dkssud{T}a", "dkssuda", 0},   // and it goes on in English
      {"dkssud{T}{T}", "dkssud", 1},  // a second press commits it and switches back
      {"dkssud{T} ", "dkssud ", 0},
      {"hello{T}", "ㅗ디ㅣㅐ", 1},
      {"{T}dkssud{T}", "안녕", 0},    // a Korean word shown right is finished
      {"dkssud {T}", "안녕 ", 0},     // right after the space: the reading looks right
      {"dkssud {TT}", "dkssud ", 0},  // the double press rewrites it, keeping the space
      {"hello {T}", "hello ", 1},
      {"hello {TT}", "ㅗ디ㅣㅐ ", 1},
      {"{T}hello {T}", "hello ", 1},
      {"{T}hello {TT}", "ㅗ디ㅣㅐ ", 1},
      {"{T}do {T}", "애 ", 1},         // left English in Korean mode: rewritten as Korean
      {"{T}do {TT}", "애 ", 1},        // and the double press after it changes nothing
      {"dkssud{S}{T}", "안녕", 0},     // after a settle, as after a space
      {"hello{S}{T}", "ㅗ디ㅣㅐ", 1},  // the settled word opens again and is toggled
      {"hello{S}{TT}", "ㅗ디ㅣㅐ", 1},
      {"hello{S}{T}{B}", "ㅗ디ㅣ", 1},  // Backspace then takes one shown character
      {"dkssud{T}{B}", "dkssu", 0},
      {"rkwk dkssud {T}", "가자 안녕 ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    auto eng = fresh();
    EXPECT_EQ(drovanel_testing::simulate(*eng, c.script), c.screen);
    EXPECT_EQ(e::code(probe(*eng).lang()), c.lang);
  }
}

TEST(EngineToggle, EditsOfEachCase) {
  struct Case {
    const char* before;  // typed first
    bool is_double;
    std::uint32_t back;
    const char* text;
    std::uint8_t korean;
    std::uint8_t composing;
    std::uint8_t flags;
  };
  constexpr std::uint8_t kCounted = e::kUndoCounted, kLearnt = e::kUndoCounted | e::kLearned;
  const Case cases[] = {
      {"", false, 0, "", 1, 0, 0},
      {"hello ", false, 0, "", 1, 0, 0},
      {"hello", false, 5, "ㅗ디ㅣㅐ", 1, 1, kCounted},  // an English word made Korean: not counted
      {"dkssud", false, 2, "dkssud", 0, 0, kLearnt},    // made English: learned at once
      {"{T}do ", false, 3, "애 ", 1, 0, kLearnt},
      {"{T}dkssud", false, 0, "", 0, 0, 0},  // committed as shown
      {"dkssud{T}", false, 0, "", 1, 0, 0},  // a toggled word committed unchanged
      {"{T}do {T}", true, 0, "", 1, 0, 0},   // the double press after a rewrite
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    auto eng = fresh();
    drovanel_testing::simulate(*eng, c.before);
    const e::Edit& ed = eng->toggle_ref(c.is_double);
    EXPECT_EQ(ed.back, c.back);
    EXPECT_EQ(ed.text, c.text);
    EXPECT_EQ(ed.pass, 0);
    EXPECT_EQ(ed.korean, c.korean);
    EXPECT_EQ(ed.composing, c.composing);
    EXPECT_EQ(ed.flags, c.flags);
  }
}

TEST(EngineToggle, RewriteAfterSpaceMarksTheWord) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "{T}do ");
  ASSERT_EQ(probe(*eng).history().back().text, "do");
  eng->toggle_ref(false);
  const e::Done& l = probe(*eng).history().back();
  EXPECT_EQ(l.text, "애");
  EXPECT_EQ(l.separator, " ");
  EXPECT_EQ(l.lang, e::Lang::Korean);
  EXPECT_EQ(l.manual, 1);
  EXPECT_EQ(probe(*eng).lang(), e::Lang::Korean);
  EXPECT_TRUE(probe(*eng).toggle_mark());
  const e::Edit& second = eng->toggle_ref(true);
  EXPECT_EQ(second.back, 0u);
  EXPECT_EQ(second.text, "");
  EXPECT_EQ(probe(*eng).history().back().text, "애");
  // A manual word is not turned again by the next single press.
  eng->key_ref(' ', 0);
  EXPECT_EQ(eng->toggle_ref(false).text, "");
}

TEST(EngineToggle, FinishedKoreanWordSwitchesToEnglish) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "{T}dkssud");
  const e::Edit& ed = eng->toggle_ref(false);
  EXPECT_EQ(ed.korean, 0);
  EXPECT_TRUE(probe(*eng).tok().empty());
  ASSERT_EQ(probe(*eng).history().size(), 1u);
  EXPECT_EQ(probe(*eng).history().back().text, "안녕");
  EXPECT_EQ(probe(*eng).history().back().separator, "");
  EXPECT_TRUE(probe(*eng).open_toggled());
  EXPECT_EQ(eng->key_ref('h', 0).text, "h");  // the next word starts in English
}

TEST(EngineToggle, SecondCorrectionTeachesAutoForce) {
  auto eng = fresh();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    eng->reset();
    drovanel_testing::simulate(*eng, "{T}");
    EXPECT_EQ(drovanel_testing::simulate(*eng, "hello"), "hello");  // shown English in Korean mode
    const e::Edit& ed = eng->toggle_ref(false);
    EXPECT_FALSE(ed.text.empty());
    EXPECT_EQ(ed.flags, round == 1 ? e::kUndoCounted : e::kUndoCounted | e::kLearned);
    EXPECT_EQ(probe(*eng).user().undo_counts.contains("hello"), round == 1);
    EXPECT_EQ(probe(*eng).user().auto_force.contains("hello"), round == 2);
    EXPECT_EQ(probe(*eng).stats().learned, round == 1 ? 0u : 1u);
    EXPECT_EQ(probe(*eng).stats().undos, static_cast<std::uint64_t>(round));
    eng->toggle_ref(false);  // commit it and switch back for the next round
  }
  // From now on the word is converted as typed.
  eng->reset();
  probe(*eng).lang() = e::Lang::Korean;
  EXPECT_EQ(drovanel_testing::simulate(*eng, "hello "), "ㅗ디ㅣㅐ ");
}

TEST(EngineToggle, NoLearnWordIsNotCounted) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "{T}");
  eng->key_ref('h', e::kKeyNoLearn);
  drovanel_testing::simulate(*eng, "ello");
  EXPECT_EQ(eng->toggle_ref(false).flags, e::kUndoCounted);
  EXPECT_TRUE(probe(*eng).user().undo_counts.empty());
  EXPECT_EQ(probe(*eng).stats().undos, 0u);
}

TEST(EngineCountUndo, Table) {
  struct Case {
    const char* keys;
    bool to_korean;
    std::uint8_t cap;
    bool no_compose;
    std::uint8_t result;
    const char* counted;     // the key in undo_counts afterwards, or ""
    const char* auto_force;  // the key in auto_force afterwards, or ""
    const char* auto_keep;
  };
  const Case cases[] = {
      {"hello", true, 0, false, 0, "hello", "", ""},   // first correction only counts
      {"hello?", true, 0, false, 0, "hello", "", ""},  // trailing marks are stripped
      {"hello.\u2019", true, 0, false, 0, "hello", "", ""},
      {"Hello", true, 2, false, 0, "hello", "", ""},     // the host's capital is dropped
      {"Hello", true, 1, false, 0, "Hello", "", ""},     // a sentence capital is kept
      {"hello", true, 0, true, 4, "", "hello", ""},      // undo learns at once
      {"dkssud", false, 0, false, 4, "", "", "dkssud"},  // made English: auto_keep at once
      {"rk", true, 0, false, 4, "", "rk", ""},           // no English word: nothing to count
      {"hello1", true, 0, false, 0, "", "", ""},         // composes completely
      {"", true, 0, false, 0, "", "", ""},
      {"?!", true, 0, false, 0, "", "", ""},
      {"123", true, 0, false, 0, "", "", ""},  // no letter
      {"a-b", true, 0, false, 0, "", "", ""},  // a character keys never hold
      {"gg^^", true, 0, true, 4, "", "gg^^", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    auto eng = fresh();
    EXPECT_EQ(probe(*eng).session().count_undo(c.keys, c.to_korean, c.cap, c.no_compose), c.result);
    EXPECT_EQ(probe(*eng).stats().undos, 1u);  // every call counts the undo
    EXPECT_EQ(probe(*eng).stats().learned, c.result == e::kLearned ? 1u : 0u);
    const auto only = [](const auto& set, const char* key) {
      return *key ? set.size() == 1 && set.contains(key) : set.empty();
    };
    EXPECT_TRUE(only(probe(*eng).user().undo_counts, c.counted));
    EXPECT_TRUE(only(probe(*eng).user().auto_force, c.auto_force));
    EXPECT_TRUE(only(probe(*eng).user().auto_keep, c.auto_keep));
  }
}

TEST(EngineCountUndo, LongestKeys) {
  auto eng = fresh();
  EXPECT_EQ(probe(*eng).session().count_undo(std::string(64, 'a'), false, 0, false), e::kLearned);
  EXPECT_EQ(probe(*eng).session().count_undo(std::string(65, 'b') + ".", false, 0, false), 0);
  EXPECT_EQ(probe(*eng).user().auto_keep, drovanel_core::dict::WordSet{std::string(64, 'a')});
}

TEST(EngineCountUndo, SecondCorrectionAndReversal) {
  auto eng = fresh();
  EXPECT_EQ(probe(*eng).session().count_undo("hello.", true, 0, false), 0);
  EXPECT_EQ(probe(*eng).session().count_undo("hello?", true, 0, false),
            e::kLearned);  // both forms are one word
  EXPECT_TRUE(probe(*eng).user().undo_counts.empty());
  EXPECT_TRUE(probe(*eng).user().auto_force.contains("hello"));
  EXPECT_EQ(probe(*eng).session().count_undo("hello", true, 0, true), 0);  // already there
  EXPECT_EQ(probe(*eng).stats().learned, 1u);
  // A correction the other way only takes it out again.
  EXPECT_EQ(probe(*eng).session().count_undo("hello", false, 0, false), 0);
  EXPECT_TRUE(probe(*eng).user().auto_force.empty());
  EXPECT_TRUE(probe(*eng).user().auto_keep.empty());
  // And the same for a word kept as typed.
  probe(*eng).user().auto_keep.insert("dkssud");
  EXPECT_EQ(probe(*eng).session().count_undo("dkssud", true, 0, false), 0);
  EXPECT_TRUE(probe(*eng).user().auto_keep.empty());
  EXPECT_TRUE(probe(*eng).user().auto_force.empty());
}

TEST(EngineCountUndo, ExplicitWordsAreNeverCounted) {
  for (const bool keep : {true, false}) {
    auto eng = fresh();
    (keep ? probe(*eng).user().keep_set : probe(*eng).user().force_set).insert("hello");
    EXPECT_EQ(probe(*eng).session().count_undo("hello", true, 0, false), 0);
    EXPECT_EQ(probe(*eng).session().count_undo("hello", false, 0, true), 0);
    EXPECT_TRUE(probe(*eng).user().undo_counts.empty());
    EXPECT_TRUE(probe(*eng).user().auto_force.empty());
    EXPECT_TRUE(probe(*eng).user().auto_keep.empty());
  }
}

TEST(EngineCountUndo, CapOfCountedWords) {
  auto eng = fresh();
  auto& counts = probe(*eng).user().undo_counts;
  for (int i = 0; i < 255; ++i) counts.emplace("w" + std::to_string(1000 + i), 1);
  counts.emplace("world", 0);
  // Full, but the word is already there: nothing goes.
  EXPECT_EQ(probe(*eng).session().count_undo("world", true, 0, false), 0);
  EXPECT_EQ(counts.size(), 256u);
  EXPECT_EQ(counts.at("world"), 1u);
  EXPECT_TRUE(counts.contains("w1000"));
  // A new word first drops the smallest key string.
  EXPECT_EQ(probe(*eng).session().count_undo("hello", true, 0, false), 0);
  EXPECT_EQ(counts.size(), 256u);
  EXPECT_FALSE(counts.contains("w1000"));
  EXPECT_TRUE(counts.contains("w1001"));
  EXPECT_EQ(counts.at("hello"), 1u);
}

TEST(EngineCountUndo, StoresTheDictionary) {
  TempDir dir;
  {
    auto eng = e::Engine::create(dir.path());
    probe(*eng).session().count_undo("hello", true, 0, true);
    EXPECT_FALSE(eng->dict_dirty());
  }
  EXPECT_NE(drovanel_testing::read_file(dir / "user_dict.json").find("\"auto_force\":[\"hello\"]"),
            std::string::npos);
}

TEST(EnginePlausibleEn, Table) {
  struct Case {
    const char* keys;
    bool plausible;
  };
  const Case cases[] = {
      {"hello", true},
      {"Hello!", true},
      {"(hello)", true},
      {"gksrmf", false},
      {"a1", false},
      {"db.example.com", true},  // code-like
      {"helloworldwide", true},  // a compound
      {"", false},
      {"...", false},
      {"hel\xc3\xa9lo", false},
  };
  auto eng = fresh();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(probe(*eng).session().plausible_en(c.keys), c.plausible);
  }
  probe(*eng).user().keep_set.insert("gksrmf");
  EXPECT_TRUE(probe(*eng).session().plausible_en("gksrmf"));
}

TEST(EnginePlausibleEn, LettersOutsideTheWordMap) {
  auto eng = engine_on(FixtureLex().en("hello", 60));
  EXPECT_TRUE(probe(*eng).session().plausible_en("hello"));
  EXPECT_FALSE(probe(*eng).session().plausible_en("Q"));  // a single letter
  EXPECT_TRUE(probe(*eng).session().plausible_en("QX"));  // an acronym
  EXPECT_FALSE(probe(*eng).session().plausible_en("Qx"));
  probe(*eng).user().learned_set.insert("qx");
  EXPECT_TRUE(probe(*eng).session().plausible_en("Qx"));
}

TEST(EngineUndo, Table) {
  struct Case {
    const char* typed;
    const char* screen;  // after the undo
    std::uint8_t korean;
    std::uint8_t flags;
  };
  const Case cases[] = {
      {"", "", 0, 0},                              // nothing to undo
      {"dkssud ", "dkssud ", 0, e::kLearned},      // converted in English mode: back to keys
      {"dkssud", "dkssud", 0, e::kLearned},        // the open word likewise
      {"{T}hello ", "ㅗ디ㅣㅐ ", 1, e::kLearned},  // left English in Korean mode
      {"{T}dkssud ", "안녕 ", 1, 0},  // typed in Korean mode, shown Korean: no conversion
      {"hello ", "hello ", 0, 0},
      {"dkssud{T}", "dkssud", 0, 0},  // set by hand
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto eng = fresh();
    std::string screen = drovanel_testing::simulate(*eng, c.typed);
    const e::Edit ed = eng->undo();
    show(screen, ed);
    EXPECT_EQ(screen, c.screen);
    EXPECT_EQ(ed.pass, 0);
    EXPECT_EQ(ed.korean, c.korean);
    EXPECT_EQ(ed.composing, 0);
    EXPECT_EQ(ed.flags, c.flags);
  }
}

TEST(EngineUndo, OnlyOnce) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "dkssud ");
  e::Edit ed = eng->undo();
  EXPECT_EQ(ed.back, 3u);
  EXPECT_EQ(ed.text, "dkssud ");
  EXPECT_EQ(probe(*eng).history().back().text, "dkssud");
  EXPECT_EQ(probe(*eng).history().back().manual, 1);
  EXPECT_EQ(probe(*eng).lang(), e::Lang::English);
  EXPECT_TRUE(probe(*eng).user().auto_keep.contains("dkssud"));
  ed = eng->undo();
  EXPECT_EQ(ed.back, 0u);
  EXPECT_EQ(ed.text, "");
  // The word is kept as typed from now on.
  eng->reset();
  EXPECT_EQ(drovanel_testing::simulate(*eng, "dkssud "), "dkssud ");
}

TEST(EngineUndo, OpenWordStaysInItsLanguage) {
  auto eng = fresh();
  drovanel_testing::simulate(*eng, "dkssud");
  eng->undo();
  EXPECT_EQ(probe(*eng).tok().forced_lang, e::Lang::English);
  EXPECT_EQ(eng->key_ref('g', 0).text, "g");
  EXPECT_EQ(probe(*eng).tok().shown, "dkssudg");
  EXPECT_EQ(eng->undo().text, "");  // its language is fixed now
}

// Whatever the order of keys, language keys, undos and settles, the screen
// that applies the edits ends in the finished words and the open word.
TEST(EngineToggle, ScreenFollowsTheEngine) {
  const std::u32string keys = U"dkssudgksrmfhelloRQWEaiow .,!?\n\b";
  std::mt19937 rng(20261231);
  for (int round = 0; round < 2000; ++round) {
    auto eng = fresh();
    probe(*eng).lang() = e::lang_of(round % 2 == 1);
    std::string screen;
    for (int step = 0; step < 25; ++step) {
      const std::uint32_t roll = rng() % 16;
      if (roll < 11) {
        const char32_t c = keys[rng() % keys.size()];
        const e::Edit& ed =
            eng->key_ref(c == U'\b' ? e::kBackspace : c, c >= 'A' && c <= 'Z' ? e::kKeyShift : 0);
        show(screen, ed);
        if (ed.pass && c != U'\b')
          drovanel_core::base::utf8::append(screen, c);
        else if (ed.pass && !screen.empty())
          screen.resize(drovanel_core::base::utf8::last_start(screen));
      } else if (roll < 13) {
        show(screen, eng->toggle_ref(false));
        if (roll == 12) show(screen, eng->toggle_ref(true));
      } else if (roll == 13) {
        show(screen, eng->undo());
      } else {
        show(screen, eng->settle_ref());
      }
      std::string tail;
      for (std::size_t i = 0; i < probe(*eng).history().size(); ++i)
        tail += probe(*eng).history()[i].text + probe(*eng).history()[i].separator;
      tail += probe(*eng).tok().shown;
      ASSERT_TRUE(screen.ends_with(tail)) << "round " << round << " step " << step << ": ["
                                          << screen << "] does not end in [" << tail << "]";
    }
  }
}

}  // namespace

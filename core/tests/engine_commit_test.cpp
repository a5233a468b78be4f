/*
 * Tests what the engine decides when a space or a settle ends a word: whether the word reads as
 * Korean or English, whether the word before it is rewritten, and what is learned or counted.
 * Small made-up lexicons and pair tables fix the costs, so a result follows from the row and not
 * from the built-in word lists. Scripts go through simulate(), which returns the resulting screen,
 * with {B} for backspace, {T} for the language toggle and {S} for settle. The last key is sent by
 * key_ref() where a test needs its Edit, and probe() opens the engine's inner state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drovanel/testing/simulate.h"
#include "engine/engine.h"
#include "engine_probe.h"
#include "fixture_engine.h"

namespace e = drovanel_core::engine;
using drovanel_core::engine::probe;
using drovanel_test::engine_on;
using drovanel_test::FixtureLex;
using drovanel_test::FixturePairs;

namespace {

// Syllables cheap and letters dear: keys outside the word lists read as Korean.
FixtureLex korean_leaning() {
  return FixtureLex().unigrams(16).trigrams(22).en("hello", 40).en("world", 40).ko("안녕", 40);
}
// The default costs: keys outside the word lists stay English.
FixtureLex plain() { return FixtureLex().en("hello", 40).en("world", 40).ko("안녕", 40); }

// The table's single entry is typed by no script in these tests, so pairs play no part. It is
// static, so the reference stays valid for every engine built from it.
const FixturePairs& no_pairs() {
  static const FixturePairs p = FixturePairs().add("zz zz", 1).build();
  return p;
}

std::unique_ptr<e::Engine> engine(const FixtureLex& lex, const FixturePairs& pairs = no_pairs()) {
  auto eng = engine_on(lex);
  eng->set_pairs_for_testing(pairs);
  return eng;
}

// Each run calls lex to build its own lexicon. A null pairs stands for no_pairs(), and a row that
// leaves out retro_fixes asserts that no earlier word was rewritten.
struct Case {
  const char* name;
  std::function<FixtureLex()> lex;
  const FixturePairs* pairs;
  const char* script;
  const char* screen;
  std::uint64_t retro_fixes = 0;
};

void run(const Case& c) {
  SCOPED_TRACE(c.name);
  auto eng = engine(c.lex(), c.pairs ? *c.pairs : no_pairs());
  EXPECT_EQ(drovanel_testing::simulate(*eng, c.script), c.screen);
  // The count is checked beside the screen because the same text could also come from a first
  // decision that needed no rewrite.
  EXPECT_EQ(probe(*eng).stats().retro_fixes, c.retro_fixes);
}

TEST(EngineCommit, ContextRedecision) {
  // With this table rkrk stays English after two English words; the same script without it gives
  // 가가, and so does the table with just one word before.
  static const FixturePairs rare = FixturePairs().add(".rkrk", 1).build();
  // A lower cost means a more common word. rkrk at 100 beats 가가 at 110 after hello, but loses once
  // 가가 costs 90 or the list has no rkrk.
  const auto doubled = [] { return korean_leaning().ko("가가", 110).en("rk", 60).en("rkrk", 100); };
  // Each syllable costs 40 against 90 for its keys, so cost alone favours Korean. Two English
  // words before it still turn 가 back to rk, while 나 and 너 are exempt.
  const auto short_words = [] {
    return korean_leaning().ko("가", 40).ko("나", 40).ko("너", 40).en("rk", 90).en("sk", 90).en(
        "sj", 90);
  };
  // In the last row go is first committed as 해. When to follows, both return to English, and the
  // change to the earlier word is the one rewrite counted.
  const Case cases[] = {
      {"rare English after English", korean_leaning, &rare, "hello world rkrk ",
       "hello world rkrk "},
      {"not a rare word", korean_leaning, nullptr, "hello world rkrk ", "hello world 가가 "},
      {"rare, but no word before the previous one", korean_leaning, &rare, "world rkrk ",
       "world 가가 "},
      {"doubled pair", doubled, nullptr, "hello rkrk ", "hello rkrk "},
      {"doubled pair, four keys no English word",
       [] { return korean_leaning().ko("가가", 110).en("rk", 60); }, nullptr, "hello rkrk ",
       "hello 가가 "},
      {"doubled pair, a common Korean word",
       [] { return korean_leaning().ko("가가", 90).en("rk", 60).en("rkrk", 100); }, nullptr,
       "hello rkrk ", "hello 가가 "},
      {"two keys after English words", short_words, nullptr, "hello world rk ", "hello world rk "},
      {"나 stays", short_words, nullptr, "hello world sk ", "hello world 나 "},
      {"너 stays", short_words, nullptr, "hello world sj ", "hello world 너 "},
      {"two keys after one English word", short_words, nullptr, "world rk ", "world 가 "},
      {"both Korean, an English complement: both go back",
       [] { return korean_leaning().ko("해", 40).ko("새", 40).en("go", 40).en("to", 40); }, nullptr,
       "dkssud go to ", "안녕 go to ", 1},
  };
  for (const auto& c : cases) run(c);
}

TEST(EngineCommit, RetroactiveFixes) {
  static const FixturePairs friend_pair = FixturePairs().add("내 친구", 50).build();
  // The keys so are also 내, and both cost 40. Typed first, the word is committed as English, and
  // it takes 친구 after it to turn it into 내.
  const auto possessive = [] { return korean_leaning().ko("친구", 40).ko("내", 40).en("so", 40); };
  // The keys dkssyd spell 안뇽, which is in no list, so the word is first committed as typed and
  // corrected when a Korean word follows.
  const auto slip = [] { return plain().ko("친구", 40); };
  // In the technical row dbdp splits into the letters db and the particle 에. In the single-letter
  // rows t becomes ㅅ after 할, which ends in ㄹ, and stays t after 하, which does not.
  const Case cases[] = {
      {"English before a Korean pair", possessive, &friend_pair, "so clsrn ", "내 친구 ", 1},
      {"no pair, at the start of the text", possessive, nullptr, "so clsrn ", "내 친구 ", 1},
      {"technical reading", [] { return korean_leaning().ko("접속", 40); }, nullptr,
       "dkssud dbdp wjqthr ", "안녕 db에 접속 ", 1},
      {"a single letter before 있다", [] { return plain().ko("할", 40).ko("있다", 40); }, nullptr,
       "dkssud gkf t dlTek ", "안녕 할 ㅅ 있다 ", 1},
      {"a single letter after a word without ㄹ",
       [] { return plain().ko("하", 40).ko("있다", 40); }, nullptr, "dkssud gk t dlTek ",
       "안녕 하 t 있다 "},
      {"English slip before a Korean word", slip, nullptr, "dkssyd clsrn ", "안뇽 친구 ", 1},
      // The slip is typed again only over exactly one space.
      {"slip, then a tab", slip, nullptr, "dkssyd\tclsrn ", "dkssyd\t친구 "},
      {"slip, then a line feed", slip, nullptr, "dkssyd\nclsrn ", "dkssyd\n친구 "},
      {"slip, then two spaces", slip, nullptr, "dkssyd  clsrn ", "dkssyd  친구 "},
      {"slip that is an English word", [] { return plain().ko("친구", 40).en("dkssyd", 100); },
       nullptr, "dkssyd clsrn ", "dkssyd 친구 "},
  };
  for (const auto& c : cases) run(c);
}

TEST(EngineCommit, RewriteEditDeletesAndTypesAgain) {
  static const FixturePairs friend_pair = FixturePairs().add("내 친구", 50).build();
  auto eng = engine(korean_leaning().ko("친구", 40).ko("내", 40).en("so", 40), friend_pair);
  // The final space is held back from the script so that the Edit of the committing key can be
  // inspected.
  drovanel_testing::simulate(*eng, "so clsrn");
  const e::Edit& ed = eng->key_ref(' ', 0);
  EXPECT_EQ(ed.back, 5u);  // "so", the space and 친구
  EXPECT_EQ(ed.text, "내 친구");
  // The new text does not end in the space just typed; pass is 1 for that key.
  EXPECT_EQ(ed.pass, 1);
  EXPECT_EQ(ed.flags & e::kRewrote, e::kRewrote);
  EXPECT_EQ(ed.korean, 1);
  EXPECT_EQ(probe(*eng).stats().retro_fixes, 1u);
  // The stored record has to change along with the screen, since later words are judged by the
  // history.
  EXPECT_EQ(probe(*eng).history()[0].text, "내");
  EXPECT_TRUE(probe(*eng).history()[0].korean());

  // A word the user's dictionary trusts as English is left alone.
  auto learned = engine(korean_leaning().ko("친구", 40).ko("내", 40).en("so", 40), friend_pair);
  probe(*learned).user().learned_set.insert("so");
  EXPECT_EQ(drovanel_testing::simulate(*learned, "so clsrn "), "so 친구 ");
  EXPECT_EQ(probe(*learned).stats().retro_fixes, 0u);
}

TEST(EngineCommit, SlipNeedsExactlyOneSpace) {
  // A record whose separator is not one space is never typed again,
  // whatever the separator holds.
  for (const char* sep : {" ", "", "\t", "\n", "  ", " ."}) {
    SCOPED_TRACE(testing::PrintToString(sep));
    auto eng = engine(plain().ko("친구", 40));
    drovanel_testing::simulate(*eng, "dkssyd ");
    // Only the record is altered, while the screen still shows a plain space. The decision must
    // therefore rest on the stored separator.
    probe(*eng).history().back().separator = sep;
    drovanel_testing::simulate(*eng, "clsrn");
    const e::Edit& ed = eng->key_ref(' ', 0);
    const bool one_space = std::string(sep) == " ";
    EXPECT_EQ(probe(*eng).stats().retro_fixes, one_space ? 1u : 0u);
    // The 9 characters are the six of dkssyd, one space and the two syllables of 친구, which is
    // already shown as Korean. In the other cases the screen is right as it stands, so the edit is
    // empty.
    EXPECT_EQ(ed.back, one_space ? 9u : 0u);
    EXPECT_EQ(ed.text, one_space ? "안뇽 친구" : "");
  }
}

TEST(EngineCommit, SlipTakenBackFromEnglishSightings) {
  auto eng = engine(plain().ko("친구", 40));
  drovanel_testing::simulate(*eng, "dkssyd ");
  // The slip counts as an English sighting at its commit. The rewrite takes that back, and an
  // entry that falls to zero is erased, not kept with a count of 0.
  EXPECT_EQ(probe(*eng).user().en_seen.at("dkssyd"), 1u);
  drovanel_testing::simulate(*eng, "clsrn ");
  EXPECT_FALSE(probe(*eng).user().en_seen.contains("dkssyd"));

  auto twice = engine(plain().ko("친구", 40));
  probe(*twice).user().en_seen["dkssyd"] = 1;
  drovanel_testing::simulate(*twice, "dkssyd clsrn ");
  EXPECT_EQ(probe(*twice).user().en_seen.at("dkssyd"), 1u);  // 2 after its commit, less the rewrite
}

TEST(EngineCommit, LearningOnTheFourthCommit) {
  auto eng = engine(plain());
  for (std::uint32_t i = 1; i <= 3; ++i) {
    // The declared return type keeps this a reference to the engine's Edit; with a deduced type
    // the lambda would return a copy.
    const e::Edit& ed = [&]() -> const e::Edit& {
      drovanel_testing::simulate(*eng, "xyzzy");
      return eng->key_ref(' ', 0);
    }();
    EXPECT_EQ(ed.flags & e::kLearned, 0);
    EXPECT_EQ(probe(*eng).user().en_seen.at("xyzzy"), i);
  }
  drovanel_testing::simulate(*eng, "xyzzy");
  const e::Edit& ed = eng->key_ref(' ', 0);
  // The fourth commit moves the word from the sightings to the learned set. A fifth must not raise
  // the learned count again.
  EXPECT_EQ(ed.flags & e::kLearned, e::kLearned);
  EXPECT_TRUE(probe(*eng).user().learned_set.contains("xyzzy"));
  EXPECT_FALSE(probe(*eng).user().en_seen.contains("xyzzy"));
  EXPECT_EQ(probe(*eng).stats().learned, 1u);
  drovanel_testing::simulate(*eng, "xyzzy ");
  EXPECT_EQ(probe(*eng).stats().learned, 1u);
}

TEST(EngineCommit, WhatIsNotLearned) {
  struct Row {
    const char* name;
    const char* script;
    std::uint32_t flags;
  };
  const Row rows[] = {
      {"a word of the English list", "hello ", 0},
      {"three letters that are a Korean syllable", "rkt ", 0},
      {"two letters", "zq ", 0},
      {"digits inside", "xy2zzy ", 0},
      {"no learning asked", "xyzzy ", e::kKeyNoLearn},
      {"no automatic switch", "xyzzy ", e::kKeyNoAuto},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto eng = engine(plain().ko("갓", 40));
    // Five rounds go past the fourth commit, at which an unlisted word such as xyzzy would
    // otherwise be learned.
    for (int i = 0; i < 5; ++i) {
      for (const char* k = r.script; *k; ++k)
        eng->key_ref(static_cast<unsigned char>(*k), *k == ' ' ? 0 : r.flags);
    }
    EXPECT_TRUE(probe(*eng).user().learned_set.empty());
    EXPECT_EQ(probe(*eng).stats().learned, 0u);
  }
}

TEST(EngineCommit, FullSightingsMakeRoom) {
  auto eng = engine(plain());
  // A reference to the engine's own map: filling it here sets up the state the next commit meets.
  auto& seen = probe(*eng).user().en_seen;
  // 1000 words seen once and 24 seen three times make 1024 entries, the full size. The new word
  // clears out all 1000 single sightings, leaving 24 + 1 = 25.
  for (int i = 0; i < 1000; ++i) seen["once" + std::to_string(1000 + i)] = 1;
  for (int i = 0; i < 24; ++i) seen["often" + std::to_string(10 + i)] = 3;
  drovanel_testing::simulate(*eng, "xyzzy ");
  EXPECT_EQ(seen.size(), 25u);  // every entry seen once went first
  EXPECT_EQ(seen.at("xyzzy"), 1u);

  seen.clear();
  // With no single sightings to drop, just one entry goes, so the size stays at 1024 after xyzzy
  // is added.
  for (int i = 0; i < 1024; ++i) seen["often" + std::to_string(1000 + i)] = 3;
  drovanel_testing::simulate(*eng, "xyzzy ");
  EXPECT_EQ(seen.size(), 1024u);
  EXPECT_FALSE(seen.contains("often1000"));  // the smallest key made room
  EXPECT_TRUE(seen.contains("often1001"));

  seen.erase("xyzzy");
  seen["xyzzy"] = 1;
  for (int i = 0; seen.size() < 1024; ++i) seen["x" + std::to_string(i)] = 1;
  // The map is full here with 1023 often entries and xyzzy.
  drovanel_testing::simulate(*eng, "xyzzy ");  // a word already counted needs no room
  EXPECT_EQ(seen.size(), 1024u);
  EXPECT_EQ(seen.at("xyzzy"), 2u);
}

TEST(EngineCommit, SwitchesSavedAndWords) {
  struct Row {
    const char* script;
    std::uint64_t switches;
    std::uint64_t words;
  };
  // In the third script 안녕 saves one switch and hello를 two more, into English and back for the
  // particle, which makes 3.
  const Row rows[] = {
      {"dkssud ", 1, 1},                                     // typed while English, made Korean
      {"hello ", 0, 1},           {"dkssud dkssud ", 1, 2},  // Korean after Korean saves nothing
      {"dkssud hellofmf ", 3, 2},                            // Korean to English to Korean
      {"dkssud {B} ", 1, 1},  // reopened and committed again: counted once
      {"dkssud.com ", 0, 1},  // code-like
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.script);
    auto eng = engine(plain());
    drovanel_testing::simulate(*eng, r.script);
    EXPECT_EQ(probe(*eng).stats().switches_saved, r.switches);
    EXPECT_EQ(probe(*eng).stats().words, r.words);
  }
}

TEST(EngineCommit, SettleLetsAKoreanWordGoOn) {
  auto eng = engine(plain().en("rks", 70).ko("간다", 40));
  // Settling ends rks as 간 with no space after it, yet the letters ek that follow still join it to
  // make 간다.
  EXPECT_EQ(drovanel_testing::simulate(*eng, "dkssud rks{S}ek "), "안녕 간다 ");
  auto word = engine(plain().en("rks", 70).ko("간다", 40));
  drovanel_testing::simulate(*word, "dkssud rks");
  const e::Edit& ed = word->settle_ref();
  EXPECT_EQ(ed.pass, 0);
  EXPECT_EQ(ed.text, "");  // already shown as 간
  EXPECT_TRUE(probe(*word).settled_korean());
  // No character was typed to end the word, so its record holds an empty separator, unlike a word
  // ended by a space.
  EXPECT_EQ(probe(*word).history().back().separator, "");
  EXPECT_FALSE(probe(*word).history().back().manual);

  // An English word settles as it stands and the next letter starts afresh.
  auto english = engine(plain());
  EXPECT_EQ(drovanel_testing::simulate(*english, "dkssud hello{S}"), "안녕 hello");
  EXPECT_FALSE(probe(*english).settled_korean());
}

}  // namespace

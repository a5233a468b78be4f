/*
 * Checks the word tests that judge Korean and English neighbours of a word, mostly on literal
 * words. The helpers that look words up get a small lexicon built inside the test, so which forms
 * it holds decides the result. The longer tests run a table of inputs and tag each row with its
 * input, so a failure names the row.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/context.h"
#include "fixture_lex.h"

namespace c = drovanel_core::engine::context;
using drovanel_test::FixtureLex;

namespace {

TEST(ContextWords, Nouns) {
  EXPECT_TRUE(c::english_noun("iPhone"));  // a capital after the first character
  EXPECT_TRUE(c::english_noun("Apple"));   // a product noun
  EXPECT_FALSE(c::english_noun("applications"));
  EXPECT_FALSE(c::english_noun("table"));
  // The match ignores case: YouTube and apple are both found, and the second value tells the kinds
  // of entry apart.
  EXPECT_EQ(c::product_noun("YouTube"), std::make_pair(true, 1));  // entry 27
  EXPECT_EQ(c::product_noun("apple"), std::make_pair(true, 0));
  EXPECT_EQ(c::product_noun("profile"), std::make_pair(true, 2));
  EXPECT_FALSE(c::product_noun("keyboards").first);  // longer than 8 bytes
}

TEST(ContextWords, Modifiers) {
  EXPECT_TRUE(c::korean_modifier("새"));
  // The whole word has to match; beginning with 새 is not enough.
  EXPECT_FALSE(c::korean_modifier("새로"));
  struct Case {
    const char* text;
    bool accepts;
  };
  const Case cases[] = {
      {"둘", false},     {"하나", false},     {"너무", false}, {"좋네요", false}, {"하세요", false},
      {"합니다", false}, {"공부하는", false}, {"요", true},  // one syllable outside the list
      {"네요", false},   {"학교", true},      {"친구", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(c::accepts_modifier(k.text), k.accepts);
  }
}

TEST(ContextWords, NominalHead) {
  // Only forms ending in 의 are stored, so a word passes through its 의 form: 철수야 loses 야, gains 의
  // and is found as 철수의.
  const auto lex =
      FixtureLex().ko("학교의", 80).ko("친구의", 80).ko("오늘의", 80).ko("철수의", 90).build();
  EXPECT_TRUE(c::nominal_head(lex, "학교"));
  EXPECT_TRUE(c::nominal_head(lex, "철수야"));  // vocative ending dropped
  // 오늘의 is stored, so this shows that the stored form alone does not make a word pass.
  EXPECT_FALSE(c::nominal_head(lex, "오늘"));   // no noun head
  EXPECT_FALSE(c::nominal_head(lex, "하나"));   // takes no modifier
  EXPECT_FALSE(c::nominal_head(lex, "연필"));   // no 의 form
  EXPECT_FALSE(c::nominal_head(lex, "야"));     // nothing before the ending
}

TEST(ContextWords, SingleSyllable) {
  drovanel_core::hangul::HBuf buf;
  struct Case {
    const char* keys;
    bool lower_first;
    const char* want;  // nullptr: none
  };
  // The keys have to make exactly one full syllable: rkt gives 갓, rkrk gives two, and r or rr has
  // no vowel. With lower_first, Rk is read as rk, so 까 becomes 가.
  const Case cases[] = {
      {"rk", false, "가"},      {"RK", false, nullptr}, {"rkt", false, "갓"},
      {"rkrk", false, nullptr}, {"r", false, nullptr},  {"Rk", false, "까"},
      {"Rk", true, "가"},       {"rr", false, nullptr}, {"r1", false, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.keys);
    const auto got = c::single_syllable(k.keys, k.lower_first, buf);
    if (!k.want) {
      EXPECT_FALSE(got.has_value());
    } else {
      // ASSERT leaves the test here, because reading an empty optional on the next line would be
      // undefined.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, k.want);
    }
  }
}

TEST(ContextWords, AuxiliaryAndStretched) {
  EXPECT_TRUE(c::korean_auxiliary("해", "봐요"));
  EXPECT_TRUE(c::korean_auxiliary("가", "볼게"));
  // This pair and the next each keep one side of an accepted kind and change the other, so both
  // words are shown to count.
  EXPECT_FALSE(c::korean_auxiliary("해", "서"));
  EXPECT_FALSE(c::korean_auxiliary("나", "봐"));
  EXPECT_FALSE(c::korean_auxiliary("해", ""));

  const auto lex = FixtureLex().en("yes", 40).en("so", 30).en("no", 30).build();
  EXPECT_TRUE(c::stretched_english(lex, "yessss"));
  EXPECT_TRUE(c::stretched_english(lex, "YESSS"));
  // The word so is in the lexicon, so it is the length after shortening that rejects this.
  EXPECT_FALSE(c::stretched_english(lex, "sooooo"));  // two letters left
  EXPECT_FALSE(c::stretched_english(lex, "yess"));    // no letter three times
  EXPECT_FALSE(c::stretched_english(lex, "yeahhh"));  // not a word
}

TEST(ContextWords, Complements) {
  struct Case {
    const char* prev;
    const char* next;
    bool want;
  };
  // An ending is removed before the verb is looked up: wanted gives want. The bare ing leaves no
  // verb, and think shows that the verb has to fit the next word, since it takes so but not at.
  const Case cases[] = {
      {"think", "so", true},   {"thinking", "so", true},  // ing removed
      {"Hoping", "so", true},                             // hope without its e, case-blind
      {"going", "to", true},   {"wanted", "to", true},   {"used", "to", true},
      {"decided", "to", true},  // decide without its e
      {"table", "to", false},  {"think", "at", false},   {"ing", "so", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.prev);
    EXPECT_EQ(c::english_complement(k.prev, k.next), k.want);
  }
  EXPECT_TRUE(c::object_complement("told", "me", "so"));
  EXPECT_TRUE(c::object_complement("want", "you", "to"));
  EXPECT_FALSE(c::object_complement("Want", "you", "to"));  // exact case
  EXPECT_FALSE(c::object_complement("want", "cats", "to"));
  EXPECT_TRUE(c::duration("days"));
  // A doubled s at the end still passes, while weekend shows that beginning with a unit of time is
  // not enough.
  EXPECT_TRUE(c::duration("minutess"));
  EXPECT_FALSE(c::duration("weekend"));
}

}  // namespace

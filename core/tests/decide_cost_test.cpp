#include "decide/cost.h"
#include "drovanel/base/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "drovanel/testing/alloc_counter.h"
#include "fixture_lex.h"
#include "fixture_user.h"

namespace d = drovanel_core::decide;
using drovanel_core::lexicon::Lex;
using drovanel_test::FixtureLex;

namespace {

// Every syllable unigram costs 10 nats and no bigram is stored, so each
// syllable step (and the closing boundary) costs 10 + 0.92; every letter
// trigram costs 3 nats.
const Lex& fixture() {
  static const Lex lex = FixtureLex()
                             .ko("가", 16)     // 2.0
                             .ko("가나", 40)   // 5.0
                             .en("hello", 60)  // 7.5
                             .en("he", 40)     // 5.0
                             .en("abc", 80)
                             .en("common", 90)
                             .en("uncommon", 91)
                             .build();
  return lex;
}

constexpr float kStep = 10.92f;
constexpr float kUnseen = 0.9162908f;

using Dict = drovanel_test::FixtureUser;

struct CostCase {
  const char* keys;
  bool complete;
  float want;
};

TEST(DecideCost, KoreanCost) {
  const d::NoUser none;
  const CostCase cases[] = {
      {"rk", true, 2.5108256f},            // 가: mix(2.0, 2 steps)
      {"rk", false, 3.5105834f},           // 가, may grow: mix(2.0 + 1.0, 1 step)
      {"rksk", true, 5.5108256f},          // 가나: mix(5.0, 3 steps)
      {"rks", true, 2 * kStep + kUnseen},  // 간: no word
      {"rks", false, kStep + 0.5f},        // 간 begins no word
      {"rksks", false, 2 * kStep - 0.5f},  // 가난: all but the last syllable walked
      {"rksk", false, 6.5108256f},         // 가나 may grow: mix(5.0 + 1.0, 2 steps)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_NEAR(d::ko_cost(fixture(), c.keys, c.complete, none), c.want, 1e-4);
  }
}

TEST(DecideCost, EnglishCost) {
  const d::NoUser none;
  const CostCase cases[] = {
      {"hello", true, 8.0108073f},      // mix(7.5, 5 trigrams + closing)
      {"helo", true, 15.0f + kUnseen},  // no word
      {"hel", false, 9.0f - 0.5f},      // a prefix of hello
      {"hex", false, 9.0f + 0.5f},      // begins no word
      {"he", false, 6.0f},              // mix(5.0 + 1.0, 2 trigrams)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_NEAR(d::en_cost(fixture(), c.keys, c.complete, none), c.want, 1e-4);
  }
}

TEST(DecideCost, OutOfRangeKeys) {
  const d::NoUser none;
  const std::string long_keys(65, 'a');
  for (const std::string& keys : {std::string(), long_keys}) {
    EXPECT_EQ(d::ko_cost(fixture(), keys, true, none), 99.0f);
    EXPECT_EQ(d::ko_cost_ac(fixture(), keys, false, none, 2), 99.0f);
    EXPECT_EQ(d::en_cost(fixture(), keys, true, none), 99.0f);
  }
  EXPECT_FALSE(d::en_word_cost(fixture(), long_keys).has_value());
  EXPECT_FALSE(d::common_en_word(fixture(), long_keys));
}

struct ShiftCase {
  const char* keys;
  std::uint8_t mode;
  float extra;  // over the lower-cased keys
};

TEST(DecideCost, KoreanShiftPenalties) {
  const d::NoUser none;
  const Lex lex = FixtureLex().build();  // no words: only the syllable steps count
  const ShiftCase cases[] = {
      {"RRR", 0, 40.0f},                  // every key a capital
      {"RRR", 2, 40.0f}, {"R", 0, 0.0f},  // one key alone
      {"Rk", 0, 0.5f},                    // the only capital, a Shift letter, first
      {"Rk", 1, 0.5f},   {"Rk", 2, 1.2f},  {"Rkr", 2, 1.2f},
      {"Tkf", 0, 0.5f},  {"rkT", 0, 0.0f},  // a Shift letter later costs nothing
      {"RkT", 0, 0.0f},                     // two capitals: the first Shift letter is free
      {"Ak", 0, 12.0f},                     // a plain capital first
      {"Ak", 1, 0.3f},   {"Ak", 2, 0.3f},  {"aK", 0, 14.0f},  // a plain capital later
      {"AkK", 1, 14.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string lower = c.keys;
    for (char& ch : lower) ch = drovanel_core::base::ascii::to_lower(ch);
    // Compare readings of the same jamo: the penalty is what is left.
    const d::KoScan scan = d::ko_scan(lex, lower);
    const float base = d::ko_cost_scan(scan, lower, true, none, c.mode, lex);
    const float got = d::ko_cost_scan(scan, c.keys, true, none, c.mode, lex);
    EXPECT_NEAR(got - base, c.extra, 1e-4);
  }
  // Through the scan of the keys themselves: RRR composes other jamo than
  // rrr, and with no bigrams stored they cost the same but for the 40.0.
  EXPECT_NEAR(d::ko_cost(lex, "RRR", true, none) - d::ko_cost(lex, "rrr", true, none), 40.0f, 1e-4);
}

TEST(DecideCost, EnglishCapitalPenalties) {
  const d::NoUser none;
  const float base = d::en_cost(fixture(), "hello", true, none);
  const struct {
    const char* keys;
    float extra;
  } cases[] = {
      {"Hello", 0.0f}, {"HELLO", 0.0f}, {"hEllo", 1.0f}, {"hellO", 2.0f},
      {"HeLLo", 4.0f}, {"HellO", 2.0f}, {"heLLo", 4.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_NEAR(d::en_cost(fixture(), c.keys, true, none) - base, c.extra, 1e-4);
  }
  EXPECT_NEAR(d::en_cost(fixture(), "ABC", true, none), d::en_cost(fixture(), "abc", true, none),
              1e-6);
}

TEST(DecideCost, UserWordsCapTheCost) {
  Dict user;
  user.forced = {"Ak"};  // no Korean word; the Shift penalty comes on top
  EXPECT_NEAR(d::ko_cost(fixture(), "Ak", true, user), 1.0f + 12.0f, 1e-5);
  user.forced = {"Rks"};
  EXPECT_NEAR(d::ko_cost(fixture(), "Rks", true, user), 1.0f + 0.5f, 1e-5);
  user.forced = {"rk"};  // a word of 2.51 comes down to 1.0
  EXPECT_NEAR(d::ko_cost(fixture(), "rk", true, user), 1.0f, 1e-6);

  user = Dict();
  user.kept = {"hel"};
  EXPECT_NEAR(d::en_cost(fixture(), "hel", true, user), 1.0f, 1e-6);
  user.kept = {"hello"};  // kept in lower case, typed with a capital inside
  EXPECT_NEAR(d::en_cost(fixture(), "hEllo", true, user), 1.0f + 1.0f, 1e-6);
  user = Dict();
  user.learnt = {"helo"};
  EXPECT_NEAR(d::en_cost(fixture(), "helo", false, user), 1.0f, 1e-6);
}

TEST(DecideCost, PrefixCostsFromOneScan) {
  const d::NoUser none;
  const std::string keys = "HelLox";
  const d::EnScan scan(fixture(), keys);
  EXPECT_EQ(scan.walked, 5u);
  EXPECT_EQ(scan.word(2), std::optional<std::uint32_t>(40));
  EXPECT_EQ(scan.word(5), std::optional<std::uint32_t>(60));
  EXPECT_FALSE(scan.word(6).has_value());
  EXPECT_EQ(scan.lower(5), "hello");
  for (std::size_t n = 1; n <= keys.size(); ++n) {
    for (const bool complete : {false, true}) {
      SCOPED_TRACE(n);
      EXPECT_FLOAT_EQ(d::en_cost_at(scan, keys, n, complete, none),
                      d::en_cost(fixture(), keys.substr(0, n), complete, none));
    }
  }
  static_assert(std::is_trivially_copyable_v<d::EnScan>);
  static_assert(sizeof(d::EnScan) < 1024);
}

TEST(DecideCost, WordCosts) {
  EXPECT_EQ(d::en_word_cost(fixture(), "HeLLo"), std::optional<float>(7.5f));
  EXPECT_FALSE(d::en_word_cost(fixture(), "hel").has_value());
  EXPECT_TRUE(d::common_en_word(fixture(), "Common"));     // stored 90
  EXPECT_FALSE(d::common_en_word(fixture(), "uncommon"));  // stored 91
  const d::KoScan s = d::ko_scan(fixture(), "rksk");
  EXPECT_TRUE(s.found);
  EXPECT_FLOAT_EQ(s.lex_cost, 5.0f);
  EXPECT_EQ(s.buf.str(), "가나");
  EXPECT_FALSE(d::ko_scan(fixture(), "").found);
}

TEST(DecideCost, AllocatesNothing) {
  const d::NoUser none;
  const Lex& lex = fixture();
  d::warm_up();
  drovanel_testing::AllocCounter allocs;
  float sum = d::ko_cost(lex, "rksksk", true, none) + d::ko_cost(lex, "rk", false, none);
  sum += d::en_cost(lex, "hello", true, none) + d::en_cost(lex, "Hex", false, none);
  const d::EnScan scan(lex, "helloworld");
  sum += d::en_cost_at(scan, "helloworld", 5, true, none);
  sum += d::suffix_cost("dptjsms").value_or(0.0f);
  EXPECT_EQ(allocs.count(), 0u);
  EXPECT_GT(sum, 0.0f);
}

}  // namespace

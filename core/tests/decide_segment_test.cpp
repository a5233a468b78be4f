#include "decide/segment.h"
#include "drovanel/base/ascii.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drovanel/testing/alloc_counter.h"
#include "fixture_lex.h"
#include "fixture_user.h"

namespace d = drovanel_core::decide;
using d::Pick;
using drovanel_core::lexicon::Lex;
using drovanel_test::FixtureLex;

namespace drovanel_core::decide {
void PrintTo(const Pick& p, std::ostream* os) { *os << p.debug(); }
}  // namespace drovanel_core::decide

namespace {

// Syllable steps cost 10.92 nats unless a bigram is given, letter trigrams 3.
const Lex& fixture() {
  static const Lex lex =
      FixtureLex()
          .ko("안녕", 40)
          .ko("학교", 40)
          .ko("사랑", 40)
          .ko("빵", 40)
          .ko("방", 60)
          .ko("나", 48)
          .ko("너", 48)
          .ko("뷰", 79)  // 9.875: above the short-word limit
          .ko("개", 40)
          .ko("예", 60)
          .en("dp", 40)
          .en("hello", 60)
          .en("fire", 60)
          .en("wall", 60)
          .en("fmf", 60)  // an English word whose keys type 를
          .en("dog", 80)
          .en("sk", 32)
          .en("sj", 8)
          .en("qb", 88)
          .en("sb", 110)
          .ko("뉴", 79)
          .en("rareword", 120)  // 15.0: above the head limit
          // 가 read from both ends costs 4.5 + 4.5, as many
          // nats as the three letter trigrams of rk.
          .bigram(drovanel_core::lexicon::kBoundary, drovanel_test::syllable_id("가"), 36)
          .bigram(drovanel_test::syllable_id("가"), drovanel_core::lexicon::kBoundary, 36)
          .build();
  return lex;
}

using Dict = drovanel_test::FixtureUser;

d::SegCtx complete_ctx(bool lean_ko) {
  return d::SegCtx{.lex = &fixture(), .lean_ko = lean_ko, .complete = true};
}

struct SegCase {
  const char* name;
  const char* keys;
  d::SegCtx ctx;
  Pick pick;
  float margin;  // NaN: any
};

void check(const SegCase& c, const d::UserView& user) {
  SCOPED_TRACE(std::string(c.name) + ": " + c.keys);
  const d::SegResult r = d::decide_segment(c.keys, c.ctx, user);
  EXPECT_EQ(r.pick, c.pick) << r.pick.debug() << " ko=" << r.ko << " en=" << r.en;
  if (!std::isnan(c.margin)) {
    EXPECT_NEAR(r.margin, c.margin, 1e-4);
  }
}

constexpr float kAny = std::numeric_limits<float>::quiet_NaN();

TEST(DecideSegment, CostsDecide) {
  const d::NoUser none;
  const SegCase cases[] = {
      {"Korean word", "dkssud", complete_ctx(true), Pick::ko(), kAny},
      {"Korean word in English", "dkssud", complete_ctx(false), Pick::ko(), kAny},
      {"English word", "hello", complete_ctx(true), Pick::en(), kAny},
      {"equal costs",
       "rk",
       {.lex = &fixture(), .lean = {d::Lang::Korean, 1.6f}, .complete = true},
       Pick::en(),
       0.0f},
      {"a cost that is no number",
       "dkssud",
       {.lex = &fixture(), .lean = {d::Lang::Korean, NAN}, .complete = true},
       Pick::en(),
       kAny},
  };
  for (const auto& c : cases) check(c, none);
  const std::string long_keys(65, 'r');
  for (const std::string& keys : {std::string(), long_keys}) {
    const d::SegResult r = d::decide_segment(keys, complete_ctx(true), none);
    EXPECT_EQ(r.pick, Pick::en());
    EXPECT_EQ(r.margin, 99.0f);
    EXPECT_EQ(r.ko, 99.0f);
    EXPECT_EQ(r.en, 0.0f);
  }
}

TEST(DecideSegment, UserWordsFirst) {
  Dict user;
  user.kept = {"dkssud"};
  d::SegResult r = d::decide_segment("dkssud", complete_ctx(true), user);
  EXPECT_EQ(r.pick, Pick::en());
  EXPECT_EQ(r.margin, 99.0f);
  EXPECT_EQ(r.ko, 99.0f);
  EXPECT_EQ(r.en, 0.0f);
  r = d::decide_segment("Dkssud", complete_ctx(true), user);  // kept in lower case
  EXPECT_EQ(r.pick, Pick::en());
  user = Dict();
  user.forced = {"hello"};
  r = d::decide_segment("hello", complete_ctx(false), user);
  EXPECT_EQ(r.pick, Pick::ko());
  EXPECT_EQ(r.margin, 99.0f);
  EXPECT_EQ(r.ko, 0.0f);
  EXPECT_EQ(r.en, 99.0f);
}

TEST(DecideSegment, SentenceCapital) {
  const d::NoUser none;
  const auto mode = [](std::uint8_t m) {
    return d::SegCtx{.lex = &fixture(), .initial_mode = m, .lean_ko = true, .complete = true};
  };
  const SegCase cases[] = {
      {"host Shift dropped", "Qkd", mode(2), Pick::ko_l(), kAny},  // 방, though 빵 is a word
      {"sentence start, plain reading a word", "Tkfkd", mode(1), Pick::ko_l(), kAny},  // 사랑
      {"sentence start, both words, typed cheaper", "Qkd", mode(1), Pick::ko(), kAny},
      {"no sentence start", "Tkfkd", mode(0), Pick::ko(), kAny},
      // A capital and the Shift vowel ㅖ at a sentence start: the short
      // Korean word wins over a cheaper English one.
      {"sentence capital before a Shift vowel", "DP", mode(2), Pick::ko_l(), 0.0f},
      {"the same without the sentence capital", "DP", mode(0), Pick::en(), kAny},
  };
  for (const auto& c : cases) check(c, none);
  // A sentence-capital reading costs its plain reading + 0.3.
  const d::SegResult kol = d::decide_segment("Tkfkd", mode(1), none);
  const float plain = d::ko_cost(fixture(), "tkfkd", true, none);
  EXPECT_NEAR(kol.ko, plain + 0.3f, 1e-4);
}

TEST(DecideSegment, AfterDigit) {
  const d::NoUser none;
  const d::SegCtx after{.lex = &fixture(), .lean_ko = true, .complete = true, .after_digit = true};
  d::SegCtx open = after;
  open.complete = false;
  const SegCase cases[] = {
      {"unit and particle", "cmdms", after, Pick::split(2), 6.0f},  // 3cm은
      {"unit and particle", "kgdp", after, Pick::split(2), 6.0f},   // 5kg에
      {"counter", "ro", after, Pick::ko(), kAny},                   // 3개
      {"unfinished unit", "mm", open, Pick::en(), 0.0f},
      {"capital and particle", "Xfmf", after, Pick::split(1), 6.0f},  // 3X를
  };
  for (const auto& c : cases) check(c, none);
  EXPECT_LE(d::decide_segment("ro", after, none).ko, 3.5f);
  EXPECT_LE(d::decide_segment("rofmf", after, none).ko, 0.6f * 2.0f + 1.5f + 2.0f + 1e-5f);
  // The user's learned keys are no unit reading.
  Dict user;
  user.learnt = {"cmdms"};
  EXPECT_NE(d::decide_segment("cmdms", after, user).pick, Pick::split(2));
}

TEST(DecideSegment, SuffixReadingAndBeforeDigit) {
  const d::NoUser none;
  const d::SegCtx plain{.lex = &fixture(), .lean_ko = true, .complete = true};
  d::SegCtx suffix = plain;
  suffix.suffix_reading = true;
  EXPECT_LE(d::decide_segment("fmf", suffix, none).ko, 2.0f + 1.0f + 1e-5f);  // ")를"
  EXPECT_GT(d::decide_segment("fmf", plain, none).ko, 3.0f);
  d::SegCtx before = plain;
  before.before_digit = true;
  EXPECT_NEAR(d::decide_segment("dkssud", before, none).ko,
              d::decide_segment("dkssud", plain, none).ko + 2.0f, 1e-4);
}

TEST(DecideSegment, SingleCapital) {
  const d::NoUser none;
  const d::SegCtx ko_ctx{.lex = &fixture(), .lean_ko = true, .complete = true};
  d::SegCtx toward_en = ko_ctx;
  toward_en.lean = {d::Lang::English, 9.5f};
  d::SegCtx en_ctx = ko_ctx;
  en_ctx.lean_ko = false;
  const SegCase cases[] = {
      {"capital and particle", "Xfmf", ko_ctx, Pick::split(1), 0.0f},
      {"capital and Korean word", "Xgkrry", ko_ctx, Pick::split(1), 0.0f},  // X학교
      {"leaning to English", "Xfmf", toward_en, Pick::en(), kAny},
      {"English around", "Xfmf", en_ctx, Pick::en(), kAny},
      {"a Shift letter is no capital: no split", "Qfmf", ko_ctx, Pick::en(), kAny},
  };
  for (const auto& c : cases) check(c, none);
  Dict user;
  user.kept = {"xfmf"};
  EXPECT_NE(d::decide_segment("Xfmf", ko_ctx, user).pick, Pick::split(1));
}

TEST(DecideSegment, EnglishCompound) {
  const d::NoUser none;
  const SegCase cases[] = {
      {"two words", "firewall", complete_ctx(true), Pick::en(), 6.0f},
      // fire + fmf is a compound, but also fire + 를: the split search decides.
      {"word and particle", "firefmf", complete_ctx(true), Pick::split(4), kAny},
  };
  for (const auto& c : cases) check(c, none);
}

TEST(DecideSegment, SplitSearch) {
  const d::NoUser none;
  const SegCase cases[] = {
      {"word and particle", "hellofmf", complete_ctx(true), Pick::split(5), kAny},
      {"word and particle in English", "hellofmf", complete_ctx(false), Pick::split(5), kAny},
      {"word and Korean word", "hellogkrry", complete_ctx(true), Pick::split(5), kAny},
      {"abbreviation and particle", "pcrk", complete_ctx(true), Pick::split(2), 5.0f},
      {"abbreviation and particle", "osfmf", complete_ctx(false), Pick::split(2), 5.0f},
      {"acronym and particle", "APIfmf", complete_ctx(true), Pick::split(3), kAny},
      // A rare or unknown head splits off before suffix words only.
      {"rare head, particle", "rarewordfmf", complete_ctx(true), Pick::split(8), kAny},
      {"rare head, Korean word", "rarewordgkrry", complete_ctx(true), Pick::en(), kAny},
      {"unknown head, particle", "xqzfmf", complete_ctx(true), Pick::split(3), kAny},
      {"unknown head, Korean word", "xqzgkrry", complete_ctx(true), Pick::en(), kAny},
      {"a plain capital in the tail", "hellofMf", complete_ctx(true), Pick::en(), kAny},
  };
  for (const auto& c : cases) check(c, none);
  // A head that reads as a Korean word (안녕) begins a longer Korean word:
  // no split, where an unknown head would split.
  EXPECT_NE(d::decide_segment("dkssudfmf", complete_ctx(true), none).pick, Pick::split(6));
  // A Korean word right after English costs 3.0 more than suffix words, 6.0
  // in English text: 학교 (3.6) against 를 (2.0).
  for (const bool lean_ko : {true, false}) {
    const float word = d::decide_segment("hellogkrry", complete_ctx(lean_ko), none).ko;
    const float particle = d::decide_segment("hellofmf", complete_ctx(lean_ko), none).ko;
    EXPECT_NEAR(word - particle, 1.6f + (lean_ko ? 3.0f : 6.0f), 1e-4);
  }
}

TEST(DecideSegment, Lean) {
  const d::NoUser none;
  const d::SegResult base = d::decide_segment("dkssud", complete_ctx(true), none);
  const d::SegResult en_side = d::decide_segment("dkssud", complete_ctx(false), none);
  EXPECT_NEAR(en_side.ko - base.ko, 1.6f, 1e-4);  // lean Korean off: Korean pays
  EXPECT_NEAR(base.en - en_side.en, 1.6f, 1e-4);
  d::SegCtx toward_ko = complete_ctx(true);
  toward_ko.lean = {d::Lang::Korean, 9.5f};
  d::SegCtx toward_en = toward_ko;
  toward_en.lean.toward = d::Lang::English;
  const d::SegResult r1 = d::decide_segment("dkssud", toward_ko, none);
  const d::SegResult r0 = d::decide_segment("dkssud", toward_en, none);
  EXPECT_NEAR(r1.en - base.en, 9.5f, 1e-4);
  EXPECT_NEAR(r1.ko, base.ko, 1e-5);
  EXPECT_NEAR(r0.ko - base.ko, 9.5f, 1e-4);
  EXPECT_NEAR(r0.en, base.en, 1e-5);
}

TEST(DecideSegment, ShortWords) {
  const d::NoUser none;
  const SegCase cases[] = {
      // 나 passes within 1.6 nats of an English word that would win.
      {"나 close behind", "sk", complete_ctx(true), Pick::ko(), 0.0f},
      {"너 far behind", "sj", complete_ctx(true), Pick::en(), kAny},
      // 뷰 would win but is no common word, and qb is a common English word.
      {"rare short Korean", "qb", complete_ctx(true), Pick::en(), 0.0f},
      {"rare short Korean, rare English", "sb", complete_ctx(true), Pick::ko(), kAny},
      // 학겨 is one key from 학교.
      {"near a Korean word", "gkrru", complete_ctx(true), Pick::ko(), 0.0f},
      {"near, typed with a bare letter", "gkrr", complete_ctx(true), Pick::ko(), 0.0f},  // 학ㄱ
      {"near, but still being typed",
       "gkrru",
       {.lex = &fixture(), .lean_ko = true},
       Pick::en(),
       kAny},
      {"near, but English around", "gkrru", complete_ctx(false), Pick::en(), kAny},
  };
  for (const auto& c : cases) check(c, none);
}

TEST(DecideSegment, MeasurementPrefix) {
  const struct {
    const char* keys;
    std::optional<std::size_t> want;
  } cases[] = {
      {"cmdms", 2},
      {"kgdp", 2},
      {"mahdms", 3},
      {"fpsfmf", 3},
      {"pmdp", 2},
      {"fps", std::nullopt},  // three letters: fps needs a tail
      {"ms", std::nullopt},   // nothing after the unit
      {"Xfmf", 1},            // a lone capital
      {"Xk", 1},
      {"X", std::nullopt},
      {"qwer", std::nullopt},
      {"mmdl", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string lower = c.keys;
    for (char& ch : lower) ch = drovanel_core::base::ascii::to_lower(ch);
    EXPECT_EQ(d::measurement_prefix(c.keys, lower), c.want);
  }
}

TEST(DecideSegment, AbbreviationWithParticle) {
  const struct {
    const char* head;
    const char* tail;
    bool want;
  } cases[] = {
      {"pc", "rk", true},       // pc가
      {"os", "fmf", true},      // os를
      {"ip", "dptjsms", true},  // ip에서는
      {"ai", "rk", false},      // ai composes to 먀
      {"pc", "gkr", false},     // 학 is no particle
      {"xy", "rk", false},      // no abbreviation
      {"dog", "fmf", true},     // 앻를: one syllable with a final
      {"dog", "dl", false},     // 이 does not follow a three-letter word
      {"sk", "rk", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.head) + "+" + c.tail);
    EXPECT_EQ(d::abbreviation_with_particle(fixture(), c.head, c.tail), c.want);
  }
}

TEST(DecideSegment, WordTests) {
  const Lex& lex = fixture();
  EXPECT_TRUE(d::english_compound(lex, "firewall"));
  EXPECT_TRUE(d::english_compound(lex, "firewallfire"));
  EXPECT_FALSE(d::english_compound(lex, "fire"));       // too short
  EXPECT_FALSE(d::english_compound(lex, "firexwall"));  // a gap
  EXPECT_FALSE(d::english_compound(lex, "hellos"));     // one word and a letter

  const auto then_suffix = [&](const char* keys) {
    const d::EnScan scan(lex, keys);
    return d::en_word_then_suffix(lex, scan, keys, keys);
  };
  EXPECT_TRUE(then_suffix("hellofmf"));
  EXPECT_TRUE(then_suffix("firewallfmf"));  // a compound head
  EXPECT_FALSE(then_suffix("hellogkr"));    // 학 is no suffix word
  EXPECT_FALSE(then_suffix("hello"));

  EXPECT_TRUE(d::suffix_key_prefix("dp"));
  EXPECT_FLOAT_EQ(d::prefer_plain_initial(lex, "학교"), INFINITY);
  EXPECT_FLOAT_EQ(d::prefer_plain_initial(lex, "나는"), 6.0f);
  EXPECT_FLOAT_EQ(d::prefer_plain_initial(lex, ""), INFINITY);
}

TEST(DecideSegment, NearKoreanWord) {
  const struct {
    const char* keys;
    bool want;
  } cases[] = {
      {"gkrru", true},    // a neighbour: u for y (학겨)
      {"gkrrt", true},    // t for y
      {"gkrRy", true},    // Shift off the second r (학꾜)
      {"kgrry", true},    // swapped keys
      {"gkrryy", true},   // one key too many
      {"gkry", true},     // one key missing (하교)
      {"dkssu", true},    // 안녀 → 안녕
      {"gkrEy", false},   // two edits away
      {"g", false},       // too short
      {"gk1rry", false},  // not letters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(d::near_ko_word_with_limit(fixture(), c.keys, 10.0f), c.want);
  }
  EXPECT_FALSE(d::near_ko_word_with_limit(fixture(), "gkrru", 4.0f));  // 학교 costs 5.0
}

TEST(DecideSegment, AllocatesNothingAfterWarmUp) {
  const d::NoUser none;
  const char* keys[] = {"hellofmf", "dkssud", "gkrru", "Tkfkd", "firewall", "cmdms", "pcrk"};
  d::SegCtx ctx = complete_ctx(true);
  ctx.initial_mode = 1;
  for (const char* k : keys) (void)d::decide_segment(k, ctx, none);
  drovanel_testing::AllocCounter allocs;
  for (const char* k : keys) (void)d::decide_segment(k, ctx, none);
  d::SegCtx after = complete_ctx(true);
  after.after_digit = true;
  (void)d::decide_segment("cmdms", after, none);
  EXPECT_EQ(allocs.count(), 0u);
}

}  // namespace

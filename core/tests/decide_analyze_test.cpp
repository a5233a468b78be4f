#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decide/analyze.h"
#include "decide/segment.h"
#include "drovanel/testing/alloc_counter.h"
#include "fixture_lex.h"
#include "fixture_user.h"

namespace drovanel_core::decide {
void PrintTo(const Pick& p, std::ostream* os) { *os << p.debug(); }
}  // namespace drovanel_core::decide

namespace d = drovanel_core::decide;
using d::Pick;
using drovanel_core::lexicon::Lex;
using drovanel_test::FixtureLex;
using drovanel_test::FixtureUser;

namespace {

const Lex& fixture() {
  static const Lex lex =
      FixtureLex()
          .ko("안녕", 40)
          .ko("학교", 40)
          .ko("빵", 40)
          .ko("방", 60)
          .ko("개", 40)
          .en("hello", 60)
          .en("world", 60)
          .en("abc", 80)
          // 학 and 각 as first syllables cost 10 nats.
          .bigram(drovanel_core::lexicon::kBoundary, drovanel_test::syllable_id("학"), 80)
          .bigram(drovanel_core::lexicon::kBoundary, drovanel_test::syllable_id("각"), 80)
          .build();
  return lex;
}

constexpr d::Lang kEn = d::Lang::English, kKo = d::Lang::Korean;

d::DecideCtx ctx_for(d::Lang around, std::uint8_t complete = 1) {
  d::DecideCtx c;
  c.lex = &fixture();
  c.around = around;
  c.complete = complete;
  return c;
}

struct TextCase {
  const char* keys;
  d::Lang around;
  const char* text;
  std::vector<Pick> picks;
};

TEST(DecideAnalyze, RendersWholeTokens) {
  const TextCase cases[] = {
      {"", kKo, "", {}},
      {"123", kKo, "123", {}},
      {"...", kEn, "...", {}},
      {"dkssud.", kKo, "안녕.", {Pick::ko()}},
      {"dkssud,hello", kKo, "안녕,hello", {Pick::ko(), Pick::en()}},
      {"(dkssud)", kEn, "(안녕)", {Pick::ko()}},
      {"3rodml", kKo, "3개의", {Pick::ko()}},                          // a counter and a particle
      {"3cmdms", kKo, "3cm은", {Pick::split(2)}},                      // a unit and a particle
      {"\"hello\"fmf", kKo, "\"hello\"를", {Pick::en(), Pick::ko()}},  // after a quote
      {"hellofmf", kEn, "hello를", {Pick::split(5)}},
      {"www.hello.com", kKo, "www.hello.com", {Pick::en(), Pick::en(), Pick::en()}},
      {"http://dkssud.com", kKo, "http://dkssud.com", {Pick::en(), Pick::en(), Pick::en()}},
      {"snake_case", kKo, "snake_case", {Pick::en(), Pick::en()}},
      {"--dkssud", kKo, "--dkssud", {Pick::en()}},      // an option
      {"b_b", kKo, "ㅠ_ㅠ", {Pick::ko(), Pick::ko()}},  // a face in Korean
      {"b_b", kEn, "b_b", {Pick::en(), Pick::en()}},
      {"dkssud^^", kKo, "안녕^^", {Pick::ko()}},  // a Korean chat token
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const d::Analysis a = d::analyze(c.keys, ctx_for(c.around));
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(a.picks, c.picks);
    EXPECT_EQ(a.margins.size(), a.picks.size());
  }
  EXPECT_EQ(d::convert_token(fixture(), "dkssud!", d::Lang::Korean, d::NoUser()), "안녕!");
}

TEST(DecideAnalyze, WholeTokenRulesSettleWithMargin99) {
  const struct {
    const char* keys;
    bool code;
  } cases[] = {{"www.hello.com", true}, {"snake_case", true}, {"b_b", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const d::Analysis a = d::analyze(c.keys, ctx_for(kKo));
    EXPECT_EQ(a.code, c.code ? 1 : 0);
    for (const float m : a.margins) EXPECT_EQ(m, 99.0f);
  }
}

TEST(DecideAnalyze, KoreanFlag) {
  const struct {
    const char* keys;
    d::Lang around;
    std::uint8_t after_number;
    std::uint8_t korean;
  } cases[] = {
      {"", kKo, 0, 1},
      {"", kEn, 0, 0},
      {"...", kKo, 0, 1},            // no letters: the language around
      {"\xEA\xB0\x80!", kEn, 0, 1},  // no letters, but Hangul in the text
      {"hello", kKo, 0, 0},
      {"dkssud", kEn, 0, 1},
      {"kg", kKo, 1, 1},  // a unit after a number stays Korean around
      {"kg", kEn, 1, 0},
      {"hellofmf", kEn, 0, 1},  // ends in Korean
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    d::DecideCtx ctx = ctx_for(c.around);
    ctx.after_number = c.after_number;
    EXPECT_EQ(d::analyze(c.keys, ctx).korean, c.korean);
  }
}

TEST(DecideAnalyze, UnitAfterNumber) {
  d::DecideCtx ctx = ctx_for(kKo);
  ctx.after_number = 1;
  d::Analysis a = d::analyze("kg", ctx);
  EXPECT_EQ(a.text, "kg");
  ASSERT_EQ(a.margins.size(), 1u);
  EXPECT_EQ(a.margins[0], 0.0f);
  EXPECT_EQ(d::analyze("KG.", ctx).text, "KG.");
  FixtureUser user;
  user.forced = {"kg"};
  ctx.user = &user;
  a = d::analyze("kg", ctx);
  EXPECT_EQ(a.picks, std::vector<Pick>{Pick::ko()});  // the user's word wins
}

TEST(DecideAnalyze, UserWordsAndForcedLanguage) {
  FixtureUser user;
  user.kept = {"dkssud"};
  user.forced = {"hello", "qkd"};
  d::DecideCtx ctx = ctx_for(kKo);
  ctx.user = &user;
  const struct {
    const char* keys;
    std::optional<d::Lang> forced;
    std::uint8_t cap_start;
    const char* text;
  } cases[] = {
      {"dkssud.", std::nullopt, 0, "dkssud."},  // kept, the full stop stays
      {"dkssud\xE2\x80\x99", std::nullopt, 0, "dkssud\xE2\x80\x99"},
      {"hello!", std::nullopt, 0, "ㅗ디ㅣㅐ!"},  // forced
      {"Qkd", std::nullopt, 2, "방"},            // forced in lower case, Shift dropped
      {"Qkd", std::nullopt, 0, "빵"},            // no host capital: not the forced word
      {"Qkd", kKo, 2, "방"},                     // Korean chosen from outside
      {"Qkd", kKo, 0, "빵"},
      {"dkssud", kEn, 0, "dkssud"},  // English chosen from outside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ctx.forced = c.forced;
    ctx.cap_start = c.cap_start;
    const d::Analysis a = d::analyze(c.keys, ctx);
    EXPECT_EQ(a.text, c.text);
    if (std::string(c.keys) != "Qkd" || c.forced || c.cap_start != 0) {
      for (const float m : a.margins) EXPECT_EQ(m, 99.0f);
    }
  }
  // A fixed token takes the language around.
  d::DecideCtx fixed = ctx_for(kEn);
  fixed.fixed = 1;
  EXPECT_EQ(d::analyze("dkssud", fixed).text, "dkssud");
  fixed.around = d::Lang::Korean;
  EXPECT_EQ(d::analyze("hello", fixed).text, "ㅗ디ㅣㅐ");
}

TEST(DecideAnalyze, ReusedPicks) {
  d::Analysis a;
  const d::DecideCtx ctx = ctx_for(kKo, 0);
  const Pick split5[] = {Pick::split(5)};
  d::analyze_with_picks("abc", ctx, split5, true, a);
  EXPECT_EQ(a.text, "abc");
  EXPECT_EQ(a.picks, std::vector<Pick>{Pick::en()});
  EXPECT_EQ(a.margins, std::vector<float>{0.0f});
  const Pick split2[] = {Pick::split(2)};
  d::analyze_with_picks("pcrk", ctx, split2, true, a);
  EXPECT_EQ(a.text, "pc가");
  // Without reuse the earlier picks are not taken.
  const Pick en[] = {Pick::en()};
  d::analyze_with_picks("dkssud", ctx, en, false, a);
  EXPECT_EQ(a.text, "안녕");
  // Only the segments that had a pick reuse it.
  d::analyze_with_picks("dkssud,gkrry", ctx_for(kKo), en, true, a);
  EXPECT_EQ(a.text, "dkssud,학교");
  EXPECT_EQ(a.margins[0], 0.0f);
}

TEST(DecideAnalyze, WordBeingTypedKeepsItsLanguage) {
  const struct {
    const char* keys;
    d::Lang around;
    std::optional<Pick> prev;
    const char* text;
  } cases[] = {
      // Korean so far: a weak English reading does not take over.
      {"gkrr", kKo, Pick::ko(), "학ㄱ"},
      {"dkssu", kKo, Pick::ko(), "안녀"},
      // English so far in Korean mode, a weak Korean reading of keys that
      // begin no English word: it stands when they begin a Korean word.
      {"gkr", kKo, Pick::en(), "학"},
      {"rkr", kKo, Pick::en(), "rkr"},
      // English so far: a beginning English word stays English.
      {"hell", kKo, Pick::en(), "hell"},
      {"hel", kEn, std::nullopt, "hel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    d::DecideCtx ctx = ctx_for(c.around, 0);
    ctx.prev = c.prev;
    EXPECT_EQ(d::analyze(c.keys, ctx).text, c.text);
  }
}

TEST(DecideAnalyze, ExplainLine) {
  const d::NoUser none;
  const d::SegCtx sc{.lex = &fixture(), .lean_ko = true, .complete = true};
  const d::SegResult r = d::decide_segment("dkssud", sc, none);
  char want[256];
  std::snprintf(want, sizeof want,
                "dkssud en=%.2f ko=%.2f pick=Ko margin=%.2f ko_text=안녕 en_dict=None "
                "ko_dict=Some(5.0)",
                static_cast<double>(r.en), static_cast<double>(r.ko),
                static_cast<double>(r.margin));
  EXPECT_EQ(d::explain(fixture(), "dkssud", d::Lang::Korean), want);
  const std::string en = d::explain(fixture(), "hello", d::Lang::English);
  EXPECT_NE(en.find(" pick=En margin="), std::string::npos) << en;
  EXPECT_NE(en.find(" ko_text=ㅗ디ㅣㅐ en_dict=Some(7.5) ko_dict=None"), std::string::npos) << en;
  EXPECT_NE(d::explain(fixture(), "abc", d::Lang::English).find("en_dict=Some(10.0)"),
            std::string::npos);
}

TEST(DecideAnalyze, LeanTowardALanguage) {
  // The commit's re-decisions: toward English with weight 9.5 and the
  // Korean input off; toward Korean with no weight and the Korean input on.
  d::DecideCtx en_ctx = ctx_for(kEn);
  en_ctx.lean = {d::Lang::English, 9.5f};
  d::DecideCtx ko_ctx = ctx_for(kKo);
  ko_ctx.lean = {};
  const d::Analysis plain = d::analyze("gkrry", ctx_for(kEn));
  const d::Analysis to_en = d::analyze("gkrry", en_ctx);
  const d::Analysis to_ko = d::analyze("gkrry", ko_ctx);
  ASSERT_EQ(plain.picks, std::vector<Pick>{Pick::ko()});
  EXPECT_EQ(to_ko.picks, std::vector<Pick>{Pick::ko()});
  EXPECT_NEAR(plain.margins[0] - to_en.margins[0], 9.5f, 1e-4);
  EXPECT_NEAR(to_ko.margins[0] - plain.margins[0], 3.2f, 1e-4);  // 1.6 off Korean, 1.6 on English
}

TEST(DecideAnalyze, AnalyzeIntoAllocatesNothingAfterWarmUp) {
  const char* tokens[] = {"dkssud.", "hellofmf", "3rodml", "www.hello.com", "b_b", "gkrru", "Qkd"};
  d::Analysis a;
  d::DecideCtx ctx = ctx_for(kKo);
  ctx.cap_start = 1;
  for (const char* t : tokens) d::analyze_into(t, ctx, a);
  drovanel_testing::AllocCounter allocs;
  for (const char* t : tokens) d::analyze_into(t, ctx, a);
  ctx.complete = 0;
  ctx.prev = Pick::en();
  for (const char* t : tokens) d::analyze_into(t, ctx, a);
  EXPECT_EQ(allocs.count(), 0u);
}

}  // namespace

/*
 * Runs the lexicon build steps on small inputs whose results can be worked out by hand: jamo
 * splitting, stem inflection, cost rounding, syllable and letter statistics, typo rows, pair keys
 * and the meta text. Most tests walk a table of cases and print the case on failure. Small helpers
 * turn UTF-8 literals into code points and back, so that cases and expected forms stay readable.
 * The tests share constants and helpers but no mutable objects, so they can run in any order.
 */
#include "lexdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace lexdata;

namespace {

std::u32string U(const char* s) { return utf8_to_u32(s); }
std::string S(const std::u32string& s) { return u32_to_utf8(s); }

// Hunspell-style jamo sets: after a final consonant, after a vowel.
const char* kFinal = "[ᆨᆫᆮᆯᆷᆸᆺᆼᆽᆾᆿᇀᇁᇂ]";
const char* kVowel = "[ᅡᅢᅣᅤᅥᅦᅧᅨᅩᅪᅫᅬᅭᅮᅯᅰᅱᅲᅳᅴᅵ]";

// Builds one tab-separated rule row. A strip of "0" takes nothing off the stem. The first cost
// applies when the ending follows the stem directly, the second when it follows another ending;
// std::to_string writes both with six decimals.
std::string rule(const char* flag, const char* strip, const char* add, const std::string& cond,
                 int cont, double c1, double c2) {
  return std::string("R\t") + flag + "\t" + strip + "\t" + add + "\t" + cond + "\t" +
         std::to_string(cont) + "\t" + std::to_string(c1) + "\t" + std::to_string(c2);
}

// A noun class (subject particle, locative with a topic particle after
// it) and a verb class (하다: 하고, 해서; strip-and-add on jamo).
Paradigms fixture() {
  // A C row gives a class number, its rule flags and the cost of the bare stem; the K row lets set
  // 7 continue with the rules of flag 40. The 9.0 entries sit in the cost column that a rule
  // should not use here, so a mix-up of the two columns shows up as a wrong sum.
  return Paradigms::parse({
      "C\t1\t10,20\t0.5",
      "C\t2\t30\t1.0",
      "K\t7\t40",
      rule("10", "0", "이", kFinal, 0, 2.0, 9.0),
      rule("10", "0", "가", kVowel, 0, 2.0, 9.0),
      rule("20", "0", "에서", ".", 7, 3.0, 9.0),
      rule("40", "0", "는", kVowel, 0, 9.0, 1.5),
      rule("30", "다", "고", "다", 0, 2.5, 9.0),
      rule("30", "ᅡ다", "ᅢ서", "하다", 0, 3.0, 9.0),
      rule("30", "다", "는커녕", "다", 0, 20.0, 9.0),
  });
}

// Forms reach the callback as jamo and are composed again, so that the cases can look them up as
// ordinary syllables. If a form came twice, the later cost would replace the earlier one.
std::map<std::string, double> expand(const Paradigms& p, const char* stem, int cls, double cost,
                                     double limit) {
  std::map<std::string, double> out;
  p.expand(decompose(U(stem)), cls, cost, limit,
           [&](const std::u32string& f, double c) { out[S(compose(f))] = c; });
  return out;
}

}  // namespace

TEST(Jamo, DecomposeComposeRoundTrip) {
  struct Case {
    const char* text;
    std::size_t jamo;
  } cases[] = {{"학교", 5}, {"했습니다", 10}, {"가", 2}, {"ㅋㅋ", 2}, {"abc", 3}, {"값", 3}};
  // 학교 splits into 2 + 3 jamo with the final of 학 counted, giving 5. The cluster at the end of 값
  // stays one jamo, and ㅋ and Latin letters pass through unsplit.
  for (const auto& c : cases) {
    std::u32string d = decompose(U(c.text));
    EXPECT_EQ(d.size(), c.jamo) << c.text;
    EXPECT_EQ(S(compose(d)), c.text);
  }
}

TEST(Jamo, KoreanKeys) {
  struct Case {
    const char* text;
    bool key;
  } cases[] = {{"안녕하세요", true}, {"ㄱㅅ", true},   {"", false},
               {"a가", false},       {"가 나", false}, {"ᄀ", false}};
  // Standalone letters such as ㄱㅅ make a valid key, but a conjoining initial does not, nor does a
  // string that is empty, mixed with Latin or broken by a space.
  for (const auto& c : cases) EXPECT_EQ(korean_key(U(c.text)), c.key) << c.text;
}

TEST(Condition, MatchesTheEndOfTheWord) {
  struct Case {
    const char* pattern;
    const char* word;
    bool match;
  } cases[] = {
      {".", "가", true},          {"다", "하다", true},      {"하다", "가다", false},
      {"[^ᆨ]다", "먹다", false}, {"[^ᆯ]다", "먹다", true}, {"[ᆨᆫ]", "책", true},
      {"[ᆨᆫ]", "학교", false},  {"ᅡ다", "다", false},     {"[ᄃᄆ].", "하다", true},
  };
  // Pattern and word are both split into jamo, and each pattern element takes one jamo, counted
  // from the end. So "ᅡ다" needs three and fails on 다, which has two, while "[ᄃᄆ]." matches the
  // last two of 하다. Initials and finals are different characters: [ᆨᆫ] matches the end of 책.
  for (const auto& c : cases)
    EXPECT_EQ(Condition(decompose(U(c.pattern))).matches(decompose(U(c.word))), c.match)
        << c.pattern << " " << c.word;
}

TEST(Paradigms, ExpandsStemsIntoInflectedForms) {
  Paradigms p = fixture();
  struct Case {
    const char* stem;
    int cls;
    const char* form;
    double cost;  // < 0: must not be produced
  } cases[] = {
      {"학교", 1, "학교", 10.5},       {"학교", 1, "학교가", 12.0}, {"학교", 1, "학교에서", 13.0},
      {"학교", 1, "학교에서는", 14.5}, {"학교", 1, "학교이", -1},   {"책", 1, "책이", 12.0},
      {"책", 1, "책가", -1},           {"책", 1, "책에서는", 14.5}, {"하다", 2, "하다", 11.0},
      {"하다", 2, "하고", 12.5},       {"하다", 2, "해서", 13.0},   {"가다", 2, "가고", 12.5},
      {"가다", 2, "개서", -1},         {"하다", 2, "하는커녕", -1},
  };
  // Worked costs for a stem of 10.0: the bare 학교 adds the class cost 0.5, but 학교에서 adds just its
  // rule's 3.0, giving 13.0, and 는 after it adds its second cost 1.5, giving 14.5. 해서 comes from
  // 하다 by replacing ᅡ다 with ᅢ서; the condition 하다 keeps 가다 from becoming 개서. 하는커녕 would cost 30.0,
  // over the limit of 20.0.
  for (const auto& c : cases) {
    auto forms = expand(p, c.stem, c.cls, 10.0, 20.0);
    auto it = forms.find(c.form);
    if (c.cost < 0) {
      EXPECT_EQ(it, forms.end()) << c.form;
    } else {
      ASSERT_NE(it, forms.end()) << c.form;
      EXPECT_NEAR(it->second, c.cost, 1e-9) << c.form;
    }
  }
}

TEST(Paradigms, LimitCutsCostlyEndingsAndUnknownClassesGiveNothing) {
  Paradigms p = fixture();
  // The bare form costs 10.5 and 학교가 12.0, both within 12.5; 학교에서 at 13.0 is cut, and its
  // continuation with it.
  auto forms = expand(p, "학교", 1, 10.0, 12.5);
  EXPECT_EQ(forms.size(), 2u);  // 학교, 학교가
  EXPECT_TRUE(expand(p, "학교", 9, 10.0, 99.0).empty());
  // A stem that already costs more than the limit gives nothing, not even its bare form.
  EXPECT_TRUE(expand(p, "학교", 1, 30.0, 20.0).empty());
}

TEST(Costs, QuantiseToEighthsOfANat) {
  struct Case {
    double nats;
    uint64_t wide;
    uint8_t narrow;
  } cases[] = {{11.25, 90, 90},    {11.3, 90, 90},   {11.32, 91, 91},
               {0.0, 0, 0},        {-3.0, 0, 0},     {NAN, 0, 0},
               {31.875, 255, 255}, {32.0, 256, 255}, {200.0, 1600, 255}};
  // 11.3 nats are 90.4 eighths and round to 90; 11.32 are 90.56 and round to 91. Negative and NaN
  // costs become 0. The wide form goes on past 255 while the byte form stops there, so 32.0 gives
  // 256 and 255.
  for (const auto& c : cases) {
    EXPECT_EQ(cost8(c.nats), c.wide) << c.nats;
    EXPECT_EQ(cost8_u8(c.nats), c.narrow) << c.nats;
  }
}

TEST(Syllables, KeepsPairsSeenTwiceOrCheaperThanTheBackoff) {
  SyllableCounts counts;
  // 가 is common, 나 and 다 rare.
  for (int i = 0; i < 400; ++i) counts.add_word(U("가"), 1.0);
  counts.add_word(U("나가"), 1.0);  // 나→가 once, from a short row: cheap against the back-off
  counts.add_word(U("가가"), 1.0);  // 가→가 once, from a long row: dearer than the back-off
  counts.add_word(U("다다"), 1.0);  // 다→다 once, 다 rare: cheap against its back-off
  counts.add_word(U("가다"), 1.0);
  counts.add_word(U("가다"), 1.0);  // 가→다 twice
  SyllableModel m = syllable_model(counts);
  // In these cases # stands for the word boundary and is mapped to kBoundary before the lookup,
  // not passed to token_id.
  auto has = [&](const char* a, const char* b) {
    uint32_t x = std::string(a) == "#" ? kBoundary : uint32_t(token_id(U(a)[0]));
    uint32_t y = std::string(b) == "#" ? kBoundary : uint32_t(token_id(U(b)[0]));
    for (const Bigram& g : m.bigrams)
      if (g.first == x && g.second == y) return true;
    return false;
  };
  struct Case {
    const char* a;
    const char* b;
    bool kept;
  } cases[] = {{"#", "가", true},  {"가", "#", true},   {"가", "다", true}, {"다", "다", true},
               {"나", "가", true}, {"가", "가", false}, {"다", "가", false}};
  // 가→다 is kept for being seen twice, the single pairs by comparison with the back-off. 다→가 occurs
  // in none of the words added above, so no entry may exist for it.
  for (const auto& c : cases) EXPECT_EQ(has(c.a, c.b), c.kept) << c.a << c.b;
  ASSERT_EQ(m.kuni.size(), kTokens);
  // 가 occurs 405 times in these words and 나 once, so 가 must get the lower cost.
  EXPECT_LT(m.kuni[token_id(U"가"[0])], m.kuni[token_id(U"나"[0])]);
  EXPECT_EQ(m.kuni[token_id(U"힣"[0])], m.kuni[token_id(U"ㅋ"[0])]);  // both unseen
}

TEST(Syllables, RowStartsCoverEveryEntry) {
  std::vector<Bigram> b = {{0, 5, 1}, {0, 9, 1}, {3, 1, 1}, {kBoundary, 0, 1}};
  // Row 0 holds two entries, so row 1 starts at 2. Rows 1 and 2 are empty and repeat that start,
  // row 3 adds one, and the rows up to kBoundary stay at 3. The extra last entry is the total, 4,
  // which closes the final row.
  std::vector<uint32_t> rows = bigram_rows(b);
  ASSERT_EQ(rows.size(), kTokens + 1);
  EXPECT_EQ(rows[0], 0u);
  EXPECT_EQ(rows[1], 2u);
  EXPECT_EQ(rows[3], 2u);
  EXPECT_EQ(rows[4], 3u);
  EXPECT_EQ(rows[kBoundary], 3u);
  EXPECT_EQ(rows[kTokens], 4u);
}

TEST(Trigrams, ConditionalCostsPerContext) {
  std::vector<uint8_t> t =
      trigram_table({{"##t", 90}, {"##a", 10}, {"#th", 50}, {"the", 50}, {"he#", 40}});
  ASSERT_EQ(t.size(), kEtriSize);
  // The table is flat, with 28 slots per position: two context letters pick a run of 28, and the
  // third letter picks the byte in it.
  auto at = [&](char a, char b, char c) {
    return t[(letter_class(a) * 28 + letter_class(b)) * 28 + letter_class(c)];
  };
  EXPECT_LT(at('#', '#', 't'), at('#', '#', 'a'));
  // A letter unseen in this context still gets a finite cost, but a higher one than a letter seen
  // 10 times.
  EXPECT_LT(at('#', '#', 'a'), at('#', '#', 'z'));
  EXPECT_EQ(at('T', 'H', 'E'), at('t', 'h', 'e'));
  EXPECT_EQ(t[27], 255);  // class 27 never occurs
  EXPECT_EQ(t[(27 * 28 + 0) * 28 + 0], 255);
  double sum = 0;  // a context's costs are a distribution
  for (int c = 0; c < 27; ++c)
    sum += std::exp(-t[(letter_class('#') * 28 + letter_class('#')) * 28 + c] * 0.125);
  // Rounding to 1/8 nat moves a cost by up to 1/16 nat, which changes a probability by about 6
  // percent; the tolerance of 0.08 covers that.
  EXPECT_NEAR(sum, 1.0, 0.08);
}

TEST(Typo, SortedByWholeLinesWithBadRowsDropped) {
  // The optional third column names the source of a row, and the callback tells which words are
  // known. A known misspelling drops a rep row but not an autocorrect row. The tab sorts below
  // Hangul bytes, so the 가나 line comes before the 가나다 line. 몇일 is given twice and comes out once.
  std::string out = typo_table(
      {
          "않돼\t안 돼",
          "가나다\t가나라",
          "가나\t가다",
          "가나\t가라",         // second row of a misspelling: dropped
          "abc\t에이",          // misspelling not Hangul
          "됬다\t됐다\textra",  // an unknown source
          "몇일\t며칠",
          "같은\t같은",               // no change
          "안됀\t",                   // empty correction
          "그어야\t거야\trep",        // made by rule, and a real word: dropped
          "하빈다\t합니다\trep",      // made by rule, no word: kept
          "몇일\t며칠\tautocorrect",  // listed as a misspelling, a known form: kept
          "가다\t간다\tautocorrect",
      },
      [](const std::string& w) { return w == "그어야" || w == "몇일" || w == "가다"; });
  EXPECT_EQ(out,
            "가나\t가다\n가나다\t가나라\n가다\t간다\n몇일\t며칠\n않돼\t안 돼\n하빈다\t합니다\n");
}

TEST(Pairs, KeysFollowTheGrammarOfEachKind) {
  struct Case {
    PairKind kind;
    const char* a;
    const char* b;
    uint64_t value;
    const char* key;  // nullptr: rejected
    uint64_t stored;
  } cases[] = {
      {PairKind::Word, "회의", "시간", 57, "회의 시간", 57},
      {PairKind::Word, "Able", "TO", 9, "able to", 9},
      {PairKind::Word, "of", "the", 900, "of the", 413},
      {PairKind::Word, "in", "it", 0, "in it", 1},
      {PairKind::Word, "two words", "x", 3, nullptr, 0},
      {PairKind::Word, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbb", 3, nullptr, 0},  // 41 bytes
      {PairKind::Word, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbb", 3,
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbb", 3},
      {PairKind::Slash, "so", "much", 7, "so/much", 1},
      {PairKind::Slash, "what", "is", 1, nullptr, 0},
      {PairKind::Slash, "a", "lot", 1, nullptr, 0},
      {PairKind::Dot, "co", "KR", 1, "co.kr", 1},
      {PairKind::Dot, "a.b", "c", 1, nullptr, 0},
      {PairKind::Plural, "Houses", "", 1, "/houses", 1},
      {PairKind::Plural, "bikes", "", 1, nullptr, 0},
      {PairKind::Plural, "meaning", "", 1, nullptr, 0},
      {PairKind::Rare, "quixotic", "", 5, ".quixotic", 1},
      {PairKind::Rare, "don't", "", 1, nullptr, 0},
  };
  // Keys are lowercased and take their shape from the kind: "a b", "a/b", "a.b", "/a" or ".a". For
  // Word, 900 is stored as 413 and 0 as 1, while 57 stays; the accepted cases of the other kinds
  // store 1 whatever value is passed. A key of 41 bytes is refused, and the shorter one after it
  // passes.
  for (const auto& c : cases) {
    // A fresh list per case lets the size checks show that an accepted pair adds one key and a
    // refused one leaves nothing behind.
    PairList p;
    bool ok = p.add(c.kind, c.a, c.b, c.value);
    EXPECT_EQ(ok, c.key != nullptr) << c.a << " " << c.b;
    if (c.key) {
      ASSERT_EQ(p.keys.size(), 1u);
      EXPECT_EQ(p.keys.begin()->first, c.key);
      EXPECT_EQ(p.keys.begin()->second, c.stored);
    } else {
      EXPECT_TRUE(p.keys.empty());
    }
  }
}

TEST(Pairs, RepeatedKeysKeepTheHigherScoreAndCountOnce) {
  PairList p;
  EXPECT_TRUE(p.add(PairKind::Word, "go", "to", 20));
  EXPECT_TRUE(p.add(PairKind::Word, "GO", "to", 35));
  // A repeat still returns true. Case folding makes the three calls one key, whose score goes from
  // 20 to 35 and is not lowered by the 10.
  EXPECT_TRUE(p.add(PairKind::Word, "go", "To", 10));
  EXPECT_EQ(p.keys.at("go to"), 35u);
  EXPECT_EQ(p.kinds[PairKind::Word], 1u);
}

TEST(Meta, VersionAndBuildTimeFromTheSourceDate) {
  Meta m;
  m.built_unix = 1793416539;
  m.words_ko = 3;
  m.words_en = 2;
  m.bigrams = 1;
  // The version is the UTC date of built_unix as eight digits followed by 00, so 2026-10-31 gives
  // 2026103100.
  EXPECT_EQ(
      meta_text(m),
      "version=2026103100\nmin_engine=10400\nbuilt=2026-10-31T03:15:39Z\nbuilt_unix=1793416539\n"
      "words_ko=3\nwords_en=2\nbigrams=1\n");
  m.built_unix = 951782400;  // 2000-02-29, a leap day
  EXPECT_NE(meta_text(m).find("version=2000022900\n"), std::string::npos);
}

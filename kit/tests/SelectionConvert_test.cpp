/*
 * Checks which conversion a selected text gets, with a fake engine answering from a table keyed by
 * text and mode. Mode 0 is asked first; if it changes nothing, the share of Hangul picks mode 1 or
 * 2.
 */
#include "SelectionConvert.h"

#include <gtest/gtest.h>

#include "FakeEngine.h"

namespace DrovanelKit {
namespace {

TEST(SelectionConvert, ResultTable) {
  struct Case {
    const char* name;
    std::string text;
    std::map<std::pair<std::string, int>, std::string> conversions;  // unlisted: unchanged
    std::optional<std::string> want;
  };
  // The "x" answers mark a mode that must not win. A share of one half already goes to English,
  // and an unchanged or empty answer counts as no result.
  const Case cases[] = {
      {"blank", " \n\t\u3000", {{{" \n\t\u3000", 0}, "x"}}, std::nullopt},
      {"automatic first", "dkssud", {{{"dkssud", 0}, "안녕"}, {{"dkssud", 1}, "x"}}, "안녕"},
      {"mostly latin to korean",
       "hello",
       {{{"hello", 1}, "ㅗ디ㅣㅐ"}, {{"hello", 2}, "x"}},
       "ㅗ디ㅣㅐ"},
      {"mostly hangul to english",
       "안녕a",
       {{{"안녕a", 2}, "dkssuda"}, {{"안녕a", 1}, "x"}},
       "dkssuda"},
      {"half and half to english", "한국ab", {{{"한국ab", 2}, "gksrnrab"}}, "gksrnrab"},
      {"unchanged both times", "hello", {}, std::nullopt},
      {"empty answers", "hello", {{{"hello", 0}, ""}, {{"hello", 1}, ""}}, std::nullopt},
      {"untrimmed text goes in", " dkssud ", {{{" dkssud ", 0}, " 안녕 "}}, " 안녕 "},
  };
  for (const Case& c : cases) {
    FakeEngine engine;
    engine.conversions = c.conversions;
    EXPECT_EQ(SelectionConvert::result(c.text, engine), c.want) << c.name;
  }
}

TEST(SelectionConvert, HangulShareTable) {
  struct Case {
    std::string text;
    double want;
  };
  // Digits, spaces, punctuation and é stay out of the count, so "é한" gives 1.0. Single jamo count
  // as Hangul: "ㅋㅋa" is 2 of 3. With nothing to count the share is 0.
  const Case cases[] = {
      {"abc", 0.0},       {"한국ab", 0.5}, {"1234", 0.0}, {"", 0.0},
      {"ㅋㅋa", 2.0 / 3}, {"ㆎ", 1.0},     {"é한", 1.0},  {"한 국 !", 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SelectionConvert::hangulShare(c.text), c.want) << c.text;
  }
}

}  // namespace
}  // namespace DrovanelKit

/*
 * Checks how the keys of one segment become text once a pick is given: kept as typed, composed to
 * Hangul, or kept up to a split and composed after it. No lexicon or context is involved, so the
 * results depend on the keys and the pick alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "decide/analyze.h"
#include "drovanel/testing/alloc_counter.h"

namespace d = drovanel_core::decide;
using d::Pick;

namespace {

struct RenderCase {
  const char* keys;
  Pick pick;
  const char* text;
};

TEST(DecideRender, Table) {
  // Split(2) on pcrk keeps pc and composes rk to 가.
  const RenderCase cases[] = {
      {"hello", Pick::en(), "hello"},
      {"dkssud", Pick::ko(), "안녕"},
      {"pcrk", Pick::split(2), "pc가"},
      {"abc", Pick::split(5), "abc"},  // head longer than the segment
      {"Qkd", Pick::ko_l(), "방"},     // the Shift on the first key is dropped
      {"Qkd", Pick::ko(), "빵"},
      {"qkd", Pick::ko_l(), "방"},
      {"", Pick::ko(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(d::render_seg(c.keys, c.pick), c.text);
  }
  // Beyond the fixed buffer the allocating composer gives the same result.
  std::string long_keys;
  // Eighty keys make forty syllables.
  for (int i = 0; i < 40; ++i) long_keys += "rk";
  std::string expect;
  for (int i = 0; i < 40; ++i) expect += "가";
  EXPECT_EQ(d::render_seg(long_keys, Pick::ko()), expect);
  // The capital R would make the first syllable 까; ko_l drops its Shift, so the text stays the
  // same.
  EXPECT_EQ(d::render_seg("R" + long_keys.substr(1), Pick::ko_l()), expect);
}

TEST(DecideRender, PickDebugAndLowerFirst) {
  EXPECT_EQ(Pick::en().debug(), "En");
  EXPECT_EQ(Pick::split(3).debug(), "Split(3)");
  EXPECT_EQ(Pick::ko_l().debug(), "KoL");
  EXPECT_EQ(d::lower_first("Hello"), "hello");
  // The first byte belongs to a multi-byte character and has to stay untouched.
  EXPECT_EQ(d::lower_first("한글"), "한글");
  EXPECT_EQ(d::lower_first(""), "");
}

TEST(DecideRender, RenderIntoAllocatesNothingWithRoom) {
  std::string out;
  // Reserve before the counter starts, or this allocation would be counted too.
  out.reserve(192);
  drovanel_testing::AllocCounter allocs;
  d::render_seg_into("dkssudgktpdy", Pick::ko(), out);
  // Rkqt is read as rkqt, which is 값, and is appended after the five syllables already in out.
  d::render_seg_into("Rkqt", Pick::ko_l(), out);
  EXPECT_EQ(allocs.count(), 0u);
  EXPECT_EQ(out, "안녕하세요값");
}

}  // namespace

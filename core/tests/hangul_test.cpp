#include "hangul/hangul.h"

#include <gtest/gtest.h>

#include <string>

#include "drovanel/base/utf8.h"
#include "drovanel/testing/alloc_counter.h"

namespace h = drovanel_core::hangul;

namespace {

struct ComposeCase {
  const char* keys;
  const char* text;
};

// One row per case: the keys as typed and the composed text.
const ComposeCase kCompose[] = {
    {"dkssud", "안녕"}, {"rkqt", "값"},     {"rkqtl", "갑시"},
    {"rkqtdl", "값이"}, {"dkR", "앆"},      {"dkRk", "아까"},
    {"dkE", "아ㄸ"},    {"rt", "ㄱㅅ"},     {"hk", "ㅘ"},
    {"kkk", "ㅏㅏㅏ"},  {"dhk", "와"},      {"dml", "의"},
    {"A", "ㅁ"},        {"Dk", "아"},       {"rr", "ㄱㄱ"},
    {"rkr", "각"},      {"rkrr", "각ㄱ"},   {"dkssudgktpdy", "안녕하세요"},
    {"QkQ", "빠ㅃ"},    {"gksrmf", "한글"}, {"dhksfy", "완료"},
    {"rkfr", "갉"},     {"rkfrk", "갈가"},  {"", ""},
};

TEST(Hangul, ComposeTable) {
  h::HBuf buf;
  for (const auto& c : kCompose) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(h::compose(c.keys).text, c.text);
    h::compose_into(c.keys, buf);
    EXPECT_EQ(buf.str(), c.text);
  }
}

TEST(Hangul, HangulToKeysTable) {
  const ComposeCase kKeys[] = {
      {"rkqt", "값"},   {"dhk", "와"},
      {"hk", "ㅘ"},     {"dkssud", "안녕"},
      {"rka!", "가a!"}, {"\xE3\x86\x8D", "\xE3\x86\x8D"},  // U+318D passes through
      {"dkR", "앆"},    {"rt", "ㄳ"},
  };
  for (const auto& c : kKeys) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(h::hangul_to_keys(c.text), c.keys);
  }
  EXPECT_TRUE(h::is_hangul_char(0x318D));
  EXPECT_FALSE(h::is_hangul_char(0x3130));
  EXPECT_TRUE(h::is_hangul_char(0xD7A3));
  EXPECT_FALSE(h::is_hangul_char(0xD7A4));
}

TEST(Hangul, ComposeCountersAndOpen) {
  auto r = h::compose("rk rk");
  EXPECT_EQ(r.text, "가 가");
  EXPECT_EQ(r.others, 1u);
  EXPECT_EQ(r.syllables, 2u);
  EXPECT_TRUE(r.open);

  r = h::compose("");
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.syllables + r.jamo + r.others, 0u);
  EXPECT_FALSE(r.open);

  r = h::compose("rk!");
  EXPECT_EQ(r.text, "가!");
  EXPECT_FALSE(r.open);

  r = h::compose("rt");
  EXPECT_EQ(r.jamo, 2u);
  EXPECT_EQ(r.syllables, 0u);
}

TEST(Hangul, ComposeIntoSkipsNonLetters) {
  h::HBuf buf;
  h::compose_into("rk rk", buf);
  EXPECT_EQ(buf.str(), "가가");
  EXPECT_EQ(buf.syllables, 2u);
  EXPECT_EQ(buf.count, 2u);
  EXPECT_EQ(buf.ids[0], 0u);  // 가 is the first syllable
  EXPECT_EQ(buf.last_len, 3u);
}

TEST(Hangul, ComposeIntoReadsAtMost64Bytes) {
  const std::string seventy(70, 'k');
  h::HBuf buf;
  h::compose_into(seventy, buf);
  EXPECT_EQ(buf.count, 64u);
  EXPECT_EQ(buf.len, 192u);
  buf.push(0xAC00);  // full: nothing changes
  EXPECT_EQ(buf.count, 64u);
  EXPECT_EQ(buf.len, 192u);

  // 63 letters then a syllable-completing pair beyond 64 bytes: only 64 read.
  std::string keys(63, 'r');
  keys += "kk";
  h::compose_into(keys, buf);
  EXPECT_EQ(buf.count, 63u);
  EXPECT_EQ(buf.syllables, 1u);  // ...ㄱ가 from the 63rd r and the 64th byte
}

TEST(Hangul, TokenIds) {
  EXPECT_EQ(h::token_id(0xAC00), 0);
  EXPECT_EQ(h::token_id(0xD7A3), 11171);
  EXPECT_EQ(h::token_id(0x3131), 11172);
  EXPECT_EQ(h::token_id(0x3163), 11222);
  EXPECT_EQ(h::token_id('a'), h::kBoundaryId);
}

TEST(Hangul, KeyTables) {
  // Every jamo's keys compose back to that jamo.
  for (char32_t c = 0x3131; c <= 0x3163; ++c) {
    auto k = h::jamo_to_key(c);
    ASSERT_TRUE(k.has_value());
    h::HBuf buf;
    std::string keys(*k);
    // Compound finals compose as two bare consonants; skip those.
    if (h::is_consonant(c) && keys.size() == 2) continue;
    h::compose_into(keys, buf);
    EXPECT_EQ(buf.count, 1u) << keys;
  }
  EXPECT_FALSE(h::jamo_to_key(0x3164).has_value());
  EXPECT_FALSE(h::key_to_jamo('1').has_value());
  EXPECT_EQ(*h::key_to_jamo('A'), *h::key_to_jamo('a'));
  EXPECT_NE(*h::key_to_jamo('Q'), *h::key_to_jamo('q'));
  EXPECT_FALSE(h::combine_jong(0x3131, 0x3131).has_value());
  EXPECT_EQ(*h::combine_jong(0x3142, 0x3145), 0x3144u);
  EXPECT_FALSE(h::jong_idx(0x3138).has_value());
  EXPECT_EQ(*h::jong_idx(0x314E), 27u);
  EXPECT_EQ(*h::jong_idx(0x3131), 1u);
}

TEST(Hangul, RoundTripAllSyllables) {
  h::HBuf buf;
  std::string text;
  for (char32_t s = 0xAC00; s <= 0xD7A3; ++s) {
    text.clear();
    char b[4];
    text.append(b, drovanel_core::base::utf8::encode(s, b));
    const std::string keys = h::hangul_to_keys(text);
    h::compose_into(keys, buf);
    ASSERT_EQ(buf.str(), text) << keys;
  }
}

// The buffer holds 64 characters of 3 bytes; wider ones stop at its bytes.
TEST(Hangul, BufferKeepsToItsBytes) {
  struct Case {
    char32_t c;
    std::size_t width, count;
  };
  for (const Case& k : {Case{0xAC00, 3, 64}, Case{0x1F600, 4, 48}, Case{'a', 1, 64}}) {
    h::HBuf buf;
    for (int i = 0; i < 100; ++i) buf.push(k.c);
    EXPECT_EQ(buf.count, k.count);
    EXPECT_EQ(buf.len, k.count * k.width);
    EXPECT_TRUE(drovanel_core::base::utf8::valid(buf.str()));
  }
}

TEST(Hangul, ComposeIntoAllocatesNothing) {
  h::HBuf buf;
  drovanel_testing::AllocCounter allocs;
  h::compose_into("dkssudgktpdy", buf);
  h::compose_into(std::string_view("rkqtdlrkqtdl"), buf);
  EXPECT_EQ(allocs.count(), 0u);
}

}  // namespace

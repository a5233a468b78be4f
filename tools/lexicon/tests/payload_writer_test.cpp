/*
 * Checks the binary payload that write_payload builds from word lists, tables, bigrams, typo pairs
 * and META settings. One small input is written and taken apart section by section, then loaded
 * through the real lexicon reader, so writer and reader are held to the same format. The other
 * tests change that input: reordered lists must give identical bytes, empty lists must still load,
 * and each single bad change must be refused without any bytes.
 */
#include "payload_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixture_lex.h"
#include "fst/fst.h"
#include "lexicon/lexicon.h"
#include "lexicon_payload.h"

namespace lx = drovanel_tools::lexicon;
namespace fst = drovanel_core::fst;
using Bytes = std::vector<std::uint8_t>;

namespace {

using drovanel_test::get_u32;

// The lists are out of order on purpose, the bigrams most plainly, so Layout can see the sorting.
// Several cases in Refusals repeat entries from here, such as the bigram (2, 7), so a change to
// these values can turn a duplicate into valid input.
lx::PayloadInput input() {
  lx::PayloadInput in;
  in.korean = {{"안녕하세요", 30}, {"안녕", 40}, {"ㅋㅋ", 12}};
  in.english = {{"hello", 60}, {"a", 3}, {"mp3", 70}};
  // The cast keeps the low 8 bits, so the pattern wraps: i = 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < in.kuni.size(); ++i) in.kuni[i] = static_cast<std::uint8_t>(i * 7);
  for (std::size_t i = 0; i < in.etri.size(); ++i) in.etri[i] = static_cast<std::uint8_t>(i * 13);
  in.bigrams = {{11223, 0, 9}, {2, 7, 5}, {2, 3, 4}, {0, 11223, 8}};
  in.typo = {{"됬다", "됐다"}, {"몇일", "며칠"}, {"않되", "안 돼"}};
  in.meta = {{"version", "2026123100"}, {"built", "2026-12-31T00:00:00Z"}, {"words_ko", "3"}};
  return in;
}

// Reads section i through the directory, which follows a 12-byte header and has 12 bytes per
// entry: tag, offset, length. For section 1 the offset is at byte 28 and the length at byte 32.
std::string body(const Bytes& p, std::size_t i) {
  const std::size_t off = get_u32(p, 12 + 12 * i + 4), len = get_u32(p, 12 + 12 * i + 8);
  return std::string(p.begin() + off, p.begin() + off + len);
}

}  // namespace

TEST(PayloadWriter, Layout) {
  const lx::PayloadInput in = input();
  const auto p = lx::write_payload(in);
  ASSERT_TRUE(p.ok()) << p.error;
  const Bytes& b = p.bytes;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "DVLX");
  EXPECT_EQ(get_u32(b, 4), 1u);
  ASSERT_EQ(get_u32(b, 8), 9u);

  const char* tags[] = {"META", "KUNI", "KBIX", "KB2U", "KBCO", "ETRI", "KOFS", "ENFS", "TYPO"};
  // End of the directory, 120, already a multiple of 8, so META starts there with no gap. META is
  // 57 bytes long and ends at 177, so KUNI starts at 184 after seven zero bytes.
  std::size_t end = 12 + 12 * 9;
  for (std::size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(tags[i]);
    const std::size_t e = 12 + 12 * i;
    EXPECT_EQ(std::string(b.begin() + e, b.begin() + e + 4), tags[i]);
    const std::size_t off = get_u32(b, e + 4);
    EXPECT_EQ(off % 8, 0u);
    EXPECT_EQ(off, (end + 7) / 8 * 8);  // the next multiple of 8, gap zeroed
    EXPECT_TRUE(std::all_of(b.begin() + end, b.begin() + off, [](auto x) { return x == 0; }));
    end = off + get_u32(b, e + 8);
    EXPECT_EQ(p.sections[i].tag, tags[i]);
    EXPECT_EQ(p.sections[i].offset, off);
  }
  EXPECT_EQ(b.size(), end);  // nothing after the last section

  // META keeps the order of the input, unlike the lists: version stays ahead of built.
  EXPECT_EQ(body(b, 0), "version=2026123100\nbuilt=2026-12-31T00:00:00Z\nwords_ko=3\n");
  EXPECT_EQ(body(b, 1), std::string(in.kuni.begin(), in.kuni.end()));
  // Rows: 0 -> {11223}, 2 -> {3, 7}, 11223 -> {0}; sorted by (first, second).
  const std::string kbix = body(b, 2);
  // One 4-byte start index for each of the 11,224 first ids, plus a closing one: 11,225 * 4 =
  // 44,900. The bigrams of id t are entries row(t) up to but not including row(t + 1), so id 2
  // owns entries 1 and 2, and id 1 owns none.
  ASSERT_EQ(kbix.size(), 44900u);
  const Bytes rows(kbix.begin(), kbix.end());
  const auto row = [&](std::size_t t) { return get_u32(rows, 4 * t); };
  EXPECT_EQ(row(0), 0u);
  EXPECT_EQ(row(1), 1u);
  EXPECT_EQ(row(2), 1u);
  EXPECT_EQ(row(3), 3u);
  EXPECT_EQ(row(11223), 3u);
  EXPECT_EQ(row(11224), 4u);
  // Second ids as 16-bit little-endian numbers in row order: 0x2BD7 is 11223, then 3, 7 and 0. The
  // explicit length is needed because the string holds zero bytes. The costs in KBCO follow the
  // same order, one byte each.
  EXPECT_EQ(body(b, 3), std::string("\xD7\x2B\x03\x00\x07\x00\x00\x00", 8));
  EXPECT_EQ(body(b, 4), std::string("\x08\x04\x05\x09", 4));
  EXPECT_EQ(body(b, 5), std::string(in.etri.begin(), in.etri.end()));
  EXPECT_EQ(body(b, 8), "됬다\t됐다\n몇일\t며칠\n않되\t안 돼\n");

  // Sections 6 and 7, KOFS and ENFS, are complete maps in themselves and open without the rest of
  // the payload.
  for (const auto& [i, words] : {std::pair{6, in.korean}, std::pair{7, in.english}}) {
    const std::string map_bytes = body(b, i);
    const Bytes mb(map_bytes.begin(), map_bytes.end());
    const auto map = fst::FstMap::open(mb);
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->verify());
    EXPECT_EQ(map->key_count(), words.size());
    for (const auto& w : words) EXPECT_EQ(map->get(w.text), w.cost) << w.text;
  }
  EXPECT_EQ(p.words_ko, 3u);
  EXPECT_EQ(p.words_en, 3u);
  EXPECT_EQ(p.bigrams, 4u);
  EXPECT_EQ(p.typo_lines, 3u);

  const auto lex = drovanel_test::lex_from_bytes(b, true);
  EXPECT_EQ(lex.version(), 2026123100u);
  // Costs come back in eighths: the stored 5 reads as 5 / 8 = 0.625, and the stored 8 as 1.0.
  EXPECT_FLOAT_EQ(lex.ko_bigram(2, 7), 0.625f);
  EXPECT_FLOAT_EQ(lex.ko_bigram(0, 11223), 1.0f);
}

// META is left out of the reversal because its order is part of the output.
TEST(PayloadWriter, SameInputSameBytesInAnyOrder) {
  lx::PayloadInput a = input();
  lx::PayloadInput b = input();
  std::reverse(b.korean.begin(), b.korean.end());
  std::reverse(b.english.begin(), b.english.end());
  std::reverse(b.bigrams.begin(), b.bigrams.end());
  std::reverse(b.typo.begin(), b.typo.end());
  const auto pa = lx::write_payload(a);
  ASSERT_TRUE(pa.ok());
  EXPECT_EQ(lx::write_payload(a).bytes, pa.bytes);
  EXPECT_EQ(lx::write_payload(b).bytes, pa.bytes);
}

// A default PayloadInput already has tables of the required size, since a KUNI one byte short is
// refused below. Without a version in META the reader reports 0.
TEST(PayloadWriter, EmptyListsMakeAValidPayload) {
  const auto p = lx::write_payload(lx::PayloadInput{});
  ASSERT_TRUE(p.ok()) << p.error;
  const auto lex = drovanel_test::lex_from_bytes(p.bytes, true);
  EXPECT_EQ(lex.words_ko(), 0u);
  EXPECT_EQ(lex.version(), 0u);
  EXPECT_TRUE(lex.typo().empty());
}

TEST(PayloadWriter, Refusals) {
  struct Case {
    const char* name;
    std::function<void(lx::PayloadInput&)> change;
  };
  // Every case makes one change to a fresh input(), so a refusal can only come from that change.
  const Case cases[] = {
      {"KUNI 11,223 bytes", [](auto& in) { in.kuni.pop_back(); }},
      {"ETRI 21,953 bytes", [](auto& in) { in.etri.push_back(0); }},
      {"Korean word twice",
       [](auto& in) {
         // The cost differs from the 40 already listed, but the word alone decides what counts as
         // a duplicate.
         in.korean.push_back({"안녕", 1});
       }},
      {"Korean word with a Latin letter",
       [](auto& in) {
         in.korean.push_back({"안녕a", 1});
       }},
      {"Korean word with a space",
       [](auto& in) {
         in.korean.push_back({"안 녕", 1});
       }},
      {"Korean word not UTF-8",
       [](auto& in) {
         // 0xEC opens a three-byte UTF-8 sequence, and the third byte is absent.
         in.korean.push_back({"\xEC\x95", 1});
       }},
      {"empty Korean word",
       [](auto& in) {
         in.korean.push_back({"", 1});
       }},
      {"English word twice",
       [](auto& in) {
         in.english.push_back({"a", 1});
       }},
      {"English word with a capital",
       [](auto& in) {
         in.english.push_back({"Hello", 1});
       }},
      {"English word with a space",
       [](auto& in) {
         in.english.push_back({"a b", 1});
       }},
      {"English word not ASCII",
       [](auto& in) {
         in.english.push_back({"naïve", 1});
       }},
      {"bigram id 11,224",
       [](auto& in) {
         // Ids run from 0 to 11,223; input() uses the highest one on both sides, so these two
         // cases sit just past the limit.
         in.bigrams.push_back({11224, 0, 1});
       }},
      {"second bigram id 11,224",
       [](auto& in) {
         in.bigrams.push_back({0, 11224, 1});
       }},
      {"bigram twice",
       [](auto& in) {
         in.bigrams.push_back({2, 7, 1});
       }},
      {"misspelling twice",
       [](auto& in) {
         in.typo.push_back({"됬다", "되었다"});
       }},
      {"misspelling with a TAB",
       [](auto& in) {
         // TAB divides misspelling from correction and LF ends the line, so neither can appear
         // inside a field.
         in.typo.push_back({"가\t나", "다"});
       }},
      {"correction with a LF",
       [](auto& in) {
         in.typo.push_back({"가나", "다\n"});
       }},
      {"empty correction",
       [](auto& in) {
         in.typo.push_back({"가나", ""});
       }},
      {"META key with =",
       [](auto& in) {
         in.meta.push_back({"a=b", "c"});
       }},
      {"empty META key",
       [](auto& in) {
         in.meta.push_back({"", "c"});
       }},
      {"META value with LF",
       [](auto& in) {
         // Written as it stands, this value would add a second version line to META.
         in.meta.push_back({"note", "a\nversion=9"});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lx::PayloadInput in = input();
    c.change(in);
    const auto p = lx::write_payload(in);
    EXPECT_FALSE(p.ok());
    EXPECT_TRUE(p.bytes.empty());
  }
}

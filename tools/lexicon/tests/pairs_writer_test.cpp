/*
 * Checks that pair_kind sorts a key by where its separator stands, and that write_pairs turns keys
 * and values into a map FstMap can open and read back. The writer must give the same bytes for the
 * same entries in any order, and one bad key makes it refuse the whole list and return no bytes.
 */
#include "pairs_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fst/fst.h"

namespace lx = drovanel_tools::lexicon;
namespace fst = drovanel_core::fst;
using Entries = std::vector<std::pair<std::string, std::uint64_t>>;

TEST(PairsWriter, KeyKinds) {
  using enum lx::PairKind;
  struct Case {
    const char* key;
    std::optional<lx::PairKind> want;
  };
  // A blank, slash or dot inside the key gives Word, Slash or Dot. A leading slash or dot gives
  // Plural or Rare, but needs text after it.
  const Case cases[] = {
      {"good morning", Word}, {"사랑 해", Word},       {"and/or", Slash},
      {"km/h", Slash},        {"node.js", Dot},        {"e.g", Dot},
      {"/apples", Plural},    {".zephyr", Rare},       {"/", std::nullopt},
      {".", std::nullopt},    {"hello", std::nullopt}, {"hello ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(lx::pair_kind(c.key), c.want);
  }
}

TEST(PairsWriter, MapCountsAndDeterminism) {
  // The last key is five letters, a space and 34 letters: 40 bytes, one less than the key that
  // Refusals expects to fail.
  const Entries entries = {{"thank you", 120},
                           {"/apples", 1},
                           {".zephyr", 1},
                           {"and/or", 1},
                           {"node.js", 1},
                           {"see you", 60},
                           {std::string(40, 'a').replace(5, 1, " "), 4}};
  const auto m = lx::write_pairs(entries);
  ASSERT_TRUE(m.ok()) << m.error;
  const auto map = fst::FstMap::open(m.bytes);
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->verify());
  EXPECT_EQ(map->version(), 3u);
  EXPECT_EQ(map->map_type(), 0u);
  EXPECT_EQ(m.keys, entries.size());
  EXPECT_EQ(m.root, map->root());
  EXPECT_EQ(m.kinds, (std::array<std::uint64_t, 5>{3, 1, 1, 1, 1}));
  for (const auto& [k, v] : entries) EXPECT_EQ(map->get(k), v) << k;

  Entries reversed(entries.rbegin(), entries.rend());
  EXPECT_EQ(lx::write_pairs(reversed).bytes, m.bytes);
}

TEST(PairsWriter, Refusals) {
  // A repeated key is refused even when both values agree, so the writer has no choice to make
  // between them.
  const Entries cases[] = {
      {{std::string(36, 'a') + " abcd", 1}},  // 41 bytes
      {{"Thank you", 1}},
      {{"/Apples", 1}},
      {{"hello", 1}},
      {{"", 1}},
      {{"see you", 1}, {"see you", 2}},
      {{"see you", 1}, {"see you", 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.front().first);
    const auto m = lx::write_pairs(c);
    EXPECT_FALSE(m.ok());
    EXPECT_TRUE(m.bytes.empty());
  }
}

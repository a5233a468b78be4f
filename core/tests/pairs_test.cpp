/*
 * Looks up word pairs, plurals and rare words in a finite-state map and checks the values, the
 * limits on what is looked up, and that lookups allocate nothing. One string map serves three
 * kinds of key: two words with a separator between them, a word after a slash, and a word after a
 * dot. The first tests use small maps built here; the last ones use the embedded map, with
 * expected sizes taken from a manifest so that they hold for whatever data is built in.
 */
#include "lexicon/pairs.h"

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drovanel/testing/alloc_counter.h"
#include "fixture_lex.h"
#include "fst_builder.h"
#include "lexicon/embedded_data.h"
#include "lexicon/lexicon.h"
#include "lexicon_manifest.h"

namespace lexicon = drovanel_core::lexicon;
namespace fst = drovanel_core::fst;

namespace {

// A map straight from the builder, so that it can hold keys over 40 bytes
// (which the pairs writer refuses): they must never be found.
struct RawMap {
  std::vector<std::uint8_t> bytes;
  fst::FstMap map;
};

// std::string compares bytes as unsigned, so keys starting with a non-ASCII letter sort after the
// ASCII ones. The map reads m.bytes in place: moving a RawMap keeps the vector's buffer, but the
// map in a copy would still point into the original.
RawMap raw_map(std::vector<std::pair<std::string, std::uint64_t>> entries) {
  std::sort(entries.begin(), entries.end());
  drovanel_tools::fst::Builder b;
  for (const auto& [k, v] : entries) b.insert(k, v);
  RawMap m{b.finish(), {}};
  m.map = *fst::FstMap::open(m.bytes);
  return m;
}

// The lengths sit on both sides of the 40-byte limit: 29 + 1 + 10 = 40 is looked up and 30 + 1 +
// 10 = 41 is not. With a leading dot, k39 makes 40 and k40 makes 41.
const std::string k29(29, 'p'), k30(30, 'p'), k10(10, 'n'), k39(39, 'r'), k40(40, 'r');

const RawMap& pairs() {
  static const RawMap m = raw_map({
      {"able to", 7},
      {"사랑 해", 70},
      {"Ünd x", 3},
      {"km/h", 1},
      {"node.js", 1},
      {k29 + " " + k10, 11},
      {k30 + " " + k10, 12},
      {"/apples", 1},
      {"/bases", 1},
      {"/zeroes", 0},
      {"." + k39, 1},
      {"." + k40, 1},
      {".zephyr", 1},
      {".nought", 0},
  });
  return m;
}

}  // namespace

TEST(Pairs, ContextEntry) {
  struct Case {
    std::string prev;
    char sep;
    std::string next;
    std::uint64_t want;
  };
  const Case cases[] = {
      {"able", ' ', "to", 7},  {"Able", ' ', "TO", 7},  // ASCII capitals are lowered
      {"사랑", ' ', "해", 70},                          // Hangul unchanged
      {"Ünd", ' ', "x", 3},                             // only ASCII capitals change
      {"ünd", ' ', "x", 0},    {"able", '/', "to", 0}, {"KM", '/', "h", 1}, {"node", '.', "JS", 1},
      {"able", ' ', "t", 0},   {"", ' ', "", 0},       {k29, ' ', k10, 11},  // 40 bytes: looked up
      {k30, ' ', k10, 0},  // 41 bytes: never looked up
  };
  const fst::FstMap& map = pairs().map;
  // Results are stored first and compared after the count is read, because building the trace
  // strings may allocate and would spoil the zero.
  std::uint64_t got[std::size(cases)];
  drovanel_testing::AllocCounter alloc;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    got[i] = lexicon::context_entry(map, cases[i].prev, cases[i].sep, cases[i].next);
  EXPECT_EQ(alloc.count(), 0u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].prev + cases[i].sep + cases[i].next);
    EXPECT_EQ(got[i], cases[i].want);
  }
}

// A plural needs more than five letters and a small s at the end, although capitals elsewhere are
// lowered. A stored value of 0 counts as absent, as zeroes and nought show.
TEST(Pairs, KnownPluralAndRareEnglish) {
  struct Case {
    std::string word;
    bool plural, rare;
  };
  const Case cases[] = {
      {"apples", true, false},   {"Apples", true, false},
      {"APPLES", false, false},  // a capital S is no plural ending
      {"bases", false, false},   // five letters: not looked up
      {"zeroes", false, false},  // present with value 0
      {"oranges", false, false}, {"zephyr", false, true},
      {"ZEPHYR", false, true},   {"nought", false, false},
      {k39, false, true},   // a 40-byte key
      {k40, false, false},  // 41 bytes: never looked up
      {"", false, false},
  };
  const fst::FstMap& map = pairs().map;
  bool plural[std::size(cases)], rare[std::size(cases)];
  drovanel_testing::AllocCounter alloc;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    plural[i] = lexicon::known_plural(map, cases[i].word);
    rare[i] = lexicon::rare_english(map, cases[i].word);
  }
  EXPECT_EQ(alloc.count(), 0u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].word);
    EXPECT_EQ(plural[i], cases[i].plural);
    EXPECT_EQ(rare[i], cases[i].rare);
  }
}

TEST(Pairs, FixturePairsServeTheFunctions) {
  const auto fixture = drovanel_test::FixturePairs()
                           .add("good morning", 90)
                           .add("and/or", 1)
                           .add("/friends", 1)
                           .add(".quixotic", 1)
                           .build();
  EXPECT_EQ(lexicon::context_entry(fixture, "Good", ' ', "Morning"), 90u);
  EXPECT_EQ(lexicon::context_entry(fixture, "and", '/', "or"), 1u);
  EXPECT_TRUE(lexicon::known_plural(fixture, "friends"));
  EXPECT_TRUE(lexicon::rare_english(fixture, "Quixotic"));
  EXPECT_FALSE(lexicon::rare_english(fixture, "friends"));
}

TEST(Pairs, EmbeddedMapOpenedOnceOverTheConstant) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<const fst::FstMap*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      // The latch lets the threads go together, so their first calls can overlap. Each writes only
      // its own slot, and the slots are read after the joins.
      start.arrive_and_wait();
      seen[i] = &lexicon::embedded_pairs();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const fst::FstMap*>(seen.begin(), seen.end()).size(), 1u);

  const fst::FstMap& map = lexicon::embedded_pairs();
  EXPECT_EQ(map.bytes().data(), drovanel_core::embedded::pairs().data());
  EXPECT_EQ(map.bytes().size(), drovanel_test::manifest_number({"pairs", "size"}));
  EXPECT_EQ(map.root(), drovanel_test::manifest_number({"pairs", "root"}));
  EXPECT_EQ(map.key_count(), drovanel_test::manifest_number({"pairs", "keys"}));
  EXPECT_EQ(map.version(), 3u);
  EXPECT_EQ(map.map_type(), 0u);
}

namespace {

// The first key in byte order that begins with prefix, or none.
std::optional<std::string> first_key(const fst::FstMap& map, std::string prefix) {
  fst::FstNode n = map.root_node();
  for (const char c : prefix) {
    const auto i = n.find_input(static_cast<std::uint8_t>(c));
    if (!i) return std::nullopt;
    n = map.node(n.transition(*i).target);
  }
  while (!n.is_final()) {
    if (n.len() == 0) return std::nullopt;
    const fst::Transition t = n.transition(0);
    prefix += static_cast<char>(t.input);
    n = map.node(t.target);
  }
  return prefix;
}

}  // namespace

TEST(Pairs, EmbeddedMapAnswersTheDefaultFunctions) {
  // One key of each prefix kind, whatever the data.
  const fst::FstMap& map = lexicon::embedded_pairs();
  // When the data has no keys of a kind, the check is skipped; first_key would find nothing and
  // fail the test.
  if (drovanel_test::manifest_number({"pairs", "kinds", "plural"}) > 0) {
    const auto plural = first_key(map, "/");
    ASSERT_TRUE(plural);
    EXPECT_TRUE(lexicon::known_plural(plural->substr(1))) << *plural;
  }
  if (drovanel_test::manifest_number({"pairs", "kinds", "rare"}) > 0) {
    const auto rare = first_key(map, ".");
    ASSERT_TRUE(rare);
    EXPECT_TRUE(lexicon::rare_english(rare->substr(1))) << *rare;
  }
  // The byte 0xFF occurs in no UTF-8 text, so no key made of text can match. The word in the next
  // check has the shape of a plural, so its false comes from the lookup.
  EXPECT_EQ(lexicon::context_entry("\xFF", ' ', "\xFF"), 0u);
  EXPECT_FALSE(lexicon::known_plural("zzzzzzzzzzzzs"));
}

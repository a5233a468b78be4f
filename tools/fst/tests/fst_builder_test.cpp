#include "fst_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "drovanel/base/crc32c.h"
#include "fst/fst.h"

namespace core = drovanel_core::fst;
using drovanel_tools::fst::Builder;
using drovanel_tools::fst::InsertStatus;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Keys = std::vector<std::pair<std::string, std::uint64_t>>;

Bytes build(const Keys& keys) {
  Builder b;
  for (const auto& [k, v] : keys) EXPECT_EQ(b.insert(k, v), InsertStatus::Ok) << k;
  return b.finish();
}

// Header, nodes, key count, root, masked checksum.
Bytes map_bytes(const Bytes& nodes, std::uint64_t count, std::uint64_t root) {
  Bytes b = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b.insert(b.end(), nodes.begin(), nodes.end());
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(root >> (8 * i)));
  const std::uint32_t crc = drovanel_core::base::crc32c::masked(b);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return b;
}

// The exact bytes of small maps: node kinds, common and stored inputs,
// widths, output pushing.
TEST(FstBuilder, ExactBytes) {
  struct Case {
    const char* name;
    Keys keys;
    Bytes nodes;
    std::uint64_t root;
  };
  const Case cases[] = {
      {"one key: One with common input and output", {{"a", 1}}, {0x01, 0x00, 0x11, 0x85}, 19},
      {"One then OneNext", {{"ab", 0}}, {0x00, 0x10, 0x9A, 0xC5}, 19},
      {"stored inputs", {{"aZ", 0}}, {0x00, 0x10, 'Z', 0x80, 0xC5}, 20},
      {"stored input in OneNext", {{"Za", 0}}, {0x00, 0x10, 0x85, 'Z', 0xC0}, 20},
      {"Many", {{"a", 2}, {"b", 1}}, {1, 2, 0, 0, 'b', 'a', 0x11, 0x02}, 23},
      {"final Many with pushed output",
       {{"a", 5}, {"ab", 3}},
       {2, 0, 0, 'b', 0x11, 0x41, 3, 1, 0x11, 0x85},
       25},
      {"empty key only, with value", {{"", 7}}, {7, 0x11, 0x00, 0x40}, 19},
      {"two-byte output", {{"t", 0x1234}}, {0x34, 0x12, 0x00, 0x12, 0x81}, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(build(c.keys), map_bytes(c.nodes, c.keys.size(), c.root));
  }
}

TEST(FstBuilder, RejectsKeysOutOfOrder) {
  struct Case {
    std::string previous;
    std::string key;
    InsertStatus status;
  };
  const Case cases[] = {
      {"b", "a", InsertStatus::OutOfOrder},
      {"ab", "a", InsertStatus::OutOfOrder},
      {"a", "", InsertStatus::OutOfOrder},
      {"abc", "abc", InsertStatus::Duplicate},
      {"", "", InsertStatus::Duplicate},
      {"\x7F", "\x80", InsertStatus::Ok},  // bytes compare unsigned
      {"a", std::string("a\0", 2), InsertStatus::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previous + " then " + c.key);
    Builder b;
    ASSERT_EQ(b.insert(c.previous, 1), InsertStatus::Ok);
    EXPECT_EQ(b.insert(std::string_view(c.key.data(), c.key.size()), 2), c.status);
    // A rejected key changes nothing.
    const std::uint64_t count = c.status == InsertStatus::Ok ? 2 : 1;
    EXPECT_EQ(b.len(), count);
    const Bytes bytes = b.finish();
    const auto m = core::FstMap::open(bytes);
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m->get(c.previous), std::optional<std::uint64_t>(1));
    EXPECT_EQ(m->key_count(), count);
  }
}

Keys word_like_keys(std::uint64_t seed, std::size_t n) {
  std::mt19937_64 rng(seed);
  const std::vector<std::string> parts = {"un",  "re", "ing", "ed", "s",  "tion", "able", "ly",
                                          "pre", "er", "a",   "o",  "st", "ch",   "th"};
  std::map<std::string, std::uint64_t> keys;
  while (keys.size() < n) {
    std::string k;
    for (std::size_t j = 1 + rng() % 4; j > 0; --j) k += parts[rng() % parts.size()];
    keys[k] = rng() % 300;
  }
  return {keys.begin(), keys.end()};
}

// Every node of the map, each as its content: finality, final output and
// the transitions with their targets.
using Trans = std::tuple<std::uint8_t, std::uint64_t, std::uint64_t>;
using NodeContent = std::tuple<bool, std::uint64_t, std::vector<Trans>>;

void gather(const core::FstMap& m, std::uint64_t addr, std::map<std::uint64_t, NodeContent>& out) {
  if (addr == 0 || out.count(addr)) return;
  const core::FstNode n = m.node(addr);
  std::vector<Trans> trans;
  for (std::size_t i = 0; i < n.len(); ++i) {
    const core::Transition t = n.transition(i);
    trans.emplace_back(t.input, t.output, t.target);
  }
  out[addr] = {n.is_final(), n.final_output(), trans};
  for (const auto& t : trans) gather(m, std::get<2>(t), out);
}

// Equal nodes are stored once, so no two addresses hold the same content.
TEST(FstBuilder, StoresEachNodeOnce) {
  struct Case {
    const char* name;
    Keys keys;
    std::size_t nodes;  // 0: only check that no node is stored twice
  };
  Keys suffixes;  // ?ing for 40 first letters: root, "ing", "ng", "g"
  for (char c = 'A'; c < 'A' + 40; ++c) suffixes.push_back({std::string(1, c) + "ing", c});
  Keys same_values = suffixes;
  for (auto& kv : same_values) kv.second = 7;
  const Case cases[] = {
      {"shared suffix, distinct values", suffixes, 4},
      {"shared suffix, equal values", same_values, 4},
      {"word-like keys", word_like_keys(1, 3000), 0},
      {"word-like keys, other seed", word_like_keys(2, 20000), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = build(c.keys);
    const auto m = core::FstMap::open(bytes);
    ASSERT_TRUE(m.ok());
    std::map<std::uint64_t, NodeContent> nodes;
    gather(*m, m->root(), nodes);
    std::set<NodeContent> distinct;
    for (const auto& [addr, content] : nodes) distinct.insert(content);
    EXPECT_EQ(distinct.size(), nodes.size());
    if (c.nodes) {
      EXPECT_EQ(nodes.size(), c.nodes);
    }
    for (const auto& [k, v] : c.keys) ASSERT_EQ(m->get(k), std::optional<std::uint64_t>(v)) << k;
  }
}

TEST(FstBuilder, SameKeysSameBytes) {
  const Keys keys = word_like_keys(3, 5000);
  Builder b;
  for (const auto& [k, v] : keys) b.insert(k, v);
  const Bytes first = b.finish();
  for (const auto& [k, v] : keys) b.insert(k, v);  // the builder starts over after finish
  EXPECT_EQ(b.finish(), first);
  EXPECT_EQ(build(keys), first);
  const auto m = core::FstMap::open(first);
  ASSERT_TRUE(m.ok());
  EXPECT_TRUE(m->verify().ok());
}

}  // namespace

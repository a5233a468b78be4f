/*
 * Tests a reader of finite state maps, which store byte-string keys with 64-bit values in one flat
 * byte array. Maps come from Builder or are laid out by hand, are opened with FstMap, and are then
 * read by key lookup and by walking their nodes. A node is addressed by its last byte and decoded
 * downwards from there, so hand-made nodes list their fields in reverse. Opening checks little
 * more than size, version and a zero root; verify compares the checksum, and lookups must stay in
 * bounds even on damaged bytes. The map borrows its bytes, so tests keep them in a named variable.
 */
#include "fst/fst.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "drovanel/base/crc32c.h"
#include "drovanel/testing/alloc_counter.h"
#include "fst_builder.h"

namespace fst = drovanel_core::fst;
using drovanel_tools::fst::Builder;
using drovanel_tools::fst::InsertStatus;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Keys = std::map<std::string, std::uint64_t>;
using Opt = std::optional<std::uint64_t>;

// std::map hands the keys over in ascending order, with bytes compared as unsigned, so 0xFF comes
// after 'a'. A refused insert is reported, but the build goes on.
Bytes build(const Keys& keys) {
  Builder b;
  for (const auto& [k, v] : keys) EXPECT_EQ(b.insert(k, v), InsertStatus::Ok) << k;
  return b.finish();
}

// A map that fails to open is recorded as a failure and replaced by a default one, so the caller
// can go on without touching an empty result.
fst::FstMap open_ok(const Bytes& bytes) {
  auto m = fst::FstMap::open(bytes);
  EXPECT_TRUE(m.ok());
  return m.ok() ? *m : fst::FstMap();
}
// Makes open_ok(build(keys)) a compile error; the temporary would be gone by the first lookup.
fst::FstMap open_ok(Bytes&&) = delete;  // the map borrows the bytes

// Appends the low bytes of v, lowest first, and drops what does not fit: 300 with width 2 gives
// 0x2C 0x01.
void put_le(Bytes& b, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A hand-made map: header, the node bytes from offset 16, footer (with the
// masked checksum for version 3).
Bytes hand_map(std::uint64_t version, const Bytes& nodes, std::uint64_t count, std::uint64_t root) {
  // The header is 8 bytes of version and 8 of map type, so nodes[i] ends up at address 16 + i.
  // Root addresses passed in must count from there.
  Bytes b;
  put_le(b, version, 8);
  put_le(b, 0, 8);
  b.insert(b.end(), nodes.begin(), nodes.end());
  put_le(b, count, 8);
  put_le(b, root, 8);
  // Has to come last, as the checksum covers all the bytes before it, including the key count and
  // the root.
  if (version == 3) put_le(b, drovanel_core::base::crc32c::masked(b), 4);
  return b;
}

// Takes numbers so that keys can hold 0x00 and 0xFF; a string literal passed as a pointer would
// end at the first NUL.
std::string s(std::initializer_list<int> bytes) {
  std::string r;
  for (int b : bytes) r.push_back(static_cast<char>(b));
  return r;
}

// Every key and value reachable from the root, in transition order; checks
// on the way that find_input finds each transition.
void collect(const fst::FstMap& m, std::uint64_t addr, std::string& path, std::uint64_t sum,
             std::vector<std::pair<std::string, std::uint64_t>>& out) {
  const fst::FstNode n = m.node(addr);
  // A key's value is the sum of the outputs on its path plus the final output of the node where it
  // ends. Reporting a node before its children puts "a" ahead of "ab", which gives sorted order.
  if (n.is_final()) out.emplace_back(path, sum + n.final_output());
  for (std::size_t i = 0; i < n.len(); ++i) {
    const fst::Transition t = n.transition(i);
    ASSERT_EQ(n.find_input(t.input), std::optional<std::size_t>(i));
    // Inputs must rise strictly, which also rules out two transitions on the same byte.
    if (i > 0) {
      ASSERT_LT(n.transition(i - 1).input, t.input);
    }
    // One path buffer serves the whole walk, so the byte pushed here has to be popped after the
    // child returns.
    path.push_back(static_cast<char>(t.input));
    collect(m, t.target, path, sum + t.output, out);
    path.pop_back();
  }
}

// Builds the keys and checks every way of reading them back.
void check_round_trip(const Keys& keys, std::mt19937_64& rng) {
  // Must outlive m, which reads from it in every check below.
  const Bytes bytes = build(keys);
  const fst::FstMap m = open_ok(bytes);
  EXPECT_TRUE(m.verify().ok());
  EXPECT_EQ(m.version(), 3u);
  EXPECT_EQ(m.key_count(), keys.size());
  for (const auto& [k, v] : keys) ASSERT_EQ(m.get(k), Opt(v)) << testing::PrintToString(k);
  // The map with no keys answers for the empty key, with value 0.
  const Keys present = keys.empty() ? Keys{{"", 0}} : keys;

  std::vector<std::pair<std::string, std::uint64_t>> walked;
  std::string path;
  collect(m, m.root(), path, 0, walked);
  // The map's order is the order collect produces, so the two vectors can be compared directly,
  // without sorting.
  const std::vector<std::pair<std::string, std::uint64_t>> all(present.begin(), present.end());
  EXPECT_EQ(walked, all);

  // Prefixes, extensions and random strings that are not keys are absent.
  std::set<std::string> probes;
  // For "abc" this adds "", "a", "ab" and "abc" plus one random byte. Some of these may be keys
  // themselves; the last loop skips them.
  for (const auto& [k, v] : keys) {
    for (std::size_t n = 0; n < k.size(); ++n) probes.insert(k.substr(0, n));
    probes.insert(k + s({static_cast<int>(rng() & 0xFF)}));
  }
  for (int i = 0; i < 200; ++i) {
    std::string r(rng() % 6, '\0');
    for (auto& c : r) c = static_cast<char>(rng());
    probes.insert(r);
  }
  for (const auto& p : probes)
    if (!present.count(p)) {
      ASSERT_EQ(m.get(p), std::nullopt) << testing::PrintToString(p);
    }
}

// Lengths run from 0 to max_len inclusive. An empty alphabet means any byte, and max_value 0 means
// every value is 0, which also avoids a division by zero. A repeated key overwrites the earlier
// one, so the result can hold fewer than n keys.
Keys random_keys(std::mt19937_64& rng, std::size_t n, std::string_view alphabet,
                 std::size_t max_len, std::uint64_t max_value) {
  Keys keys;
  for (std::size_t i = 0; i < n; ++i) {
    std::string k(rng() % (max_len + 1), '\0');
    for (auto& c : k)
      c = alphabet.empty() ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
    keys[k] = max_value == 0 ? 0 : rng() % max_value;
  }
  return keys;
}

// Fixed-seed key sets of different shapes: dense prefixes, every byte value,
// wide nodes at the root and below, values of every width.
TEST(FstRoundTrip, VariedKeySets) {
  // One generator feeds all the key sets and then the probes, so adding or moving a random case
  // changes the data of those after it.
  std::mt19937_64 rng(20261101);
  const std::uint64_t kAny = ~std::uint64_t{0};
  struct Case {
    const char* name;
    Keys keys;
  };
  std::vector<Case> cases = {
      {"no keys", {}},
      {"only the empty key", {{"", 0}}},
      {"empty key with value", {{"", 77}}},
      {"prefix chain", {{"", 9}, {"a", 5}, {"ab", 3}, {"abc", 12}, {"abcd", 0}}},
      {"dense over abc", random_keys(rng, 400, "abc", 7, 1000)},
      {"dense, all values 0", random_keys(rng, 300, "ab", 9, 0)},
      {"all byte values", random_keys(rng, 3000, "", 6, kAny)},
      {"words with shared suffixes", random_keys(rng, 2000, "etaoinshrdlucmfw", 10, 256)},
      {"huge values", random_keys(rng, 500, "xyz", 5, kAny)},
  };
  // Widths on both sides of the layout limits: an index appears above 32 transitions, a separate
  // count byte above 63, and 256 no longer fits in a byte.
  for (std::size_t width : {1u, 31u, 32u, 33u, 63u, 64u, 255u, 256u}) {
    Keys root, deep;
    for (std::size_t b = 0; b < width; ++b) {
      // 7 has no factor in common with 256, so the inputs 3, 10, 17 and so on are distinct and
      // scattered, and the node gets exactly width transitions.
      const auto c = static_cast<char>(width == 256 ? b : (b * 7 + 3) % 256);
      root[std::string(1, c)] = rng() % 100000;
      // The node after "deep" gets the wide fan-out. Each key there is also a prefix of a longer
      // key with a smaller value, b against 1000 + b, so nodes that are final and still go on are
      // covered too.
      deep["deep" + std::string(1, c) + "tail"] = b;
      deep["deep" + std::string(1, c)] = 1000 + b;
    }
    cases.push_back({"wide root", root});
    cases.push_back({"wide inner node", deep});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.keys.size()) + " keys)");
    check_round_trip(c.keys, rng);
  }
}

TEST(FstOpen, HeaderAndFooterChecks) {
  // Builds a map of zeros with just a version and a root. In version 3 the root sits before the 4
  // checksum bytes: with 40 bytes it fills offsets 28 to 35, in older versions 32 to 39.
  const auto zeros = [](std::size_t n, std::uint64_t version, std::uint64_t root) {
    Bytes b(n, 0);
    b[0] = static_cast<std::uint8_t>(version);
    const std::size_t foot = version == 3 ? n - 4 : n;
    for (int i = 0; i < 8; ++i) b[foot - 8 + i] = static_cast<std::uint8_t>(root >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::optional<fst::OpenError> error;
  };
  // Root 0 opens only as the 36-byte version 3 map; the same root in 40 bytes or in version 2 is a
  // format error. A root of 5000 still opens, since its range is left to the lookups.
  const Case cases[] = {
      {"no bytes", {}, fst::FormatError{0}},
      {"35 bytes", zeros(35, 3, 17), fst::FormatError{35}},
      {"version 4", zeros(36, 4, 17), fst::VersionError{3, 4}},
      {"version 0", zeros(40, 0, 17), fst::VersionError{3, 0}},
      {"empty map: 36 bytes, root 0", zeros(36, 3, 0), std::nullopt},
      {"40 bytes, root 0", zeros(40, 3, 0), fst::FormatError{40}},
      {"version 2, 36 bytes, root 0", zeros(36, 2, 0), fst::FormatError{36}},
      {"version 1, root 17", zeros(40, 1, 17), std::nullopt},
      {"version 3, root out of range", zeros(40, 3, 5000), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = fst::FstMap::open(c.bytes);
    ASSERT_EQ(m.ok(), !c.error.has_value());
    if (c.error) {
      EXPECT_EQ(m.error().index(), c.error->index());
      if (const auto* f = std::get_if<fst::FormatError>(&m.error())) {
        EXPECT_EQ(f->size, std::get<fst::FormatError>(*c.error).size);
      }
      if (const auto* v = std::get_if<fst::VersionError>(&m.error())) {
        // The error names 3 as the expected version, although versions 1 and 2 open as well.
        EXPECT_EQ(v->expected, 3u);
        EXPECT_EQ(v->found, std::get<fst::VersionError>(*c.error).found);
      }
    }
  }
}

TEST(FstOpen, FooterFieldsByVersion) {
  // Read downwards from 19: state byte 0x40, count 0, sizes 0. Offset 16 is filler that no node
  // uses.
  const Bytes nodes = {0x00, 0x00, 0x00, 0x40};  // a final leaf at 19
  Bytes v3 = hand_map(3, nodes, 5, 19);
  // Set after the checksum was computed, so this map would fail verify; the test reads just the
  // header and footer fields.
  v3[8] = 9;  // map type
  auto m3 = open_ok(v3);
  EXPECT_EQ(m3.map_type(), 9u);
  EXPECT_EQ(m3.key_count(), 5u);
  EXPECT_EQ(m3.root(), 19u);
  EXPECT_TRUE(m3.has_checksum());
  // The top byte is widened to unsigned first, because shifting it as an int could reach the sign
  // bit.
  EXPECT_EQ(m3.checksum(), v3[36] | v3[37] << 8 | v3[38] << 16 | std::uint32_t{v3[39]} << 24);

  // Without the checksum the count and the root are the last 16 bytes. verify reports the checksum
  // as missing, not as wrong, and lookups work all the same.
  for (std::uint64_t version : {1u, 2u}) {
    const Bytes bytes = hand_map(version, nodes, 6, 19);
    auto m = open_ok(bytes);
    EXPECT_EQ(m.version(), version);
    EXPECT_EQ(m.key_count(), 6u);
    EXPECT_EQ(m.root(), 19u);
    EXPECT_FALSE(m.has_checksum());
    const auto v = m.verify();
    ASSERT_FALSE(v.ok());
    EXPECT_TRUE(std::holds_alternative<fst::ChecksumMissing>(v.error()));
    EXPECT_EQ(m.get(""), Opt(0));
  }
}

TEST(FstMap, EmptyMap) {
  // With no nodes the root is address 0, which stands for a built-in final node without
  // transitions. That is why the empty key is found with value 0 while the key count is 0.
  const Bytes bytes = build({});
  // Header, key count 0, root 0, checksum.
  Bytes expected(32, 0);
  expected[0] = 3;
  put_le(expected, 0x327283CC, 4);
  EXPECT_EQ(bytes, expected);
  const auto m = open_ok(bytes);
  EXPECT_TRUE(m.verify().ok());
  EXPECT_EQ(m.get(""), Opt(0));
  for (const auto& k : {std::string("a"), s({0}), std::string("abc")})
    EXPECT_EQ(m.get(k), std::nullopt) << testing::PrintToString(k);
  EXPECT_EQ(m.root_node().kind(), fst::NodeKind::EmptyFinal);
  EXPECT_EQ(m.root_node().len(), 0u);
}

// Map A, by hand: every node kind but One.
//   16..19  X  Many, final, final output 7, no transitions (count byte 0)
//   20..21  Y  OneNext, stored input 'Z' -> X
//   22      W  OneNext, common input 'e' (code 2) -> Y
//   23..30  R  Many, 'a' (5) -> W, 'b' (9) -> delta 0 (empty final)
const Bytes kNodesA = {0x07, 0x11, 0x00, 0x40, 'Z', 0xC0, 0xC2, 9, 5, 0, 1, 'b', 'a', 0x11, 0x02};
// Map B, by hand: One nodes, a final root.
//   16..19  X   as in A
//   20..25  K   One, stored input 0xFF, output 300 (2 bytes) -> X
//   26..28  K2  One, common input 'a' (code 5), output width 0, delta 0
//   29..37  R   Many, final output 1, 0x00 (0) -> K, 'a' (2) -> K2
const Bytes kNodesB = {0x07, 0x11, 0x00, 0x40, 0x2C, 0x01, 0x01, 0x12, 0xFF, 0x80, 0x00,
                       0x10, 0x85, 1,    2,    0,    1,    4,    'a',  0x00, 0x11, 0x42};

TEST(FstMap, HandMadeNodesDecode) {
  // The root is the last node byte: 15 bytes from offset 16 end at 30, and the 22 bytes of map B
  // end at 37.
  const Bytes a = hand_map(3, kNodesA, 2, 30);
  const Bytes b = hand_map(3, kNodesB, 3, 37);
  const auto ma = open_ok(a);
  const auto mb = open_ok(b);
  EXPECT_TRUE(ma.verify().ok());
  EXPECT_TRUE(mb.verify().ok());
  struct Case {
    const fst::FstMap* map;
    std::string key;
    Opt value;
  };
  // "aeZ" is 5 on the first transition plus the final output 7 of X, so 12. In map B the bytes
  // 0x00 0xFF give 0 + 300 + 7 = 307; the root's final output 1 counts for the empty key alone.
  const Case cases[] = {
      {&ma, "aeZ", 12},
      {&ma, "b", 9},
      {&ma, "", std::nullopt},
      {&ma, "a", std::nullopt},
      {&ma, "ae", std::nullopt},
      {&ma, "aeZZ", std::nullopt},
      {&ma, "c", std::nullopt},
      {&ma, "bx", std::nullopt},
      {&ma, "aez", std::nullopt},
      {&mb, "", 1},
      {&mb, s({0, 0xFF}), 307},
      {&mb, "aa", 2},
      {&mb, s({0}), std::nullopt},
      {&mb, "a", std::nullopt},
      {&mb, "aaa", std::nullopt},
      {&mb, s({0xFF}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    EXPECT_EQ(c.map->get(c.key), c.value);
  }

  struct NodeCase {
    const fst::FstMap* map;
    std::uint64_t addr;
    fst::NodeKind kind;
    bool final;
    std::uint64_t final_output;
    std::uint64_t end;
    std::vector<fst::Transition> trans;
  };
  using K = fst::NodeKind;
  // addr is the state byte and end the lowest byte of the node. A stored delta is taken from end:
  // the node at 30 ends at 23, so delta 1 leads to 22. Delta 0 is special and leads to address 0,
  // the empty final node. OneNext stores no delta and goes to the byte just below its end.
  const NodeCase nodes[] = {
      {&ma, 19, K::Many, true, 7, 16, {}},
      {&ma, 21, K::OneNext, false, 0, 20, {{'Z', 0, 19}}},
      {&ma, 22, K::OneNext, false, 0, 22, {{'e', 0, 21}}},
      {&ma, 30, K::Many, false, 0, 23, {{'a', 5, 22}, {'b', 9, 0}}},
      {&mb, 25, K::One, false, 0, 20, {{0xFF, 300, 19}}},
      {&mb, 28, K::One, false, 0, 26, {{'a', 0, 0}}},
      {&mb, 37, K::Many, true, 1, 29, {{0x00, 0, 25}, {'a', 2, 28}}},
      {&mb, 0, K::EmptyFinal, true, 0, 0, {}},
  };
  for (const auto& c : nodes) {
    SCOPED_TRACE(c.addr);
    const fst::FstNode n = c.map->node(c.addr);
    EXPECT_EQ(n.kind(), c.kind);
    EXPECT_EQ(n.is_final(), c.final);
    EXPECT_EQ(n.final_output(), c.final_output);
    EXPECT_EQ(n.addr(), c.addr);
    EXPECT_EQ(n.end(), c.end);
    ASSERT_EQ(n.len(), c.trans.size());
    for (std::size_t i = 0; i < c.trans.size(); ++i) {
      EXPECT_EQ(n.transition(i), c.trans[i]) << i;
      EXPECT_EQ(n.find_input(c.trans[i].input), std::optional<std::size_t>(i));
    }
    EXPECT_EQ(n.find_input('q'), std::nullopt);
  }
}

// One Many node at the root with 33 transitions, inputs 'A' + i, outputs i,
// all to the empty final node; with the index when asked.
Bytes node_of_33(bool with_index) {
  const int n = 33;
  Bytes b;
  // Outputs, deltas and inputs are each written last transition first, because the reader counts
  // down from the state byte and meets transition 0 first.
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(i));  // outputs
  for (int i = 0; i < n; ++i) b.push_back(0);                                  // deltas
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>('A' + i));
  if (with_index) {
    // The index has one entry per possible input byte, holding its transition number; 0xFF marks
    // an absent input. Entry 'A' holds 0 and entry 'B' holds 1.
    Bytes index(256, 0xFF);
    for (int i = 0; i < n; ++i) index['A' + i] = static_cast<std::uint8_t>(i);
    b.insert(b.end(), index.begin(), index.end());
  }
  // The sizes byte: delta width in the high half, output width in the low half, here one byte
  // each.
  b.push_back(0x11);
  // 33 fits in the low six bits of the state byte, so no count byte is needed, and the clear top
  // bits make it a Many node that is not final.
  b.push_back(n);
  return b;
}

// Versions 1 and 2 have no checksum; version 2 (like 3) indexes wide nodes.
TEST(FstMap, OldVersionsAndTheIndex) {
  struct Case {
    std::uint64_t version;
    bool index;
  };
  for (const auto c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE(c.version);
    const Bytes nodes = node_of_33(c.index);
    // The root is the state byte at the end of the node: 16 + 101 - 1 = 116 without the index, and
    // 372 with it.
    const Bytes bytes = hand_map(c.version, nodes, 33, 16 + nodes.size() - 1);
    const auto m = open_ok(bytes);
    EXPECT_EQ(m.verify().ok(), c.version == 3);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(m.get(std::string(1, char('A' + i))), Opt(i)) << i;
    for (const char* k : {"@", "b", "", "AA"}) EXPECT_EQ(m.get(k), std::nullopt) << k;
    // Holds only if the reader counts the index in exactly the versions that have one; otherwise
    // the end would be off by 256.
    EXPECT_EQ(m.root_node().end(), 16u);
  }
}

// Built maps use the index for nodes of more than 32 transitions only, and
// store 256 transitions as a count byte of 1.
TEST(FstMap, WideNodeLayout) {
  struct Case {
    std::size_t n;
    std::uint64_t index_bytes;
    bool count_byte;
  };
  const Case cases[] = {
      {32, 0, false}, {33, 256, false}, {63, 256, false}, {64, 256, true}, {256, 256, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    Keys keys;
    for (std::size_t b = 0; b < c.n; ++b) keys[std::string(1, static_cast<char>(b))] = b;
    const Bytes bytes = build(keys);
    const auto m = open_ok(bytes);
    const fst::FstNode root = m.root_node();
    ASSERT_EQ(root.len(), c.n);
    // The values stop at 255, so outputs take one byte each. The size formula below relies on
    // this.
    ASSERT_EQ(root.output_size(), 1u);
    // State, count byte, sizes, index, inputs, deltas, outputs.
    const std::uint64_t size = (c.count_byte ? 2 : 1) + 1 + c.index_bytes + c.n * (1 + 1 + 1);
    // For 33 transitions this is 1 + 1 + 256 + 99 = 357 bytes, for 256 it is 2 + 1 + 256 + 768 =
    // 1027.
    EXPECT_EQ(root.addr() - root.end() + 1, size);
    if (c.count_byte) {
      // A count byte of 1 is free to mean 256, because counts up to 63 are held in the state byte.
      EXPECT_EQ(bytes[root.addr() - 1], c.n == 256 ? 1 : c.n);
    }
    // Zero in the low six bits sends the reader to the count byte.
    EXPECT_EQ(bytes[root.addr()] & 0x3F, c.count_byte ? 0 : c.n);
    for (std::size_t b = 0; b < c.n; ++b) EXPECT_EQ(m.get(s({static_cast<int>(b)})), Opt(b));
  }
}

TEST(FstVerify, EveryFlippedByteIsCaught) {
  std::mt19937_64 rng(3);
  const Keys keys = random_keys(rng, 40, "abcdefgh", 6, 5000);
  const Bytes good = build(keys);
  const auto stored = open_ok(good).checksum();
  for (std::size_t pos = 0; pos < good.size(); ++pos) {
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      Bytes bad = good;
      bad[pos] ^= flip;
      // Not open_ok, because a damaged version or root may be refused here, and that counts as
      // caught.
      const auto m = fst::FstMap::open(bad);
      if (!m.ok()) {
        EXPECT_TRUE(pos < 8 || (pos >= good.size() - 12 && pos < good.size() - 4))
            << "only the version or the root fails to open: " << pos;
        continue;
      }
      const auto v = m->verify();
      ASSERT_FALSE(v.ok()) << pos;
      // Version 2 has no checksum, so verify fails with ChecksumMissing and there is no mismatch
      // to look at.
      if (m->version() != 3) continue;  // 3 ^ 1: opens as version 2
      const auto* mm = std::get_if<fst::ChecksumMismatch>(&v.error());
      ASSERT_NE(mm, nullptr);
      EXPECT_NE(mm->stored, mm->computed);
      // A flip in the last four bytes changes the stored checksum itself; anywhere else it must
      // still be the original one.
      if (pos < good.size() - 4) {
        EXPECT_EQ(mm->stored, stored);
      }
      for (const auto& [k, val] : keys) (void)m->get(k);  // damaged, but in bounds
    }
  }
}

// Damaged nodes read as nodes without transitions, not final; nothing is
// read outside the bytes (the sanitizers watch these tests).
TEST(FstNode, DamagedNodesDecodeEmpty) {
  // The target given when a delta would lead below offset 0. No byte array reaches this address,
  // so following it yields an empty node.
  const std::uint64_t kBad = ~std::uint64_t{0};
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint64_t addr;
    std::size_t len;
    bool final;
    std::uint64_t target;  // of transition 0, when len is 1
  };
  // These nodes start at offset 0, without a header. With sizes 0x10 the delta takes one byte: in
  // the 3-byte case the node ends at 0, and delta 0x7F points below it. In the 4-byte case the
  // node ends at 1, and delta 1 lands on address 0, which is valid.
  const Case cases[] = {
      {"a valid final leaf", {0x10, 0x00, 0x40}, 2, 0, true, 0},
      {"address past the end", {0x40}, 1, 0, false, 0},
      {"One: sizes reach below 0", {0x88, 0x85}, 1, 0, false, 0},
      {"One: no room for the stored input's sizes", {0x00, 0x80}, 1, 0, false, 0},
      {"One: delta past offset 0", {0x7F, 0x10, 0x85}, 2, 1, false, kBad},
      {"One: delta to offset 0", {0x00, 0x01, 0x10, 0x85}, 3, 1, false, 0},
      {"OneNext at the bottom", {'x', 0xC0}, 1, 1, false, kBad},
      {"Many: sizes byte missing", {0x00, 0x40}, 1, 0, false, 0},
      {"Many: transitions reach below 0", {0x00, 0x41}, 1, 0, false, 0},
      {"Many: delta width 9", {0x00, 0x91, 0x41}, 2, 0, false, 0},
      {"Many: output width 9", {0x00, 0x19, 0x41}, 2, 0, false, 0},
      {"Many: 256 transitions in 3 bytes", {0x11, 0x01, 0x40}, 2, 0, false, 0},
      {"Many: 63 transitions and an index in 2 bytes", {0x11, 0x7F}, 1, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fst::FstNode n(c.bytes, 3, c.addr);
    EXPECT_EQ(n.len(), c.len);
    EXPECT_EQ(n.is_final(), c.final);
    if (c.len == 1) {
      EXPECT_EQ(n.transition(0).target, c.target);
      // Following the transition must be harmless too, whether it leads to kBad or to the empty
      // final node.
      EXPECT_EQ(fst::FstNode(c.bytes, 3, n.transition(0).target).len(), 0u);
    }
    // Asking for one transition past the last gives a default value instead of reading on.
    EXPECT_EQ(n.transition(c.len), fst::Transition{});
  }
}

TEST(FstMap, DamagedMapsReadAsAbsent) {
  struct Case {
    const char* name;
    Bytes nodes;
    std::uint64_t root;
    std::vector<std::string> absent;
  };
  // The case with the root on the checksum lists no absent keys, because what that byte decodes to
  // depends on the checksum. For it, just the loop over all byte pairs runs.
  const Case cases[] = {
      {"root past the end", {0x40}, 5000, {"", "a"}},
      {"root on the checksum", {0x40}, 36, {}},
      {"root in the header", {}, 1, {"", "a", s({3})}},
      {"OneNext into the header", {0xC0}, 16, {s({0}), s({0, 0})}},
      {"Many with width 9", {0x00, 0x91, 0x41}, 18, {"", "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = hand_map(3, c.nodes, 1, c.root);
    const auto m = open_ok(bytes);
    for (const auto& k : c.absent) EXPECT_EQ(m.get(k), std::nullopt) << testing::PrintToString(k);
    // Tries every input byte at the root. The results are ignored; what matters is that no read
    // leaves the bytes.
    for (int b = 0; b < 256; ++b) (void)m.get(s({b, b}));
  }
}

// An index that names transitions it does not have finds nothing.
TEST(FstMap, IndexEntryPastTheCount) {
  Bytes nodes = node_of_33(true);
  // The index follows 33 outputs, 33 deltas and 33 inputs, so it starts at 99 within the node
  // bytes.
  const std::size_t index_at = 33 * 3;
  // 'B' is still among the stored inputs, but the lookup goes through the index, and transition 40
  // does not exist. Below, 33 is the first number past the count, which catches a check that is
  // off by one.
  nodes[index_at + 'B'] = 40;
  nodes[index_at + 'z'] = 33;
  const Bytes bytes = hand_map(3, nodes, 33, 16 + nodes.size() - 1);
  const auto m = open_ok(bytes);
  EXPECT_EQ(m.get("A"), Opt(0));
  EXPECT_EQ(m.get("B"), std::nullopt);
  EXPECT_EQ(m.get("z"), std::nullopt);
}

TEST(FstMap, LookupsAllocateNothing) {
  std::mt19937_64 rng(11);
  const Keys keys = random_keys(rng, 2000, "", 8, 1u << 20);
  const Bytes bytes = build(keys);
  const auto m = open_ok(bytes);
  // The probes are built before the counter starts, so their own allocations are not counted.
  std::vector<std::string> probes;
  for (const auto& [k, v] : keys) {
    probes.push_back(k);
    probes.push_back(k + "\x01");
  }
  drovanel_testing::AllocCounter allocs;
  std::uint64_t sum = 0;
  std::size_t found = 0;
  for (const auto& p : probes) {
    const auto v = m.get(p);
    found += v.has_value();
    sum += v.value_or(0);
    const fst::FstNode n = m.root_node();
    sum += n.find_input(static_cast<std::uint8_t>(p.empty() ? 0 : p[0])).value_or(0);
  }
  EXPECT_EQ(allocs.count(), 0u);
  // Not an exact count, because a key with 0x01 added may happen to be a key as well.
  EXPECT_GE(found, keys.size());
  // Using the sum also keeps the lookups from being dropped as unused work.
  EXPECT_NE(sum, 0u);
}

}  // namespace

#include "lexicon/lexicon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drovanel/testing/alloc_counter.h"
#include "drovanel/testing/temp_dir.h"
#include "fixture_lex.h"
#include "fst_builder.h"
#include "lexicon/embedded_data.h"
#include "lexicon_manifest.h"
#include "lexicon_payload.h"
#include "signed/pack.h"

namespace lexicon = drovanel_core::lexicon;
namespace pack = drovanel_core::pack;
namespace base = drovanel_core::base;
using drovanel_core::base::Result;
using drovanel_test::FixtureLex;
using drovanel_test::Section;
using lexicon::Lex;
using lexicon::LexError;
using Bytes = std::vector<std::uint8_t>;

namespace {

using drovanel_test::get_u32;
using drovanel_test::section_entry;

// The (tag, body) pairs of a payload, in table order.
std::vector<Section> sections_of(const Bytes& p) {
  std::vector<Section> out;
  for (std::uint32_t i = 0; i < get_u32(p, 8); ++i) {
    const std::size_t e = 12 + 12 * i;
    const std::size_t off = get_u32(p, e + 4), len = get_u32(p, e + 8);
    out.push_back({std::string(p.begin() + e, p.begin() + e + 4),
                   std::string(p.begin() + off, p.begin() + off + len)});
  }
  return out;
}

Section& section(std::vector<Section>& s, std::string_view tag) {
  for (auto& x : s)
    if (x.tag == tag) return x;
  throw std::runtime_error("no section " + std::string(tag));
}

Result<Lex, LexError> parse(const Bytes& bytes, bool verify) {
  auto data = std::make_unique<std::uint8_t[]>(bytes.size() + 1);
  std::memcpy(data.get(), bytes.data(), bytes.size());
  const std::span<const std::uint8_t> view(data.get(), bytes.size());
  return Lex::from_payload(view, base::mapped::Storage::of_heap(std::move(data), bytes.size()),
                           verify);
}

const Bytes& good_payload() {
  static const Bytes p = FixtureLex()
                             .ko("안녕", 40)
                             .ko("안녕하세요", 30)
                             .en("hello", 60)
                             .bigram(0, 1, 16)
                             .bigram(5, 9, 24)
                             .typo("됬다", "됐다")
                             .payload();
  return p;
}

Bytes patched(std::function<void(Bytes&)> f) {
  Bytes b = good_payload();
  f(b);
  return b;
}

Bytes rebuilt(std::function<void(std::vector<Section>&)> f) {
  auto s = sections_of(good_payload());
  f(s);
  return drovanel_test::lexicon_payload(s);
}

void set_u32(Bytes& b, std::size_t at, std::uint32_t v) { drovanel_test::put_u32(b, at, v); }

// The good payload with the entry of tag renamed, so that tag is missing.
Bytes without(std::string_view tag) {
  return patched([&](Bytes& b) { b[section_entry(b, tag)] = 'X'; });
}

// The good payload with the table's offset or length of tag changed.
Bytes with_offset(std::string_view tag, std::uint32_t off) {
  return patched([&](Bytes& b) { set_u32(b, section_entry(b, tag) + 4, off); });
}
Bytes with_length(std::string_view tag, std::uint32_t len) {
  return patched([&](Bytes& b) { set_u32(b, section_entry(b, tag) + 8, len); });
}

// Sets KBIX value i (0..11,224).
void set_row(Bytes& b, std::size_t i, std::uint32_t v) {
  set_u32(b, drovanel_test::section_offset(b, "KBIX") + 4 * i, v);
}

std::string short_kuni() { return std::string(11223, 'x'); }

// Changes one byte inside the nodes of a map section.
void damage_map(Bytes& b, std::string_view tag) {
  b[drovanel_test::section_offset(b, tag) + 16] ^= 0x01;
}

struct ParseCase {
  const char* name;
  std::function<Bytes()> payload;
  bool verify;
  std::optional<LexError> want;  // none: parses
};

}  // namespace

TEST(LexParse, MalformedPayloadsInCheckOrder) {
  constexpr auto kFormat = LexError::Format, kSection = LexError::Section;
  const ParseCase cases[] = {
      {"good", good_payload, true, std::nullopt},
      {"sections unaligned, one after another", [] { return rebuilt([](auto&) {}); }, true,
       std::nullopt},
      {"11 bytes", [] { return Bytes(good_payload().begin(), good_payload().begin() + 11); }, false,
       kFormat},
      {"12 bytes", [] { return Bytes(good_payload().begin(), good_payload().begin() + 12); }, false,
       kFormat},
      {"wrong magic", [] { return patched([](Bytes& b) { b[0] = 'X'; }); }, false, kFormat},
      {"container version 2", [] { return patched([](Bytes& b) { set_u32(b, 4, 2); }); }, false,
       kFormat},
      {"section count 0", [] { return patched([](Bytes& b) { set_u32(b, 8, 0); }); }, false,
       kFormat},
      {"section count 65", [] { return patched([](Bytes& b) { set_u32(b, 8, 65); }); }, false,
       kFormat},
      {"table one byte longer than the payload",
       [] { return Bytes(good_payload().begin(), good_payload().begin() + 119); }, false, kFormat},
      {"table fits, sections past the end",
       [] { return Bytes(good_payload().begin(), good_payload().begin() + 120); }, false, kSection},
      {"offset into the section table", [] { return with_offset("META", 100); }, false, kSection},
      {"offset into the table, entry of an unknown tag",
       [] {
         Bytes b = rebuilt([](auto& s) { s.push_back({"NOTE", "x"}); });
         set_u32(b, section_entry(b, "NOTE") + 4, 12);
         return b;
       },
       false, kSection},
      {"section ends one byte past the payload",
       [] {
         return patched([](Bytes& b) {
           const std::size_t e = section_entry(b, "TYPO");
           set_u32(b, e + 8, static_cast<std::uint32_t>(b.size() - get_u32(b, e + 4) + 1));
         });
       },
       false, kSection},
      {"section ends at the payload's end",
       [] { return patched([](Bytes& b) { b.push_back(0); }); }, true, std::nullopt},
      {"KUNI of 11,223 bytes", [] { return with_length("KUNI", 11223); }, false, kSection},
      {"KUNI missing", [] { return without("KUNI"); }, false, kSection},
      {"ETRI of 21,953 bytes",
       [] { return rebuilt([](auto& s) { section(s, "ETRI").body += 'x'; }); }, false, kSection},
      {"KBIX of 44,896 bytes", [] { return with_length("KBIX", 44896); }, false, kSection},
      {"KB2U not twice KBCO",
       [] { return rebuilt([](auto& s) { section(s, "KBCO").body += 'x'; }); }, false, kSection},
      {"KBIX decreases inside",
       [] { return patched([](Bytes& b) { set_row(b, 3, 1), set_row(b, 4, 0); }); }, false,
       kSection},
      {"KBIX last value one more than the entries",
       [] { return patched([](Bytes& b) { set_row(b, 11224, 3); }); }, false, kSection},
      {"KBIX first value not 0", [] { return patched([](Bytes& b) { set_row(b, 0, 1); }); }, false,
       kSection},
      {"KOFS missing", [] { return without("KOFS"); }, false, kSection},
      {"KOFS not a map", [] { return rebuilt([](auto& s) { section(s, "KOFS").body = "short"; }); },
       false, kSection},
      {"ENFS missing", [] { return without("ENFS"); }, false, kSection},
      {"Korean map checksum wrong, verified",
       [] { return patched([](Bytes& b) { damage_map(b, "KOFS"); }); }, true, kSection},
      {"Korean map checksum wrong, not verified",
       [] { return patched([](Bytes& b) { damage_map(b, "KOFS"); }); }, false, std::nullopt},
      {"English map checksum wrong, verified",
       [] { return patched([](Bytes& b) { damage_map(b, "ENFS"); }); }, true, kSection},
      {"TYPO missing", [] { return without("TYPO"); }, false, kSection},
      {"TYPO empty", [] { return rebuilt([](auto& s) { section(s, "TYPO").body.clear(); }); }, true,
       std::nullopt},
      {"META missing", [] { return without("META"); }, false, kSection},
      {"META not UTF-8",
       [] { return rebuilt([](auto& s) { section(s, "META").body = "version=1\n\xff"; }); }, false,
       kSection},
      {"first of two KUNI entries is short",
       [] { return rebuilt([](auto& s) {
              s.insert(s.begin(), Section{"KUNI", short_kuni()});
            }); },
       false, kSection},
      {"second of two KUNI entries is short",
       [] { return rebuilt([](auto& s) {
              s.push_back({"KUNI", short_kuni()});
            }); }, false,
       std::nullopt},
      {"64 sections, unknown tags ignored",
       [] {
         return rebuilt([](auto& s) {
           while (s.size() < 64) s.push_back({"NOTE", "x"});
         });
       },
       true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lex = parse(c.payload(), c.verify);
    if (c.want) {
      ASSERT_FALSE(lex);
      EXPECT_EQ(lexicon::debug_text(lex.error()), lexicon::debug_text(*c.want));
    } else {
      EXPECT_TRUE(lex) << (lex ? "" : lexicon::debug_text(lex.error()));
    }
  }
}

TEST(LexParse, FieldsOfAGoodPayload) {
  const auto lex = parse(good_payload(), true);
  ASSERT_TRUE(lex);
  EXPECT_EQ(lex->version(), 1u);
  EXPECT_EQ(lex->built(), "2026-12-31T00:00:00Z");
  EXPECT_EQ(lex->words_ko(), 2u);
  EXPECT_EQ(lex->words_en(), 1u);
  EXPECT_EQ(lex->bigrams(), 2u);
  EXPECT_EQ(lex->typo(), "됬다\t됐다\n");
  EXPECT_TRUE(lex->verified());
  EXPECT_EQ(lex->source(), "pack");
  EXPECT_EQ(parse(good_payload(), false)->source(), "embedded");
}

TEST(LexParse, MetaVersionAndBuilt) {
  struct Case {
    const char* meta;
    std::uint32_t version;
    const char* built;
  };
  const Case cases[] = {
      {"built=x\nversion=7\n", 7, "x"},
      {"", 0, ""},
      {"words_ko=3\n", 0, ""},
      {"version=12x\n", 0, ""},
      {"versions=5\nversion=6\n", 6, ""},
      {"version=+7", 7, ""},
      {"version=++7", 0, ""},
      {"version=-7", 0, ""},
      {"version=", 0, ""},
      {"version=4294967295", 4294967295u, ""},
      {"version=4294967296", 0, ""},
      {"version= 7", 0, ""},
      {"version=7\r\nbuilt=b\r\n", 0, "b\r"},
      {"version=x\nversion=5\n", 0, ""},
      {"built_unix=5\nbuilt=2026-12-31T00:00:00Z\n", 0, "2026-12-31T00:00:00Z"},
      {"built=first\nbuilt=second", 0, "first"},
      {" version=7\nbuilt =x\n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meta);
    const auto lex = parse(rebuilt([&](auto& s) { section(s, "META").body = c.meta; }), false);
    ASSERT_TRUE(lex);
    EXPECT_EQ(lex->version(), c.version);
    EXPECT_EQ(lex->built(), c.built);
  }
}

TEST(LexParse, FailureReleasesAMappedStorage) {
  // A payload file mapped as a pack would be; after the failed parse the
  // file is mapped no more.
  drovanel_testing::TempDir dir;
  struct Case {
    const char* name;
    Bytes payload;
    LexError want;
  };
  const Case cases[] = {
      {"format", Bytes(good_payload().begin(), good_payload().begin() + 11), LexError::Format},
      {"section", patched([](Bytes& b) { b[section_entry(b, "TYPO")] = 'X'; }), LexError::Section},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / (std::string("payload-") + c.name + ".dvlx");
    drovanel_testing::write_file(path, std::string(c.payload.begin(), c.payload.end()));
    auto storage = pack::read_file(path, 0, 1 << 20, true);
    ASSERT_TRUE(storage);
    ASSERT_EQ(storage->kind(), base::mapped::Storage::Kind::Mapped);
    const auto bytes = storage->bytes();
    ASSERT_NE(drovanel_testing::read_file("/proc/self/maps").find(path), std::string::npos);
    const auto lex = Lex::from_payload(bytes, std::move(*storage), true);
    ASSERT_FALSE(lex);
    EXPECT_EQ(lex.error(), c.want);
    EXPECT_EQ(drovanel_testing::read_file("/proc/self/maps").find(path), std::string::npos);
  }
}

TEST(LexLookup, BigramCosts) {
  const Lex lex = FixtureLex()
                      .unigrams(40)
                      .unigram(7, 56)
                      .unigram(lexicon::kBoundary, 16)
                      .bigram(0, 0, 8)
                      .bigram(0, 7, 24)
                      .bigram(5, 1, 9)
                      .bigram(5, 3, 10)
                      .bigram(5, 6, 11)
                      .bigram(5, 7, 12)
                      .bigram(5, lexicon::kBoundary, 13)
                      .bigram(lexicon::kBoundary, 0, 14)
                      .bigram(lexicon::kBoundary, lexicon::kBoundary, 15)
                      .build();
  struct Case {
    std::uint32_t prev, cur;
    float want;
  };
  const Case cases[] = {
      {11224, 0, 12.0f},
      {0, 11224, 12.0f},
      {0xFFFFFFFF, 0xFFFFFFFF, 12.0f},
      {0, 0, 1.0f},
      {0, 7, 3.0f},
      {0, 1, 5.0f + 0.92f},  // absent: unigram of 1 plus back-off
      {0, 8, 5.0f + 0.92f},  // absent past the row's last entry
      {1, 7, 7.0f + 0.92f},  // empty row
      {5, 1, 1.125f},
      {5, 3, 1.25f},
      {5, 6, 1.375f},
      {5, 7, 1.5f},
      {5, 0, 5.0f + 0.92f},  // before the row's first entry
      {5, 2, 5.0f + 0.92f},  // between entries
      {5, 5, 5.0f + 0.92f},
      {5, lexicon::kBoundary, 1.625f},        // ending a word after 5
      {6, lexicon::kBoundary, 2.0f + 0.92f},  // unseen ending
      {lexicon::kBoundary, 0, 1.75f},
      {lexicon::kBoundary, lexicon::kBoundary, 1.875f},
      {lexicon::kBoundary, 7, 7.0f + 0.92f},
  };
  float got[std::size(cases)];
  drovanel_testing::AllocCounter alloc;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    got[i] = lex.ko_bigram(cases[i].prev, cases[i].cur);
  EXPECT_EQ(alloc.count(), 0u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << cases[i].prev << " " << cases[i].cur);
    EXPECT_FLOAT_EQ(got[i], cases[i].want);
  }
}

TEST(LexLookup, WordsAndPrefixes) {
  const Lex lex = FixtureLex()
                      .ko("안녕", 40)
                      .ko("안녕하세요", 30)
                      .ko("ㅋㅋ", 20)
                      .en("hello", 60)
                      .en("help", 0)
                      .en("mp3", 7)
                      .build();
  struct Dict {
    const char* word;
    bool ko;
    std::optional<float> en;
  };
  const Dict dict[] = {
      {"안녕", true, std::nullopt},    {"안녕하세요", true, std::nullopt},
      {"안녕하", false, std::nullopt},  // a prefix only
      {"안", false, std::nullopt},     {"ㅋㅋ", true, std::nullopt},
      {"", false, std::nullopt},       {"hello", false, 7.5f},
      {"help", false, 0.0f},           {"mp3", false, 0.875f},
      {"Hello", false, std::nullopt},  // taken unchanged
      {"hell", false, std::nullopt},   {"helloo", false, std::nullopt},
  };
  bool ko[std::size(dict)];
  std::optional<float> en[std::size(dict)];
  drovanel_testing::AllocCounter alloc;
  for (std::size_t i = 0; i < std::size(dict); ++i) {
    ko[i] = lex.ko_dict(dict[i].word);
    en[i] = lex.en_dict(dict[i].word);
  }
  EXPECT_EQ(alloc.count(), 0u);
  for (std::size_t i = 0; i < std::size(dict); ++i) {
    SCOPED_TRACE(dict[i].word);
    EXPECT_EQ(ko[i], dict[i].ko);
    EXPECT_EQ(en[i], dict[i].en);
  }
  struct Prefix {
    const char* bytes;
    bool ko, en;
  };
  const Prefix prefixes[] = {
      {"", true, true},
      {"안녕하", true, false},
      {"안녕하세요", true, false},
      {"안녕하세요요", false, false},
      {"\xEC\x95", true, false},  // part of one character
      {"hel", false, true},
      {"hello", false, true},
      {"hellos", false, false},
      {"x", false, false},
  };
  bool ko_pre[std::size(prefixes)], en_pre[std::size(prefixes)];
  alloc.reset();
  for (std::size_t i = 0; i < std::size(prefixes); ++i) {
    ko_pre[i] = lex.ko_has_prefix(prefixes[i].bytes);
    en_pre[i] = lex.en_has_prefix(prefixes[i].bytes);
  }
  EXPECT_EQ(alloc.count(), 0u);
  for (std::size_t i = 0; i < std::size(prefixes); ++i) {
    SCOPED_TRACE(prefixes[i].bytes);
    EXPECT_EQ(ko_pre[i], prefixes[i].ko);
    EXPECT_EQ(en_pre[i], prefixes[i].en);
  }
}

TEST(LexLookup, WalkFillsCostsOfWholeWords) {
  const Lex lex = FixtureLex()
                      .en("a", 8)
                      .en("abc", 24)
                      .en("abcd", 0xFFFFFFFFull)
                      .en("x", 0x1'0000'0005ull)
                      .build();
  constexpr std::uint32_t kNo = lexicon::kNotWord, kUnset = 0x12345678;
  struct Case {
    const char* key;
    std::size_t buf;
    std::size_t followed;
    std::vector<std::uint32_t> want;
  };
  const Case cases[] = {
      {"abcxy", 8, 3, {8, kNo, 24, kNo, kNo, kUnset, kUnset, kUnset}},
      {"abcde", 8, 4, {8, kNo, 24, 0xFFFFFFFE, kNo, kUnset, kUnset, kUnset}},
      {"abzzz", 8, 2, {8, kNo, kNo, kNo, kNo, kUnset, kUnset, kUnset}},
      {"abcde", 2, 4, {8, kNo}},  // the buffer is shorter than the key
      {"zz", 3, 0, {kNo, kNo, kUnset}},
      {"", 2, 0, {kUnset, kUnset}},
      {"x", 1, 1, {0xFFFFFFFE}},  // capped, never read as "not a word"
      {"ab", 0, 2, {}},
  };
  std::uint32_t bufs[std::size(cases)][8];
  std::size_t followed[std::size(cases)];
  for (auto& b : bufs) std::fill(std::begin(b), std::end(b), kUnset);
  drovanel_testing::AllocCounter alloc;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    followed[i] = lexicon::walk(lex.english(), cases[i].key, std::span(bufs[i], cases[i].buf));
  EXPECT_EQ(alloc.count(), 0u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.key << " into " << c.buf);
    EXPECT_EQ(followed[i], c.followed);
    EXPECT_EQ(std::vector<std::uint32_t>(bufs[i], bufs[i] + c.buf), c.want);
  }
}

TEST(LexLookup, CompletionsCheapestFirst) {
  const Lex lex = FixtureLex()
                      .en("car", 5)
                      .en("care", 7)
                      .en("cart", 9)
                      .en("carbon", 20)
                      .en("cab", 10)
                      .en("cz", 10)
                      .en("cay", 10)
                      .en("dog", 1)
                      .ko("안녕", 40)
                      .ko("안녕하세요", 30)
                      .ko("안녕히", 50)
                      .ko("안개", 10)
                      .build();
  using V = std::vector<std::string>;
  struct Case {
    const char* prefix;
    std::size_t n;
    V en, ko;
  };
  const Case cases[] = {
      {"car", 3, {"car", "care", "cart"}, {}},
      {"car", 10, {"car", "care", "cart", "carbon"}, {}},
      {"carb", 5, {"carbon"}, {}},
      {"car", 0, {}, {}},
      {"", 5, {}, {}},
      {"cx", 5, {}, {}},
      // Three words tie at 10: byte order settles them, also at the cut.
      {"c", 5, {"car", "care", "cart", "cab", "cay"}, {}},
      {"c", 4, {"car", "care", "cart", "cab"}, {}},
      {"ca", 5, {"car", "care", "cart", "cab", "cay"}, {}},
      {"안녕", 2, {}, {"안녕하세요", "안녕"}},
      {"안", 10, {}, {"안개", "안녕하세요", "안녕", "안녕히"}},
      {"\xEC\x95", 1, {}, {"안개"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prefix << " " << c.n);
    EXPECT_EQ(lex.en_complete(c.prefix, c.n), c.en);
    EXPECT_EQ(lex.ko_complete(c.prefix, c.n), c.ko);
  }
}

TEST(LexLookup, CompletionTiesAtTheCutGoByBytes) {
  // cz is reached before cab (shorter path), but cab sorts first.
  const Lex lex = FixtureLex().en("cz", 10).en("cab", 10).en("cb", 11).build();
  EXPECT_EQ(lex.en_complete("c", 1), std::vector<std::string>{"cab"});
  EXPECT_EQ(lex.en_complete("c", 2), (std::vector<std::string>{"cab", "cz"}));
}

TEST(LexLookup, CompletionReplacesInvalidUtf8) {
  drovanel_tools::fst::Builder b;
  b.insert(std::string_view("\xFFz"), 2);
  b.insert(std::string_view("\xFF\xFE"), 1);
  const auto bytes = b.finish();
  const auto map = drovanel_core::fst::FstMap::open(bytes);
  ASSERT_TRUE(map);
  EXPECT_EQ(lexicon::complete(*map, "\xFF", 5),
            (std::vector<std::string>{"\uFFFD\uFFFD", "\uFFFDz"}));
}

TEST(LexLookup, CompletionExpandsAtMost20000Nodes) {
  // 15^4 words below "x" of 50 costs: more than 20,000 nodes to expand.
  FixtureLex f;
  std::string w = "xaaaa";
  for (int i = 0; i < 15 * 15 * 15 * 15; ++i) {
    int v = i;
    for (int k = 4; k >= 1; --k, v /= 15) w[k] = static_cast<char>('a' + v % 15);
    f.en(w, 1 + i % 50);
  }
  f.en("y", 1);
  const Lex lex = f.build();

  lexicon::CompleteStats stats;
  drovanel_testing::AllocCounter alloc;
  const auto all = lexicon::complete(lex.english(), "x", 1'000'000, &stats);
  const std::size_t allocs = alloc.count();
  EXPECT_EQ(stats.expanded, lexicon::kMaxExpansions);
  EXPECT_GT(all.size(), 0u);
  EXPECT_LT(all.size(), 15u * 15 * 15 * 15);
  for (std::size_t i = 1; i < all.size(); ++i)
    ASSERT_LE(*lex.en_dict(all[i - 1]), *lex.en_dict(all[i])) << all[i];
  // No allocation per node: only the containers grow (short words need none).
  EXPECT_LT(allocs, 64u);

  // Every word of cost 1 ties with the third: all are collected, then byte
  // order picks.
  const auto three = lexicon::complete(lex.english(), "x", 3, &stats);
  EXPECT_EQ(three, (std::vector<std::string>{"xaaaa", "xaadf", "xaagk"}));
  EXPECT_LT(stats.expanded, lexicon::kMaxExpansions);

  lexicon::complete(lex.english(), "y", 3, &stats);
  EXPECT_EQ(stats.expanded, 1u);
}

TEST(LexLookup, CompletionAllocatesOnlyItsContainers) {
  const Lex lex = FixtureLex().en("car", 5).en("care", 7).en("cart", 9).build();
  drovanel_testing::AllocCounter alloc;
  EXPECT_TRUE(lex.en_complete("", 3).empty());
  EXPECT_TRUE(lex.en_complete("car", 0).empty());
  EXPECT_TRUE(lex.en_complete("x", 3).empty());
  EXPECT_EQ(alloc.count(), 0u);
  // Path store, heap, collected words, their texts (short: no allocation),
  // the result.
  EXPECT_EQ(lex.en_complete("car", 3).size(), 3u);
  EXPECT_LE(alloc.count(), 5u);
}

TEST(LexMove, SectionsStayValid) {
  Lex a = FixtureLex().ko("안녕", 40).en("hello", 60).build();
  const auto* kuni = a.kuni().data();
  Lex b = std::move(a);
  EXPECT_EQ(b.kuni().data(), kuni);
  EXPECT_TRUE(b.ko_dict("안녕"));
  Lex c = FixtureLex().en("other", 1).build();
  c = std::move(b);
  EXPECT_EQ(c.en_dict("hello"), 7.5f);
  EXPECT_FALSE(c.en_dict("other"));
}

TEST(LexEmbedded, ParsedOnceFromManyThreads) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<const Lex*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = &Lex::embedded();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Lex::embedded_parse_count(), 1u);
  EXPECT_EQ(std::set<const Lex*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(&Lex::embedded(), seen[0]);
  EXPECT_EQ(Lex::embedded_parse_count(), 1u);
}

TEST(LexEmbedded, SectionsPointIntoTheLinkedConstant) {
  const Lex& lex = Lex::embedded();
  const auto constant = drovanel_core::embedded::payload();
  const auto inside = [&](std::span<const std::uint8_t> s) {
    return s.data() >= constant.data() && s.data() + s.size() <= constant.data() + constant.size();
  };
  EXPECT_EQ(lex.storage().kind(), base::mapped::Storage::Kind::Static);
  EXPECT_EQ(lex.storage().bytes().data(), constant.data());
  EXPECT_EQ(constant.size(), drovanel_test::manifest_number({"payload", "size"}));
  for (const auto s :
       {lex.kuni(), lex.kbix(), lex.kb2u(), lex.kbco(), lex.etri(), lex.korean().bytes(),
        lex.english().bytes(), lexicon::bytes_of(lex.typo()), lexicon::bytes_of(lex.meta())})
    EXPECT_TRUE(inside(s));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(constant.data()) % 8, 0u);

  // The linked bytes are the file the build wrote and checked.
  const std::string dir = std::string(DROVANEL_LEXICON_MANIFEST)
                              .substr(0, std::string(DROVANEL_LEXICON_MANIFEST).rfind('/'));
  const std::string file = drovanel_testing::read_file(dir + "/payload.dvlx");
  ASSERT_EQ(file.size(), constant.size());
  EXPECT_EQ(std::memcmp(file.data(), constant.data(), file.size()), 0);
}

TEST(LexEmbedded, FiguresMatchTheManifest) {
  using drovanel_test::manifest_number;
  const Lex& lex = Lex::embedded();
  EXPECT_EQ(lex.version(), manifest_number({"payload", "version"}));
  EXPECT_EQ(lex.built(), drovanel_test::manifest_text({"payload", "built"}));
  EXPECT_EQ(lex.words_ko(), manifest_number({"payload", "words_ko"}));
  EXPECT_EQ(lex.words_en(), manifest_number({"payload", "words_en"}));
  EXPECT_EQ(lex.bigrams(), manifest_number({"payload", "bigrams"}));
  EXPECT_EQ(static_cast<std::uint64_t>(std::count(lex.typo().begin(), lex.typo().end(), '\n')),
            manifest_number({"payload", "typo_lines"}));
  EXPECT_FALSE(lex.verified());
  EXPECT_EQ(lex.source(), "embedded");
  EXPECT_NE(lex.version(), 0u);
  // Trusted at start, but sound.
  EXPECT_TRUE(lex.korean().verify());
  EXPECT_TRUE(lex.english().verify());
}

/*
 * Builds small signed lexicon packs, writes them to a temporary directory and checks what
 * pack::load makes of them. fixture produces a payload, signed_pack or signed_as signs it with the
 * shared test key, and write_pack stores it for loading. Accepted packs go through expect_loaded,
 * which compares them with kFields and the fixture's words; refused ones are told apart by their
 * code. The tests also require that a loaded lexicon stays independent of its file, whether
 * mapping is enabled or not.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"
#include "fixture_lex.h"
#include "lexicon_payload.h"
#include "sign.h"
#include "signed/pack.h"

namespace pack = drovanel_core::pack;
namespace sign = drovanel_tools::sign;
namespace base = drovanel_core::base;
using drovanel_test::FixtureLex;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Generated once per process, so the seed that signs a pack and the public key that checks it
// belong together in every test.
const sign::KeyPair& test_key() {
  static const sign::KeyPair k = sign::generate();
  return k;
}

// Version, lowest engine version and build time, in that order. fixture writes the same values
// into META, and built_unix is the same moment as its built string.
constexpr sign::Fields kFields{2026123101, 10400, 1798675200};

// The bigram joins Korean words 0 and 1 by index. Scores are stored in eighths: 60 reads back as
// 7.5 and 16 as 2.0, the values expect_loaded looks for.
FixtureLex fixture(const sign::Fields& f = kFields) {
  return FixtureLex()
      .ko("안녕", 40)
      .ko("안녕하세요", 30)
      .en("hello", 60)
      .bigram(0, 1, 16)
      .meta("version", std::to_string(f.version))
      .meta("min_engine", std::to_string(f.min_engine))
      .meta("built_unix", std::to_string(f.built_unix))
      .meta("built", "2026-12-31T00:00:00Z");
}

// The pack the signing tool makes of a payload, fields from its META.
Bytes signed_pack(const Bytes& payload) {
  auto out = sign::sign_pack(payload, test_key().seed);
  // Throwing makes a signing failure fail the test at once instead of loading an empty pack.
  if (!out.error.empty()) throw std::runtime_error(out.error);
  return out.bytes;
}

// A file whose header says fields, signed over payload as it is.
Bytes signed_as(const sign::Fields& fields, const Bytes& payload) {
  // Header fields come from the caller, not from META, so a file can carry a valid signature and
  // still contradict its own payload.
  return sign::signed_file("DVPK", fields, payload, test_key().seed);
}

std::string write_pack(const drovanel_testing::TempDir& dir, const std::string& name,
                       const Bytes& bytes) {
  const std::string path = dir / name;
  drovanel_testing::write_file(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

bool mapped(const std::string& path) {
  // Linux lists a process's mappings in this file with their paths, so finding the path means the
  // pack is still mapped.
  return drovanel_testing::read_file("/proc/self/maps").find(path) != std::string::npos;
}

// Turns mapping off for one scope.
struct NoMapping {
  NoMapping() { base::mapped::disable_mapping_for_testing(true); }
  ~NoMapping() { base::mapped::disable_mapping_for_testing(false); }
};

void expect_loaded(const pack::Loaded& l) {
  EXPECT_EQ(l.header.version, kFields.version);
  EXPECT_EQ(l.header.min_engine, kFields.min_engine);
  EXPECT_EQ(l.header.built_unix, kFields.built_unix);
  EXPECT_EQ(l.lex.version(), static_cast<std::uint32_t>(kFields.version));
  EXPECT_EQ(l.lex.built(), "2026-12-31T00:00:00Z");
  EXPECT_EQ(l.lex.words_ko(), 2u);
  EXPECT_EQ(l.lex.words_en(), 1u);
  EXPECT_TRUE(l.lex.verified());
  EXPECT_EQ(l.lex.source(), "pack");
  EXPECT_TRUE(l.lex.ko_dict("안녕하세요"));
  EXPECT_EQ(l.lex.en_dict("hello"), 7.5f);
  EXPECT_FLOAT_EQ(l.lex.ko_bigram(0, 1), 2.0f);
}

}  // namespace

TEST(PackLoad, LoadedPackOwnsACopyOfItsBytes) {
  drovanel_testing::TempDir dir;
  const Bytes file = signed_pack(fixture().payload());
  const std::string path = write_pack(dir, "drovanel-lexicon-2026.12.31.1.dvpk", file);
  auto loaded = pack::load(path, test_key().public_key);
  ASSERT_TRUE(loaded) << loaded.code();
  EXPECT_EQ(loaded->lex.storage().kind(), base::mapped::Storage::Kind::Heap);
  // The stored copy is the whole file, header and signature included, not just the payload.
  EXPECT_EQ(loaded->lex.storage().bytes().size(), file.size());
  expect_loaded(*loaded);
  EXPECT_FALSE(mapped(path));  // the file itself is never mapped
  // Moving the lexicon keeps the bytes and every view into them.
  const auto* kofs = loaded->lex.korean().bytes().data();
  drovanel_core::lexicon::Lex moved = std::move(loaded->lex);
  EXPECT_EQ(moved.korean().bytes().data(), kofs);
  EXPECT_TRUE(moved.ko_dict("안녕"));
}

// Another program truncating or rewriting the file after the load changes
// nothing: the lexicon uses the bytes that were verified.
TEST(PackLoad, ChangingTheFileAfterTheLoadChangesNothing) {
  drovanel_testing::TempDir dir;
  const Bytes file = signed_pack(fixture().payload());
  const std::string path = write_pack(dir, "p.dvpk", file);
  for (const bool truncate : {true, false}) {
    SCOPED_TRACE(truncate ? "truncated" : "rewritten");
    // Each pass damages the file, so the good pack is written again before the next load.
    drovanel_testing::write_file(path, std::string(file.begin(), file.end()));
    auto loaded = pack::load(path, test_key().public_key);
    ASSERT_TRUE(loaded) << loaded.code();
    if (truncate) {
      // Had the lexicon read through a mapping, touching a page beyond the new end would raise
      // SIGBUS.
      std::filesystem::resize_file(path, 0);
    } else {
      // In place, as an editor that does not rename would: every byte flipped.
      std::string other(file.begin(), file.end());
      for (char& c : other) c = static_cast<char>(~c);
      // Opening with r+b keeps the same inode and length, so a shared mapping of the file would
      // show the flipped bytes.
      std::FILE* f = std::fopen(path.c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(std::fwrite(other.data(), 1, other.size(), f), other.size());
      std::fclose(f);
    }
    expect_loaded(*loaded);
    EXPECT_TRUE(loaded->lex.ko_dict("안녕"));
  }
}

TEST(PackLoad, HeapFallbackGivesTheSameLexicon) {
  drovanel_testing::TempDir dir;
  const std::string path = write_pack(dir, "p.dvpk", signed_pack(fixture().payload()));
  // Must be in place before the load, since it governs how that call obtains the file's bytes.
  NoMapping no_mapping;
  auto loaded = pack::load(path, test_key().public_key);
  ASSERT_TRUE(loaded) << loaded.code();
  EXPECT_EQ(loaded->lex.storage().kind(), base::mapped::Storage::Kind::Heap);
  EXPECT_FALSE(mapped(path));
  expect_loaded(*loaded);
}

TEST(PackLoad, RefusalCodes) {
  // want is the code from load, 0 for success. Each bad file starts from a good one and differs in
  // one respect, so the code points at a single cause.
  struct Case {
    const char* name;
    std::function<Bytes()> file;
    int want;
  };
  const auto good = [] { return fixture().payload(); };
  const Case cases[] = {
      {"good", [&] { return signed_pack(good()); }, 0},
      {"127 bytes",
       [&] {
         Bytes b = signed_pack(good());
         b.resize(127);
         return b;
       },
       -2},
      {"format version 2",
       [&] {
         Bytes b = signed_pack(good());
         // Byte 4 comes directly after the four-character DVPK mark.
         b[4] = 2;
         return b;
       },
       -6},
      {"last payload byte changed",
       [&] {
         Bytes b = signed_pack(good());
         b.back() ^= 1;
         return b;
       },
       -3},
      {"min_engine 10401",
       [] {
         // The good pack asks for 10400 and loads, while 10401 is refused, so these numbers are
         // tied to the engine's version and have to move with it. The pack is properly signed, so
         // the signature is not the cause.
         return signed_pack(fixture({kFields.version, 10401, kFields.built_unix}).payload());
       },
       -4},
      {"header version one above META",
       [&] {
         // signed_pack takes its fields from META and could not produce this mismatch.
         return signed_as({kFields.version + 1, 10400, kFields.built_unix}, good());
       },
       -5},
      {"signed, META good, KUNI short",
       [] {
         // The writer never makes such a payload: patch KUNI's length.
         Bytes p = fixture().payload();
         drovanel_test::put_u32(p, drovanel_test::section_entry(p, "KUNI") + 8, 11223);
         // Signing after the patch keeps the signature valid, so the refusal has to come from
         // checking the payload's structure.
         return signed_as(kFields, p);
       },
       -5},
      {"signed, Korean map checksum wrong",
       [] {
         Bytes p = fixture().payload();
         // Flipping one bit inside the section leaves its stored checksum out of step with its
         // content.
         p[drovanel_test::section_offset(p, "KOFS") + 16] ^= 1;
         return signed_as(kFields, p);
       },
       -5},
  };
  drovanel_testing::TempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write_pack(dir, "case" + std::to_string(n++) + ".dvpk", c.file());
    // Both ways of reading must give the same code for the same file.
    for (const bool map : {true, false}) {
      SCOPED_TRACE(map ? "mapped" : "heap");
      base::mapped::disable_mapping_for_testing(!map);
      const auto loaded = pack::load(path, test_key().public_key);
      // Restored before the checks, so nothing after the load runs with mapping turned off.
      base::mapped::disable_mapping_for_testing(false);
      EXPECT_EQ(loaded.code(), c.want);
      if (!loaded) {
        EXPECT_FALSE(mapped(path));  // released on refusal
      }
    }
  }
  // A file that cannot be found has a code of its own, distinct from those for bad content.
  EXPECT_EQ(pack::load(dir / "missing.dvpk", test_key().public_key).code(), -1);
}

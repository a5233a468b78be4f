/*
 * Builds signed packs in memory, damages them in chosen ways and checks the numeric result code,
 * where 0 is success. Header fields, META text and signing key are passed separately, so a test
 * can make one disagree with the others, or change bytes after signing. The tables also fix the
 * order of the checks, because a file broken in two ways must report the earlier one. The fixture
 * near the end writes packs to disk and compares mapped with heap loading; it flips a switch that
 * outlives the test, and its teardown turns mapping on again.
 */
#include "signed/pack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon_payload.h"
#include "sign.h"

namespace pack = drovanel_core::pack;
namespace sign = drovanel_tools::sign;
namespace fs = std::filesystem;
namespace base = drovanel_core::base;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The local static keeps one key pair for the whole run. Files are signed with its seed in one
// call and verified with its public key in another, so both calls must see the same pair.
const sign::KeyPair& test_key() {
  static const sign::KeyPair k = sign::generate();
  return k;
}

const sign::KeyPair& other_key() {
  static const sign::KeyPair k = sign::generate();
  return k;
}

// The version holds a date and a counter in its decimal digits: 2026103105 is 2026, 10, 31 and 05.
// A min_engine of 10400 is the highest value accepted in these tests; 10401 gives -4.
constexpr sign::Fields kFields{2026103105, 10400, 1793416539};

std::string meta_of(const sign::Fields& f) {
  return "version=" + std::to_string(f.version) + "\nmin_engine=" + std::to_string(f.min_engine) +
         "\nbuilt_unix=" + std::to_string(f.built_unix) + "\nwords_ko=0\n";
}

// A pack whose header has fields, signed over a payload whose META says meta.
Bytes pack_file(const sign::Fields& fields, const std::string& meta) {
  return sign::signed_file("DVPK", fields, drovanel_test::meta_payload(meta), test_key().seed);
}

Bytes good_pack() { return pack_file(kFields, meta_of(kFields)); }

// Little-endian, so put_u16(b, 6, 127) writes 7F 00. Both at and at + 1 must lie inside b, as
// operator[] does not check.
void put_u16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

struct CodeCase {
  const char* name;
  std::function<Bytes()> file;
  int want;
};

Bytes prefix(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

// Edits a copy and does not sign it again. A change from byte 128 on breaks the signature, while a
// changed header field leaves it valid, because the signature covers only the payload.
Bytes patched(Bytes b, const std::function<void(Bytes&)>& f) {
  f(b);
  return b;
}

// Covers the unsigned range: 0xFFFFFFFF must count as a very high engine and give -4. Read as a
// signed number it would be -1 and pass.
sign::Fields with_min_engine(std::uint32_t m) {
  sign::Fields f = kFields;
  f.min_engine = m;
  return f;
}

// The rows imply this order: size and magic (-2), format version (-6), the rest of the header
// (-2), signature (-3), min_engine (-4) and last the comparison with META (-5). Rows with two
// defects pin neighbouring steps: format version 2 with reserved bytes set gives -6, not -2.
// Moving a check changes the code that callers see.
TEST(Pack, VerifyCodesInCheckOrder) {
  // Offsets behind the patches: magic 0, format version 4, header size 6, min_engine 8, version
  // 12, payload length 16 (eight bytes), built_unix 24, reserved 32 to 63, signature 64 to 127,
  // payload from 128. Setting byte 23 to 0x80 therefore claims a length of at least 2^63.
  const CodeCase cases[] = {
      {"good pack", good_pack, 0},
      {"127 bytes", [] { return prefix(good_pack(), 127); }, -2},
      {"128 bytes, empty payload, bad signature",
       [] {
         // With no payload the file is just the 128 header bytes, the smallest size that passes.
         // Byte 64 is the first of the signature, so the flip gives -3; the next row leaves it
         // alone and gets as far as the search for META.
         return patched(sign::signed_file("DVPK", kFields, {}, test_key().seed),
                        [](Bytes& b) { b[64] ^= 1; });
       },
       -3},
      {"128 bytes, signature of the empty payload: no META",
       [] { return sign::signed_file("DVPK", kFields, {}, test_key().seed); }, -5},
      {"wrong magic", [] { return patched(good_pack(), [](Bytes& b) { b[3] = 'X'; }); }, -2},
      {"rules magic", [] { return patched(good_pack(), [](Bytes& b) { b[2] = 'R'; }); }, -2},
      {"wrong magic before format version",
       [] { return patched(good_pack(), [](Bytes& b) { b[0] = 'X', put_u16(b, 4, 2); }); }, -2},
      {"format version 2", [] { return patched(good_pack(), [](Bytes& b) { put_u16(b, 4, 2); }); },
       -6},
      {"format version 0", [] { return patched(good_pack(), [](Bytes& b) { put_u16(b, 4, 0); }); },
       -6},
      {"format version 2, reserved bytes set",
       [] { return patched(good_pack(), [](Bytes& b) { put_u16(b, 4, 2), b[40] = 7; }); }, -6},
      {"format version 2, header size 64",
       [] { return patched(good_pack(), [](Bytes& b) { put_u16(b, 4, 2), put_u16(b, 6, 64); }); },
       -6},
      {"header size 127", [] { return patched(good_pack(), [](Bytes& b) { put_u16(b, 6, 127); }); },
       -2},
      {"first reserved byte set", [] { return patched(good_pack(), [](Bytes& b) { b[32] = 1; }); },
       -2},
      {"last reserved byte set", [] { return patched(good_pack(), [](Bytes& b) { b[63] = 1; }); },
       -2},
      {"payload length one more", [] { return patched(good_pack(), [](Bytes& b) { ++b[16]; }); },
       -2},
      {"payload length one less", [] { return patched(good_pack(), [](Bytes& b) { --b[16]; }); },
       -2},
      {"payload length high byte set",
       [] { return patched(good_pack(), [](Bytes& b) { b[23] = 0x80; }); }, -2},
      {"header version 0",
       [] {
         // Header and META agree and the signature is valid, so the -2 comes from the version
         // itself, which must be above 0.
         return pack_file({0, 10400, 1793416539}, meta_of({0, 10400, 1793416539}));
       },
       -2},
      {"header version negative",
       [] {
         return pack_file({-2026103105, 10400, 1}, meta_of({-2026103105, 10400, 1}));
       },
       -2},
      {"last payload byte changed",
       [] { return patched(good_pack(), [](Bytes& b) { b.back() ^= 1; }); }, -3},
      {"signed by another key",
       [] {
         return sign::signed_file("DVPK", kFields, drovanel_test::meta_payload(meta_of(kFields)),
                                  other_key().seed);
       },
       -3},
      {"signature byte changed", [] { return patched(good_pack(), [](Bytes& b) { b[100] ^= 1; }); },
       -3},
      {"min_engine 10401",
       [] { return pack_file(with_min_engine(10401), meta_of(with_min_engine(10401))); }, -4},
      {"min_engine 10401, bad signature",
       [] {
         // The last byte belongs to the payload, so both the signature and min_engine are bad.
         // Getting -3 shows that min_engine is not judged until the signature holds.
         return patched(pack_file(with_min_engine(10401), meta_of(with_min_engine(10401))),
                        [](Bytes& b) { b.back() ^= 1; });
       },
       -3},
      {"min_engine 10401, META disagrees",
       [] { return pack_file(with_min_engine(10401), meta_of(kFields)); }, -4},
      {"min_engine 0xFFFFFFFF",
       [] { return pack_file(with_min_engine(0xFFFFFFFF), meta_of(with_min_engine(0xFFFFFFFF))); },
       -4},
      {"min_engine 10400",
       [] { return pack_file(with_min_engine(10400), meta_of(with_min_engine(10400))); }, 0},
      {"min_engine 0", [] { return pack_file(with_min_engine(0), meta_of(with_min_engine(0))); },
       0},
      {"META version one above the header",
       [] {
         // The comparison is for equality: one above fails here and one below fails in the next
         // row, so neither side may be merely newer.
         return pack_file(kFields, meta_of({kFields.version + 1, 10400, 1793416539}));
       },
       -5},
      {"META version one below the header",
       [] {
         return pack_file(kFields, meta_of({kFields.version - 1, 10400, 1793416539}));
       },
       -5},
      {"header version changed after signing",
       [] { return patched(good_pack(), [](Bytes& b) { ++b[12]; }); }, -5},
      {"header built_unix changed after signing",
       [] { return patched(good_pack(), [](Bytes& b) { ++b[24]; }); }, -5},
      {"header min_engine lowered after signing",
       [] { return patched(good_pack(), [](Bytes& b) { --b[8]; }); }, -5},
      {"META lacks built_unix",
       [] { return pack_file(kFields, "version=2026103105\nmin_engine=10400\n"); }, -5},
      {"META lacks min_engine",
       [] { return pack_file(kFields, "version=2026103105\nbuilt_unix=1793416539\n"); }, -5},
      {"META version not a number",
       [] {
         return pack_file(kFields,
                          "version=2026103105x\nmin_engine=10400\nbuilt_unix=1793416539\n");
       },
       -5},
      {"payload is not a container",
       [] {
         return sign::signed_file("DVPK", kFields, Bytes{'D', 'V', 'L', 'X'}, test_key().seed);
       },
       -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.file();
    EXPECT_EQ(pack::verify_with_meta(file, test_key().public_key).code(), c.want);
  }
}

TEST(Pack, GoodPackGivesItsHeader) {
  const Bytes file = good_pack();
  const auto h = pack::verify_with_meta(file, test_key().public_key);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->version, kFields.version);
  EXPECT_EQ(h->min_engine, kFields.min_engine);
  EXPECT_EQ(h->built_unix, kFields.built_unix);
  EXPECT_EQ(h->payload_len, file.size() - 128);
  EXPECT_TRUE(std::equal(h->signature.begin(), h->signature.end(), file.begin() + 64));

  // verify alone stops before the payload: META may disagree.
  const Bytes mismatched = pack_file(kFields, meta_of({1, 2, 3}));
  EXPECT_TRUE(pack::verify(mismatched, test_key().public_key));
  EXPECT_EQ(pack::verify_with_meta(mismatched, test_key().public_key).code(), -5);

  // parse_header alone does not look at the signature.
  EXPECT_TRUE(pack::parse_header(patched(file, [](Bytes& b) { b.back() ^= 1; })));
}

// A want of nullopt stands for a missing key and for an unreadable value alike; meta_u64 does not
// tell them apart.
struct MetaCase {
  const char* name;
  Bytes payload;
  const char* key;
  std::optional<std::uint64_t> want;
};

// Works on a copy, so the payload passed in stays whole. The section count is at 8, and the first
// table entry starts at 12 with its offset at 16 and its length at 20.
Bytes with_u32(Bytes b, std::size_t at, std::uint32_t v) {
  drovanel_test::put_u32(b, at, v);
  return b;
}

// n entries, the last one META holding "version=9".
Bytes meta_as_entry(std::size_t n) {
  // Needs n of at least 1, as n - 1 is unsigned and would wrap. For n = 64 there are 63 fillers
  // and META is the last entry the search still reaches.
  std::vector<drovanel_test::Section> s(n - 1, {"KUNI", "x"});
  s.push_back({"META", "version=9"});
  return drovanel_test::lexicon_payload(s);
}

// A value must be digits up to the LF, with at most one leading plus. The first line with the key
// decides, even when its value is unreadable and a later line has a good one. Lines end at LF
// alone, so a CR stays in the value and spoils it.
TEST(Pack, MetaU64) {
  using drovanel_test::lexicon_payload;
  using drovanel_test::meta_payload;
  const Bytes two = lexicon_payload({{"META", "version=5"}, {"TYPO", "t"}});
  // Two entries need 12 + 2 * 12 = 36 bytes, so a cut at 35 leaves the second one, META, a byte
  // short and it is not found. A count of 1000 over two real entries still works when META comes
  // first.
  const MetaCase cases[] = {
      {"plain", meta_payload("built=x\nversion=7\n"), "version", 7},
      {"last line without LF", meta_payload("a=1\nversion=7"), "version", 7},
      {"leading plus", meta_payload("version=+7"), "version", 7},
      {"two plus signs", meta_payload("version=++7"), "version", std::nullopt},
      {"minus", meta_payload("version=-7"), "version", std::nullopt},
      {"trailing letter", meta_payload("version=7x"), "version", std::nullopt},
      {"empty value", meta_payload("version="), "version", std::nullopt},
      {"u64 max", meta_payload("built_unix=18446744073709551615"), "built_unix",
       18446744073709551615ull},
      {"u64 overflow", meta_payload("built_unix=18446744073709551616"), "built_unix", std::nullopt},
      {"longer key is not the key", meta_payload("versions=5\nversion=6"), "version", 6},
      {"first line decides", meta_payload("version=5\nversion=6"), "version", 5},
      {"first line decides, unparsable", meta_payload("version=x\nversion=6"), "version",
       std::nullopt},
      {"space before equals", meta_payload("version =5"), "version", std::nullopt},
      {"CR is part of the value", meta_payload("version=5\r\n"), "version", std::nullopt},
      {"key missing", meta_payload("min_engine=1"), "version", std::nullopt},
      {"META second", lexicon_payload({{"TYPO", "version=1"}, {"META", "version=8"}}), "version",
       8},
      {"first META used", lexicon_payload({{"META", "a=1"}, {"META", "version=8"}}), "version",
       std::nullopt},
      {"no META", lexicon_payload({{"TYPO", "version=1"}}), "version", std::nullopt},
      {"META not UTF-8", meta_payload("version=1\n\xff"), "version", std::nullopt},
      {"META past the end", with_u32(meta_payload("version=1"), 20, 100), "version", std::nullopt},
      {"META offset past the end", with_u32(meta_payload("version=1"), 16, 0xFFFFFFFF), "version",
       std::nullopt},
      {"11 bytes", Bytes(11, 0), "version", std::nullopt},
      {"section count 0", with_u32(meta_payload("version=1"), 8, 0), "version", std::nullopt},
      {"64th entry is looked at", meta_as_entry(64), "version", 9},
      {"65th entry is not", meta_as_entry(65), "version", std::nullopt},
      {"count beyond the table, META first", with_u32(two, 8, 1000), "version", 5},
      {"table cut short before META", prefix(meta_as_entry(2), 35), "version", std::nullopt},
      {"magic and container version not looked at",
       with_u32(with_u32(meta_payload("version=3"), 0, 0), 4, 9), "version", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pack::meta_u64(c.payload, c.key), c.want);
  }
}

// Years run from 2000 to 2100, months to 12, days to 31 and the last part from 1 to 99, joined as
// year * 1000000 + month * 10000 + day * 100 + last. The limits keep each part in its own digits:
// 2026.1.1.100 would give 2026010200, which reads as 2026.1.2.0.
TEST(Pack, ParseVersionAndVersionString) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> want;
  };
  // 4294969296 is 2^32 + 2000, so a year cut to 32 bits would pass as 2000; the range check has to
  // see the full number.
  const Case parse[] = {
      {"2026.10.31.5", 2026103105},       {"2026.13.01.1", std::nullopt},
      {"1999.1.1.1", std::nullopt},       {"2026.10.31.0", std::nullopt},
      {"2026.10.31", std::nullopt},       {"2026.10.31.5.1", std::nullopt},
      {"2000.1.1.1", 2000010101},         {"2100.12.31.99", 2100123199},
      {"2101.1.1.1", std::nullopt},       {"2026.0.1.1", std::nullopt},
      {"2026.1.32.1", std::nullopt},      {"2026.1.1.100", std::nullopt},
      {"2026.01.01.01", 2026010101},      {"+2026.1.1.1", 2026010101},
      {"2026..1.1", std::nullopt},        {"2026.1.1.1.", std::nullopt},
      {"2026.-1.1.1", std::nullopt},      {"", std::nullopt},
      {"4294969296.1.1.1", std::nullopt}, {"2026.1.1.1 ", std::nullopt},
  };
  for (const auto& c : parse) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pack::parse_version(c.text), c.want);
  }
  struct Str {
    std::uint32_t number;
    const char* text;
  };
  // Formatting accepts numbers that are no date: 4294967295 is simply split into 4294, 96, 72 and
  // 95. Parts lose their leading zero.
  const Str strings[] = {
      {2026103105, "2026.10.31.5"},   {2026103100, "2026.10.31.0"},
      {2026010101, "2026.1.1.1"},     {0, "0.0.0.0"},
      {4294967295u, "4294.96.72.95"},
  };
  for (const auto& s : strings) {
    SCOPED_TRACE(s.text);
    EXPECT_EQ(pack::version_string(s.number), s.text);
  }
  // The trip back works only for what parse_version accepts: a last part of 0 can be printed but
  // not parsed.
  EXPECT_EQ(pack::parse_version(pack::version_string(2026103100)), std::nullopt);
  EXPECT_EQ(pack::parse_version(pack::version_string(2026103105)), 2026103105u);
}

class PackFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("drovanel-pack-test-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Left on, the switch would make later tests load to the heap and fail where they expect
    // Kind::Mapped.
    base::mapped::disable_mapping_for_testing(false);
    fs::remove_all(dir_);
  }

  std::string write(const std::string& name, const Bytes& b) {
    const std::string p = (dir_ / name).string();
    // The unnamed stream is destroyed, and so closed, at the end of this statement; the file is
    // written out before its path is returned.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return p;
  }

  // A file of size bytes, beginning with head, the rest holes.
  std::string sparse(const std::string& name, const Bytes& head, std::uint64_t size) {
    const std::string p = write(name, head);
    fs::resize_file(p, size);
    return p;
  }

  // Linux lists the mappings of the process here, with the file path behind each, so a match means
  // that the file is mapped at this moment.
  static bool mapped_now(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream s;
    s << maps.rdbuf();
    return s.str().find(path) != std::string::npos;
  }

  fs::path dir_;
};

TEST_F(PackFile, LoadBytesCodes) {
  const Bytes good = good_pack();
  Bytes header_64mib = prefix(good, 128);
  // The length becomes 67108864 - 128 = 67108736, which fits a 64 MiB file. The header check then
  // passes and the result is -3, since the signature belongs to the small payload.
  drovanel_test::put_u32(header_64mib, 16, (64u << 20) - 128);

  struct Case {
    const char* name;
    std::string path;
    int want;  // of load_bytes, then of verify_with_meta
    int then;
  };
  // The path with a NUL begins with the name of an existing pack. A call taking a C string would
  // stop at the NUL and open that file; -1 shows that this does not happen.
  const Case cases[] = {
      {"missing file", (dir_ / "none.dvpk").string(), -1, 0},
      {"a directory", dir_.string(), -1, 0},
      {"NUL inside the path", write("a.dvpk", good) + std::string("\0x", 2), -1, 0},
      {"empty file", write("empty.dvpk", {}), -2, 0},
      {"127 bytes", write("127.dvpk", prefix(good, 127)), -2, 0},
      {"128 bytes are read", write("128.dvpk", prefix(good, 128)), 0, -2},
      {"good pack", write("good.dvpk", good), 0, 0},
      {"64 MiB are read", sparse("64m.dvpk", header_64mib, 64u << 20), 0, -3},
      {"64 MiB + 1", sparse("64m1.dvpk", header_64mib, (64u << 20) + 1), -2, 0},
  };
  for (bool heap : {false, true}) {
    base::mapped::disable_mapping_for_testing(heap);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (heap ? " (heap)" : " (mapped)"));
      auto s = pack::load_bytes(c.path);
      ASSERT_EQ(s.code(), c.want);
      if (!s) continue;
      EXPECT_EQ(s->kind(),
                heap ? base::mapped::Storage::Kind::Heap : base::mapped::Storage::Kind::Mapped);
      EXPECT_EQ(pack::verify_with_meta(s->bytes(), test_key().public_key).code(), c.then);
    }
  }
}

TEST_F(PackFile, MappedAndHeapGiveTheSameResult) {
  const Bytes good = good_pack();
  const std::string path = write("drovanel-lexicon-2026.10.31.5.dvpk", good);

  auto mapped = pack::load_bytes(path);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->kind(), base::mapped::Storage::Kind::Mapped);
  EXPECT_TRUE(mapped_now(path));

  base::mapped::disable_mapping_for_testing(true);
  auto heap = pack::load_bytes(path);
  ASSERT_TRUE(heap);
  EXPECT_EQ(heap->kind(), base::mapped::Storage::Kind::Heap);

  const auto a = mapped->bytes(), b = heap->bytes();
  EXPECT_TRUE(std::equal(a.begin(), a.end(), good.begin(), good.end()));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), good.begin(), good.end()));
  const auto ha = pack::verify_with_meta(a, test_key().public_key);
  const auto hb = pack::verify_with_meta(b, test_key().public_key);
  ASSERT_TRUE(ha && hb);
  EXPECT_EQ(ha->version, hb->version);
  EXPECT_EQ(ha->signature, hb->signature);

  // Moving the storage keeps the bytes where they are; dropping it unmaps.
  const std::uint8_t* where = a.data();
  base::mapped::Storage moved = std::move(*mapped);
  EXPECT_EQ(moved.bytes().data(), where);
  EXPECT_TRUE(mapped_now(path));
  // From here on a and where refer to unmapped memory and must not be read.
  moved = base::mapped::Storage();
  EXPECT_FALSE(mapped_now(path));
}

TEST(PackStorage, StaticBytesAreBorrowed) {
  // Static because the storage points to the array without copying it, so the array must outlive
  // s.
  static const std::uint8_t bytes[] = {1, 2, 3};
  base::mapped::Storage s = base::mapped::Storage::of_static(bytes);
  EXPECT_EQ(s.kind(), base::mapped::Storage::Kind::Static);
  EXPECT_EQ(s.bytes().data(), bytes);
  EXPECT_EQ(s.bytes().size(), 3u);
}

}  // namespace

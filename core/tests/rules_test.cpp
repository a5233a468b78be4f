/*
 * Checks the signed rules file from its text lines up to loading from disk, by result code and by
 * the parsed words and settings. Parsing is tested first on bare text; the later tests wrap text
 * in a signed header, where the header fields are given apart from the text so that the two can
 * disagree. Verification must then compare them, since changing a header field does not break the
 * signature. Files are signed and verified with one key pair that lasts for the run.
 */
#include "signed/rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sign.h"

namespace rules = drovanel_core::rules;
namespace sign = drovanel_tools::sign;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Words = std::set<std::string>;

namespace {

const sign::KeyPair& test_key() {
  static const sign::KeyPair k = sign::generate();
  return k;
}

// Both sets default to empty, so an accepted row that names neither also demands that no word was
// taken.
struct ParseCase {
  const char* text;
  bool ok;
  Words force = {};
  Words keep = {};
};

TEST(Rules, ParsePayloadLines) {
  const std::string w64(64, 'w');
  // A line with an equals sign is a setting, and unknown names are ignored: "keep a=b" parses but
  // keeps no word. A # also starts a comment after other text, which leaves "keep #x" without its
  // word. Words take ASCII from ! (0x21) to ~ (0x7E), so a valid UTF-8 letter outside ASCII fails
  // too.
  const ParseCase cases[] = {
      {"version=1\nforce  hello", true, {"hello"}},
      {"version=1\nforce hello world", false},
      {"version=1\nForce hello", false},
      {"version=1\nkeep", false},
      {"version=1\nlang = en", true},
      {"version=1\n# only a comment\n   # and another", true},
      {"version=1\nkeep na\xc3\xafve", false},
      {"version=1\nremove x", false},
      {"version=1\nkeep\tab", true, {}, {"ab"}},
      {"version=1\nkeep a\x01", false},
      {"version=1\nkeep hello # said twice\nkeep hello\nkeep Hello", true, {}, {"Hello", "hello"}},
      {"version=1\nkeep x\nforce x", true, {"x"}, {"x"}},
      {"version=1\r\nkeep a\r\nforce b", true, {"b"}, {"a"}},
      {"\n\n  version = 1  \n\n", true},
      {"version=1\n  = 5", true},
      {"version=1\nkeep a=b", true},
      {"version=1\nkeep #x", false},
      {"version=1\nkeep !~", true, {}, {"!~"}},
      {"version=1\n# \xff", false},
      {"version=1\nmin_engine=", false},
      {"version=1\nmin_engine=4294967296", false},
      {"version=1\nbuilt_unix=18446744073709551616", false},
      {"version=1\nbuilt_unix=12a", false},
      {"version=-7", false},
      {"version=0", false},
      {"min_engine=5\nbuilt_unix=9\nkeep a", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = rules::parse_payload(c.text);
    ASSERT_EQ(r.code(), c.ok ? 0 : -5);
    if (!r) continue;
    EXPECT_EQ(r->force, c.force);
    EXPECT_EQ(r->keep, c.keep);
  }
  const auto word = [&](const std::string& w) {
    return rules::parse_payload("version=1\nkeep " + w).code();
  };
  // 64 characters is the longest word accepted; one more rejects the whole payload.
  EXPECT_EQ(word(w64), 0);
  EXPECT_EQ(word(w64 + "w"), -5);
}

TEST(Rules, ParsePayloadSettings) {
  struct Case {
    const char* text;
    std::uint32_t version, min_engine;
    std::uint64_t built_unix;
  };
  // Numbers are decimal even with leading zeros, so 007 is 7. The largest values show that the
  // fields keep their full width, and a min_engine or built_unix that is not given reads as 0.
  const Case cases[] = {
      {"version = +7", 7, 0, 0},
      {"built_unix=12\nversion=2026103105\nmin_engine=10400", 2026103105, 10400, 12},
      {"version=4294967295\nbuilt_unix=18446744073709551615", 4294967295u, 0,
       18446744073709551615ull},
      {"version=007 # padded", 7, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = rules::parse_payload(c.text);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->version, c.version);
    EXPECT_EQ(r->min_engine, c.min_engine);
    EXPECT_EQ(r->built_unix, c.built_unix);
  }
}

const char kGoodText[] =
    "# rules\nversion=2026103105\nmin_engine=10400\nbuilt_unix=1793416539\n"
    "force gksrmf\nkeep hello\n";
constexpr sign::Fields kFields{2026103105, 10400, 1793416539};

// The text is signed as it stands, without comparing it with f. A view made from kGoodText leaves
// out the closing NUL, which would otherwise become part of the payload.
Bytes rules_file(const sign::Fields& f, std::string_view text) {
  return sign::signed_file("DVRP", f,
                           {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                           test_key().seed);
}

Bytes patched(Bytes b, const std::function<void(Bytes&)>& f) {
  f(b);
  return b;
}

Bytes good_file() { return rules_file(kFields, kGoodText); }

TEST(Rules, VerifyCodesInCheckOrder) {
  struct Case {
    const char* name;
    std::function<Bytes()> file;
    int want;
  };
  // The min_engine check comes before the text is parsed, so a file for a newer engine gives -4
  // even if a line in it is unknown here. Among the patches, lowering byte 8 turns 10400 into
  // 10399, which the engine check accepts and the comparison with the text refuses; byte 31 is the
  // top of built_unix, so adding 1 there raises it by 2^56.
  const Case cases[] = {
      {"good", good_file, 0},
      {"127 bytes", [] { return patched(good_file(), [](Bytes& b) { b.resize(127); }); }, -2},
      {"1 MiB + 1 bytes", [] { return Bytes((1u << 20) + 1, 0); }, -2},
      {"pack magic", [] { return patched(good_file(), [](Bytes& b) { b[2] = 'P', b[3] = 'K'; }); },
       -2},
      {"format version 2, reserved bytes set",
       [] { return patched(good_file(), [](Bytes& b) { b[4] = 2, b[50] = 1; }); }, -6},
      {"header size 0", [] { return patched(good_file(), [](Bytes& b) { b[6] = 0; }); }, -2},
      {"reserved byte set", [] { return patched(good_file(), [](Bytes& b) { b[33] = 1; }); }, -2},
      {"payload length one more", [] { return patched(good_file(), [](Bytes& b) { ++b[16]; }); },
       -2},
      {"last payload byte changed",
       [] { return patched(good_file(), [](Bytes& b) { b.back() ^= 1; }); }, -3},
      {"min_engine 10401",
       [] {
         return rules_file({2026103105, 10401, 1793416539},
                           "version=2026103105\nmin_engine=10401\nbuilt_unix=1793416539\n");
       },
       -4},
      {"min_engine 10401 before a bad line",
       [] {
         return rules_file({1, 10401, 0}, "version=1\nmin_engine=10401\nbad line here\n");
       },
       -4},
      {"min_engine 10400",
       [] {
         return rules_file({1, 10400, 0}, "version=1\nmin_engine=10400\n");
       },
       0},
      {"not UTF-8",
       [] {
         // C3 needs a continuation byte after it, and LF is not one. The bad byte sits in a
         // comment, so UTF-8 is required of comments as well as words.
         return rules_file({1, 0, 0}, "version=1\nkeep a\n# \xc3\n");
       },
       -5},
      {"a malformed line",
       [] {
         return rules_file({1, 0, 0}, "version=1\nkeep\n");
       },
       -5},
      {"no version line, header version 1",
       [] {
         return rules_file({1, 0, 0}, "keep a\n");
       },
       -5},
      {"no version line, header version 0",
       [] {
         // A header version of 0 would equal an unset version. The result is still -5, because the
         // text must state a version.
         return rules_file({0, 0, 0}, "keep a\n");
       },
       -5},
      {"header version differs", [] { return patched(good_file(), [](Bytes& b) { ++b[12]; }); },
       -5},
      {"header min_engine differs", [] { return patched(good_file(), [](Bytes& b) { --b[8]; }); },
       -5},
      {"header built_unix differs", [] { return patched(good_file(), [](Bytes& b) { ++b[31]; }); },
       -5},
      {"unset min_engine and built_unix count as 0",
       [] {
         return rules_file({5, 0, 0}, "version=5\n");
       },
       0},
      {"header -1 is not version 4294967295",
       [] {
         // As 32-bit patterns both are FF FF FF FF, so a comparison after a cast to one 32-bit
         // type would find them equal. It has to be made on the values.
         return rules_file({-1, 0, 0}, "version=4294967295\n");
       },
       -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.file();
    EXPECT_EQ(rules::verify(file, test_key().public_key).code(), c.want);
  }
  const auto r = rules::verify(good_file(), test_key().public_key);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->version, 2026103105u);
  EXPECT_EQ(r->min_engine, 10400u);
  EXPECT_EQ(r->built_unix, 1793416539u);
  EXPECT_EQ(r->force, Words{"gksrmf"});
  EXPECT_EQ(r->keep, Words{"hello"});
}

TEST(Rules, LoadFromFiles) {
  const fs::path dir =
      fs::temp_directory_path() / ("drovanel-rules-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto write = [&](const std::string& name, const Bytes& b) {
    const std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return p;
  };
  // Padded with a comment to exactly 1 MiB in all.
  std::string full = "version=3\n#";
  // The text so far has 11 bytes, so 1048576 - 128 - 11 = 1048437 fillers follow and the file ends
  // at exactly 1 MiB, a size the limit still allows.
  full.append((1u << 20) - 128 - full.size(), 'x');
  const Bytes full_file = rules_file({3, 0, 0}, full);
  ASSERT_EQ(full_file.size(), 1u << 20);
  Bytes over = full_file;
  over.push_back('x');

  struct Case {
    const char* name;
    std::string path;
    int want;
  };
  const Case cases[] = {
      {"missing", (dir / "none.dvrp").string(), -1},
      {"a directory", dir.string(), -1},
      {"empty", write("empty.dvrp", {}), -2},
      {"good", write("good.dvrp", good_file()), 0},
      {"1 MiB is read and tested", write("full.dvrp", full_file), 0},
      {"1 MiB + 1", write("over.dvrp", over), -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rules::load(c.path, test_key().public_key).code(), c.want);
  }
  // A wrong code in the loop does not skip this, as EXPECT_EQ lets the test go on.
  fs::remove_all(dir);
}

}  // namespace

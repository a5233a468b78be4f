/*
 * Tests signing at two levels. The first tests call the library directly for its refusals and for
 * the key text format. The SignTool tests run the built program through the shell in a temporary
 * directory, then read its files back with the same pack and rules loaders the engine code
 * provides. Keys are made afresh in each test, so the checks rest on relations between outputs and
 * not on fixed signatures.
 */
#include "sign.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lexicon_payload.h"
#include "signed/pack.h"
#include "signed/rules.h"

namespace sign = drovanel_tools::sign;
namespace pack = drovanel_core::pack;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// built and built_unix name the same moment, and the version is the dotted 2026.10.31.5 that the
// round trip test passes to --version.
const char kMeta[] =
    "version=2026103105\nmin_engine=10400\nbuilt=2026-10-31T03:15:39Z\nbuilt_unix=1793416539\n"
    "words_ko=2\nwords_en=1\nbigrams=0\n";

// The other sections are only filler, with an ETRI of just 64 bytes: signing depends on META and
// does not ask for complete tables.
Bytes payload(const std::string& meta) {
  return drovanel_test::lexicon_payload({{"META", meta},
                                         {"TYPO", "\xea\xb0\x80\t\xea\xb0\x81\n"},
                                         {"ETRI", std::string(64, '\x10')}});
}

// A file that cannot be opened reads as an empty string, so a comparison with real content fails
// instead of throwing.
std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes bytes_of(const std::string& path) {
  const std::string s = text_of(path);
  return {s.begin(), s.end()};
}

TEST(Sign, Refusals) {
  const sign::Seed seed = sign::generate().seed;
  struct PackCase {
    const char* name;
    Bytes payload;
    std::optional<std::uint32_t> version;
    bool ok;
  };
  // The numeric cases sit right on the limits: 2147483648 is one more than a signed 32-bit version
  // can hold, and 4294967296 one more than an unsigned 32-bit min_engine can.
  const PackCase packs[] = {
      {"complete META", payload(kMeta), std::nullopt, true},
      {"version asked for", payload(kMeta), 2026103105, true},
      {"another version asked for", payload(kMeta), 2026103106, false},
      {"no built_unix", payload("version=2026103105\nmin_engine=10400\n"), std::nullopt, false},
      {"no min_engine", payload("version=2026103105\nbuilt_unix=1\n"), std::nullopt, false},
      {"no version", payload("min_engine=10400\nbuilt_unix=1\n"), std::nullopt, false},
      {"version 0", payload("version=0\nmin_engine=10400\nbuilt_unix=1\n"), std::nullopt, false},
      {"version beyond i32", payload("version=2147483648\nmin_engine=1\nbuilt_unix=1\n"),
       std::nullopt, false},
      {"min_engine beyond u32", payload("version=1\nmin_engine=4294967296\nbuilt_unix=1\n"),
       std::nullopt, false},
      {"not a container", Bytes{'X', 'V', 'L', 'X', 0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt, false},
  };
  for (const auto& c : packs) {
    SCOPED_TRACE(c.name);
    const auto out = sign::sign_pack(c.payload, seed, c.version);
    // An Output carries either an error or bytes, and both halves are checked.
    EXPECT_EQ(out.error.empty(), c.ok) << out.error;
    EXPECT_EQ(out.bytes.empty(), !c.ok);
  }
  struct RulesCase {
    const char* text;
    bool ok;
  };
  // The first case shows that 0 is a valid value for min_engine and built_unix when it is written
  // out. The second leaves built_unix out and the sixth only mentions it in a comment; both must
  // fail although a parsed value of 0 would look the same.
  const RulesCase rules[] = {
      {"version=1\nmin_engine=0\nbuilt_unix=0\nkeep a\n", true},
      {"version=1\nmin_engine=0\nkeep a\n", false},
      {"version=1\nbuilt_unix=0\n", false},
      {"min_engine=0\nbuilt_unix=0\n", false},
      {"version=1\nmin_engine=0\nbuilt_unix=0\nkeep a b\n", false},
      {"version=1\nmin_engine=0\n# built_unix=0\n", false},
      {"version=2147483648\nmin_engine=0\nbuilt_unix=0\n", false},
  };
  for (const auto& c : rules) {
    SCOPED_TRACE(c.text);
    const auto out = sign::sign_rules(c.text, seed);
    EXPECT_EQ(out.error.empty(), c.ok) << out.error;
  }
}

TEST(Sign, KeyText) {
  const sign::Seed seed = sign::generate().seed;
  EXPECT_EQ(sign::parse_key_text(sign::key_text(seed)), seed);
  const std::string hex(64, 'a');
  struct Case {
    std::string text;
    bool ok;
  };
  // One closing LF is optional and a second is an error. The cases with \"g\" and a leading blank
  // keep the length at 64, so they reach the digit test and not just the length test.
  const Case cases[] = {
      {hex, true},
      {hex + "\n", true},
      {std::string(64, 'F'), true},
      {hex + "\n\n", false},
      {hex.substr(1), false},
      {hex + "a", false},
      {"g" + hex.substr(1), false},
      {" " + hex.substr(1), false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sign::parse_key_text(c.text).has_value(), c.ok);
  }
}

// Gives each test an empty working directory and helpers to run the tool and to exchange files
// with it.
class SignTool : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("drovanel-sign-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string at(const std::string& name) const { return (dir_ / name).string(); }

  // The shell splits args, so paths must not contain blanks, and a test may add its own
  // redirection. A tool that did not exit normally gives -1, which no exit status can equal.
  int run(const std::string& args) const {
    const std::string cmd = std::string(DROVANEL_SIGN_EXE) + " " + args + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void write(const std::string& name, const Bytes& b) const {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the tool is run on it.
    std::ofstream(at(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  fs::path dir_;
};

TEST_F(SignTool, KeygenPackAndRulesRoundTrip) {
  const std::string key = at("k.key"), pub = at("k.pub");
  ASSERT_EQ(run("keygen " + key + " " + pub), 0);
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  // Must hold under any umask, since the tool sets the mode itself after opening the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string first_key = text_of(key);

  // Never replaced without --force.
  EXPECT_NE(run("keygen " + key + " " + at("other.pub")), 0);
  EXPECT_EQ(text_of(key), first_key);

  const auto pk = sign::parse_key_text(text_of(pub));
  ASSERT_TRUE(pk);
  const auto seed = sign::parse_key_text(first_key);
  ASSERT_TRUE(seed);
  // The two files belong together: the public key derived from the stored seed is the one in
  // k.pub.
  EXPECT_EQ(sign::public_key_of(*seed), *pk);

  const Bytes p = payload(kMeta);
  write("lexicon.bin", p);
  const std::string out = at("drovanel-lexicon-2026.10.31.5.dvpk");
  ASSERT_EQ(run("pack --key " + key + " --payload " + at("lexicon.bin") +
                " --version 2026.10.31.5 --out " + out),
            0);
  const Bytes first = bytes_of(out);
  // Writes over the first pack, this time without --version. Equal bytes show that the option only
  // checks the version and leaves no trace in the file, and that an existing output is replaced
  // without --force.
  ASSERT_EQ(run("pack --key " + key + " --payload " + at("lexicon.bin") + " --out " + out), 0);
  EXPECT_EQ(bytes_of(out), first);  // deterministic

  auto storage = pack::load_bytes(out);
  ASSERT_TRUE(storage);
  EXPECT_EQ(storage->kind(), drovanel_core::base::mapped::Storage::Kind::Mapped);
  // Verifies with the key read from k.pub, so the whole path from keygen to the loader is covered.
  const auto h = pack::verify_with_meta(storage->bytes(), *pk);
  ASSERT_TRUE(h) << h.code();
  EXPECT_EQ(h->version, 2026103105);
  EXPECT_EQ(h->min_engine, 10400u);
  EXPECT_EQ(h->built_unix, 1793416539u);
  const auto body = pack::payload_of(storage->bytes());
  EXPECT_TRUE(std::equal(body.begin(), body.end(), p.begin(), p.end()));
  // The same pack under an unrelated public key must fail with the code for a bad signature, not
  // merely fail.
  EXPECT_EQ(pack::verify_with_meta(storage->bytes(), sign::generate().public_key).code(), -3);

  const std::string text = "version=3\nmin_engine=10400\nbuilt_unix=99\nforce rkqt\nkeep ok\n";
  write("rules.txt", Bytes(text.begin(), text.end()));
  ASSERT_EQ(run("rules --key " + key + " --rules " + at("rules.txt") + " --out " +
                at("drovanel-rules-3.dvrp")),
            0);
  const auto r = drovanel_core::rules::load(at("drovanel-rules-3.dvrp"), *pk);
  ASSERT_TRUE(r) << r.code();
  EXPECT_EQ(r->version, 3u);
  EXPECT_EQ(r->force, std::set<std::string>{"rkqt"});

  // --force stands before the paths to show that it does not swallow the next argument as its
  // value. The seed is random, so the new key text differs from the first.
  ASSERT_EQ(run("keygen --force " + key + " " + pub), 0);
  EXPECT_NE(text_of(key), first_key);
}

TEST_F(SignTool, RefusesBadInvocations) {
  const std::string key = at("k.key");
  ASSERT_EQ(run("keygen " + key + " " + at("k.pub")), 0);
  write("lexicon.bin", payload(kMeta));
  write("nometa.bin", payload("version=1\n"));
  // A copy of a valid key with mode 0444: the content is fine, so only the permission check can
  // refuse it.
  const std::string open_key = at("open.key");
  fs::copy_file(key, open_key);
  fs::permissions(open_key, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Options shared by most pack cases; each of those adds or changes one thing, so the rest of the
  // command line is valid.
  const std::string lex = " --payload " + at("lexicon.bin") + " --out " + at("x.dvpk");

  // An empty command line and an unknown command end in the usage text, the others in an error
  // message. 2026.10.31.6 is a well-formed version that differs from META's, \"soon\" is no
  // version at all, and the last --version has no value after it.
  const std::string cases[] = {
      "",
      "frobnicate",
      "keygen " + at("only-one.key"),
      "pack --key " + key + " --out " + at("x.dvpk"),
      "pack --key " + open_key + lex,
      "pack --key " + at("missing.key") + lex,
      "pack --key " + key + lex + " --force",
      "pack --key " + key + lex + " --version 2026.10.31.6",
      "pack --key " + key + lex + " --version soon",
      "pack --key " + key + " --payload " + at("nometa.bin") + " --out " + at("x.dvpk"),
      "pack --key " + key + lex + " --version",
      "rules --key " + key + " --rules " + at("missing.txt") + " --out " + at("x.dvrp"),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_NE(run(c), 0);
  }
  // The pack cases that name an output all use x.dvpk, so one look after the loop shows that no
  // refused run left a file behind.
  EXPECT_FALSE(fs::exists(at("x.dvpk")));
  EXPECT_FALSE(fs::exists(at("x.dvrp")));
  EXPECT_EQ(run("--help >/dev/null"), 0);
}

}  // namespace

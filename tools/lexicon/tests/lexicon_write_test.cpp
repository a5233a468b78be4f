// lexicon-write and lexicon-check, run on small input directories.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "drovanel/base/json.h"
#include "drovanel/testing/temp_dir.h"
#include "fixture_lex.h"
#include "fst/fst.h"
#include "lexicon_payload.h"
#include "sign.h"
#include "signed/pack.h"

namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::write_file;

namespace {

using Files = std::map<std::string, std::string>;

Files good_input() {
  return {
      {"ko_words.tsv", "ㅋㅋ\t12\n안녕\t40\n안녕하세요\t30\n"},
      {"en_words.tsv", "a\t3\nhello\t60\n"},
      {"kuni.bin", std::string(11224, '\x50')},
      {"bigrams.tsv", "0\t1\t16\n11223\t0\t9\n"},
      {"etri.bin", std::string(21952, '\x18')},
      {"typo.txt", "됬다\t됐다\n몇일\t며칠\n"},
      {"pairs.tsv", "/apples\t1\n.zephyr\t1\nsee you\t60\nthank you\t120\n"},
      {"meta.txt",
       "version=2026123100\nmin_engine=10400\nbuilt=2026-12-31T00:00:00Z\n"
       "built_unix=1798675200\n"},
  };
}

int run(const std::string& program, const std::string& args) {
  const int status = std::system((program + " " + args + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shell_arg(const std::string& s) { return "'" + s + "'"; }

class LexiconWriteProgram : public testing::Test {
 protected:
  // Writes the input files and runs lexicon-write; returns its exit status.
  int write(const Files& files, const std::string& flags = "") {
    fs::remove_all(in_);
    fs::create_directories(in_);
    for (const auto& [name, text] : files) write_file(in_ + "/" + name, text);
    return run(LEXICON_WRITE_PROGRAM, flags + " " + shell_arg(in_) + " " + shell_arg(out_));
  }
  int check() {
    return run(LEXICON_CHECK_PROGRAM,
               shell_arg(out_ + "/payload.dvlx") + " " + shell_arg(out_ + "/pairs.fst"));
  }
  std::string out(const std::string& name) { return read_file(out_ + "/" + name); }
  std::vector<std::uint8_t> out_bytes(const std::string& name) {
    const std::string s = out(name);
    return {s.begin(), s.end()};
  }

  drovanel_testing::TempDir dir_;
  std::string in_ = dir_ / "in";
  std::string out_ = dir_ / "out";
};

}  // namespace

TEST_F(LexiconWriteProgram, WritesPayloadPairsAndManifest) {
  ASSERT_EQ(write(good_input()), 0);
  EXPECT_EQ(check(), 0);
  const auto lex = drovanel_test::lex_from_bytes(out_bytes("payload.dvlx"), true);
  EXPECT_EQ(lex.version(), 2026123100u);
  EXPECT_TRUE(lex.ko_dict("안녕하세요"));
  EXPECT_EQ(lex.en_dict("hello"), 7.5f);
  EXPECT_FLOAT_EQ(lex.ko_bigram(0, 1), 2.0f);
  EXPECT_EQ(lex.kuni()[5], 0x50);
  // The counts META lacked were added.
  EXPECT_EQ(lex.meta(),
            "version=2026123100\nmin_engine=10400\nbuilt=2026-12-31T00:00:00Z\n"
            "built_unix=1798675200\nwords_ko=3\nwords_en=2\nbigrams=2\n");

  const auto pairs_bytes = out_bytes("pairs.fst");
  const auto pairs = drovanel_core::fst::FstMap::open(pairs_bytes);
  ASSERT_TRUE(pairs);
  EXPECT_EQ(pairs->get("thank you"), 120u);

  const auto m = drovanel_core::base::json::parse(out("manifest.json"));
  ASSERT_TRUE(m);
  const auto num = [&](std::string_view a, std::string_view b) {
    return *m->get(a)->get(b)->as_number();
  };
  EXPECT_EQ(num("payload", "size"), out("payload.dvlx").size());
  EXPECT_EQ(num("payload", "version"), 2026123100);
  EXPECT_EQ(num("payload", "built_unix"), 1798675200);
  EXPECT_EQ(*m->get("payload")->get("built")->as_string(), "2026-12-31T00:00:00Z");
  EXPECT_EQ(num("payload", "words_ko"), 3);
  EXPECT_EQ(num("payload", "words_en"), 2);
  EXPECT_EQ(num("payload", "bigrams"), 2);
  EXPECT_EQ(num("payload", "typo_lines"), 2);
  EXPECT_EQ(m->get("payload")->get("sections")->as_array()->size(), 9u);
  EXPECT_EQ(num("pairs", "size"), pairs_bytes.size());
  EXPECT_EQ(num("pairs", "root"), pairs->root());
  EXPECT_EQ(num("pairs", "keys"), 4);
  EXPECT_EQ(*m->get("pairs")->get("kinds")->get("word")->as_number(), 2);
  EXPECT_EQ(*m->get("pairs")->get("kinds")->get("plural")->as_number(), 1);

  // Deterministic: the same input gives the same files.
  const std::string payload = out("payload.dvlx"), manifest = out("manifest.json");
  ASSERT_EQ(write(good_input()), 0);
  EXPECT_EQ(out("payload.dvlx"), payload);
  EXPECT_EQ(out("manifest.json"), manifest);
}

TEST_F(LexiconWriteProgram, SyntheticTablesFromTheWordLists) {
  Files in = good_input();
  in.erase("kuni.bin");
  in.erase("etri.bin");
  EXPECT_EQ(write(in), 1);
  ASSERT_EQ(write(in, "--synthetic"), 0);
  EXPECT_EQ(check(), 0);
  const auto lex = drovanel_test::lex_from_bytes(out_bytes("payload.dvlx"));
  const auto id = [](const char* s) { return drovanel_test::syllable_id(s); };
  // Syllables of the words are cheaper than unseen ones; so are seen trigrams.
  EXPECT_LT(lex.kuni()[id("안")], lex.kuni()[id("뷁")]);
  EXPECT_LT(lex.etri()[drovanel_test::trigram_index("hel")],
            lex.etri()[drovanel_test::trigram_index("hez")]);
  // A table that is given is kept.
  in["kuni.bin"] = std::string(11224, '\x07');
  ASSERT_EQ(write(in, "--synthetic"), 0);
  EXPECT_EQ(drovanel_test::lex_from_bytes(out_bytes("payload.dvlx")).kuni()[id("뷁")], 7);
}

TEST_F(LexiconWriteProgram, RefusesBadInput) {
  struct Case {
    const char* name;
    std::function<void(Files&)> change;
  };
  const Case cases[] = {
      {"no Korean words file", [](Files& f) { f.erase("ko_words.tsv"); }},
      {"no pairs file", [](Files& f) { f.erase("pairs.tsv"); }},
      {"cost not a number", [](Files& f) { f["en_words.tsv"] = "a\t3x\n"; }},
      {"word without cost", [](Files& f) { f["en_words.tsv"] = "a\n"; }},
      {"CR before LF", [](Files& f) { f["en_words.tsv"] = "a\t3\r\n"; }},
      {"Korean word twice", [](Files& f) { f["ko_words.tsv"] = "안녕\t1\n안녕\t2\n"; }},
      {"capital in an English word", [](Files& f) { f["en_words.tsv"] = "Hello\t1\n"; }},
      {"bigram cost 256", [](Files& f) { f["bigrams.tsv"] = "0\t1\t256\n"; }},
      {"bigram id 11224", [](Files& f) { f["bigrams.tsv"] = "11224\t1\t2\n"; }},
      {"typo line without TAB", [](Files& f) { f["typo.txt"] = "됬다 됐다\n"; }},
      {"KUNI short", [](Files& f) { f["kuni.bin"].pop_back(); }},
      {"pair key in capitals", [](Files& f) { f["pairs.tsv"] = "Thank you\t1\n"; }},
      {"pair key of 41 bytes",
       [](Files& f) { f["pairs.tsv"] = std::string(36, 'a') + " abcd\t1\n"; }},
      {"META without version",
       [](Files& f) { f["meta.txt"] = "min_engine=10400\nbuilt=x\nbuilt_unix=1\n"; }},
      {"META version not a number",
       [](Files& f) {
         f["meta.txt"] = "version=2026.12.31.0\nmin_engine=10400\nbuilt=x\nbuilt_unix=1\n";
       }},
      {"META without built",
       [](Files& f) { f["meta.txt"] = "version=1\nmin_engine=10400\nbuilt_unix=1\n"; }},
      {"META count that disagrees", [](Files& f) { f["meta.txt"] += "words_ko=4\n"; }},
      {"META line without =", [](Files& f) { f["meta.txt"] += "words\n"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Files in = good_input();
    c.change(in);
    fs::remove_all(out_);
    EXPECT_EQ(write(in), 1);
    EXPECT_FALSE(fs::exists(out_ + "/payload.dvlx"));
  }
  Files counted = good_input();
  counted["meta.txt"] += "words_ko=3\nwords_en=2\nbigrams=2\n";
  EXPECT_EQ(write(counted), 0);
}

TEST_F(LexiconWriteProgram, CheckRefusesDamagedFiles) {
  ASSERT_EQ(write(good_input()), 0);
  ASSERT_EQ(check(), 0);
  const std::string payload = out("payload.dvlx"), pairs = out("pairs.fst");
  struct Case {
    const char* name;
    std::string payload, pairs;
  };
  std::string bad_kofs = payload;
  bad_kofs[drovanel_test::section_offset(out_bytes("payload.dvlx"), "KOFS") + 16] ^= 1;
  std::string bad_pairs = pairs;
  bad_pairs[16] ^= 1;
  const Case cases[] = {
      {"Korean map checksum", bad_kofs, pairs},
      {"truncated payload", payload.substr(0, payload.size() - 1), pairs},
      {"pairs checksum", payload, bad_pairs},
      {"pairs truncated", payload, pairs.substr(0, 20)},
      {"pairs missing", payload, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(out_ + "/payload.dvlx", c.payload);
    write_file(out_ + "/pairs.fst", c.pairs);
    if (c.pairs.empty()) fs::remove(out_ + "/pairs.fst");
    EXPECT_EQ(check(), 1);
  }
}

TEST_F(LexiconWriteProgram, SignedByTheSigningToolLoadsAsAPack) {
  Files in = good_input();
  in["meta.txt"] =
      "version=2026123101\nmin_engine=10400\nbuilt=2026-12-31T00:00:00Z\nbuilt_unix=1798675200\n";
  ASSERT_EQ(write(in), 0);
  const std::string key = dir_ / "k.key", pub = dir_ / "k.pub", pack = dir_ / "p.dvpk";
  ASSERT_EQ(run(SIGN_PROGRAM, "keygen " + shell_arg(key) + " " + shell_arg(pub)), 0);
  ASSERT_EQ(run(SIGN_PROGRAM, "pack --key " + shell_arg(key) + " --payload " +
                                  shell_arg(out_ + "/payload.dvlx") + " --out " + shell_arg(pack)),
            0);
  const auto public_key = drovanel_tools::sign::parse_key_text(read_file(pub));
  ASSERT_TRUE(public_key);
  const auto loaded = drovanel_core::pack::load(pack, *public_key);
  ASSERT_TRUE(loaded) << loaded.code();
  EXPECT_EQ(loaded->header.version, 2026123101);
  EXPECT_TRUE(loaded->lex.verified());
  EXPECT_TRUE(loaded->lex.ko_dict("안녕"));
}

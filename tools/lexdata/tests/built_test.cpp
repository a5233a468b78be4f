// Checks the lexicon contents that the build derived from data/.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lexdata.h"

namespace fs = std::filesystem;

namespace {

const fs::path kOut = LEXDATA_OUT;

// An unopened or empty file gives an empty string, with no error raised.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const fs::path& p) { return lexdata::read_lines(p.string()); }

// Searches the JSON text instead of parsing it. A match with no digit after it is passed over, and
// the search resumes one character later. With no numeric value at all the result is the largest
// uint64_t, which no line count reaches.
uint64_t manifest_count(const std::string& key) {
  std::string j = slurp(kOut / "manifest.json");
  // The closing quote in the tag keeps "pairs" from matching "pairs_word". The manifest must have
  // exactly one space after the colon.
  std::string tag = "\"" + key + "\": ";
  // The first numeric value of the key (the meta section holds strings).
  for (auto at = j.find(tag); at != std::string::npos; at = j.find(tag, at + 1))
    if (at + tag.size() < j.size() && std::isdigit(uint8_t(j[at + tag.size()])))
      return std::stoull(j.substr(at + tag.size()));
  return ~uint64_t(0);
}

// Keys of a tab-separated file in strict byte order, values all numbers.
void sorted_keys(const fs::path& p) {
  std::string prev;
  bool first = true;
  for (const std::string& ln : lines(p)) {
    auto tab = ln.find('\t');
    ASSERT_NE(tab, std::string::npos) << ln;
    std::string key = ln.substr(0, tab);
    if (!first) {
      // Strict less-than also refuses a repeated key. std::string compares its chars as unsigned
      // bytes, so Hangul sorts after ASCII. A failed ASSERT leaves just this helper; the calling
      // test runs on.
      ASSERT_LT(prev, key) << p;
    }
    prev = key;
    first = false;
  }
}

}  // namespace

TEST(Built, CountsMatchTheFilesAndTheTargets) {
  struct Case {
    const char* file;
    const char* key;
    uint64_t at_least;
  } cases[] = {{"ko_words.tsv", "words_ko", 3'000'000},
               {"en_words.tsv", "words_en", 300'000},
               {"bigrams.tsv", "bigrams", 60'000},
               {"typo.txt", "typo", 250},
               {"pairs.tsv", "pairs", 100'000}};
  for (const auto& c : cases) {
    uint64_t n = lines(kOut / c.file).size();
    EXPECT_EQ(n, manifest_count(c.key)) << c.file;
    EXPECT_GE(n, c.at_least) << c.file;
  }
  for (const char* kind : {"pairs_word", "pairs_slash", "pairs_dot", "pairs_plural", "pairs_rare"})
    EXPECT_GT(manifest_count(kind), 0u) << kind;
  // A pair key is counted under one kind, so the five counts have to add up to the total.
  uint64_t kinds = manifest_count("pairs_word") + manifest_count("pairs_slash") +
                   manifest_count("pairs_dot") + manifest_count("pairs_plural") +
                   manifest_count("pairs_rare");
  EXPECT_EQ(kinds, manifest_count("pairs"));
}

TEST(Built, TablesHaveTheirFixedSizesAndOrder) {
  // One byte for each of 11,224 tokens; 11,225 row starts of 4 bytes make 44,900; 28 * 28 * 28
  // makes 21,952.
  EXPECT_EQ(fs::file_size(kOut / "kuni.bin"), 11224u);
  EXPECT_EQ(fs::file_size(kOut / "kbix.bin"), 44900u);
  EXPECT_EQ(fs::file_size(kOut / "etri.bin"), 21952u);
  uint64_t n = manifest_count("bigrams");
  EXPECT_EQ(fs::file_size(kOut / "kbco.bin"), n);
  EXPECT_EQ(fs::file_size(kOut / "kb2u.bin"), 2 * n);
  std::string ix = slurp(kOut / "kbix.bin");
  // Little-endian 32-bit read. The uint8_t casts come first because a signed char holding 0x80 or
  // more would widen with its upper bits set.
  auto at = [&](std::size_t i) {
    return uint32_t(uint8_t(ix[4 * i])) | uint32_t(uint8_t(ix[4 * i + 1])) << 8 |
           uint32_t(uint8_t(ix[4 * i + 2])) << 16 | uint32_t(uint8_t(ix[4 * i + 3])) << 24;
  };
  // Row i runs from at(i) up to at(i + 1), so 11,224 rows need one extra entry, which holds the
  // total. Equal neighbours mean an empty row; a falling value would mean a negative length.
  EXPECT_EQ(at(0), 0u);
  EXPECT_EQ(at(11224), n);
  for (std::size_t i = 0; i < 11224; ++i) ASSERT_LE(at(i), at(i + 1)) << i;
  sorted_keys(kOut / "ko_words.tsv");
  sorted_keys(kOut / "en_words.tsv");
  sorted_keys(kOut / "pairs.tsv");
  std::vector<std::string> typo = lines(kOut / "typo.txt");
  // Equal neighbouring lines pass here, unlike the strict order asked of the tab-separated lists.
  EXPECT_TRUE(std::is_sorted(typo.begin(), typo.end()));
}

TEST(Built, KnownWordsAndCollisionsHaveSensibleCosts) {
  std::map<std::string, uint64_t> ko, en;
  for (const std::string& ln : lines(kOut / "ko_words.tsv")) {
    auto t = ln.find('\t');
    ko[ln.substr(0, t)] = std::stoull(ln.substr(t + 1));
  }
  for (const std::string& ln : lines(kOut / "en_words.tsv")) {
    auto t = ln.find('\t');
    en[ln.substr(0, t)] = std::stoull(ln.substr(t + 1));
  }
  for (const char* w : {"학교", "학교에", "학교에서", "학교에서는", "하다", "하고", "해서",
                        "했습니다", "안녕하세요"})
    EXPECT_TRUE(ko.count(w)) << w;
  // English words that read as Korean on the 2-set layout stay cheaper in
  // English (stored values: 1/8 nat).
  struct Case {
    const char* en;
    const char* ko;
  } collisions[] = {{"to", "새"}, {"go", "해"}, {"them", "소드"}, {"do", "애"}};
  for (const auto& c : collisions) {
    // Presence is asserted first because operator[] would insert a missing word with cost 0, and
    // an absent English word would then pass as the cheaper one.
    ASSERT_TRUE(en.count(c.en) && ko.count(c.ko)) << c.en;
    EXPECT_LT(en[c.en], ko[c.ko]) << c.en;
  }
  // 90 eighths are 11.25 nats.
  EXPECT_LE(en["the"], 90u);
  EXPECT_LE(en["because"], 90u);
}

TEST(Built, SameInputsGiveTheSameBytes) {
  // The process id keeps simultaneous runs out of each other's directory.
  fs::path again = fs::temp_directory_path() / ("lexdata-again-" + std::to_string(::getpid()));
  std::string cmd = std::string(LEXDATA_BIN) + " --data " + LEXDATA_DATA + " --out " +
                    again.string() + " --threads 3 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // EXPECT lets the loop finish, so remove_all still runs after a difference, and EXPECT_TRUE on
  // == keeps whole file contents out of the failure message. With meta.txt and manifest.json
  // compared too, a time written in them has to come from the inputs.
  for (const char* f :
       {"ko_words.tsv", "en_words.tsv", "kuni.bin", "bigrams.tsv", "kbix.bin", "kb2u.bin",
        "kbco.bin", "etri.bin", "typo.txt", "pairs.tsv", "meta.txt", "manifest.json"})
    EXPECT_TRUE(slurp(kOut / f) == slurp(again / f)) << f;
  fs::remove_all(again);
}

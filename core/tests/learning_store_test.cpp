#include "engine/learning_store.h"

#include <gtest/gtest.h>

#include <string>

#include "drovanel/testing/temp_dir.h"

namespace engine = drovanel_core::engine;
using drovanel_testing::TempDir;

namespace {

TEST(LearningStore, WordOperationsReachTheFileAndAFreshStoreReadsThem) {
  TempDir tmp;
  {
    engine::LearningStore store(tmp.path());
    store.keep_word("gksrmf");
    store.force_word("dkssud");
    store.keep_word("한글");  // Hangul: its keys gksrmf are to convert
    EXPECT_EQ(store.import_json("[1]", false), -1);
    EXPECT_FALSE(store.dirty());
  }
  engine::LearningStore again(tmp.path());
  EXPECT_FALSE(again.dict().keep_set.contains("gksrmf"));
  EXPECT_TRUE(again.dict().force_set.contains("gksrmf"));
  EXPECT_TRUE(again.dict().force_set.contains("dkssud"));
  again.forget_word("dkssud");
  engine::LearningStore third(tmp.path());
  EXPECT_FALSE(third.dict().force_set.contains("dkssud"));
}

// The filler and the archaic jamo have no keys: a word of them alone is kept
// as written, and no word moves between the lists when the file is read back.
TEST(LearningStore, WordsWithJamoWithoutKeysKeepTheirListAcrossRestarts) {
  struct Case {
    const char* word;
    bool keep;
    const char* stored;  // what the list holds
    bool in_keep;
  };
  const Case cases[] = {
      {"ㆍ", true, "ㆍ", true},                                          // U+318D
      {"ㆍ", false, "ㆍ", false},     {"\u3164", true, "\u3164", true},  // the Hangul filler
      {"ㅋㆍ", true, "zㆍ", false},  // ㅋ has keys: Hangul, its keys convert
      {"한ㆎ", false, "gksㆎ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    TempDir tmp;
    {
      engine::LearningStore store(tmp.path());
      c.keep ? store.keep_word(c.word) : store.force_word(c.word);
      EXPECT_EQ(store.dict().keep_set.contains(c.stored), c.in_keep);
      EXPECT_EQ(store.dict().force_set.contains(c.stored), !c.in_keep);
    }
    for (int restart = 0; restart < 3; ++restart) {
      engine::LearningStore again(tmp.path());
      EXPECT_EQ(again.dict().keep_set.contains(c.stored), c.in_keep) << restart;
      EXPECT_EQ(again.dict().force_set.contains(c.stored), !c.in_keep) << restart;
      again.store(true);
    }
  }
}

// An import text above the cap is refused whole; the file stays as it was.
TEST(LearningStore, ImportAboveTheCapIsRefused) {
  TempDir tmp;
  engine::LearningStore store(tmp.path());
  store.keep_word("gksrmf");
  const std::string before = drovanel_testing::read_file(tmp / "user_dict.json");
  std::string big = R"({"keep":["abc"]})";
  big.append(engine::kMaxImportSize + 1 - big.size(), ' ');
  EXPECT_EQ(store.import_json(big, false), -2);
  EXPECT_FALSE(store.dict().keep_set.contains("abc"));
  EXPECT_EQ(drovanel_testing::read_file(tmp / "user_dict.json"), before);
  big.pop_back();  // at the cap: read
  EXPECT_EQ(store.import_json(big, false), 1);
  EXPECT_TRUE(store.dict().keep_set.contains("abc"));
}

TEST(LearningStore, WithoutADataDirectoryNothingIsWritten) {
  engine::LearningStore store(std::string{});
  EXPECT_FALSE(store.data_dir().has_value());
  store.keep_word("gksrmf");
  EXPECT_TRUE(store.dict().keep_set.contains("gksrmf"));
  EXPECT_FALSE(store.write_file("x.json", "{}"));
}

}  // namespace

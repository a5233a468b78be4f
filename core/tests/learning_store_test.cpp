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

TEST(LearningStore, WithoutADataDirectoryNothingIsWritten) {
  engine::LearningStore store(std::string{});
  EXPECT_FALSE(store.data_dir().has_value());
  store.keep_word("gksrmf");
  EXPECT_TRUE(store.dict().keep_set.contains("gksrmf"));
  EXPECT_FALSE(store.write_file("x.json", "{}"));
}

}  // namespace

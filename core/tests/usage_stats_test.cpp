#include "engine/usage_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "drovanel/testing/temp_dir.h"

namespace engine = drovanel_core::engine;
using drovanel_testing::TempDir;

namespace {

TEST(UsageStats, EveryEighthStepIsWrittenAndAFlushWritesTheRest) {
  TempDir tmp;
  engine::UsageStats usage(tmp.path());
  EXPECT_FALSE(usage.counts().since.empty());
  for (int i = 0; i < 7; ++i) {
    ++usage.counts().words;
    EXPECT_FALSE(usage.bump());
  }
  EXPECT_EQ(engine::load_stats(tmp.path()).words, 0u);
  ++usage.counts().words;
  EXPECT_TRUE(usage.bump());
  EXPECT_EQ(engine::load_stats(tmp.path()).words, 8u);
  EXPECT_EQ(usage.pending(), 0u);
  ++usage.counts().words;
  usage.bump();
  usage.flush();
  EXPECT_EQ(engine::load_stats(tmp.path()).words, 9u);
  EXPECT_EQ(engine::UsageStats(tmp.path()).counts().since, usage.counts().since);
}

TEST(UsageStats, WithoutADataDirectoryNothingIsWritten) {
  engine::UsageStats usage(std::nullopt);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(usage.bump());
  usage.flush();
  EXPECT_EQ(usage.pending(), 0u);
}

}  // namespace

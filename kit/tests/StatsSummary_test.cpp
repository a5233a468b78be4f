/*
 * Checks the figures shown to the user: time saved, accuracy, and large counts in short or grouped
 * form. The summary is built from raw counts or from optional engine statistics, and both routes
 * must give equal objects.
 */
#include "StatsSummary.h"

#include <gtest/gtest.h>

#include <limits>

namespace DrovanelKit {
namespace {

TEST(StatsSummary, TextsTable) {
  struct Case {
    std::int64_t saved, retroFixes, undos;
    const char* time;
    const char* accuracy;
  };
  // Each saved switch is worth 2.2 seconds: 28 give 61.6, shown as 1분. Accuracy is the share of
  // saved plus retroFixes not undone, held at 0% or above, and a dash when that sum is 0. In the
  // last row the sum passes the int64 maximum, so it cannot be added as int64.
  const Case cases[] = {
      {0, 0, 0, "0초", "–"},
      {0, 0, 5, "0초", "–"},
      {1, 0, 0, "2초", "100%"},  // 2.2 s
      {27, 0, 0, "59초", "100%"},
      {28, 0, 0, "1분", "100%"},
      {1636, 0, 0, "60분", "100%"},
      {1637, 0, 0, "1.0시간", "100%"},
      {3000, 0, 0, "1.8시간", "100%"},  // 6,600 s
      {10, 0, 3, "22초", "70%"},
      {10, 0, 11, "22초", "0%"},
      {10, 0, 10, "22초", "0%"},
      {0, 4, 1, "0초", "75%"},
      {2, 1, 1, "4초", "67%"},   // 66.7
      {7, 1, 7, "15초", "13%"},  // 12.5 rounds up
      {std::numeric_limits<std::int64_t>::max(), 1, 0, "5636505133633475.0시간", "100%"},
  };
  for (const Case& c : cases) {
    StatsSummary s(c.saved, c.retroFixes, c.undos, 4);
    EXPECT_EQ(s.timeText, c.time) << c.saved;
    EXPECT_EQ(s.accuracyText, c.accuracy) << c.saved << " " << c.retroFixes << " " << c.undos;
    EXPECT_EQ(s.saved, c.saved);
    EXPECT_EQ(s.learned, 4);
  }
}

TEST(StatsSummary, FromStatistics) {
  // Missing statistics count as zeros; below, words has no effect and an unset learned counts as
  // 0.
  EXPECT_EQ(StatsSummary(std::nullopt), StatsSummary(0, 0, 0, 0));
  EngineStats stats{.switches_saved = 10, .retro_fixes = 2, .undos = 3, .words = 99};
  EXPECT_EQ(StatsSummary(stats), StatsSummary(10, 2, 3, 0));
  stats.learned = 6;
  EXPECT_EQ(StatsSummary(stats), StatsSummary(10, 2, 3, 6));
}

TEST(StatsSummary, CompactTable) {
  struct Case {
    std::int64_t n;
    const char* want;
  };
  // Units are 만 (10,000) and 억 (100,000,000). Below 100 units one decimal is kept, cut and not
  // rounded: 19,999 gives 1.9만. A zero decimal is dropped.
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1'000, "1,000"},
      {9'999, "9,999"},
      {-12'345, "-12,345"},
      {10'000, "1만"},
      {10'500, "1만"},
      {12'000, "1.2만"},
      {19'999, "1.9만"},
      {999'999, "99.9만"},
      {1'000'000, "100만"},
      {1'234'567, "123만"},
      {99'999'999, "9,999만"},
      {100'000'000, "1억"},
      {999'999'999, "9.9억"},
      {12'345'678'901, "123억"},
      {123'456'789'012'345, "1,234,567억"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsSummary::compact(c.n), c.want) << c.n;
}

TEST(StatsSummary, GroupedTable) {
  struct Case {
    std::int64_t n;
    const char* want;
  };
  // The minimum has no positive counterpart in int64, so it cannot simply be negated first.
  const Case cases[] = {
      {0, "0"},
      {12, "12"},
      {123, "123"},
      {1'234, "1,234"},
      {123'456, "123,456"},
      {1'234'567, "1,234,567"},
      {-1, "-1"},
      {-999, "-999"},
      {-1'000, "-1,000"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsSummary::grouped(c.n), c.want) << c.n;
}

}  // namespace
}  // namespace DrovanelKit

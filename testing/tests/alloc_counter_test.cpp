/*
 * Checks the tally against known allocations: one for the int, one for the vector, and one for a
 * long string after a reset.
 */
#include "drovanel/testing/alloc_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(AllocCounter, CountsThisThreadsAllocations) {
  drovanel_testing::AllocCounter allocs;
  auto p = std::make_unique<int>(3);
  std::vector<int> v(100);
  EXPECT_EQ(allocs.count(), 2u);
  allocs.reset();
  std::string s(100, 'x');
  EXPECT_EQ(allocs.count(), 1u);
}

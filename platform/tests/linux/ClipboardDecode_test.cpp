/*
 * Feeds hand-made property bytes, whole and malformed, to the target list decoder and to the
 * incremental transfer, with no X server involved.
 */
#include "linux/ClipboardDecode.h"

#include <gtest/gtest.h>

#include <cstring>

namespace DrovanelPlatform::ClipboardDecode {
namespace {

// Each value takes 8 bytes in host order, the way Xlib hands out format 32 items where long has 64
// bits.
std::string longs(std::vector<std::uint64_t> v) {
  std::string s(v.size() * 8, '\0');
  std::memcpy(s.data(), v.data(), s.size());
  return s;
}

TEST(ClipboardDecode, TargetsAreWholeItemsOfFormat32) {
  // Only the low 32 bits of an item count, so 0x100000007 reads as 7.
  EXPECT_EQ(targets(32, longs({5, 0x100000007}), 8), (std::vector<std::uint32_t>{5, 7}));
  EXPECT_EQ(targets(32, "", 8), std::vector<std::uint32_t>{});
  EXPECT_FALSE(targets(8, longs({5}), 8));
  EXPECT_FALSE(targets(32, longs({5}).substr(0, 7), 8));
  EXPECT_FALSE(targets(32, longs({5}), 3));
}

TEST(ClipboardDecode, IncrGathersChunksUntilTheEmptyOne) {
  auto incr = Incr::start(32, longs({10}), 8);
  ASSERT_TRUE(incr);
  EXPECT_EQ(incr->announced(), 10u);
  EXPECT_EQ(incr->append("hello "), Incr::Step::more);
  EXPECT_EQ(incr->append("world"), Incr::Step::more);
  EXPECT_EQ(incr->append(""), Incr::Step::done);
  EXPECT_EQ(incr->data(), "hello world");
  EXPECT_EQ(incr->append("more"), Incr::Step::failed);
  EXPECT_FALSE(Incr::start(32, longs({1, 2}), 8));

  auto big = Incr::start(32, longs({0}), 8);
  std::string chunk(1 << 20, 'x');
  Incr::Step step = Incr::Step::more;
  // Chunks of 1 MiB must hit the size limit by the 65th at the latest, and the failure drops what
  // was gathered.
  for (int i = 0; i < 65 && step == Incr::Step::more; ++i) step = big->append(chunk);
  EXPECT_EQ(step, Incr::Step::failed);
  EXPECT_TRUE(big->data().empty());
}

}  // namespace
}  // namespace DrovanelPlatform::ClipboardDecode

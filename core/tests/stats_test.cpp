/*
 * Checks the usage counters kept in stats.json: their text form, the lenient reading and the
 * merging of counts from several programs into one file. A caller keeps two Stats, its current
 * counts and a base from the last store. store_stats adds only the growth between them to what the
 * file holds, then brings both up to the new totals, so the same pair has to be passed each time.
 * When a store fails, it returns false and the counts stay with the caller.
 */
#include "engine/stats.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "drovanel/base/json.h"
#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"

using drovanel_core::engine::load_stats;
using drovanel_core::engine::Stats;
using drovanel_core::engine::store_stats;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using namespace std::chrono_literals;

namespace {

// Text that is not JSON gives the default Stats, so the table below can treat it like any other
// unusable input.
Stats parse(const char* text) {
  const auto v = drovanel_core::base::json::parse(text);
  return v ? Stats::from_json(*v) : Stats{};
}

TEST(Stats, TextHasFixedOrder) {
  Stats s;
  s.switches_saved = 1;
  s.retro_fixes = 2;
  s.undos = 3;
  s.words = 4;
  s.learned = 5;
  s.since = "2026-10-31T03:15:39Z";
  // The whole string is compared, so key order and the absence of spaces are part of the format.
  EXPECT_EQ(s.to_json(), R"({"switches_saved":1,"retro_fixes":2,"undos":3,"words":4,"learned":5,)"
                         R"("since":"2026-10-31T03:15:39Z"})");
  EXPECT_EQ(parse(s.to_json().c_str()), s);
}

TEST(Stats, LenientReading) {
  struct Case {
    const char* text;
    std::uint64_t words;
    const char* since;
  };
  // Counts are cut to whole numbers and kept in range: -3 gives 0, 7.9 gives 7, and 1e30 gives the
  // largest 64-bit value, since converting such a double directly is undefined. A quoted number is
  // not converted.
  const Case cases[] = {
      {R"({"words":-3})", 0, ""},
      {R"({"words":7.9,"since":"x"})", 7, "x"},
      {R"({"words":"7","since":3})", 0, ""},
      {R"({"words":1e30})", UINT64_MAX, ""},
      {"[1,2]", 0, ""},
      {"not json", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Stats s = parse(c.text);
    EXPECT_EQ(s.words, c.words);
    EXPECT_EQ(s.since, c.since);
  }
  // The length of a time such as 2026-10-31T03:15:39Z.
  EXPECT_EQ(drovanel_core::engine::utc_now().size(), 20u);
}

TEST(Stats, StoreAddsGrowthOntoTheFile) {
  TempDir tmp;
  Stats a_base, b_base;
  Stats a = a_base, b = b_base;
  a.since = b.since = "2026-01-01T00:00:00Z";
  a.words = 3;
  b.words = 5;
  b.learned = 1;
  ASSERT_TRUE(store_stats(tmp.path(), a, a_base, 0ms));
  ASSERT_TRUE(store_stats(tmp.path(), b, b_base, 0ms));
  EXPECT_EQ(load_stats(tmp.path()).words, 8u);
  EXPECT_EQ(b.words, 8u);  // the engine now shows the totals
  // The first store left a and its base at 3, so only the growth of 2 is added to the file's 8,
  // giving 10. Storing a's own total would have lost b's share.
  a.words += 2;
  ASSERT_TRUE(store_stats(tmp.path(), a, a_base, 0ms));
  const Stats file = load_stats(tmp.path());
  EXPECT_EQ(file.words, 10u);
  EXPECT_EQ(file.learned, 1u);
  EXPECT_EQ(file.since, "2026-01-01T00:00:00Z");
}

TEST(Stats, AResetFileKeepsItsOwnStart) {
  TempDir tmp;
  Stats base, mine;
  mine.since = "2020-01-01T00:00:00Z";
  mine.words = 9;
  ASSERT_TRUE(store_stats(tmp.path(), mine, base, 0ms));
  // Another program resets the counts.
  drovanel_testing::write_file(
      tmp / "stats.json", R"({"switches_saved":0,"retro_fixes":0,"undos":0,"words":0,"learned":0,)"
                          R"("since":"2026-12-01T00:00:00Z"})");
  // The count goes from 9 to 10 against a base of 9, so the reset file receives 1 and not 10. The
  // start time in the file wins over the caller's and is copied back.
  ++mine.words;
  ASSERT_TRUE(store_stats(tmp.path(), mine, base, 0ms));
  const Stats file = load_stats(tmp.path());
  EXPECT_EQ(file.words, 1u);
  EXPECT_EQ(file.since, "2026-12-01T00:00:00Z");
  EXPECT_EQ(mine.since, "2026-12-01T00:00:00Z");
}

TEST(Stats, MalformedFileIsSetAsideAndReplacedByOwnCounts) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "stats.json", "{broken");
  Stats base, mine;
  mine.words = 4;
  ASSERT_TRUE(store_stats(tmp.path(), mine, base, 0ms));
  EXPECT_EQ(load_stats(tmp.path()).words, 4u);
  // The old content is kept under a name with this prefix. The rest of the name is not fixed here,
  // so the test searches the directory.
  std::vector<std::string> aside;
  for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
    if (e.path().filename().native().starts_with("stats.json.bad-")) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_file(aside[0]), "{broken");
}

TEST(Stats, UnreadableFileIsLeftAlone) {
  TempDir tmp;
  // A directory at this path cannot be read as a file. Unlike malformed text it is not moved
  // aside, and the store fails.
  std::filesystem::create_directory(tmp / "stats.json");
  Stats base, mine;
  mine.words = 4;
  EXPECT_FALSE(store_stats(tmp.path(), mine, base, 0ms));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "stats.json"));
  EXPECT_EQ(mine.words, 4u);
}

TEST(Stats, BusyLockWritesNothing) {
  TempDir tmp;
  Stats base, mine;
  mine.words = 1;
  // The lock is held until the test ends, so neither an immediate attempt nor a wait of 30 ms can
  // get it. The base must stay at 0 as well, or the next store would miss this growth.
  drovanel_testing::LockHolder holder(tmp.path());
  ASSERT_TRUE(holder.held());
  EXPECT_FALSE(store_stats(tmp.path(), mine, base, 0ms));
  EXPECT_FALSE(store_stats(tmp.path(), mine, base, 30ms));
  EXPECT_EQ(read_file(tmp / "stats.json"), "");
  EXPECT_EQ(mine.words, 1u);
  EXPECT_EQ(base.words, 0u);
}

TEST(Stats, TwoProcessesCountIntoOneFile) {
  TempDir tmp;
  pid_t kids[2];
  for (pid_t& kid : kids) {
    kid = ::fork();
    // The child must leave through _exit: if it returned, it would run the rest of the test
    // program and the destructor of tmp. Its result reaches the parent only as an exit status,
    // because a failed expectation would stay in the child.
    if (kid == 0) {
      Stats base, mine;
      for (int i = 0; i < 100; ++i) {
        ++mine.words;
        if (!store_stats(tmp.path(), mine, base, 2000ms)) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  for (pid_t kid : kids) {
    int status = 0;
    ::waitpid(kid, &status, 0);
    // The exit code is meaningful only after a normal exit, so that is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Both processes add 100. A smaller total would mean that one overwrote the other's update
  // between reading and writing.
  EXPECT_EQ(load_stats(tmp.path()).words, 200u);
}

}  // namespace

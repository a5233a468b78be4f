#include "files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"

namespace files = drovanel_desktop::files;
using drovanel_testing::TempDir;
using namespace std::chrono_literals;

namespace {

TEST(Files, TheLockFileIsPrivate) {
  TempDir dir;
  const auto lock = files::lock(dir.path(), 0ms);
  ASSERT_TRUE(lock);
  struct stat st;
  ASSERT_EQ(::lstat((dir / ".lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, APlantedLockSymlinkIsNotFollowed) {
  TempDir dir;
  drovanel_testing::write_file(dir / "target", "keep");
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / ".lock").c_str()), 0);
  EXPECT_FALSE(files::lock(dir.path(), 0ms));
  EXPECT_EQ(drovanel_testing::read_file(dir / "target"), "keep");
}

TEST(Files, AReplacementChangesTheFileTime) {
  TempDir dir;
  ASSERT_TRUE(files::write(dir.path(), "a.json", "1"));
  const auto first = files::mtime(dir / "a.json");
  ASSERT_TRUE(first);
  ASSERT_TRUE(files::write(dir.path(), "a.json", "2"));
  EXPECT_NE(files::mtime(dir / "a.json"), first);  // a new inode even within one tick
  EXPECT_FALSE(files::mtime(dir / "none"));
}

TEST(Files, ABoundedWaitGivesUp) {
  TempDir dir;
  drovanel_testing::LockHolder holder(dir.path());
  ASSERT_TRUE(holder.held());
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(files::lock(dir.path(), 100ms));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 100ms);
}

}  // namespace

/*
 * Checks FaultFs, which carries out real file operations but can make one chosen call fail with a
 * chosen errno, and then the directory listing of the plain POSIX version. A fault names the
 * operation, which call of it to fail and the error.
 */
#include "drovanel/base/fs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "drovanel/testing/temp_dir.h"

namespace {

using drovanel_core::base::FaultFs;
using drovanel_core::base::FsOp;
using drovanel_testing::TempDir;

TEST(FaultFs, FailsOnlyTheChosenCallOfTheChosenOperation) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "a", "x");
  FaultFs fs;
  fs.fail(FsOp::Rename, 2, EXDEV);
  fs.fail(FsOp::Unlink, 1, EROFS);
  EXPECT_EQ(fs.rename(tmp / "a", tmp / "b"), 0);
  // Cleared so that the EXDEV read below must come from the failing call.
  errno = 0;
  EXPECT_EQ(fs.rename(tmp / "b", tmp / "c"), -1);
  EXPECT_EQ(errno, EXDEV);
  EXPECT_EQ(fs.rename(tmp / "b", tmp / "c"), 0);  // once only
  EXPECT_EQ(fs.unlink(tmp / "c"), -1);
  EXPECT_EQ(errno, EROFS);
  // The refused rename is counted with the two that worked.
  EXPECT_EQ(fs.calls(FsOp::Rename), 3);
  EXPECT_EQ(fs.calls(FsOp::Unlink), 1);
  EXPECT_EQ(fs.calls(FsOp::Open), 0);
  EXPECT_EQ(drovanel_testing::read_file(tmp / "c"), "x");  // the failed calls did nothing
}

TEST(FaultFs, CountsFromWhenTheFaultIsSet) {
  TempDir tmp;
  FaultFs fs;
  std::vector<std::string> names;
  EXPECT_EQ(fs.list(tmp.path(), names), 0);
  // One listing has already been made, yet 1 means the next one; calls() still gives the total of
  // 3.
  fs.fail(FsOp::List, 1, EIO);
  EXPECT_EQ(fs.list(tmp.path(), names), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(fs.list(tmp.path(), names), 0);
  EXPECT_EQ(fs.calls(FsOp::List), 3);
}

TEST(PosixFs, ListsEntriesWithoutDots) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "one", "");
  drovanel_testing::write_file(tmp / ".hidden", "");
  std::vector<std::string> names;
  ASSERT_EQ(drovanel_core::base::posix_fs().list(tmp.path(), names), 0);
  // A directory has no promised order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "one"}));
  EXPECT_EQ(drovanel_core::base::posix_fs().list(tmp / "missing", names), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace

#include "drovanel/base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "drovanel/base/file_lock.h"
#include "drovanel/testing/temp_dir.h"

namespace af = drovanel_core::base::atomic_file;
namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;

namespace {

std::vector<std::string> names(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AtomicFile, WritesIntoMissingDirectoriesWithPrivateMode) {
  TempDir tmp;
  const std::string dir = tmp / "a/b/c";
  ASSERT_TRUE(af::write(dir, "f.json", "one"));
  EXPECT_EQ(read_file(dir + "/f.json"), "one");
  ASSERT_TRUE(af::write(dir, "f.json", "two"));
  EXPECT_EQ(read_file(dir + "/f.json"), "two");
  ASSERT_TRUE(af::write(dir, "empty", ""));
  EXPECT_EQ(read_file(dir + "/empty"), "");
  struct stat st;
  ASSERT_EQ(::stat((dir + "/f.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(names(dir), (std::vector<std::string>{"empty", "f.json"}));  // no temporary left
}

TEST(AtomicFile, WritesAPathWithTheGivenMode) {
  TempDir tmp;
  ASSERT_TRUE(af::write_path(tmp / "out/map.fst", "bytes", af::kPublicMode));
  EXPECT_EQ(read_file(tmp / "out/map.fst"), "bytes");
  struct stat st;
  ASSERT_EQ(::stat((tmp / "out/map.fst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_FALSE(af::write_path(tmp / "out/", "bytes"));  // no file name
}

TEST(AtomicFile, ReplacesALinkInsteadOfWritingThroughIt) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "elsewhere", "keep me");
  fs::create_symlink(tmp / "elsewhere", tmp / "f");
  ASSERT_TRUE(af::write(tmp.path(), "f", "new"));
  EXPECT_EQ(read_file(tmp / "elsewhere"), "keep me");
  EXPECT_FALSE(fs::is_symlink(tmp / "f"));
  EXPECT_EQ(read_file(tmp / "f"), "new");
}

TEST(AtomicFile, FailuresLeaveNothingBehind) {
  TempDir tmp;
  fs::create_directory(tmp / "taken");
  drovanel_testing::write_file(tmp / "taken/inside", "x");
  EXPECT_FALSE(af::write(tmp.path(), "taken", "data"));  // a directory holds the name
  drovanel_testing::write_file(tmp / "plain", "file");
  EXPECT_FALSE(af::write(tmp / "plain", "f", "data"));  // the directory is a file
  EXPECT_FALSE(af::write(tmp / "plain/sub", "f", "data"));
  EXPECT_FALSE(af::write("", "f", "data"));
  const std::string bad_names[] = {"", ".", "..", "a/b", "../f", std::string("a\0b", 3)};
  for (const auto& bad : bad_names) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(af::write(tmp / "d", bad, "data"));
  }
  EXPECT_EQ(names(tmp.path()), (std::vector<std::string>{"plain", "taken"}));
  EXPECT_EQ(read_file(tmp / "plain"), "file");
}

// Only regular files are read; a FIFO in a file's place would block an
// ordinary open for ever.
TEST(AtomicFile, ReadsOnlyRegularFiles) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "plain", "text");
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  fs::create_directory(tmp / "dir");
  std::string out = "old";
  EXPECT_EQ(af::read(tmp / "plain", out), af::Read::Ok);
  EXPECT_EQ(out, "text");
  EXPECT_EQ(af::read(tmp / "fifo", out), af::Read::Failed);
  EXPECT_EQ(af::read(tmp / "dir", out), af::Read::Failed);
  EXPECT_EQ(af::read(tmp / "none", out), af::Read::Missing);
  EXPECT_EQ(out, "");
}

// Two writers of one process used to share a temporary name and tore each
// other's files.
TEST(AtomicFile, ConcurrentWritersInOneProcessNeverTear) {
  TempDir tmp;
  const std::string a(200000, 'a'), b(150000, 'b');
  std::atomic<int> failures{0};
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 50; ++i) {
      if (!af::write(tmp.path(), "f", text)) ++failures;
      std::string now = read_file(tmp / "f");
      if (now != a && now != b) ++failures;
    }
  };
  std::thread t1(writer, a), t2(writer, b);
  t1.join();
  t2.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(names(tmp.path()), (std::vector<std::string>{"f"}));
}

TEST(FileLock, ExcludesOtherHoldersUntilReleased) {
  TempDir tmp;
  const std::string path = tmp / ".lock";
  drovanel_testing::write_file(path, "left alone");
  auto first = drovanel_core::base::file_lock::acquire(path, std::chrono::milliseconds(0));
  ASSERT_TRUE(first);
  EXPECT_FALSE(drovanel_core::base::file_lock::acquire(path, std::chrono::milliseconds(0)));
  EXPECT_FALSE(drovanel_core::base::file_lock::acquire(path, std::chrono::milliseconds(30)));
  first.release();
  EXPECT_TRUE(drovanel_core::base::file_lock::acquire(path, std::chrono::milliseconds(0)));
  EXPECT_EQ(read_file(path), "left alone");  // never truncated
  EXPECT_TRUE(
      drovanel_core::base::file_lock::acquire(tmp / "new.lock", std::chrono::milliseconds(0)));
  EXPECT_TRUE(fs::exists(tmp / "new.lock"));
  EXPECT_FALSE(
      drovanel_core::base::file_lock::acquire(tmp / "missing/x", std::chrono::milliseconds(0)));
}

}  // namespace

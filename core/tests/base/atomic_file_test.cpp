/*
 * Drives the atomic write and read calls, the cleanup of stale temporaries and the file lock
 * against real files in a TempDir, and judges them by what the directory holds afterwards. names()
 * is the leak check: after a write, whether it worked or not, the listing must show the expected
 * names and no temporary. Failures come from real obstacles, such as a directory in the target's
 * place or a lock held elsewhere, and from FaultFs, which makes one chosen system step fail. The
 * cleanup test depends on order, because it sets file ages and takes a lock before it calls the
 * cleanup.
 */
#include "drovanel/base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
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

// Sorted because directory_iterator gives entries in no fixed order, so callers can compare with a
// literal list. Dot files are listed too, which is what makes a leftover temporary visible.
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
  // Empty data must still produce a file; the listing at the end shows that it exists.
  ASSERT_TRUE(af::write(dir, "empty", ""));
  EXPECT_EQ(read_file(dir + "/empty"), "");
  struct stat st;
  ASSERT_EQ(::stat((dir + "/f.json").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries. 0600 is what a caller gets
  // without naming a mode.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(names(dir), (std::vector<std::string>{"empty", "f.json"}));  // no temporary left
}

TEST(AtomicFile, WritesAPathWithTheGivenMode) {
  TempDir tmp;
  ASSERT_TRUE(af::write_path(tmp / "out/map.fst", "bytes", af::kPublicMode));
  EXPECT_EQ(read_file(tmp / "out/map.fst"), "bytes");
  struct stat st;
  ASSERT_EQ(::stat((tmp / "out/map.fst").c_str(), &st), 0);
  // An exact 0644 needs the mode set apart from the umask: under umask 077, creating the file with
  // 0644 alone would give 0600.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_FALSE(af::write_path(tmp / "out/", "bytes"));  // no file name
}

TEST(AtomicFile, ReplacesALinkInsteadOfWritingThroughIt) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "elsewhere", "keep me");
  fs::create_symlink(tmp / "elsewhere", tmp / "f");
  // A rename replaces the directory entry, here the link itself. Opening "f" for writing would
  // follow the link and overwrite "keep me".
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
  // The last name is built with its length, so the NUL is part of it. Built from a plain C string
  // it would end at "a", which is a valid name.
  const std::string bad_names[] = {"", ".", "..", "a/b", "../f", std::string("a\0b", 3)};
  for (const auto& bad : bad_names) {
    SCOPED_TRACE(bad);
    // "d" does not exist yet and is not in the listing below, so a bad name has to be refused
    // before the directory is made.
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
  // The successful read left "text" here, so the reads that failed after it must have cleared the
  // buffer.
  EXPECT_EQ(out, "");
}

// Two writers of one process used to share a temporary name and tore each
// other's files.
TEST(AtomicFile, ConcurrentWritersInOneProcessNeverTear) {
  TempDir tmp;
  // Different letters and lengths make a mix show: b written in place over a would leave 150000
  // b's followed by 50000 a's.
  const std::string a(200000, 'a'), b(150000, 'b');
  std::atomic<int> failures{0};
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 50; ++i) {
      if (!af::write(tmp.path(), "f", text)) ++failures;
      // The other thread may have replaced the file since this thread's write, so either whole
      // text is right. An empty or partial read counts as a failure.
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

// The write must report the failed rename and clean up after itself, and
// nothing of the failure may stick to the next write.
TEST(AtomicFile, FailedStepLeavesNoTemporaryFile) {
  using drovanel_core::base::FsOp;
  // The steps run from creating the temporary to putting it in place, so a failure is tried both
  // with little to clean up and with a complete temporary on disk.
  const FsOp steps[] = {FsOp::Open, FsOp::Fchmod, FsOp::Write, FsOp::Fsync, FsOp::Rename};
  for (FsOp op : steps) {
    SCOPED_TRACE(static_cast<int>(op));
    TempDir tmp;
    ASSERT_TRUE(af::write(tmp.path(), "f.json", "old"));
    drovanel_core::base::FaultFs faulty;
    // The fault strikes once: the second write below goes through the same object and must
    // succeed.
    faulty.fail(op, 1, EIO);
    EXPECT_FALSE(af::write(tmp.path(), "f.json", "new", af::kPrivateMode, faulty));
    EXPECT_EQ(read_file(tmp / "f.json"), "old");
    EXPECT_EQ(names(tmp.path()), (std::vector<std::string>{"f.json"}));
    EXPECT_TRUE(af::write(tmp.path(), "f.json", "new", af::kPrivateMode, faulty));
    EXPECT_EQ(read_file(tmp / "f.json"), "new");
    EXPECT_EQ(names(tmp.path()), (std::vector<std::string>{"f.json"}));
  }
}

TEST(AtomicFile, RefusesFilesAboveTheLimit) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "f", "12345");
  std::string out = "old";
  // The limit is inclusive: 5 bytes are refused at 4 and read at 5. A refused file leaves the
  // buffer empty, not holding the first 4 bytes.
  EXPECT_EQ(af::read(tmp / "f", out, 4), af::Read::TooLarge);
  EXPECT_EQ(out, "");
  EXPECT_EQ(af::read(tmp / "f", out, 5), af::Read::Ok);
  EXPECT_EQ(out, "12345");
  // read_head cuts where read refuses: 3 of the 5 bytes here, and the whole file when 9 are asked
  // for.
  EXPECT_EQ(af::read_head(tmp / "f", 3, out), af::Read::Ok);
  EXPECT_EQ(out, "123");
  EXPECT_EQ(af::read_head(tmp / "f", 9, out), af::Read::Ok);
  EXPECT_EQ(out, "12345");
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(af::read_head(tmp / "fifo", 3, out), af::Read::Failed);
}

// A temporary name is a dot, a non-empty file name, two numbers and ".tmp", with nothing after it.
// "..1.2.tmp" fails because the file name is empty, and ".user_dict.json.1.tmp" because "json"
// stands where the first number should be.
TEST(AtomicFile, TemporaryNames) {
  const std::pair<std::string_view, bool> cases[] = {
      {".user_dict.json.123.0.tmp", true},
      {".stats.json.1.22.tmp", true},
      {".a.1.2.tmp", true},
      {"user_dict.json.1.2.tmp", false},
      {".user_dict.json.1.tmp", false},
      {"..1.2.tmp", false},
      {".f.x.2.tmp", false},
      {".f.1.2.tmp.bak", false},
      {".f.1..tmp", false},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(af::is_temp_name(name), want) << name;
}

// A writer killed between create and rename used to leave its temporary
// file for ever.
TEST(AtomicFile, RemovesStaleTemporaryFilesOnly) {
  TempDir tmp;
  const auto now = std::chrono::system_clock::now();
  auto make_old = [&](const std::string& name) {
    drovanel_testing::write_file(tmp / name, "x");
    // utimensat takes the access time first and the modification time second. Only the second is
    // moved, to two minutes ago.
    const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / name).c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
  };
  make_old(".user_dict.json.77.0.tmp");                             // killed writer: removed
  drovanel_testing::write_file(tmp / ".stats.json.77.1.tmp", "x");  // too young: kept
  make_old(".settings.json.78.0.tmp");                              // locked by its writer: kept
  make_old("notes.tmp");                                            // not our pattern: kept
  make_old(".user_dict.json.bad-1.2");                              // set aside: kept
  const int held = ::open((tmp / ".settings.json.78.0.tmp").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  // A flock lock belongs to the open file description, so it also conflicts with a descriptor that
  // the cleanup opens in this same process.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(af::remove_stale_temps(tmp.path(), now), 1);
  ::close(held);
  EXPECT_EQ(names(tmp.path()),
            (std::vector<std::string>{".settings.json.78.0.tmp", ".stats.json.77.1.tmp",
                                      ".user_dict.json.bad-1.2", "notes.tmp"}));
  // Only the settings file goes this time. The stats file is still too young, as age is measured
  // against the same now.
  EXPECT_EQ(af::remove_stale_temps(tmp.path(), now), 1);  // the lock is gone now
}

TEST(FileLock, ExcludesOtherHoldersUntilReleased) {
  TempDir tmp;
  const std::string path = tmp / ".lock";
  drovanel_testing::write_file(path, "left alone");
  auto first = drovanel_core::base::file_lock::acquire(path, std::chrono::milliseconds(0));
  ASSERT_TRUE(first);
  // The second attempt comes from the same process, so the lock must belong to its holder object.
  // An fcntl record lock belongs to the process and would be granted again.
  EXPECT_FALSE(drovanel_core::base::file_lock::acquire(path, std::chrono::milliseconds(0)));
  EXPECT_FALSE(drovanel_core::base::file_lock::acquire(path, std::chrono::milliseconds(30)));
  first.release();
  EXPECT_TRUE(drovanel_core::base::file_lock::acquire(path, std::chrono::milliseconds(0)));
  EXPECT_EQ(read_file(path), "left alone");  // never truncated
  EXPECT_TRUE(
      drovanel_core::base::file_lock::acquire(tmp / "new.lock", std::chrono::milliseconds(0)));
  EXPECT_TRUE(fs::exists(tmp / "new.lock"));
  // A missing lock file is created, but a missing folder is not.
  EXPECT_FALSE(
      drovanel_core::base::file_lock::acquire(tmp / "missing/x", std::chrono::milliseconds(0)));
}

}  // namespace

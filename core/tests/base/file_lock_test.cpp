/*
 * Takes lock files through acquire in throwaway folders and checks what comes back: a Lock that
 * tests true while held, or one that tests false and names a Failure. All but the starvation test
 * pass a zero wait, so a refusal shows at once; that one forks, because it is about two processes
 * taking turns. The last test hands acquire a FaultFs, which makes one lock attempt fail on
 * demand.
 */
#include "drovanel/base/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "drovanel/testing/temp_dir.h"

namespace {

namespace fl = drovanel_core::base::file_lock;
namespace fs = std::filesystem;
using drovanel_testing::TempDir;
using std::chrono::milliseconds;

// lstat does not follow a symlink, so a link would report its own bits. A failed lstat gives 07777
// + 1 = 010000, one above the largest value the mask can yield, so a missing file never equals an
// expected mode.
unsigned mode_of(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 07777 + 1;
  return st.st_mode & 07777;
}

// Keeps a umask for one scope.
struct Umask {
  // umask sets the new mask and returns the old one in the same call. The mask belongs to the
  // whole process, so it has to be put back.
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

// Another local user could take the lock through a file that everyone may open.
TEST(FileLock, LockFileIsPrivateWhateverTheUmask) {
  // Mask 0777 strips every bit from a newly created file, so 0600 under it cannot come from the
  // creation mode alone; the mode must be set on the file afterwards.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0777}}) {
    SCOPED_TRACE(mask);
    TempDir tmp;
    // Declared after tmp, so the folder is made under the normal mask. Made under 0777 it would
    // have no permission bits at all.
    const Umask keep(mask);
    EXPECT_TRUE(fl::acquire(tmp / ".lock", milliseconds(0)));
    EXPECT_EQ(mode_of(tmp / ".lock"), 0600u);
  }
  TempDir tmp;
  drovanel_testing::write_file(tmp / ".lock", "");
  // chmod ignores the umask, so this file really starts out open to everyone and acquire has to
  // tighten it.
  ASSERT_EQ(::chmod((tmp / ".lock").c_str(), 0666), 0);
  EXPECT_TRUE(fl::acquire(tmp / ".lock", milliseconds(0)));
  EXPECT_EQ(mode_of(tmp / ".lock"), 0600u);
}

TEST(FileLock, SaysWhyItWasNotHad) {
  TempDir tmp;
  fs::create_directory(tmp / "dir");
  fs::create_directory(tmp / "dir/.lock");
  fs::create_directory(tmp / "link");
  drovanel_testing::write_file(tmp / "target", "");
  fs::create_symlink(tmp / "target", tmp / "link/.lock");
  fs::create_directory(tmp / "fifo");
  // Opening a fifo only for reading or only for writing normally blocks until the other end is
  // opened, so this case also shows that acquire does not hang.
  ASSERT_EQ(::mkfifo((tmp / "fifo/.lock").c_str(), 0600), 0);
  fs::create_directory(tmp / "busy");
  // Stays in scope to the end of the test, so the lock is still held when the loop reaches
  // busy/.lock. Both attempts come from one process, so the lock has to conflict between two
  // opens, not just between two processes.
  const fl::Lock first = fl::acquire(tmp / "busy/.lock", milliseconds(0));
  ASSERT_TRUE(first);
  // The folder missing is never created, so there is nowhere to open or create its lock file.
  const std::pair<std::string, fl::Failure> cases[] = {
      {"dir/.lock", fl::Failure::NotAFile},       {"link/.lock", fl::Failure::NotAFile},
      {"fifo/.lock", fl::Failure::NotAFile},      {"busy/.lock", fl::Failure::Busy},
      {"missing/.lock", fl::Failure::Unopenable},
  };
  for (const auto& [path, want] : cases) {
    const fl::Lock l = fl::acquire(tmp / path, milliseconds(0));
    EXPECT_FALSE(l) << path;
    EXPECT_EQ(l.failure(), want) << path;
  }
  EXPECT_EQ(first.failure(), fl::Failure::None);
}

// Root can hand files to another user; elsewhere there is no second user.
TEST(FileLock, RefusesALockOrFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
  const uid_t other = 65534;
  TempDir tmp;
  fs::create_directory(tmp / "theirs");
  ASSERT_EQ(::chown((tmp / "theirs").c_str(), other, other), 0);
  fs::create_directory(tmp / "mine");
  drovanel_testing::write_file(tmp / "mine/.lock", "");
  ASSERT_EQ(::chown((tmp / "mine/.lock").c_str(), other, other), 0);
  // In theirs only the folder belongs to the other user and there is no lock file yet; in mine
  // only the file does. Either one alone is enough for OtherOwner.
  for (const char* path : {"theirs/.lock", "mine/.lock"}) {
    const fl::Lock l = fl::acquire(tmp / path, milliseconds(0));
    EXPECT_FALSE(l) << path;
    EXPECT_EQ(l.failure(), fl::Failure::OtherOwner) << path;
  }
  EXPECT_FALSE(fs::exists(tmp / "theirs/.lock"));  // nothing created in their folder
}

// A writer that lets go and takes the lock again at once used to keep a
// waiting process out for as long as it went on, so the waiter gave up and
// its change was not written.
TEST(FileLock, ABusyWriterCannotStarveAWaiter) {
  TempDir tmp;
  const std::string path = tmp / ".lock";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves only through _exit, so it never runs the destructor of its copy of tmp, which
  // would otherwise act on the folder the parent still uses.
  if (child == 0) {
    ::close(ready[0]);
    // The child keeps going for 3000 ms while the parent waits at most 1500 ms, so the parent
    // cannot succeed merely because the child has finished.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    bool told = false;
    while (std::chrono::steady_clock::now() < end) {
      // Held until the end of the loop body, about 30 ms, then dropped and asked for again at
      // once.
      const fl::Lock l = fl::acquire(path, milliseconds(5000));
      if (!l) ::_exit(1);
      // Sent while the lock is held, and only once, so the parent starts its wait against a lock
      // that is in use.
      if (!told) told = ::write(ready[1], "x", 1) == 1;
      std::this_thread::sleep_for(milliseconds(30));
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char c;
  // If the child dies before it writes, read returns 0 and the test fails instead of hanging. That
  // works because the parent has already closed its own write end.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  const auto t0 = std::chrono::steady_clock::now();
  fl::Lock mine = fl::acquire(path, milliseconds(1500));
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_TRUE(mine) << "starved for " << std::chrono::duration_cast<milliseconds>(waited).count()
                    << " ms";
  // Must come before waitpid: the child may be waiting for this lock, and would time out after
  // 5000 ms and exit with 1.
  mine.release();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileLock, GoesThroughTheFileSeam) {
  TempDir tmp;
  drovanel_core::base::FaultFs faulty;
  faulty.fail(drovanel_core::base::FsOp::Flock, 1, ENOLCK);
  EXPECT_FALSE(fl::acquire(tmp / ".lock", milliseconds(0), faulty));
  const fl::Lock l = fl::acquire(tmp / ".lock", milliseconds(0), faulty);
  EXPECT_TRUE(l);
  // Each acquire with a zero wait makes one Flock call, so the failed attempt was not retried.
  EXPECT_EQ(faulty.calls(drovanel_core::base::FsOp::Flock), 2);
}

}  // namespace

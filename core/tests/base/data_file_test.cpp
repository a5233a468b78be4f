/*
 * Exercises the locked read, merge and write of one data file through data_file::update. Appender
 * supplies the two callbacks: the first takes in the current text or rejects it, the second gives
 * the new text or nothing. Each run adds one "+", so the file's content shows how many updates
 * really reached the disk.
 */
#include "drovanel/base/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"

namespace data_file = drovanel_core::base::data_file;
namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using Update = data_file::Update;

namespace {

// With no waiting time a held lock is reported at once, which keeps the busy case fast.
constexpr std::chrono::milliseconds kNoWait{0};

// Appends "+" to what the file holds ("" when missing or malformed); a text
// starting with '!' is malformed.
struct Appender {
  // Stays empty when the file is missing or its text is rejected, so the new text then starts from
  // "".
  std::optional<std::string> seen;
  Update run(const std::string& dir, bool unchanged = false,
             drovanel_core::base::Fs& fs = drovanel_core::base::posix_fs()) {
    return data_file::update(
        dir, "f.txt", kNoWait,
        [&](std::string_view text) {
          // Rejecting the text does not stop the update: the old file is set aside and a new one
          // is written.
          if (text.starts_with('!')) return false;
          seen = std::string(text);
          return true;
        },
        [&]() -> std::optional<std::string> {
          if (unchanged) return std::nullopt;
          return seen.value_or("") + "+";
        },
        fs);
  }
};

TEST(DataFile, UpdateTable) {
  const struct {
    const char* name;
    std::optional<std::string> before;  // nothing: no file
    bool unchanged;
    Update want;
    std::string after;
    bool set_aside;
  } cases[] = {
      {"missing file is written", std::nullopt, false, Update::Written, "+", false},
      {"file is merged with", "ab", false, Update::Written, "ab+", false},
      {"malformed file is set aside, then written", "!bad", false, Update::Written, "+", true},
      {"nothing to write", "ab", true, Update::Unchanged, "ab", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const std::string dir = tmp / "data";
    // Without a starting text the folder is not made either, so that case also covers creating it.
    if (c.before) {
      fs::create_directory(dir);
      drovanel_testing::write_file(dir + "/f.txt", *c.before);
    }
    Appender a;
    EXPECT_EQ(a.run(dir, c.unchanged), c.want);
    EXPECT_EQ(read_file(dir + "/f.txt"), c.after);
    bool bad = false;
    for (const auto& e : fs::directory_iterator(dir))
      bad = bad || e.path().filename().string().starts_with("f.txt.bad-");
    EXPECT_EQ(bad, c.set_aside);
  }
}

TEST(DataFile, UnreadableFileIsLeftAlone) {
  TempDir tmp;
  fs::create_directories(tmp / "f.txt/inside");  // a folder holds the name
  Appender a;
  // A file that cannot be read is not treated as malformed: it is neither set aside nor replaced,
  // as its content is unknown.
  EXPECT_EQ(a.run(tmp.path()), Update::Unreadable);
  EXPECT_TRUE(fs::is_directory(tmp / "f.txt/inside"));
}

// Every call of the transaction goes through the given Fs: a failing step
// fails the transaction and leaves the file as it was.
TEST(DataFile, FailingStepsOfTheFileSeam) {
  using drovanel_core::base::FsOp;
  // An error from the lock call is reported as LockBusy, the same as a lock held by someone else.
  const std::pair<FsOp, Update> cases[] = {
      {FsOp::Flock, Update::LockBusy},
      {FsOp::Read, Update::Unreadable},
      {FsOp::Rename, Update::Failed},
  };
  for (const auto& [op, want] : cases) {
    SCOPED_TRACE(static_cast<int>(op));
    TempDir tmp;
    drovanel_testing::write_file(tmp / "f.txt", "ab");
    drovanel_core::base::FaultFs faulty;
    faulty.fail(op, 1, EIO);
    Appender a;
    EXPECT_EQ(a.run(tmp.path(), false, faulty), want);
    EXPECT_EQ(read_file(tmp / "f.txt"), "ab");
    // The fault is used up, so the same Fs now works. "ab+" and not "ab++" shows that the failed
    // run wrote nothing.
    EXPECT_EQ(Appender().run(tmp.path(), false, faulty), Update::Written);
    EXPECT_EQ(read_file(tmp / "f.txt"), "ab+");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++entries;
    // The count also rules out a leftover temporary and a file set aside by the failed run.
    EXPECT_EQ(entries, 2u);  // f.txt and .lock
  }
}

// The engine's first write makes the data folder; under umask 0 it used to
// be 0777, open to a planted link.
TEST(DataFile, MakesAPrivateFolderWhateverTheUmask) {
  // Umask 0777 would leave a new folder with no permissions at all, so the lock and data files
  // could not be made in it by an ordinary user.
  for (mode_t mask : {mode_t{0}, mode_t{0777}}) {
    SCOPED_TRACE(mask);
    TempDir tmp;
    const mode_t old = ::umask(mask);
    const Update u = Appender().run(tmp / "data");
    ::umask(old);
    EXPECT_EQ(u, Update::Written);
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((tmp / "data/.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(read_file(tmp / "data/f.txt"), "+");
  }
}

TEST(DataFile, BusyLockWritesNothing) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "f.txt", "ab");
  drovanel_testing::LockHolder holder(tmp.path());
  // Without this check a holder that failed to get the lock would show up only as a confusing
  // result below.
  ASSERT_TRUE(holder.held());
  Appender a;
  EXPECT_EQ(a.run(tmp.path()), Update::LockBusy);
  EXPECT_EQ(read_file(tmp / "f.txt"), "ab");
  EXPECT_FALSE(data_file::succeeded(Update::LockBusy));
  // Unchanged counts as success although nothing was written, because the file already holds what
  // it should.
  EXPECT_TRUE(data_file::succeeded(Update::Unchanged));
}

}  // namespace

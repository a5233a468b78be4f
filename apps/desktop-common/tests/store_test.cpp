/*
 * Exercises the on-disk store against real temporary directories: where it opens, how it writes
 * and locks, and how it reads back dictionaries, statistics, recorded applications and versioned
 * files. Tests plant raw file contents, call the store, then check both the returned value and the
 * bytes, modes or names left on disk. Time enters through a clock function handed to open_dir, so
 * expected timestamps can be literals. Failures are provoked on purpose, with an injected rename
 * error and a helper that holds the lock.
 */
#include "store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"

namespace st = drovanel_desktop::store;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;
using namespace std::chrono_literals;

namespace {

// Days count from 1 and the hour defaults to noon, so at(1) is 2026-12-01T12:00:00Z and at(2, 1)
// is 2026-12-02T01:00:00Z.
std::chrono::system_clock::time_point at(int day, int hour = 12) {
  // 2026-12-01T00:00:00Z plus days and hours.
  return std::chrono::system_clock::from_time_t(1796083200) + std::chrono::days(day - 1) +
         std::chrono::hours(hour);
}

struct WallClock {
  std::chrono::system_clock::time_point now = at(1);
  // The returned function captures this, so the clock must outlive the store that was given it.
  // Assigning now later changes what the store sees on its next reading.
  st::WallClock fn() {
    return [this] { return now; };
  }
};

// Sets environment variables for one scope.
class Env {
 public:
  // A null value unsets the variable, while an empty string sets it to empty; the directory test
  // needs both. The old value is copied first, because the pointer from getenv may not survive
  // setenv.
  Env(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    }
  }
  // A variable that did not exist before is unset again rather than left empty, which is why the
  // saved value is optional.
  ~Env() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Store, DataDirectoryFromTheEnvironment) {
  TempDir tmp;
  const std::string own = tmp / "own", xdg = tmp / "xdg", home = tmp / "home";
  struct Case {
    const char* data_dir;
    const char* xdg;
    std::string want;
  };
  // The first non-empty variable wins, in the order DROVANEL_DATA_DIR, XDG_DATA_HOME, HOME. The
  // first is taken as it stands, the second gets /drovanel appended and the third
  // /.local/share/drovanel. Empty counts the same as unset.
  const Case cases[] = {
      {own.c_str(), xdg.c_str(), own},
      {"", xdg.c_str(), xdg + "/drovanel"},
      {nullptr, "", home + "/.local/share/drovanel"},
      {"", nullptr, home + "/.local/share/drovanel"},
  };
  for (const auto& c : cases) {
    Env env{{"DROVANEL_DATA_DIR", c.data_dir}, {"XDG_DATA_HOME", c.xdg}, {"HOME", home.c_str()}};
    const st::Store s = st::Store::open_default();
    EXPECT_EQ(s.path(), c.want);
    EXPECT_TRUE(s.writable());
    // The test never makes these directories itself, so opening the store has to create them,
    // parents included.
    EXPECT_TRUE(std::filesystem::is_directory(c.want));
  }
}

TEST(Store, TheTemporaryFallbackIsPrivateAndOurs) {
  TempDir tmp;
  // With none of the three usual variables set, the store falls back to a directory of its own
  // below TMPDIR.
  Env env{{"DROVANEL_DATA_DIR", nullptr},
          {"XDG_DATA_HOME", nullptr},
          {"HOME", nullptr},
          {"TMPDIR", tmp.path().c_str()}};
  const st::Store s = st::Store::open_default();
  ASSERT_TRUE(s.writable());
  EXPECT_TRUE(s.path().starts_with(tmp.path() + "/"));
  struct stat sb;
  // lstat does not follow links, so the mode checked is that of the entry itself.
  ASSERT_EQ(::lstat(s.path().c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0700u);
  // A planted symlink in its place is refused.
  std::filesystem::remove_all(s.path());
  std::filesystem::create_directory(tmp / "elsewhere");
  // The link leads to an existing directory that this user just made, so a check that followed the
  // link would accept it. The second open arrives at the same path because the environment has not
  // changed.
  std::filesystem::create_directory_symlink(tmp / "elsewhere", s.path());
  EXPECT_FALSE(st::Store::open_default().writable());
}

TEST(Store, WritesArePrivateAndAtomic) {
  TempDir dir;
  const st::Store s = st::Store::open_dir(dir.path());
  // The last argument chooses whether a failed rename is tried a second time; here the first
  // attempt has to be enough.
  ASSERT_TRUE(s.write_file("stats.json", "{}", false));
  EXPECT_EQ(s.read("stats.json"), "{}");
  struct stat sb;
  ASSERT_EQ(::stat((dir / "stats.json").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0600u);
  // The lock file stays in the directory beside the data, so the count below is two: stats.json
  // and .lock.
  ASSERT_EQ(::stat((dir / ".lock").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0600u);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2u);  // no temporary file left
  // A name that leads out of the store's directory is refused. For a missing file, read and mtime
  // give an empty result.
  EXPECT_FALSE(s.write_file("../x", "{}", false));
  EXPECT_FALSE(s.read("missing.json"));
  EXPECT_FALSE(s.mtime("missing.json"));
}

// A rename failing once: without retry the write reports it, with retry the
// second try lands; neither leaves a temporary file.
TEST(Store, ARenameFailingOnce) {
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry);
    TempDir dir;
    drovanel_core::base::FaultFs fs;
    const st::Store s = st::Store::open_dir(dir.path(), {}, fs);
    // This write lands before the fault is armed, so there is old content that the failing write
    // must leave intact.
    ASSERT_TRUE(s.write_file("apps.json", "{}", false));
    fs.fail(drovanel_core::base::FsOp::Rename, 1, EIO);
    // Taken after the setup write, so the difference covers just the attempts of the write under
    // test: one without retry, two with it.
    const int renames = fs.calls(drovanel_core::base::FsOp::Rename);
    EXPECT_EQ(s.write_file("apps.json", R"({"a":"b"})", retry), retry);
    EXPECT_EQ(fs.calls(drovanel_core::base::FsOp::Rename), renames + (retry ? 2 : 1));
    EXPECT_EQ(read_file(dir / "apps.json"), retry ? R"({"a":"b"})" : "{}");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(e.path().filename());
    }
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".lock", "apps.json"}));
    EXPECT_TRUE(s.write_file("apps.json", "{}", false));  // nothing of the fault sticks
  }
}

TEST(Store, AnUnwritableStoreNeitherWritesNorLocks) {
  TempDir dir;
  write_file(dir / "file", "x");
  const st::Store s = st::Store::open_dir(dir / "file");  // a file, not a directory
  EXPECT_FALSE(s.writable());
  // The retry is on here and still does not help, since there is no directory to write into.
  EXPECT_FALSE(s.write_file("a.json", "{}", true));
  EXPECT_FALSE(s.session_lock(st::LockWait::try_once));
  EXPECT_FALSE(s.record_app("app"));
}

TEST(Store, TryLockFailsWhileAnotherProcessHoldsIt) {
  TempDir dir;
  const st::Store s = st::Store::open_dir(dir.path());
  {
    drovanel_testing::LockHolder holder(dir.path());
    ASSERT_TRUE(holder.held());
    EXPECT_FALSE(s.session_lock(st::LockWait::try_once));
    // Must be arranged before the blocking call, which would otherwise wait for a release that is
    // not coming.
    holder.release_later(50ms);
    // The returned lock is a temporary that ends with this statement, which frees the store's lock
    // for the tries below.
    EXPECT_TRUE(s.session_lock(st::LockWait::blocking));  // waits for the release
  }
  auto lock = s.session_lock(st::LockWait::try_once);
  EXPECT_TRUE(lock);
  // Resetting gives the lock up, so the next try can take it again.
  lock.reset();
  EXPECT_TRUE(s.session_lock(st::LockWait::try_once));
}

TEST(Store, UserDictCodec) {
  // Decoding is lenient for each member: the empty string and the 3 drop out of keep, a force that
  // is no array becomes empty, and so does an en_seen that is no object. Version 9 is not
  // rejected, and encoding writes version 1.
  const st::UserDict d = st::dict_from_json(
      R"({"version": 9, "keep": ["ab", "", 3, "cd"], "force": "x", "learned": ["hello"],
          "undo_counts": {"a": 2.7, "b": -1, "c": 1e12, "d": "7"}, "en_seen": [1],
          "auto_keep": ["k"], "auto_force": ["f"]})");
  EXPECT_EQ(d.keep_set, (drovanel_core::dict::WordSet{"ab", "cd"}));
  EXPECT_TRUE(d.force_set.empty());
  // Counts are cut to whole numbers and clamped to 32 bits: 2.7 gives 2, -1 gives 0 and 1e12 gives
  // 4294967295. The string "7" gives 0, but its word stays in the map.
  EXPECT_EQ(d.undo_counts,
            (drovanel_core::dict::WordCounts{{"a", 2}, {"b", 0}, {"c", 4294967295u}, {"d", 0}}));
  EXPECT_TRUE(d.en_seen.empty());
  EXPECT_EQ(st::dict_to_json(d),
            "{\"version\":1,\"keep\":[\"ab\",\"cd\"],\"force\":[],\"learned\":[\"hello\"],"
            "\"undo_counts\":{\"a\":2,\"b\":0,\"c\":4294967295,\"d\":0},\"en_seen\":{},"
            "\"auto_keep\":[\"k\"],\"auto_force\":[\"f\"]}");
  EXPECT_TRUE(st::dict_from_json("not json").keep_set.empty());

  TempDir dir;
  const st::Store s = st::Store::open_dir(dir.path());
  ASSERT_TRUE(s.try_dict());  // missing: empty
  EXPECT_TRUE(s.try_dict()->keep_set.empty());
  // Unlike dict_from_json, try_dict tells damage from emptiness, so a caller can avoid overwriting
  // a file it could not read. An array, cut-off text and an empty file all count as damaged.
  for (const char* bad : {"[1]", "{\"keep\": [", ""}) {
    write_file(dir / "user_dict.json", bad);
    EXPECT_FALSE(s.try_dict()) << bad;
  }
}

TEST(Store, StatisticsReading) {
  TempDir dir;
  WallClock clock;
  const st::Store s = st::Store::open_dir(dir.path(), clock.fn());
  EXPECT_EQ(s.stats().since, "2026-12-01T12:00:00Z");  // missing
  // Values are cut and clamped as in the dictionary, but to 64 bits: 12.9 gives 12, -3 gives 0,
  // 1e30 gives the maximum and the string "4" gives 0. An empty since is replaced by the clock's
  // time.
  write_file(dir / "stats.json",
             R"({"words": 12.9, "undos": -3, "learned": 1e30, "retro_fixes": "4", "since": ""})");
  const st::Stats got = s.stats();
  EXPECT_EQ(got.words, 12u);
  EXPECT_EQ(got.undos, 0u);
  EXPECT_EQ(got.learned, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(got.retro_fixes, 0u);
  EXPECT_EQ(got.since, "2026-12-01T12:00:00Z");
  write_file(dir / "stats.json", R"({"since": "2025-01-02T03:04:05Z"})");
  EXPECT_EQ(s.stats().since, "2025-01-02T03:04:05Z");
  write_file(dir / "stats.json", "garbage");
  EXPECT_EQ(s.stats().words, 0u);
}

TEST(Store, AddedStatisticsSetAMalformedFileAside) {
  TempDir dir;
  const st::Store s = st::Store::open_dir(dir.path());
  write_file(dir / "stats.json", "garbage");
  st::Stats base, mine;
  mine.words = 5;
  mine.since = "2026-01-01T00:00:00Z";
  // With a default base, the 5 words of mine arrive whole, since the garbage in the file
  // contributes nothing.
  ASSERT_TRUE(s.add_stats(mine, base, st::LockWait::try_once));
  EXPECT_EQ(s.stats().words, 5u);
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // The part of the name after the prefix is left open here, so the copy is found by prefix and
    // then compared with the old bytes.
    if (e.path().filename().string().starts_with("stats.json.bad-"))
      kept = read_file(e.path()) == "garbage";
  }
  EXPECT_TRUE(kept);
}

TEST(Store, ApplicationsOncePerDayAndAtMost200) {
  TempDir dir;
  WallClock clock;
  const st::Store s = st::Store::open_dir(dir.path(), clock.fn());
  // The key is the last path component in lower case, so the leading space and the folders are
  // gone from what is stored.
  EXPECT_TRUE(s.record_app(" C:\\Apps\\Notepad.EXE"));
  EXPECT_EQ(read_file(dir / "apps.json"), "{\"notepad.exe\":\"2026-12-01T12:00:00Z\"}");
  clock.now = at(1, 20);
  EXPECT_FALSE(s.record_app("notepad.exe"));  // same UTC day
  // Only five hours after the last reading, yet a new UTC day: the calendar date decides, not the
  // time elapsed.
  clock.now = at(2, 1);
  EXPECT_TRUE(s.record_app("notepad.exe"));
  EXPECT_FALSE(s.record_app(""));

  // 200 older entries plus one new one: the oldest goes.
  std::string many = "{";
  for (int i = 0; i < 200; ++i) {
    char entry[64];
    // Days cycle through 1 to 28, so app000, app028 and so on up to app196 share the oldest date.
    std::snprintf(entry, sizeof entry, "%s\"app%03d\":\"2026-11-%02dT00:00:00Z\"", i ? "," : "", i,
                  1 + i % 28);
    many += entry;
  }
  many += "}";
  write_file(dir / "apps.json", many);
  ASSERT_EQ(s.apps().size(), 200u);
  EXPECT_TRUE(s.record_app("new.exe"));
  const auto apps = s.apps();
  // The list runs from newest to oldest and, for equal times, by name. That makes app196 the 201st
  // entry, which is cut, and leaves app168 at the end.
  ASSERT_EQ(apps.size(), 200u);
  EXPECT_EQ(apps.front().first, "new.exe");
  // The oldest day (the 1st) held app000, app028, ...; the later name of it goes.
  EXPECT_EQ(apps.back(), (std::pair<std::string, std::string>{"app168", "2026-11-01T00:00:00Z"}));
  for (const auto& a : apps) EXPECT_NE(a.first, "app196");
}

TEST(Store, NewestVersionedFile) {
  TempDir dir, extra;
  // The store searches its own packs directory first and then the extra directories in the order
  // given.
  std::filesystem::create_directories(dir / "packs");
  for (const char* name :
       {"drovanel-lexicon-2026.9.1.1.dvpk", "drovanel-lexicon-2026.10.1.1.dvpk",
        "drovanel-lexicon-.dvpk", "drovanel-lexicon.dvpk", "drovanel-rules-2030.1.1.1.dvrp",
        "drovanel-lexicon-2026.10.1.1.dvpk.part"}) {
    write_file(dir / ("packs/" + std::string(name)), "x");
  }
  write_file(extra / "drovanel-lexicon-2026.10.1.1.dvpk", "x");  // equal: the first found stays
  const st::Store s = st::Store::open_dir(dir.path());
  EXPECT_EQ(s.newest_file({extra.path()}, st::kPackPrefix, st::kPackSuffix),
            dir / "packs/drovanel-lexicon-2026.10.1.1.dvpk");
  // Newest first, with versions compared as numbers: 2026.10 stands above 2026.9, which plain text
  // order would reverse. An empty version comes last. Names without the dash, with .part at the
  // end or with another prefix are left out, and a directory that does not exist adds nothing.
  EXPECT_EQ(s.versioned_files({extra.path(), dir / "nowhere"}, st::kPackPrefix, st::kPackSuffix),
            (std::vector<std::string>{dir / "packs/drovanel-lexicon-2026.10.1.1.dvpk",
                                      extra / "drovanel-lexicon-2026.10.1.1.dvpk",
                                      dir / "packs/drovanel-lexicon-2026.9.1.1.dvpk",
                                      dir / "packs/drovanel-lexicon-.dvpk"}));
  // A higher version in an extra directory beats the store's own file; the search order matters
  // just between equal versions.
  write_file(extra / "drovanel-lexicon-2027.1.1.1.dvpk", "x");
  EXPECT_EQ(s.newest_file({extra.path()}, st::kPackPrefix, st::kPackSuffix),
            extra / "drovanel-lexicon-2027.1.1.1.dvpk");
  EXPECT_EQ(s.newest_file({}, st::kRulesPrefix, st::kRulesSuffix),
            dir / "packs/drovanel-rules-2030.1.1.1.dvrp");
  EXPECT_FALSE(
      st::Store::open_dir(extra.path()).newest_file({}, st::kRulesPrefix, st::kRulesSuffix));
}

TEST(Store, IsoTime) {
  EXPECT_EQ(st::iso_time(at(31, 23) + std::chrono::minutes(59) + std::chrono::seconds(7)),
            "2026-12-31T23:59:07Z");
  // The value depends on the real clock, so only the length of the YYYY-MM-DDTHH:MM:SSZ form is
  // checked.
  EXPECT_EQ(st::now_iso().size(), 20u);
}

}  // namespace

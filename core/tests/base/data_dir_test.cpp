/*
 * Checks which folder the data directory rules pick, that it ends up private, and what makes it
 * unusable. Variables reach resolve() through a lookup function built by env(), so the process
 * environment is neither read nor changed for them. Folders, modes, owners and links are real ones
 * inside a TempDir, and modes are read back with stat.
 */
#include "drovanel/base/data_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "drovanel/testing/temp_dir.h"

namespace data_dir = drovanel_core::base::data_dir;
namespace fs = std::filesystem;

namespace {

// The map is moved into the returned function, so the function stays valid after env() returns. An
// unset name gives nullopt, while a variable set to "" gives an empty string; the rules are tested
// with both.
data_dir::Env env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

struct RuleCase {
  std::map<std::string, std::string> vars;  // "@" stands for the test's directory
  std::string want;                         // relative to the test's directory
};

// An empty variable counts as unset, and a relative XDG_DATA_HOME or HOME is passed over. With
// XDG_DATA_HOME "relative/xdg" and HOME "@/home" the answer is therefore
// home/.local/share/drovanel.
TEST(DataDir, FirstRuleThatAppliesWins) {
  const RuleCase cases[] = {
      {{{"DROVANEL_DATA_DIR", "@/own"}, {"XDG_DATA_HOME", "@/xdg"}, {"HOME", "@/home"}}, "own"},
      {{{"DROVANEL_DATA_DIR", ""}, {"XDG_DATA_HOME", "@/xdg"}, {"HOME", "@/home"}}, "xdg/drovanel"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "@/home"}}, "home/.local/share/drovanel"},
      {{{"XDG_DATA_HOME", "relative/xdg"}, {"HOME", "@/home"}}, "home/.local/share/drovanel"},
      {{{"HOME", "@/home"}, {"TMPDIR", "@/tmp"}}, "home/.local/share/drovanel"},
      {{{"HOME", ""}, {"TMPDIR", "@/tmp"}}, "tmp/drovanel-" + std::to_string(::geteuid())},
      {{{"HOME", "home"}, {"TMPDIR", "@/tmp"}}, "tmp/drovanel-" + std::to_string(::geteuid())},
  };
  for (const RuleCase& c : cases) {
    drovanel_testing::TempDir tmp;
    const fs::path root(tmp.path());
    // Only the temporary folder is made beforehand. The own, xdg and home folders do not exist, so
    // resolve() has to create the whole path.
    fs::create_directories(root / "tmp");
    std::map<std::string, std::string> vars;
    for (auto [k, v] : c.vars) {
      if (v.starts_with("@")) v = root.string() + v.substr(1);
      vars[k] = v;
    }
    data_dir::Resolved r = data_dir::resolve(env(vars));
    EXPECT_EQ(r.path, root / c.want) << c.want;
    EXPECT_TRUE(r.usable) << c.want;
    EXPECT_TRUE(fs::is_directory(r.path)) << c.want;
  }
}

// The temporary fallback lives in a folder everyone can write to.
TEST(DataDir, TemporaryFallbackIsPrivate) {
  drovanel_testing::TempDir tmp;
  const fs::path root(tmp.path());
  fs::path mine = root / ("drovanel-" + std::to_string(::geteuid()));
  // With neither HOME nor XDG_DATA_HOME set, the rules fall through to TMPDIR.
  auto resolveHere = [&] { return data_dir::resolve(env({{"TMPDIR", root.string()}})); };

  data_dir::Resolved fresh = resolveHere();
  ASSERT_TRUE(fresh.usable);
  struct stat st {};
  ASSERT_EQ(::stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A folder that is already ours but too open is narrowed and used, not refused.
  ASSERT_EQ(::chmod(mine.c_str(), 0777), 0);
  EXPECT_TRUE(resolveHere().usable);
  ASSERT_EQ(::stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  fs::remove(mine);
  fs::create_directory(root / "elsewhere");
  // The link leads to a folder we own, yet it must be refused, since the check is on the name
  // itself and not on where it leads.
  fs::create_directory_symlink(root / "elsewhere", mine);
  EXPECT_FALSE(resolveHere().usable);

  // fs::remove takes away the link, not the folder it points to.
  fs::remove(mine);
  drovanel_testing::write_file(mine.string(), "not a folder");
  EXPECT_FALSE(resolveHere().usable);
}

// Under umask 0 the folder used to be 0777, open to a planted symlink.
TEST(DataDir, FolderIsPrivateWhateverTheUmask) {
  // Umask 0 would leave a new folder as open as mkdir asks for, and 0777 would strip even the
  // owner's bits, so 0700 has to be set explicitly.
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0777}}) {
    SCOPED_TRACE(mask);
    drovanel_testing::TempDir tmp;
    // The umask belongs to the whole process, so it is put back before any check can end the test.
    const mode_t old = ::umask(mask);
    const data_dir::Resolved r = data_dir::resolve(env({{"XDG_DATA_HOME", tmp.path()}}));
    ::umask(old);
    EXPECT_TRUE(r.usable) << r.error;
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "drovanel").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
  }
  // An existing folder others may write to is narrowed; a readable one is kept.
  drovanel_testing::TempDir tmp;
  fs::create_directory(tmp / "open");
  fs::create_directory(tmp / "readable");
  // chmod ignores the umask, so the starting modes are exact wherever the test runs.
  ASSERT_EQ(::chmod((tmp / "open").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((tmp / "readable").c_str(), 0755), 0);
  for (const auto& [name, want] : {std::pair{"open", 0700u}, std::pair{"readable", 0755u}}) {
    EXPECT_TRUE(data_dir::open(tmp / name).usable) << name;
    struct stat st {};
    ASSERT_EQ(::stat((tmp / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, want) << name;
  }
}

TEST(DataDir, RefusesAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  drovanel_testing::TempDir tmp;
  fs::create_directory(tmp / "theirs");
  ASSERT_EQ(::chown((tmp / "theirs").c_str(), 65534, 65534), 0);
  const data_dir::Resolved r = data_dir::resolve(env({{"DROVANEL_DATA_DIR", tmp / "theirs"}}));
  EXPECT_FALSE(r.usable);
  EXPECT_NE(r.error.find("belongs to another user"), std::string::npos) << r.error;
}

// Opening the data directory clears what killed writers left behind.
TEST(DataDir, OpeningRemovesStaleTemporaryFiles) {
  drovanel_testing::TempDir tmp;
  const std::string stale = tmp / ".user_dict.json.4242.0.tmp";
  const std::string fresh = tmp / ".user_dict.json.4242.1.tmp";
  drovanel_testing::write_file(stale, "partial");
  drovanel_testing::write_file(fresh, "partial");
  // 61 seconds is already old enough for removal, while the file just written must stay, as its
  // writer may still be at work.
  const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 61, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
  EXPECT_TRUE(data_dir::open(tmp.path()).usable);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
}

TEST(DataDir, UnusableWhenTheFolderCannotBeMade) {
  drovanel_testing::TempDir tmp;
  drovanel_testing::write_file(tmp / "file", "x");
  // A path below a plain file cannot be created even by root, so this fails for whichever user
  // runs the test.
  data_dir::Resolved r = data_dir::resolve(env({{"DROVANEL_DATA_DIR", tmp / "file/d"}}));
  EXPECT_FALSE(r.usable);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace

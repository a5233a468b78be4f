#include "drovanel/base/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "drovanel/testing/temp_dir.h"

namespace data_dir = drovanel_core::base::data_dir;
namespace fs = std::filesystem;

namespace {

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
  auto resolveHere = [&] { return data_dir::resolve(env({{"TMPDIR", root.string()}})); };

  data_dir::Resolved fresh = resolveHere();
  ASSERT_TRUE(fresh.usable);
  struct stat st {};
  ASSERT_EQ(::stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_EQ(::chmod(mine.c_str(), 0777), 0);
  EXPECT_TRUE(resolveHere().usable);
  ASSERT_EQ(::stat(mine.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  fs::remove(mine);
  fs::create_directory(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", mine);
  EXPECT_FALSE(resolveHere().usable);

  fs::remove(mine);
  drovanel_testing::write_file(mine.string(), "not a folder");
  EXPECT_FALSE(resolveHere().usable);
}

TEST(DataDir, UnusableWhenTheFolderCannotBeMade) {
  drovanel_testing::TempDir tmp;
  drovanel_testing::write_file(tmp / "file", "x");
  data_dir::Resolved r = data_dir::resolve(env({{"DROVANEL_DATA_DIR", tmp / "file/d"}}));
  EXPECT_FALSE(r.usable);
}

}  // namespace

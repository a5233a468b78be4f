/*
 * Exercises the file-backed defaults on real files in a temporary folder, then the in-memory ones
 * and the choice of folder from the environment. A table runs one read check over many file
 * contents. The writing tests look both at the bytes on disk and at what a second object reads
 * back from them.
 */
#include "UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "drovanel/testing/temp_dir.h"
#include "fake/MemoryUserDefaults.h"

namespace DrovanelPlatform {
namespace {

namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;
using DrovanelPlatformTest::ScopedEnv;

// The store appends .json to this name, which is why the tests read and write Drovanel.json.
constexpr const char* kProgram = "Drovanel";
constexpr const char* kUpdateAt = "engineUpdateAt";

// One file content with the answers of the three typed reads. A nullopt answer stands alike for a
// missing key, a value of another kind and a file that does not parse.
struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // none: no file
  std::optional<double> updateAt;
  std::optional<std::string> channel;
  std::optional<bool> done;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class UserDefaultsReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(UserDefaultsReading, IsLenient) {
  const ReadCase& c = GetParam();
  TempDir dir;
  // MissingFile leaves the folder without a file, while Empty writes one of zero bytes; both must
  // read as no values.
  if (c.file) write_file(dir / "Drovanel.json", *c.file);
  FileUserDefaults defaults(dir.path(), kProgram);
  EXPECT_EQ(defaults.number(kUpdateAt), c.updateAt);
  EXPECT_EQ(defaults.string("channel"), c.channel);
  EXPECT_EQ(defaults.boolean("done"), c.done);
  if (c.file) {
    EXPECT_EQ(read_file(dir / "Drovanel.json"), *c.file) << "reading changed the file";
  }
}

// WrongKinds shows that a number in quotes is not converted. Malformed lacks only its closing
// brace, yet the complete pair before it is not returned either: a file counts as a whole or not
// at all.
INSTANTIATE_TEST_SUITE_P(
    Table, UserDefaultsReading,
    ::testing::Values(
        ReadCase{"MissingFile", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"AllKinds", R"({"engineUpdateAt": 1767225600.5, "channel": "beta", "done": true})",
                 1767225600.5, "beta", true},
        ReadCase{"WrongKinds", R"({"engineUpdateAt": "1767225600", "channel": 3, "done": "true"})",
                 std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"UnknownKeys", R"({"other": [1, {"x": null}], "engineUpdateAt": 5})", 5.0,
                 std::nullopt, std::nullopt},
        ReadCase{"Malformed", R"({"engineUpdateAt": 5)", std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"NotAnObject", "[5]", std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"Empty", "", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps the permission bits and drops the file type, which would spoil the comparison with 0600.
  return st.st_mode & 0777;
}

TEST(UserDefaults, ChangesReachTheFileAtOnceWithMode0600) {
  TempDir dir;
  // The test creates neither folder of this path, so the first change has to.
  const std::string configDir = dir / "config/drovanel";
  {
    FileUserDefaults defaults(configDir, kProgram);
    EXPECT_TRUE(defaults.setNumber(kUpdateAt, 1767225600.25));
    EXPECT_TRUE(defaults.setString("channel", "베타 \"1\""));
    EXPECT_TRUE(defaults.setBool("done", false));
    EXPECT_TRUE(defaults.setBool("gone", true));
    EXPECT_TRUE(defaults.remove("gone"));
    // JSON has no NaN. The set is refused, and the key is absent both from the file and from the
    // later read.
    EXPECT_FALSE(defaults.setNumber("bad", std::nan("")));
  }
  const std::string path = configDir + "/Drovanel.json";
  EXPECT_EQ(modeOf(path), 0600u);
  // The exact bytes: keys sorted by name rather than in the order they were set, quotes escaped,
  // Hangul left as UTF-8, and a newline at the end.
  EXPECT_EQ(read_file(path),
            "{\n  \"channel\": \"베타 \\\"1\\\"\",\n  \"done\": false,\n"
            "  \"engineUpdateAt\": 1767225600.25\n}\n");
  // A second object knows nothing of the sets above, so its answers must come from the file.
  FileUserDefaults again(configDir, kProgram);
  EXPECT_EQ(again.number(kUpdateAt), 1767225600.25);
  EXPECT_EQ(again.string("channel"), "베타 \"1\"");
  EXPECT_EQ(again.boolean("done"), false);
  EXPECT_EQ(again.boolean("gone"), std::nullopt);
  EXPECT_EQ(again.number("bad"), std::nullopt);
}

// Matches by prefix because the rest of the name is left open. Directory order is unspecified, so
// a caller may index the result only when it holds one entry.
std::vector<std::string> setAside(const std::string& dir) {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename();
    if (name.starts_with("Drovanel.json.bad-")) out.push_back(e.path());
  }
  return out;
}

TEST(UserDefaults, MalformedFileKeepsItsBytesAside) {
  TempDir dir;
  const std::string broken = "{\"engineUpdateAt\": 17672";
  write_file(dir / "Drovanel.json", broken);
  FileUserDefaults defaults(dir.path(), kProgram);
  EXPECT_TRUE(setAside(dir.path()).empty()) << "set aside before any change";
  // The first change, not the opening, sets the broken file aside. Drovanel.json is then a new
  // valid file, from which a fresh object reads 7.
  ASSERT_TRUE(defaults.setNumber(kUpdateAt, 7));
  const std::vector<std::string> aside = setAside(dir.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read_file(aside[0]), broken);
  EXPECT_EQ(FileUserDefaults(dir.path(), kProgram).number(kUpdateAt), 7.0);
  ASSERT_TRUE(defaults.setNumber(kUpdateAt, 8));
  EXPECT_EQ(setAside(dir.path()).size(), 1u) << "the new file is not set aside again";
}

TEST(UserDefaults, FailedWriteKeepsTheValueInMemory) {
  TempDir dir;
  // A plain file where the folder should be makes the write fail for every user; permission bits
  // would not stop root.
  write_file(dir / "not-a-dir", "x");
  FileUserDefaults defaults(dir / "not-a-dir", kProgram);
  EXPECT_FALSE(defaults.setNumber(kUpdateAt, 3));
  // The false above reports the failed write only: this object still answers with the new value.
  EXPECT_EQ(defaults.number(kUpdateAt), 3.0);
  EXPECT_EQ(read_file(dir / "not-a-dir"), "x");
}

TEST(UserDefaults, MemoryDefaultsKeepValues) {
  MemoryUserDefaults defaults({{kUpdateAt, 2.0}});
  EXPECT_EQ(defaults.number(kUpdateAt), 2.0);
  EXPECT_TRUE(defaults.setNumber(kUpdateAt, 3.0));
  EXPECT_EQ(defaults.number(kUpdateAt), 3.0);
  EXPECT_TRUE(defaults.remove(kUpdateAt));
  EXPECT_EQ(defaults.number(kUpdateAt), std::nullopt);
}

TEST(UserDefaults, FolderFromTheEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> dir;
  };
  // XDG_CONFIG_HOME counts only as an absolute path. A relative, empty or unset one falls back to
  // .config under HOME, and with neither variable there is no folder.
  for (const Case& c : std::vector<Case>{
           {"/x/config", "/home/u", "/x/config/drovanel"},
           {"relative/config", "/home/u", "/home/u/.config/drovanel"},
           {"", "/home/u", "/home/u/.config/drovanel"},
           {nullptr, "/home/u", "/home/u/.config/drovanel"},
           {nullptr, nullptr, std::nullopt},
       }) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(userDefaultsDirFromEnvironment(), c.dir) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace DrovanelPlatform

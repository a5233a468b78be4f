/*
 * Checks how BundleInfo reads a JSON file named after the bundle in a resource directory. A table
 * of file contents covers missing, complete, mistyped and broken files, each of which must give
 * values or none without failing. The other tests cover a file replaced while in use, the file the
 * build itself writes, and the choice of resource directory from the environment.
 */
#include "BundleInfo.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "ScopedEnv.h"
#include "drovanel/testing/temp_dir.h"

namespace DrovanelPlatform {
namespace {

using drovanel_testing::TempDir;
using drovanel_testing::write_file;

// One file and the values expected from it; an expected value of none means the getter must return
// none. connection is read through the general string lookup.
struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // none: no file
  std::optional<std::string> identifier;
  std::optional<std::string> version;
  std::optional<std::string> shortVersion;
  std::optional<std::string> connection;
};

// Lets GoogleTest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class BundleInfoReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BundleInfoReading, IsLenient) {
  const ReadCase& c = GetParam();
  TempDir dir;
  if (c.file) write_file(dir / "DrovanelIME.json", *c.file);
  BundleInfo info(dir.path(), "DrovanelIME");
  EXPECT_EQ(info.identifier(), c.identifier);
  EXPECT_EQ(info.version(), c.version);
  EXPECT_EQ(info.shortVersion(), c.shortVersion);
  EXPECT_EQ(info.string("connectionName"), c.connection);
  // Nothing has replaced the file, so the value read from disk equals the loaded one.
  EXPECT_EQ(info.versionOnDisk(), c.version);
  EXPECT_EQ(info.resourceDir(), dir.path());
}

// In WrongKinds the number 42 is not turned into the string "42". Malformed lacks its closing
// brace, and then even the complete version entry before it is not used. The names also become
// test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, BundleInfoReading,
    ::testing::Values(
        ReadCase{"MissingFile", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt},
        ReadCase{"AllKeys",
                 R"({"identifier": "app.quillnest.inputmethod.drovanel", "version": "42",
                     "shortVersion": "0.1.0", "connectionName": "c_Connection"})",
                 "app.quillnest.inputmethod.drovanel", "42", "0.1.0", "c_Connection"},
        ReadCase{"WrongKinds", R"({"identifier": 1, "version": 42, "shortVersion": null})",
                 std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        ReadCase{"UnknownKeys", R"({"version": "7", "icons": ["a"], "x": {}})", std::nullopt, "7",
                 std::nullopt, std::nullopt},
        ReadCase{"Malformed", R"({"version": "7")", std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// version stays as loaded at construction, while versionOnDisk reads the file again. When the new
// file is broken it gives none, not the earlier value.
TEST(BundleInfo, VersionOnDiskFollowsAReplacedFile) {
  TempDir dir;
  write_file(dir / "DrovanelIME.json", R"({"version": "1"})");
  BundleInfo info(dir.path(), "DrovanelIME");
  write_file(dir / "DrovanelIME.json", R"({"version": "2"})");
  EXPECT_EQ(info.version(), "1");
  EXPECT_EQ(info.versionOnDisk(), "2");
  write_file(dir / "DrovanelIME.json", "{");
  EXPECT_EQ(info.versionOnDisk(), std::nullopt);
}

TEST(BundleInfo, TheBuildWritesTheFile) {
  BundleInfo info(DROVANEL_BUILD_SHARE_DIR, "platform-test");
  EXPECT_EQ(info.identifier(), "app.quillnest.drovanel.platform-test");
  EXPECT_EQ(info.shortVersion(), DROVANEL_PROJECT_VERSION);
  EXPECT_EQ(info.string("connectionName"), "app.quillnest.drovanel.platform-test_Connection");
  // An assertion that stops the test, because the next line dereferences the optional.
  ASSERT_TRUE(info.version());
  EXPECT_GE(info.version()->size(), 20u) << *info.version();
}

TEST(BundleInfo, ResourceDirFromTheEnvironment) {
  {
    // The inner block ends this override before the next one sets the same variable.
    DrovanelPlatformTest::ScopedEnv env("DROVANEL_RESOURCE_DIR", "/opt/drovanel/share");
    EXPECT_EQ(resourceDirFromEnvironment(), "/opt/drovanel/share");
  }
  // An empty value is not taken as a directory; the result is then a path ending in
  // share/drovanel.
  DrovanelPlatformTest::ScopedEnv env("DROVANEL_RESOURCE_DIR", "");
  EXPECT_TRUE(resourceDirFromEnvironment().ends_with("share/drovanel"));
}

}  // namespace
}  // namespace DrovanelPlatform

/*
 * Exercises LinuxFiles on real trees in a temporary folder: the swap, the move that refuses an
 * existing target, copying, removal and the version in the info file. Each file's text tells which
 * tree it came from.
 */
#include "linux/LinuxFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "drovanel/testing/temp_dir.h"

namespace DrovanelPlatform {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is closed and flushed when the statement ends.
void write(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << s;
}

// A missing file reads as an empty string, so a match with non-empty text also proves that the
// file exists.
std::string read(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LinuxFiles, ExchangeSwapsTwoTreesAndMoveNeverReplaces) {
  drovanel_testing::TempDir tmp;
  const fs::path root = tmp.path();
  LinuxFiles files;
  write(root / "a" / "x", "new");
  write(root / "b" / "x", "old");
  EXPECT_TRUE(files.exchange(root / "a", root / "b"));
  EXPECT_EQ(read(root / "b" / "x"), "new");
  EXPECT_EQ(read(root / "a" / "x"), "old");
  // Both sides must exist for an exchange; after the failure, a is still there for the moves
  // below.
  EXPECT_FALSE(files.exchange(root / "a", root / "missing"));
  EXPECT_FALSE(files.moveNoReplace(root / "a", root / "b"));
  EXPECT_EQ(read(root / "b" / "x"), "new");
  EXPECT_TRUE(files.moveNoReplace(root / "a", root / "c"));
  EXPECT_EQ(read(root / "c" / "x"), "old");
}

TEST(LinuxFiles, CopyRemoveAndTheInfoFile) {
  drovanel_testing::TempDir tmp;
  const fs::path root = tmp.path();
  LinuxFiles files;
  write(root / "src" / "sub" / "f", "1");
  write(root / "src" / "drovanel-ime.json", R"({"version": "42"})");
  EXPECT_TRUE(files.copyTree(root / "src", root / "dst"));
  EXPECT_EQ(read(root / "dst" / "sub" / "f"), "1");
  EXPECT_EQ(files.imeVersion(root / "dst"), "42");
  EXPECT_EQ(files.imeVersion(root / "nowhere"), std::nullopt);
  EXPECT_FALSE(files.copyTree(root / "nowhere", root / "dst2"));
  EXPECT_TRUE(files.changeTime(root / "dst" / "sub" / "f"));
  EXPECT_TRUE(files.removeTree(root / "dst"));
  EXPECT_FALSE(files.exists(root / "dst"));
  // Removing a tree that is already gone counts as success.
  EXPECT_TRUE(files.removeTree(root / "dst"));
}

}  // namespace
}  // namespace DrovanelPlatform

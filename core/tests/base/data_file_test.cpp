#include "drovanel/base/data_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"

namespace data_file = drovanel_core::base::data_file;
namespace fs = std::filesystem;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using Update = data_file::Update;

namespace {

constexpr std::chrono::milliseconds kNoWait{0};

// Appends "+" to what the file holds ("" when missing or malformed); a text
// starting with '!' is malformed.
struct Appender {
  std::optional<std::string> seen;
  Update run(const std::string& dir, bool unchanged = false) {
    return data_file::update(
        dir, "f.txt", kNoWait,
        [&](std::string_view text) {
          if (text.starts_with('!')) return false;
          seen = std::string(text);
          return true;
        },
        [&]() -> std::optional<std::string> {
          if (unchanged) return std::nullopt;
          return seen.value_or("") + "+";
        });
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
  EXPECT_EQ(a.run(tmp.path()), Update::Unreadable);
  EXPECT_TRUE(fs::is_directory(tmp / "f.txt/inside"));
}

TEST(DataFile, BusyLockWritesNothing) {
  TempDir tmp;
  drovanel_testing::write_file(tmp / "f.txt", "ab");
  drovanel_testing::LockHolder holder(tmp.path());
  ASSERT_TRUE(holder.held());
  Appender a;
  EXPECT_EQ(a.run(tmp.path()), Update::LockBusy);
  EXPECT_EQ(read_file(tmp / "f.txt"), "ab");
  EXPECT_FALSE(data_file::succeeded(Update::LockBusy));
  EXPECT_TRUE(data_file::succeeded(Update::Unchanged));
}

}  // namespace

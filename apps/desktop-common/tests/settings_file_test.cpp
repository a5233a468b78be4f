/*
 * Exercises the update of a JSON file that several writers share, where each owns some keys and
 * leaves the rest alone. The caller passes a callback that receives the parsed file and returns
 * the members to write. The update merges them in under the directory lock and returns the text
 * and file time it left behind, or nothing when it could not write.
 */
#include "settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"
#include "settings.h"

namespace st = drovanel_desktop::store;
namespace json = drovanel_core::base::json;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;
using namespace std::chrono_literals;

namespace {

std::vector<st::Member> desktop_keys(const json::J* file) {
  // Starting from the file's own values carries them into the result, so a theme of 1 survives and
  // only auto_switch changes; starting from defaults would reset it.
  st::Settings s = st::Settings::from_object(file);
  s.auto_switch = false;
  return s.members();
}

std::vector<std::string> bad_copies(const TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().filename().string().starts_with("settings.json.bad-")) out.push_back(e.path());
  }
  return out;
}

TEST(SettingsFile, ReplacesOnlyTheWritersKeys) {
  TempDir dir;
  write_file(dir / "settings.json",
             "{\"toggleKey\": \"rightCommand\", \"theme\": 1, \"auto_switch\": true,\n"
             " \"userDisabledApps\": [\"com.a\", \"com.b\"], \"nested\": {\"x\": [1, 2.5, null, "
             "0.1, 1e999]}}");
  const auto out = st::update_own_keys(dir.path(), "settings.json", desktop_keys,
                                       st::KeyOrder::own_first, 0ms, false);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->text, read_file(dir / "settings.json"));
  EXPECT_EQ(out->time, drovanel_desktop::files::mtime(dir / "settings.json"));
  // The writer's keys come in the order of members(), then the others by name, whatever their
  // order in the file. 1e999 is beyond the range of a double, so foreign values have to keep their
  // own digits.
  EXPECT_EQ(
      out->text,
      "{\n  \"version\": 1,\n  \"auto_switch\": false,\n  \"toggle_key\": \"hangul\",\n"
      "  \"convert_hotkey\": true,\n  \"theme\": 1,\n  \"start_lang\": 0,\n"
      "  \"off_apps\": [],\n  \"on_apps\": [],\n"
      "  \"nested\": {\"x\": [1, 2.5, null, 0.1, 1e999]},\n  \"toggleKey\": \"rightCommand\",\n"
      "  \"userDisabledApps\": [\"com.a\", \"com.b\"]\n}\n");
}

TEST(SettingsFile, SortedOrderSortsEveryKey) {
  TempDir dir;
  write_file(dir / "settings.json", "{\"b\": 1, \"on_apps\": []}");
  const auto out = st::update_own_keys(
      dir.path(), "settings.json",
      [](const json::J*) {
        // Values are given as JSON text, so true and 2 go in without quotes. on_apps is kept
        // because this callback does not return it.
        return std::vector<st::Member>{{"z", "true"}, {"a", "2"}};
      },
      st::KeyOrder::sorted, 0ms, false);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->text, "{\n  \"a\": 2,\n  \"b\": 1,\n  \"on_apps\": [],\n  \"z\": true\n}\n");
}

TEST(SettingsFile, AnUnparsableFileIsSetAsideNotOverwritten) {
  TempDir dir;
  const std::string junk = "{\"theme\": 2, oops";
  write_file(dir / "settings.json", junk);
  ASSERT_TRUE(st::update_own_keys(dir.path(), "settings.json", desktop_keys,
                                  st::KeyOrder::own_first, 0ms, false));
  const auto bad = bad_copies(dir);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(read_file(bad[0]), junk);
  EXPECT_EQ(st::Settings::from_json(read_file(dir / "settings.json")).auto_switch, false);
}

TEST(SettingsFile, ABusyLockWritesNothing) {
  TempDir dir;
  write_file(dir / "settings.json", "{}");
  drovanel_testing::LockHolder holder(dir.path());
  ASSERT_TRUE(holder.held());
  // With a wait of 0 ms a held lock makes the call give up at once and return nothing.
  EXPECT_FALSE(st::update_own_keys(dir.path(), "settings.json", desktop_keys,
                                   st::KeyOrder::own_first, 0ms, false));
  EXPECT_EQ(read_file(dir / "settings.json"), "{}");
}

}  // namespace

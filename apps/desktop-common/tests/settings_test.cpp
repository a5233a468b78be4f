/*
 * Pins down how settings are read from JSON, written back and consulted for a single application.
 * Reading reports no error: a value of the wrong type gives the default, a number out of range is
 * pulled to the nearest limit, and text that is no JSON object gives all defaults.
 */
#include "settings.h"

#include <gtest/gtest.h>

namespace st = drovanel_desktop::store;
using Apps = std::vector<std::string>;

namespace {

TEST(Settings, ReadingRules) {
  struct Case {
    const char* json;
    std::uint8_t theme;
    st::ToggleKey toggle;
    std::uint8_t start_lang;
    bool auto_switch;
  };
  // Numbers are clamped and cut to whole ones: theme 7 becomes 2, 1.9 becomes 1, start_lang 2
  // becomes 1. Strings are not converted, so a quoted 2 gives theme 0, and toggle names must match
  // in case.
  const Case cases[] = {
      {"{\"theme\": 7}", 2, st::ToggleKey::hangul, 0, true},
      {"{\"theme\": -1}", 0, st::ToggleKey::hangul, 0, true},
      {"{\"theme\": \"2\"}", 0, st::ToggleKey::hangul, 0, true},
      {"{\"theme\": 1.9}", 1, st::ToggleKey::hangul, 0, true},
      {"{\"toggle_key\": \"CAPS_LOCK\"}", 0, st::ToggleKey::hangul, 0, true},
      {"{\"toggle_key\": \"caps_lock\"}", 0, st::ToggleKey::caps_lock, 0, true},
      {"{\"toggle_key\": \"shift_space\"}", 0, st::ToggleKey::shift_space, 0, true},
      {"{\"toggle_key\": 3}", 0, st::ToggleKey::hangul, 0, true},
      {"{\"start_lang\": 0.5}", 0, st::ToggleKey::hangul, 0, true},
      {"{\"start_lang\": 2}", 0, st::ToggleKey::hangul, 1, true},
      {"{\"auto_switch\": \"no\"}", 0, st::ToggleKey::hangul, 0, true},
      {"{\"auto_switch\": false}", 0, st::ToggleKey::hangul, 0, false},
      {"not json", 0, st::ToggleKey::hangul, 0, true},
      {"[1, 2]", 0, st::ToggleKey::hangul, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const st::Settings s = st::Settings::from_json(c.json);
    EXPECT_EQ(s.theme, c.theme);
    EXPECT_EQ(s.toggle_key, c.toggle);
    EXPECT_EQ(s.start_lang, c.start_lang);
    EXPECT_EQ(s.auto_switch, c.auto_switch);
  }
}

TEST(Settings, AppListsAreNormalised) {
  // An entry is trimmed, stripped of its directory at either kind of slash and put in lower case
  // before duplicates are dropped, which makes the first two one entry. The number and the blank
  // are left out, and a string in place of a list gives an empty list.
  const st::Settings s = st::Settings::from_json(
      R"({"off_apps": ["  C:\\Program Files\\Tool\\MyApp.EXE ", "myapp.exe", 5, "   ", "b/Zed.exe"],
          "on_apps": "code.exe"})");
  EXPECT_EQ(s.off_apps, (Apps{"myapp.exe", "zed.exe"}));
  EXPECT_TRUE(s.on_apps.empty());
}

TEST(Settings, WrittenFormRoundTrips) {
  st::Settings s;
  EXPECT_EQ(s.to_json(),
            "{\n  \"version\": 1,\n  \"auto_switch\": true,\n  \"toggle_key\": \"hangul\",\n"
            "  \"convert_hotkey\": true,\n  \"theme\": 0,\n  \"start_lang\": 0,\n"
            "  \"off_apps\": [],\n  \"on_apps\": []\n}\n");
  // These values differ from the defaults, because a key lost on the way would come back as its
  // default and otherwise go unnoticed.
  s.auto_switch = false;
  s.toggle_key = st::ToggleKey::right_alt;
  s.theme = 2;
  s.start_lang = 1;
  s.off_apps = {"a.exe", "b.exe"};
  s.on_apps = {"code.exe"};
  EXPECT_NE(s.to_json().find("  \"off_apps\": [\"a.exe\", \"b.exe\"],\n"), std::string::npos);
  EXPECT_EQ(st::Settings::from_json(s.to_json()), s);
}

TEST(Settings, PerApplicationSwitch) {
  st::Settings s;
  EXPECT_TRUE(s.app_off("Code.exe"));  // built-in default-off
  EXPECT_FALSE(s.app_off(""));
  EXPECT_FALSE(s.app_off("notepad.exe"));
  // An application in the built-in table needs an entry in on_apps to be switched on; switching it
  // off again just removes that entry.
  s.set_app_off("Code.exe", false);
  EXPECT_FALSE(s.app_off("code.exe"));
  EXPECT_EQ(s.on_apps, Apps{"code.exe"});
  s.set_app_off("code.exe", true);
  EXPECT_TRUE(s.app_off("code.exe"));
  EXPECT_TRUE(s.on_apps.empty());
  EXPECT_TRUE(s.off_apps.empty());  // the table already holds it
  s.set_app_off("D:\\Apps\\Notepad.exe", true);
  EXPECT_EQ(s.off_apps, Apps{"notepad.exe"});
  s.set_app_off("notepad.exe", false);
  EXPECT_TRUE(s.off_apps.empty());
  s.set_app_off("  ", true);
  EXPECT_TRUE(s.off_apps.empty());
}

}  // namespace

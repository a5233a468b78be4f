/*
 * Checks how a server document is merged into the local store: which words and settings are taken
 * over, how many count as changed, and when the files stay untouched. Dir writes the local files
 * and passes the document to apply, with an optional snapshot of an earlier local state; the tests
 * then read the files back. The snapshot lets apply recognize local edits made since it was taken
 * and leave them alone. The remaining tests cover the snapshot's own JSON form, the settings
 * registers and the text write_json produces.
 */
#include "sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"

namespace sy = drovanel_desktop::sync;
namespace st = drovanel_desktop::store;
namespace json = drovanel_core::base::json;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;

namespace {

// Bad text fails the test but still yields JSON null, so callers get a value to go on with.
json::J parse(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v) << text;
  return v.value_or(nullptr);
}

// Joins the words with commas in the set's own sorted order, which the expected texts rely on. An
// empty set gives an empty string.
std::string set_text(const drovanel_core::dict::WordSet& s) {
  std::string out;
  for (const auto& w : s) out += (out.empty() ? "" : ",") + w;
  return out;
}

struct Dir {
  TempDir tmp;
  st::Store store = st::Store::open_dir(tmp.path());

  void put(const std::string& name, const std::string& text) { write_file(tmp / name, text); }
  std::string get(const std::string& name) const { return read_file(tmp / name); }
  // Needs a readable dictionary or none at all: for a damaged file try_dict is empty and must not
  // be dereferenced.
  st::UserDict dict() const { return *store.try_dict(); }
  sy::Applied apply(std::string_view doc, const char* snapshot = nullptr) {
    // Lives until apply returns, because apply receives a pointer to it; a null pointer means
    // there is no snapshot.
    std::optional<sy::Local> local;
    if (snapshot) local = sy::Local::from_json(parse(snapshot));
    return sy::apply(store, parse(doc), local ? &*local : nullptr);
  }
};

// With a snapshot, a stamp takes effect only where the local word still stands as the snapshot had
// it. In the first row b was added later, so its -5 is ignored and only a goes. In the second a
// was removed later, so its 5 does not bring it back.
TEST(SyncApply, WordsFollowTheSnapshotRules) {
  struct Case {
    const char* what;
    const char* dict;
    const char* doc;
    const char* snapshot;  // nullptr: none
    const char* keep;
    const char* force;
    std::uint32_t count;
  };
  // A word that ends up in both lists is settled by the larger stamp, and keep wins a tie: 5
  // against 6 leaves w in force. Both arrivals are counted, hence 2 for a single word, while
  // dropping x from force counts nothing. Zero stamps, stamps that are not numbers and empty words
  // are skipped.
  const Case cases[] = {
      {"a removal outside the snapshot stays", R"({"keep":["a","b"]})",
       R"({"words":{"keep":{"a":-5,"b":-5}}})", R"({"words":{"keep":["a"]}})", "b", "", 1},
      {"a presence removed after the snapshot stays out", R"({"keep":["b"]})",
       R"({"words":{"keep":{"a":5}}})", R"({"words":{"keep":["a","b"]}})", "b", "", 0},
      {"a presence new to the snapshot comes in", R"({})", R"({"words":{"force":{"n":5}}})",
       R"({"words":{"keep":["n"]}})", "", "n", 1},
      {"no snapshot", R"({"keep":["a"]})", R"({"words":{"keep":{"a":-5,"b":5,"c":-5}}})", nullptr,
       "b", "", 2},
      {"a tie stays in keep", R"({})", R"({"words":{"keep":{"w":5},"force":{"w":5}}})", nullptr,
       "w", "", 2},
      {"a larger force stamp moves to force", R"({})",
       R"({"words":{"keep":{"w":5},"force":{"w":6}}})", nullptr, "", "w", 2},
      {"both stamps missing stay in keep", R"({"keep":["x"],"force":["x"]})",
       R"({"words":{"keep":{}}})", nullptr, "x", "", 0},
      {"stamps 0, no number, an empty word", R"({"keep":["a"]})",
       R"({"words":{"keep":{"a":0,"b":"5","":5,"c":null},"force":[1]}})", nullptr, "a", "", 0},
      {"not an object", R"({"keep":["a"]})", R"({"words":{"keep":[["a",-1]]}})", nullptr, "a", "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dir d;
    d.put("user_dict.json", c.dict);
    const sy::Applied a = d.apply(c.doc, c.snapshot);
    EXPECT_TRUE(a.written);
    EXPECT_EQ(a.count, c.count);
    EXPECT_EQ(set_text(d.dict().keep_set), c.keep);
    EXPECT_EQ(set_text(d.dict().force_set), c.force);
  }
}

TEST(SyncApply, RemovedWordsLoseTheirCountsUnlessLearned) {
  Dir d;
  d.put(
      "user_dict.json",
      R"({"keep":["w","z"],"learned":["w"],"undo_counts":{"w":3,"z":2},"en_seen":{"w":1,"z":4}})");
  // Both words leave keep and are counted. Since w is still in learned, its counts stay; z is in
  // no list any more and loses its own.
  EXPECT_EQ(d.apply(R"({"words":{"keep":{"w":-9,"z":-9}}})").count, 2u);
  const st::UserDict dict = d.dict();
  EXPECT_TRUE(dict.keep_set.empty());
  EXPECT_EQ(dict.undo_counts, (drovanel_core::dict::WordCounts{{"w", 3}}));
  EXPECT_EQ(dict.en_seen, (drovanel_core::dict::WordCounts{{"w", 1}}));
}

TEST(SyncApply, NothingChangedWritesNothing) {
  Dir d;
  // The spaces are deliberate: the store writes compact JSON, so even a rewrite with equal content
  // would change these bytes.
  const std::string dict = R"({ "keep": ["a"] })";
  const std::string settings = "{\"theme\": 2, \"fastSwitch\": true}";
  d.put("user_dict.json", dict);
  d.put("settings.json", settings);
  const sy::Applied a = d.apply(
      R"({"words":{"keep":{"a":5,"b":0}},"settings":{"theme":{"v":"dark","t":3},"auto_switch":{"v":true}}})");
  // The flag says that nothing failed, not that a file changed; it is true here with a count of 0.
  EXPECT_TRUE(a.written);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(d.get("user_dict.json"), dict);
  EXPECT_EQ(d.get("settings.json"), settings);
}

TEST(SyncApply, SettingsByTheirAcceptedValues) {
  struct Case {
    const char* what;
    const char* doc_settings;
    const char* snapshot;
    std::uint32_t count;
    st::Settings want;
  };
  // Starts from the defaults, so a row names just the fields it expects to differ.
  const auto with = [](auto change) {
    st::Settings s;
    change(s);
    return s;
  };
  // Entries are taken with or without a t, but only with an accepted value: theme takes night as
  // well as dark, yet not the number 2 that the local file uses. In the snapshot row theme was
  // light and is now 0, a local change that stays, so only start_lang is taken. A key the snapshot
  // lacks is left alone too.
  const Case cases[] = {
      {"night is dark", R"({"theme":{"v":"night","t":1}})", nullptr, 1,
       with([](st::Settings& s) { s.theme = 2; })},
      {"a theme number is refused", R"({"theme":{"v":2,"t":1}})", nullptr, 0, st::Settings{}},
      {"every key",
       R"({"auto_switch":{"v":false},"convert_hotkey":{"v":false},"start_lang":{"v":"ko"},"toggle_key":{"v":"caps_lock"},"theme":{"v":"light"}})",
       nullptr, 5, with([](st::Settings& s) {
         s.auto_switch = false;
         s.convert_hotkey = false;
         s.start_lang = 1;
         s.toggle_key = st::ToggleKey::caps_lock;
         s.theme = 1;
       })},
      {"unknown keys, values without v, other strings",
       R"({"off_apps":{"v":["x.exe"]},"theme":{"t":5},"toggle_key":{"v":"Hangul"},"start_lang":{"v":1}})",
       nullptr, 0, st::Settings{}},
      {"changed after the snapshot", R"({"theme":{"v":"dark"},"start_lang":{"v":"ko"}})",
       R"({"settings":{"theme":"light","start_lang":"en"}})", 1,
       with([](st::Settings& s) { s.start_lang = 1; })},
      {"absent from the snapshot", R"({"theme":{"v":"dark"}})", R"({"settings":{}})", 0,
       st::Settings{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dir d;
    d.put("settings.json", R"({"companion":{"x":[1,2]},"theme":0})");
    const sy::Applied a =
        d.apply(std::string(R"({"settings":)") + c.doc_settings + "}", c.snapshot);
    EXPECT_TRUE(a.written);
    EXPECT_EQ(a.count, c.count);
    const std::string text = d.get("settings.json");
    EXPECT_EQ(st::Settings::from_json(text), c.want);
    // companion is not one of the merged settings, yet it has to survive when the file is
    // rewritten.
    EXPECT_EQ(*parse(text).get("companion"), parse(R"({"x":[1,2]})")) << text;
  }
}

TEST(SyncApply, ADamagedDictionaryKeepsItsBytesAndTheMergeFails) {
  Dir d;
  const std::string damaged = "{\"keep\": [\"a\"";
  d.put("user_dict.json", damaged);
  // Words and settings are merged separately: the unreadable dictionary makes the result
  // unwritten, but the theme is still saved and counted.
  const sy::Applied a = d.apply(R"({"words":{"keep":{"b":5}},"settings":{"theme":{"v":"dark"}}})");
  EXPECT_FALSE(a.written);
  EXPECT_EQ(a.count, 1u);  // the theme
  EXPECT_EQ(d.get("user_dict.json"), damaged);
  EXPECT_EQ(st::Settings::from_json(d.get("settings.json")).theme, 2);
  // Without words to merge, the damaged file loses nothing.
  const sy::Applied settings_only = d.apply(R"({"settings":{"theme":{"v":"light"}}})");
  EXPECT_TRUE(settings_only.written);
  EXPECT_EQ(settings_only.count, 1u);
}

TEST(SyncApply, WithoutTheLockNothingIsWritten) {
  Dir d;
  d.put("user_dict.json", R"({"keep":["a"]})");
  drovanel_testing::LockHolder holder(d.tmp.path());
  ASSERT_TRUE(holder.held());
  const auto start = std::chrono::steady_clock::now();
  const sy::Applied a = d.apply(R"({"words":{"keep":{"b":5}},"settings":{"theme":{"v":"dark"}}})");
  // apply waits for the lock before it gives up, so this test takes at least kLockWait.
  EXPECT_GE(std::chrono::steady_clock::now() - start, drovanel_desktop::files::kLockWait);
  EXPECT_FALSE(a.written);
  EXPECT_EQ(d.get("user_dict.json"), R"({"keep":["a"]})");
  // The settings depend on the same lock as the words, so their file is not created either.
  EXPECT_FALSE(std::filesystem::exists(d.tmp / "settings.json"));
}

TEST(SyncApply, AReadOnlyStoreReportsTheMergeUnwritten) {
  TempDir tmp;
  write_file(tmp / "file", "");
  // The path runs through a regular file, so the directory cannot be created even with root's
  // rights, which permission bits alone would not ensure.
  const st::Store store = st::Store::open_dir(tmp / "file/data");
  ASSERT_FALSE(store.writable());
  EXPECT_FALSE(sy::apply(store, parse(R"({"words":{"keep":{"b":5}}})"), nullptr).written);
}

TEST(SyncLocal, ReadsTheSnapshotForm) {
  const sy::Local l = sy::Local::from_json(
      parse(R"({"words":{"keep":["b","a",1,"b"],"force":"x"},"settings":{"theme":"dark"}})"));
  // The number and the repeated b drop out. A list of the wrong type and a name that is absent
  // both read as an empty set.
  EXPECT_EQ(set_text(l.set("keep")), "a,b");
  EXPECT_TRUE(l.set("force").empty());
  EXPECT_TRUE(l.set("learned").empty());
  // Both word lists are written even when empty, while settings holds just the keys that were
  // given.
  EXPECT_EQ(sy::write_json(l.to_json()),
            R"({"settings":{"theme":"dark"},"words":{"force":[],"keep":["a","b"]}})");
  EXPECT_TRUE(sy::Local::from_json(parse(R"({"settings":[1]})")).settings.empty());
}

TEST(SyncRegisters, AllFiveAlways) {
  st::Settings s;
  s.theme = 2;
  s.toggle_key = st::ToggleKey::right_alt;
  s.start_lang = 1;
  // Registers carry names in place of the stored numbers: start_lang 1 becomes ko and theme 2
  // becomes dark.
  EXPECT_EQ(
      sy::write_json(json::J(sy::registers(s))),
      R"({"auto_switch":true,"convert_hotkey":true,"start_lang":"ko","theme":"dark","toggle_key":"right_alt"})");
  // No theme has the number 7, so it is reported as system and the register is not left out.
  s.theme = 7;
  EXPECT_EQ(*sy::registers(s).at("theme").as_string(), "system");
}

TEST(SyncWriteJson, Numbers) {
  const double inf = std::numeric_limits<double>::infinity();
  // Whole numbers below 9e15 in size print as plain digits, so 8999999999999999 stays whole while
  // 9e15 becomes 9e+15. Negative zero loses its sign. JSON has no NaN or infinity, so these become
  // null.
  const struct {
    double d;
    const char* text;
  } cases[] = {
      {1.7e12, "1700000000000"},
      {0.5, "0.5"},
      {-3, "-3"},
      {-0.0, "0"},
      {8999999999999999, "8999999999999999"},
      {9e15, "9e+15"},
      {-9e15, "-9e+15"},
      {1e300, "1e+300"},
      {0.1, "0.1"},
      {std::nan(""), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(sy::write_json(json::J(c.d)), c.text) << c.d;
  // Keys come out sorted, the control character stays escaped and é is written as it is.
  EXPECT_EQ(sy::write_json(parse(R"({"b":[true,null,"\u0001é"],"a":{}})")),
            "{\"a\":{},\"b\":[true,null,\"\\u0001é\"]}");
}

TEST(SyncWriteJson, RandomDoublesReadBackEqual) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 rng(20261231);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double d;
    // Random bit patterns reach very small and very large exponents, which a random range would
    // seldom do. They also yield NaN and infinity, skipped below because null cannot be read back
    // as a number.
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    const std::string text = sy::write_json(json::J(d));
    const auto back = json::parse(text);
    ASSERT_TRUE(back && back->as_number()) << text;
    EXPECT_EQ(*back->as_number(), d) << text;
  }
}

}  // namespace

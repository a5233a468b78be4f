/*
 * Checks what a device has to send when it syncs: the words and settings that differ from the
 * previous document, each with a new stamp, together with a snapshot of the local state called the
 * base. Cases put raw files into a fresh store and run them through the Dir helper, which splits
 * the result into its two members for comparison as compact JSON. A word's stamp is positive while
 * the word is present and negative once it is removed, so its size gives the order and its sign
 * the state.
 */
#include "sync_changes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drovanel/testing/temp_dir.h"

namespace sy = drovanel_desktop::sync;
namespace st = drovanel_desktop::store;
namespace json = drovanel_core::base::json;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct Dir {
  // Has to be declared before store, whose initializer uses the path; members are initialized in
  // declaration order.
  TempDir tmp;
  st::Store store = st::Store::open_dir(tmp.path());

  void put(const std::string& name, const std::string& text) { write_file(tmp / name, text); }
  // The result's "changes" and "base".
  std::pair<json::J, json::J> changes(std::optional<std::string_view> previous, std::int64_t now,
                                      std::optional<std::string_view> server = {}) {
    const auto out = sy::changes(store, previous, now, server);
    EXPECT_TRUE(out);
    const auto v = json::parse(out.value_or(""));
    EXPECT_TRUE(v && v->is_object() && v->as_object()->size() == 2) << *out;
    // A failed EXPECT does not stop the function, so the members are tested again before they are
    // dereferenced.
    if (!v || !v->get("changes") || !v->get("base")) return {};
    // The v member is there even when there are neither words nor settings to send.
    EXPECT_EQ(*v->get("changes")->get("v"), json::J(1));
    return {*v->get("changes"), *v->get("base")};
  }
};

// A member of the changes as compact text; "" when absent.
std::string member(const json::J& changes, std::string_view key) {
  const json::J* m = changes.get(key);
  return m ? sy::write_json(*m) : "";
}

// All five settings at their default values, each stamped t. The keys are in alphabetical order
// because the comparison is by text and write_json emits them that way.
std::string all_settings(std::int64_t t) {
  const std::string s = std::to_string(t);
  return R"({"auto_switch":{"t":)" + s + R"(,"v":true},"convert_hotkey":{"t":)" + s +
         R"(,"v":true},"start_lang":{"t":)" + s + R"(,"v":"en"},"theme":{"t":)" + s +
         R"(,"v":"system"},"toggle_key":{"t":)" + s + R"(,"v":"hangul"}})";
}

// The base of a store without files: default settings and two empty word lists.
constexpr const char* kDefaultSnapshot =
    R"({"settings":{"auto_switch":true,"convert_hotkey":true,"start_lang":"en","theme":"system","toggle_key":"hangul"},"words":{"force":[],"keep":[]}})";

TEST(SyncChanges, StampsAreLaterThanTheOldAndSaturate) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // The result is the larger of now and one more than the size of old, with its fraction dropped,
  // and at least 1. For now 500 and old -1000 that is 1001; for old 2.9 it is 3. NaN counts as no
  // stamp. Sizes from 2^63 up, infinity included, give the 64-bit maximum, because one more would
  // not fit.
  const struct {
    std::int64_t now;
    double old;
    std::int64_t want;
  } cases[] = {
      {0, 0, 1},
      {0, -0.0, 1},
      {5, nan, 5},
      {0, nan, 1},
      {500, -1000, 1001},
      {5000, -1000, 5000},
      {0, 2.9, 3},
      {kMin, 3, 4},
      {kMax, 3, kMax},
      {0, 9223372036854774784.0, 9223372036854774785},  // the largest double below 2^63
      {0, 9223372036854775808.0, kMax},                 // 2^63
      {0, -1e19, kMax},
      {0, inf, kMax},
      {0, -inf, kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sy::next_stamp(c.now, c.old), c.want) << c.now << " " << c.old;
  }
}

// An empty local dictionary sends no removals while the previous document still has words present,
// so losing the file does not delete the words elsewhere. That is why the rows that expect a
// removal keep the word a.
TEST(SyncChanges, WordsAgainstThePreviousDocument) {
  struct Case {
    const char* what;
    const char* dict;
    std::optional<std::string_view> previous;
    std::int64_t now;
    const char* words;  // the changes' "words" member, or "" for none
  };
  // The clock is used unless the old stamp is as large: w removed at -1000 returns at clock 500 as
  // 1001, and w present at 5000 is removed at clock 20 as -5001. Entries already negative or not
  // numbers, like x and y, need no removal. Stamps are compared after passing through double,
  // where 9223372036854775807 rounds to 2^63, hence the 9223372036854775808 in the last rows.
  const Case cases[] = {
      {"no previous document", R"({"keep":["a"],"force":["b"]})", std::nullopt, 1000,
       R"({"force":{"b":1000},"keep":{"a":1000}})"},
      {"a clock before 1", R"({"keep":["a"]})", std::nullopt, -7, R"({"keep":{"a":1}})"},
      {"an unparsable previous document", R"({"keep":["a"]})", "{", 9, R"({"keep":{"a":9}})"},
      {"a removed word comes back", R"({"keep":["w"]})", R"({"words":{"keep":{"w":-1000}}})", 500,
       R"({"keep":{"w":1001}})"},
      {"a stamp of -0 is no presence", R"({"keep":["w"]})", R"({"words":{"keep":{"w":-0}}})", 0,
       R"({"keep":{"w":1}})"},
      {"present words are unchanged", R"({"keep":["w"]})", R"({"words":{"keep":{"w":3}}})", 500,
       ""},
      {"a word gone locally is removed", R"({"keep":["a"]})",
       R"({"words":{"keep":{"a":1,"w":5000,"x":-4,"y":"1"}}})", 20, R"({"keep":{"w":-5001}})"},
      {"an emptied dictionary removes nothing", R"({})",
       R"({"words":{"keep":{"w":5000},"force":{"x":1}}})", 20, ""},
      {"nothing present before allows removals", R"({})", R"({"words":{"keep":{"w":-5000}}})", 20,
       ""},
      {"a removal near 2^63 stays a removal", R"({"force":["a"]})",
       R"({"words":{"force":{"a":1,"w":9223372036854775807}}})", 20,
       R"({"force":{"w":-9223372036854775808}})"},
      {"a comeback beyond 2^63 saturates", R"({"keep":["w"]})",
       R"({"words":{"keep":{"w":-1e999}}})", 20, R"({"keep":{"w":9223372036854775808}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dir d;
    d.put("user_dict.json", c.dict);
    const auto [changes, base] = d.changes(c.previous, c.now);
    EXPECT_EQ(member(changes, "words"), c.words);
  }
}

TEST(SyncChanges, SettingsAgainstThePreviousAndTheServer) {
  struct Case {
    const char* what;
    const char* previous;
    const char* server;
    const char* settings;  // the changes' "settings" member, "" for none, nullptr for all
  };
  // A previous document of null means a first sync: the theme the server already has is left out,
  // and the other four go out at 100. An object, even one without settings, ends the first sync,
  // so the server's theme is ignored. A previous entry that is no object counts as absent, so
  // convert_hotkey is sent at 100, while start_lang moves from 7000 to 7001.
  const Case cases[] = {
      {"the server's theme wins on a first sync", "null",
       R"({"settings":{"theme":{"v":"dark","t":4}}})",
       R"({"auto_switch":{"t":100,"v":true},"convert_hotkey":{"t":100,"v":true},"start_lang":{"t":100,"v":"en"},"toggle_key":{"t":100,"v":"hangul"}})"},
      {"the server is not read after the first sync", R"({"words":7})",
       R"({"settings":{"theme":{"v":"dark","t":4}}})", nullptr},
      {"equal values are not sent, other entries are",
       R"({"settings":{"auto_switch":{"v":true},"convert_hotkey":5,"start_lang":{"v":"ko","t":7000},"theme":{"v":"system","t":1},"toggle_key":{"v":"hangul"}}})",
       nullptr, R"({"convert_hotkey":{"t":100,"v":true},"start_lang":{"t":7001,"v":"en"}})"},
      {"nothing changed",
       R"({"settings":{"auto_switch":{"v":true},"convert_hotkey":{"v":true},"start_lang":{"v":"en"},"theme":{"v":"system"},"toggle_key":{"v":"hangul"}}})",
       nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dir d;
    const auto [changes, base] = d.changes(
        c.previous, 100, c.server ? std::optional<std::string_view>(c.server) : std::nullopt);
    EXPECT_EQ(member(changes, "settings"), c.settings ? c.settings : all_settings(100));
    EXPECT_EQ(member(changes, "words"), "");
    // The base describes the local state and not what was sent, so it is the same for each row.
    EXPECT_EQ(sy::write_json(base), kDefaultSnapshot);
  }
}

TEST(SyncChanges, TheSnapshotHoldsTheLocalState) {
  Dir d;
  d.put("user_dict.json", R"({"keep":["b","a"],"force":["c"],"learned":["z"]})");
  // The base uses the names sent to the server, so theme 2 appears as dark. The learned words and
  // fastSwitch are local and stay out of it.
  d.put("settings.json", R"({"theme":2,"toggle_key":"caps_lock","fastSwitch":true})");
  const auto [changes, base] = d.changes(std::nullopt, 1);
  EXPECT_EQ(
      sy::write_json(base),
      R"({"settings":{"auto_switch":true,"convert_hotkey":true,"start_lang":"en","theme":"dark","toggle_key":"caps_lock"},"words":{"force":["c"],"keep":["a","b"]}})");
}

TEST(SyncChanges, UnreadableFilesGiveNothing) {
  // A missing settings file stands for the defaults, but a damaged file of either kind withholds
  // the whole result. Otherwise defaults or an empty dictionary would be sent as if the user had
  // chosen them.
  const struct {
    const char* dict;
    const char* settings;  // nullptr: missing
    bool some;
  } cases[] = {
      {"{}", nullptr, true},        {"{\"keep\":", nullptr, false}, {"[]", nullptr, false},
      {"{}", "{\"theme\":", false}, {"{}", "[1]", false},           {"{}", "{}", true},
  };
  for (const auto& c : cases) {
    Dir d;
    d.put("user_dict.json", c.dict);
    if (c.settings) d.put("settings.json", c.settings);
    // Calls sync::changes directly, because Dir::changes treats an empty result as a failure.
    EXPECT_EQ(sy::changes(d.store, std::nullopt, 1, std::nullopt).has_value(), c.some)
        << c.dict << " " << (c.settings ? c.settings : "-");
  }
}

}  // namespace

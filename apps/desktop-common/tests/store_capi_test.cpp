// The drv_ functions on a data directory without a session.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/json.h"
#include "drovanel/drv.hpp"
#include "drovanel/testing/lock_holder.h"
#include "drovanel/testing/temp_dir.h"
#include "settings.h"
#include "store.h"
#include "sync.h"

namespace st = drovanel_desktop::store;
namespace json = drovanel_core::base::json;
using drovanel::drv::take;
using drovanel_testing::read_file;
using drovanel_testing::TempDir;
using drovanel_testing::write_file;

namespace {

// The text stops inside the list, so it cannot parse, yet it holds a word that overwriting would
// lose.
constexpr const char* kDamaged = "{\"keep\": [\"a\", ";

// A temporary data directory with shortcuts for its files. dict() takes the dictionary out of its
// optional unchecked, so call it only when the file can be read.
struct Dir {
  TempDir tmp;
  const char* c() const { return tmp.path().c_str(); }
  std::string file(const std::string& name) const { return tmp / name; }
  void put(const std::string& name, const std::string& text) { write_file(tmp / name, text); }
  std::string get(const std::string& name) const { return read_file(tmp / name); }
  bool has(const std::string& name) const { return std::filesystem::exists(tmp / name); }
  st::UserDict dict() const { return *st::Store::open_dir(tmp.path()).try_dict(); }
};

// Joins the words with commas in the set's own order, which the expected strings follow; an empty
// set gives an empty string.
std::string set_text(const drovanel_core::dict::WordSet& s) {
  std::string out;
  for (const auto& w : s) out += (out.empty() ? "" : ",") + w;
  return out;
}

TEST(StoreCapi, DictOperations) {
  const std::string w64(64, 'x'), w65(65, 'x'), kept64 = "b," + w64;
  // Forcing b takes it out of keep, so the word does not end up in both sets. 한 is typed with the
  // keys gks, and keeping it as Hangul means forcing those letters. A null keep marks a call that
  // must be refused.
  const struct {
    const char* what;
    const char* op;
    const char* word;
    std::uint8_t result;
    const char* keep;
    const char* force;
  } cases[] = {
      {"keep, trimmed", "keep", " \t hello\u3000", 1, "b,hello", "c"},
      {"force moves from keep", "force", "b", 1, "", "b,c"},
      {"Hangul goes to the other side", "keep", "한", 1, "b", "c,gks"},
      {"forget", "forget", "c", 1, "b", ""},
      {"64 characters", "keep", w64.c_str(), 1, kept64.c_str(), "c"},
      {"65 characters", "keep", w65.c_str(), 0, nullptr, nullptr},
      {"blank", "keep", " \n ", 0, nullptr, nullptr},
      {"another op", "delete", "b", 0, nullptr, nullptr},
      {"ops are case-sensitive", "Keep", "z", 0, nullptr, nullptr},
      {"no op", nullptr, "b", 0, nullptr, nullptr},
      {"no word", "keep", nullptr, 0, nullptr, nullptr},
      {"invalid UTF-8", "keep", "a\xff", 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Dir d;
    const std::string before = R"({"keep":["b"],"force":["c"]})";
    d.put("user_dict.json", before);
    EXPECT_EQ(drv_store_dict(d.c(), c.op, c.word), c.result);
    if (!c.keep) {
      // A refused call must not rewrite the file at all, so the raw bytes are compared here and
      // the parsed sets in the other cases.
      EXPECT_EQ(d.get("user_dict.json"), before);
      continue;
    }
    EXPECT_EQ(set_text(d.dict().keep_set), c.keep);
    EXPECT_EQ(set_text(d.dict().force_set), c.force);
  }
}

TEST(StoreCapi, ADamagedDictionaryKeepsItsBytes) {
  Dir d;
  d.put("user_dict.json", kDamaged);
  // Calls that would write refuse and leave the file alone. The dict view shows an empty
  // dictionary instead, but no changes document is made, so unreadable words are not reported for
  // sync as if there were none.
  EXPECT_EQ(drv_store_dict(d.c(), "keep", "word"), 0);
  EXPECT_EQ(drv_store_import(d.c(), R"({"keep":["word"]})"), DRV_STORE_NOT_WRITTEN);
  EXPECT_EQ(drv_sync_apply(d.c(), R"({"words":{"keep":{"word":5}}})", nullptr),
            DRV_STORE_NOT_WRITTEN);
  EXPECT_EQ(d.get("user_dict.json"), kDamaged);
  EXPECT_EQ(take(drv_store_json(d.c(), "dict")), st::dict_to_json(st::UserDict{}));
  EXPECT_EQ(drv_sync_changes(d.c(), nullptr, 1, nullptr), nullptr);
}

TEST(StoreCapi, Import) {
  Dir d;
  EXPECT_EQ(drv_store_import(d.c(), "[]"), DRV_STORE_BAD_INPUT);
  EXPECT_EQ(drv_store_import(d.c(), nullptr), DRV_STORE_BAD_INPUT);
  EXPECT_EQ(drv_store_import(d.c(), "{\"keep\":[\"\xff\"]}"), DRV_STORE_BAD_INPUT);
  EXPECT_FALSE(d.has("user_dict.json"));
  // An empty object is valid input: no word is added, yet the file is created in its full default
  // form.
  EXPECT_EQ(drv_store_import(d.c(), "{}"), 0);
  EXPECT_EQ(d.get("user_dict.json"), st::dict_to_json(st::UserDict{}));
  d.put("user_dict.json", R"({"keep":["a"],"undo_counts":{"a":3}})");
  // The result counts the added words, b and c. The undo counts of the import are left out: b gets
  // none and a keeps its 3.
  EXPECT_EQ(drv_store_import(d.c(), R"({"keep":["b"],"force":["c"],"undo_counts":{"b":9}})"), 2);
  EXPECT_EQ(set_text(d.dict().keep_set), "a,b");
  EXPECT_EQ(set_text(d.dict().force_set), "c");
  EXPECT_EQ(d.dict().undo_counts, (drovanel_core::dict::WordCounts{{"a", 3}}));
}

// A text above the cap of every data file is refused before it is read; the
// file stays as it was.
TEST(StoreCapi, TextsAboveTheCapAreRefused) {
  Dir d;
  const std::string file = R"({"keep":["a"]})";
  d.put("user_dict.json", file);
  std::string big = R"({"keep":["b"],"pad":")";
  // Pads to one byte over the cap; the 2 taken off makes room for the closing quote and brace
  // added next. The text stays valid JSON, so its size is the reason for the refusal.
  big.append(drovanel_core::base::atomic_file::kMaxFileSize + 1 - big.size() - 2, ' ');
  big += "\"}";
  ASSERT_EQ(big.size(), drovanel_core::base::atomic_file::kMaxFileSize + 1);
  EXPECT_EQ(drv_store_import(d.c(), big.c_str()), DRV_STORE_TOO_LARGE);
  EXPECT_EQ(drv_sync_apply(d.c(), big.c_str(), nullptr), DRV_STORE_TOO_LARGE);
  EXPECT_EQ(drv_sync_apply(d.c(), R"({"words":{"keep":{"b":5}}})", big.c_str()),
            DRV_STORE_TOO_LARGE);
  EXPECT_EQ(d.get("user_dict.json"), file);
  // One byte less is read.
  big.erase(big.size() - 3, 1);
  // With one pad space gone the text is still valid JSON and has exactly kMaxFileSize bytes, so
  // the cap itself is allowed.
  EXPECT_EQ(drv_store_import(d.c(), big.c_str()), 1);
  EXPECT_EQ(set_text(d.dict().keep_set), "a,b");
}

TEST(StoreCapi, AReadOnlyStoreWritesNothing) {
  TempDir tmp;
  write_file(tmp / "file", "");
  // A directory cannot be created below a regular file, whatever the user's rights, so this store
  // cannot write even when the tests run as root.
  const std::string dir = tmp / "file/data";
  EXPECT_EQ(drv_store_import(dir.c_str(), R"({"keep":["b"]})"), DRV_STORE_NOT_WRITTEN);
  EXPECT_EQ(drv_store_dict(dir.c_str(), "keep", "b"), 0);
  EXPECT_EQ(drv_store_reset_stats(dir.c_str()), 0);
  EXPECT_EQ(drv_store_set_settings(dir.c_str(), "{}"), 0);
  EXPECT_EQ(drv_sync_apply(dir.c_str(), R"({"words":{"keep":{"b":5}}})", nullptr),
            DRV_STORE_NOT_WRITTEN);
}

TEST(StoreCapi, FilesAsJson) {
  Dir d;
  // The entry n has a number where a time belongs; it stays in the list with an empty time.
  d.put("apps.json", R"({"b.exe":"2026-12-01T00:00:00Z","a\"x":"2026-12-02T00:00:00Z","n":1})");
  d.put("stats.json", R"({"words":5,"since":"2026-01-01T00:00:00Z"})");
  d.put("user_dict.json", R"({"keep":["k"]})");
  d.put("settings.json", R"({"theme":1,"fastSwitch":true})");
  EXPECT_EQ(take(drv_store_json(d.c(), "dir")), json::esc(d.tmp.path()));
  EXPECT_EQ(take(drv_store_json(d.c(), "apps")),
            R"([["a\"x","2026-12-02T00:00:00Z"],["b.exe","2026-12-01T00:00:00Z"],["n",""]])");
  EXPECT_EQ(
      take(drv_store_json(d.c(), "stats")),
      R"({"switches_saved":0,"retro_fixes":0,"undos":0,"words":5,"learned":0,"since":"2026-01-01T00:00:00Z"})");
  EXPECT_EQ(
      take(drv_store_json(d.c(), "dict")),
      R"({"version":1,"keep":["k"],"force":[],"learned":[],"undo_counts":{},"en_seen":{},"auto_keep":[],"auto_force":[]})");
  // fastSwitch is in the file but is no desktop setting, so the settings view leaves it out.
  st::Settings light;
  light.theme = 1;
  EXPECT_EQ(take(drv_store_json(d.c(), "settings")), light.to_json());
  EXPECT_EQ(
      take(drv_store_json(d.c(), "version")),
      R"x({"desktop":"0.1.1","core":"drovanel-core 0.1.0 (contract v1.4; decision 20261212.2)"})x");
  const auto pack = json::parse(take(drv_store_json(d.c(), "pack")));
  ASSERT_TRUE(pack && pack->get("source"));
  EXPECT_EQ(*pack->get("source"), json::J("embedded"));
  // Names must match exactly, blanks and case included. The cast gives the null the type that the
  // literals decay to, without which the braced list has no single element type.
  for (const char* what : {"Dir", "", "pack ", "\xff", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(drv_store_json(d.c(), what), nullptr) << (what ? what : "NULL");
  }
  Dir empty;
  EXPECT_EQ(take(drv_store_json(empty.c(), "apps")), "[]");
  EXPECT_EQ(take(drv_store_json(empty.c(), "settings")), st::Settings{}.to_json());
}

TEST(StoreCapi, ResetStats) {
  Dir d;
  d.put("stats.json", R"({"words":5})");
  EXPECT_EQ(drv_store_reset_stats(d.c()), 1);
  // since is set by the reset itself, so only its form can be checked, while the counters must all
  // be zero.
  EXPECT_TRUE(std::regex_match(
      d.get("stats.json"),
      std::regex(
          R"(\{"switches_saved":0,"retro_fixes":0,"undos":0,"words":0,"learned":0,"since":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"\})")))
      << d.get("stats.json");
}

TEST(StoreCapi, SetSettingsKeepsTheCompanionsKeys) {
  Dir d;
  EXPECT_EQ(drv_store_set_settings(d.c(), "{}"), 1);
  EXPECT_EQ(d.get("settings.json"), st::Settings{}.to_json());
  d.put("settings.json", R"({"theme":0,"fastSwitch":true,"userDisabledApps":["x"]})");
  // Foreign keys already in the file survive, but an unknown key in the argument, here mystery, is
  // not stored.
  EXPECT_EQ(drv_store_set_settings(d.c(), R"({"theme":2,"auto_switch":false,"mystery":1})"), 1);
  const std::string text = d.get("settings.json");
  const auto v = json::parse(text);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v->get("fastSwitch"), json::J(true));
  EXPECT_EQ(*v->get("userDisabledApps"), json::J(json::Array{json::J("x")}));
  EXPECT_EQ(v->get("mystery"), nullptr);
  EXPECT_EQ(st::Settings::from_json(text).theme, 2);
  EXPECT_FALSE(st::Settings::from_json(text).auto_switch);
  EXPECT_EQ(drv_store_set_settings(d.c(), nullptr), 0);
  EXPECT_EQ(drv_store_set_settings(d.c(), "\xff"), 0);
  EXPECT_EQ(d.get("settings.json"), text);
}

TEST(StoreCapi, SyncApplyArguments) {
  Dir d;
  d.put("user_dict.json", R"({"keep":["a","b"]})");
  EXPECT_EQ(drv_sync_apply(d.c(), nullptr, nullptr), DRV_STORE_BAD_INPUT);
  EXPECT_EQ(drv_sync_apply(d.c(), "[]", nullptr), DRV_STORE_BAD_INPUT);
  EXPECT_EQ(drv_sync_apply(d.c(), "{\"v\":\"\xff\"}", nullptr), DRV_STORE_BAD_INPUT);
  // A base that is no JSON merges without a snapshot: the removal goes through.
  EXPECT_EQ(drv_sync_apply(d.c(), R"({"words":{"keep":{"a":-5}}})", "not json"), 1);
  // With a snapshot that lacks b, b stays.
  EXPECT_EQ(drv_sync_apply(d.c(), R"({"words":{"keep":{"b":-5}}})",
                           R"({"words":{"keep":[]},"settings":{}})"),
            0);
  EXPECT_EQ(set_text(d.dict().keep_set), "b");
}

TEST(StoreCapi, SyncApplyWithoutTheLockWritesNothing) {
  Dir d;
  const std::string dict = R"({"keep":["a"]})";
  d.put("user_dict.json", dict);
  drovanel_testing::LockHolder holder(d.tmp.path());
  ASSERT_TRUE(holder.held());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(drv_sync_apply(d.c(), R"({"words":{"keep":{"b":5}},"settings":{"theme":{"v":"dark"}}})",
                           nullptr),
            DRV_STORE_NOT_WRITTEN);
  // The elapsed time shows that the call waits for the lock before it gives up. After that neither
  // half of the document is applied, the words nor the settings.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(d.get("user_dict.json"), dict);
  EXPECT_FALSE(d.has("settings.json"));
}

// --- A round trip through a server that keeps the larger stamp ---------------

json::J parse(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v) << text;
  return v.value_or(nullptr);
}

// Stamps are compared without their sign, since it only marks a removal: -4000 beats 1000. A
// missing or non-numeric stamp counts as -1, below any real one, even 0.
double magnitude(const json::J* stamp) {
  const auto d = stamp ? stamp->as_number() : std::nullopt;
  return d ? std::fabs(*d) : -1;
}

// The server's merge: per word and per setting, the larger |stamp| wins.
json::J server_merge(const json::J& doc, const json::J& changes) {
  json::Object out = doc.as_object() ? *doc.as_object() : json::Object{};
  out["v"] = 1;
  json::J& words = out["words"];
  if (!words.is_object()) words = json::Object{};
  for (const char* name : {"keep", "force"}) {
    json::J& into = (*words.as_object())[name];
    if (!into.is_object()) into = json::Object{};
    const json::J* mine = changes.get("words") ? changes.get("words")->get(name) : nullptr;
    if (!mine || !mine->as_object()) continue;
    for (const auto& [w, stamp] : *mine->as_object()) {
      // The comparison is strict, so a tie keeps the stored stamp. A word new to the document has
      // no stamp there and goes in against -1.
      if (magnitude(&stamp) > magnitude(into.get(w))) (*into.as_object())[w] = stamp;
    }
  }
  json::J& settings = out["settings"];
  if (!settings.is_object()) settings = json::Object{};
  if (const json::J* mine = changes.get("settings"); mine && mine->as_object()) {
    for (const auto& [k, entry] : *mine->as_object()) {
      const json::J* old = settings.get(k);
      // A setting is replaced as a whole, value and time together. An entry without t counts as -1
      // and cannot beat even an absent one.
      if (magnitude(entry.get("t")) > magnitude(old ? old->get("t") : nullptr)) {
        (*settings.as_object())[k] = entry;
      }
    }
  }
  return out;
}

// One client of the round trip: its data directory and the merged document of its last sync,
// absent until the first sync is through.
struct Front {
  Dir dir;
  std::optional<std::string> previous;

  // One sync at now against the server's document.
  void sync(json::J& server, std::int64_t now) {
    const std::string server_text = drovanel_desktop::sync::write_json(server);
    const std::string out = take(drv_sync_changes(dir.c(), previous ? previous->c_str() : nullptr,
                                                  now, server_text.c_str()));
    ASSERT_FALSE(out.empty());
    const json::J result = parse(out);
    server = server_merge(server, *result.get("changes"));
    const std::string merged = drovanel_desktop::sync::write_json(server);
    const std::string base = drovanel_desktop::sync::write_json(*result.get("base"));
    ASSERT_GE(drv_sync_apply(dir.c(), merged.c_str(), base.c_str()), 0);
    previous = merged;
  }
};

TEST(StoreCapi, RoundTripBetweenTwoDataDirectories) {
  Front a, b;
  a.dir.put("user_dict.json", R"({"keep":["a","b"],"force":["f"]})");
  b.dir.put("user_dict.json", R"({"keep":["c"]})");
  b.dir.put("settings.json", R"({"theme":2,"fastSwitch":true})");
  json::J server = json::Object{};
  a.sync(server, 1000);
  b.sync(server, 2000);  // first sync of b: the account's settings win
  // The word c reached the server after a's first sync, so a has to sync again to get it.
  a.sync(server, 3000);
  EXPECT_EQ(set_text(a.dir.dict().keep_set), "a,b,c");
  EXPECT_EQ(set_text(b.dir.dict().keep_set), "a,b,c");
  EXPECT_EQ(set_text(b.dir.dict().force_set), "f");
  EXPECT_EQ(st::Settings::from_json(b.dir.get("settings.json")).theme, 0);
  EXPECT_NE(b.dir.get("settings.json").find("\"fastSwitch\": true"), std::string::npos);

  // a forgets a word and moves another; b changes a setting.
  ASSERT_EQ(drv_store_dict(a.dir.c(), "forget", "a"), 1);
  // Moving b is a removal from keep and an addition to force, and both must reach the other
  // directory.
  ASSERT_EQ(drv_store_dict(a.dir.c(), "force", "b"), 1);
  ASSERT_EQ(drv_store_set_settings(b.dir.c(), R"({"toggle_key":"caps_lock"})"), 1);
  a.sync(server, 4000);
  b.sync(server, 5000);
  // b sent caps_lock at 5000, so a sees it only with this further sync.
  a.sync(server, 6000);
  for (const Front* f : {&a, &b}) {
    EXPECT_EQ(set_text(f->dir.dict().keep_set), "c");
    EXPECT_EQ(set_text(f->dir.dict().force_set), "b,f");
    EXPECT_EQ(st::Settings::from_json(f->dir.get("settings.json")).toggle_key,
              st::ToggleKey::caps_lock);
  }
  // Nothing left to send.
  const json::J last = parse(take(drv_sync_changes(a.dir.c(), a.previous->c_str(), 7000, nullptr)));
  EXPECT_EQ(drovanel_desktop::sync::write_json(*last.get("changes")), R"({"v":1})");
}

}  // namespace

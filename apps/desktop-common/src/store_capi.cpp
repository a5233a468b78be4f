// The drv_ functions on the data directory without a session: the user
// dictionary, the files as JSON, statistics, settings and account sync.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "capi.h"
#include "dict/keys.h"
#include "drovanel/base/atomic_file.h"
#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "drovanel/dv.h"
#include "engine/engine.h"
#include "pack_choice.h"
#include "settings.h"
#include "settings_file.h"
#include "store.h"
#include "sync.h"
#include "sync_changes.h"

namespace {

namespace capi = drovanel_desktop::capi;
namespace store = drovanel_desktop::store;
namespace sync = drovanel_desktop::sync;
namespace json = drovanel_core::base::json;
namespace utf8 = drovanel_core::base::utf8;
using drovanel_core::engine::Engine;

constexpr std::size_t kMaxWordChars = 64;
constexpr std::string_view kDesktopVersion = "0.1.1";

// A JSON object parsed from a C argument.
// A text above the size cap of every data file is not read at all.
bool too_large(const char* text) {
  return text && std::strlen(text) > drovanel_core::base::atomic_file::kMaxFileSize;
}

// No text, malformed JSON and JSON of another type, such as [1], all give nothing, so a caller
// cannot tell them apart.
std::optional<json::J> object_arg(const char* text) {
  const auto t = capi::text_of(text);
  if (!t) return std::nullopt;
  auto v = json::parse(*t);
  if (!v || !v->is_object()) return std::nullopt;
  return v;
}

std::string pack_json(const store::Store& st) {
  const auto engine = Engine::create(std::nullopt);
  std::vector<std::string> extra;
  if (const auto dir = capi::nonempty(std::getenv("DROVANEL_PACK_DIR"))) extra.push_back(*dir);
  drovanel_desktop::session::load_newest_pack(*engine, st, extra);
  return engine->pack_info_json();
}

// An array of pairs, [["app","time"],...], keeps the newest-first order of apps(), which the
// members of a JSON object would not promise.
std::string apps_json(const store::Store& st) {
  std::string out = "[";
  for (const auto& [app, when] : st.apps()) {
    if (out.size() > 1) out += ',';
    out += '[';
    json::esc_into(app, out);
    out += ',';
    json::esc_into(when, out);
    out += ']';
  }
  out += ']';
  return out;
}

std::optional<std::string> store_json(const store::Store& st, std::string_view what) {
  if (what == "dir") return json::esc(utf8::lossy(st.path()));
  // An unreadable dictionary is shown as an empty one here; the functions that write it back stop
  // instead.
  if (what == "dict") return store::dict_to_json(st.try_dict().value_or(store::UserDict{}));
  if (what == "apps") return apps_json(st);
  if (what == "pack") return pack_json(st);
  if (what == "stats") return st.stats().to_json();
  if (what == "version") {
    std::string out = "{\"desktop\":";
    json::esc_into(kDesktopVersion, out);
    out += ",\"core\":";
    json::esc_into(dv_version(), out);
    out += '}';
    return out;
  }
  if (what == "settings") {
    return store::Settings::from_json(st.read(store::kSettingsFile).value_or("")).to_json();
  }
  return std::nullopt;
}

}  // namespace

extern "C" {

// Edits one word as a locked read, change and write. The arguments are checked before the store is
// opened, and the lock lives until return, so it covers the write and its retry. The change itself
// is made by a temporary engine, which takes over the dictionary that was read and hands it back
// for writing.
uint8_t drv_store_dict(const char* dir, const char* op, const char* word) DRV_NOEXCEPT {
  const auto o = capi::text_of(op);
  const auto w = capi::text_of(word);
  // With other operations refused here, the last branch below can only mean forget.
  if (!o || !w || (*o != "keep" && *o != "force" && *o != "forget")) return 0;
  // The limit counts characters, not bytes, and applies after trimming. t is a view into the text
  // of w, which has to outlive it.
  const std::string_view t = drovanel_core::dict::trim_white(*w);
  if (t.empty() || utf8::nchars(t) > kMaxWordChars) return 0;
  const store::Store st = capi::store_at(dir);
  const auto lock = st.session_lock(store::LockWait::blocking);
  if (!lock) return 0;
  auto dict = st.try_dict();
  if (!dict) return 0;
  const auto engine = Engine::create(std::nullopt);
  engine->replace_user_dict(std::move(*dict));
  if (*o == "keep")
    engine->keep_word(t);
  else if (*o == "force")
    engine->force_word(t);
  else
    engine->forget_word(t);
  return st.write_file(store::kUserDictFile, store::dict_to_json(engine->user_dict()), true) ? 1
                                                                                             : 0;
}

int32_t drv_store_import(const char* dir, const char* text) DRV_NOEXCEPT {
  if (too_large(text)) return DRV_STORE_TOO_LARGE;
  const auto v = object_arg(text);
  if (!v) return DRV_STORE_BAD_INPUT;
  const store::Store st = capi::store_at(dir);
  const auto lock = st.session_lock(store::LockWait::blocking);
  if (!lock) return DRV_STORE_NOT_WRITTEN;
  auto dict = st.try_dict();
  if (!dict) return DRV_STORE_NOT_WRITTEN;
  // import changes only the copy in memory: a negative result is passed on with the file
  // untouched, while 0 still rewrites it.
  const std::int32_t taken = dict->import(*v, false);
  if (taken < 0) return taken;
  if (!st.write_file(store::kUserDictFile, store::dict_to_json(*dict), true)) {
    return DRV_STORE_NOT_WRITTEN;
  }
  return taken;
}

char* drv_store_json(const char* dir, const char* what) DRV_NOEXCEPT {
  const auto w = capi::text_of(what);
  if (!w) return nullptr;
  const auto out = store_json(capi::store_at(dir), *w);
  return out ? capi::out_string(*out) : nullptr;
}

uint8_t drv_store_reset_stats(const char* dir) DRV_NOEXCEPT {
  const store::Store st = capi::store_at(dir);
  const auto lock = st.session_lock(store::LockWait::blocking);
  if (!lock) return 0;
  // The old file is not read, so damaged statistics can be reset too. The lock keeps the reset
  // from landing between another holder's read and write.
  store::Stats zero;
  zero.since = st.now_iso();
  return st.write_file(store::kStatsFile, zero.to_json(), true) ? 1 : 0;
}

uint8_t drv_store_set_settings(const char* dir, const char* text) DRV_NOEXCEPT {
  const auto t = capi::text_of(text);
  if (!t) return 0;
  const store::Settings settings = store::Settings::from_json(*t);
  const store::Store st = capi::store_at(dir);
  if (!st.writable()) return 0;
  // The wait is handed to update_own_keys, so no session_lock is taken around it. The callback
  // ignores the object it gets and returns the members of the given settings, unlike
  // merge_settings in sync.cpp, which edits the stored ones.
  const auto written = store::update_own_keys(
      st.path(), store::kSettingsFile, [&](const json::J*) { return settings.members(); },
      store::KeyOrder::own_first, drovanel_desktop::files::kLockWait, true);
  return written ? 1 : 0;
}

char* drv_sync_changes(const char* dir, const char* previous, int64_t now,
                       const char* server) DRV_NOEXCEPT {
  const auto out =
      sync::changes(capi::store_at(dir), capi::text_of(previous), now, capi::text_of(server));
  return out ? capi::out_string(*out) : nullptr;
}

int32_t drv_sync_apply(const char* dir, const char* doc, const char* base) DRV_NOEXCEPT {
  if (too_large(doc) || too_large(base)) return DRV_STORE_TOO_LARGE;
  const auto d = object_arg(doc);
  if (!d) return DRV_STORE_BAD_INPUT;
  // A base that is absent or no object is not an error: the merge then runs without a snapshot and
  // counts nothing as a local edit.
  const auto b = object_arg(base);
  const std::optional<sync::Local> snapshot =
      b ? std::optional<sync::Local>(sync::Local::from_json(*b)) : std::nullopt;
  const sync::Applied a = sync::apply(capi::store_at(dir), *d, snapshot ? &*snapshot : nullptr);
  // Also the answer when the words were written and the settings phase then failed, so this code
  // does not mean that nothing changed.
  if (!a.written) return DRV_STORE_NOT_WRITTEN;
  // The count is unsigned 32-bit; above 2147483647 the cast would turn it negative, so it stops
  // there.
  constexpr auto kMax = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<int32_t>(a.count < kMax ? a.count : kMax);
}

}  // extern "C"

/*
 * Works out what this device has to send: it compares the local words and settings with the
 * previous sync document and returns {"changes": ..., "base": ...}. base is the local state the
 * changes were taken from, in the form Local::from_json reads, so that a later apply can spot
 * edits made in between. A changed item gets a stamp from next_stamp that is meant to outrank its
 * old one, negative for a removed word. Nothing is written and no lock is taken.
 */
#include "sync_changes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drovanel_desktop::sync {

namespace {

constexpr std::int64_t kMaxStamp = std::numeric_limits<std::int64_t>::max();
// 2^63, the first double above the int64 range.
constexpr double kAboveStamps = 9223372036854775808.0;

json::J parsed(std::optional<std::string_view> text) {
  if (!text) return nullptr;
  return json::parse(*text).value_or(nullptr);
}

const json::J* path(const json::J& v, std::string_view a, std::string_view b) {
  const json::J* first = v.get(a);
  return first ? first->get(b) : nullptr;
}

bool holds_presence(const json::J* stamps) {
  const json::Object* o = stamps ? stamps->as_object() : nullptr;
  if (!o) return false;
  return std::any_of(o->begin(), o->end(), [](const auto& m) {
    const auto d = m.second.as_number();
    return d && *d > 0;
  });
}

// settings.json as Settings; nothing when it exists but cannot be taken.
std::optional<store::Settings> settings_of(const store::Store& st) {
  // Failure is kept apart from defaults, which would otherwise be sent as if they had been chosen
  // here.
  std::string text;
  switch (files::read(files::join(st.path(), store::kSettingsFile), text)) {
    case files::Read::missing: return store::Settings{};
    case files::Read::failed: return std::nullopt;
    case files::Read::ok: break;
  }
  const auto v = json::parse(text);
  if (!v || !v->is_object()) return std::nullopt;
  return store::Settings::from_object(&*v);
}

}  // namespace

// The result outranks the old stamp even if the clock is behind: now 100 and old -250 give 251.
// NaN and sizes from 2^63 up are caught first, as converting them is undefined, and the largest
// stamp stays as it is, since adding 1 would overflow.
std::int64_t next_stamp(std::int64_t now, double old) {
  const double magnitude = std::fabs(old);
  std::int64_t t = 0;
  if (std::isnan(magnitude))
    t = 0;
  else if (magnitude >= kAboveStamps)
    t = kMaxStamp;
  else
    t = static_cast<std::int64_t>(magnitude);
  return std::max(now, t == kMaxStamp ? kMaxStamp : t + 1);
}

std::optional<std::string> changes(const store::Store& st, std::optional<std::string_view> previous,
                                   std::int64_t now, std::optional<std::string_view> server) {
  const std::optional<store::UserDict> dict = st.try_dict();
  if (!dict) return std::nullopt;
  const std::optional<store::Settings> settings = settings_of(st);
  if (!settings) return std::nullopt;

  Local local;
  local.words[std::string(kKeep)] = dict->keep_set;
  local.words[std::string(kForce)] = dict->force_set;
  local.settings = registers(*settings);

  const json::J prev = parsed(previous);
  const bool first_sync = !(prev.get("words") || prev.get("settings"));
  // Two empty local sets beside a previous document that holds words give no removals, since a
  // missing user_dict.json also reads as empty and would otherwise remove every word.
  const bool removals =
      !dict->keep_set.empty() || !dict->force_set.empty() ||
      (!holds_presence(path(prev, "words", kKeep)) && !holds_presence(path(prev, "words", kForce)));

  json::Object changed_words;
  for (const std::string_view name : {kKeep, kForce}) {
    const json::J* old_stamps = path(prev, "words", name);
    const json::Object* old = old_stamps ? old_stamps->as_object() : nullptr;
    const WordSet& mine = local.words[std::string(name)];
    json::Object record;
    for (const std::string& word : mine) {
      const json::J* o = old ? old_stamps->get(word) : nullptr;
      const auto stamp = o ? o->as_number() : std::nullopt;
      // A word whose old stamp is negative was removed before and is now back, so it is sent anew:
      // old -70 at now 50 gives 71.
      if (stamp && *stamp > 0) continue;
      record.emplace(word, next_stamp(now, stamp.value_or(0.0)));
    }
    if (old && removals) {
      for (const auto& [word, value] : *old) {
        const auto stamp = value.as_number();
        if (stamp && *stamp > 0 && !mine.contains(word)) {
          record.emplace(word, -next_stamp(now, *stamp));
        }
      }
    }
    if (!record.empty()) changed_words.emplace(name, std::move(record));
  }

  const json::J* prev_settings = prev.get("settings");
  const json::J srv = first_sync ? parsed(server) : json::J();
  const json::J* server_settings = srv.get("settings");
  if (server_settings && !server_settings->is_object()) server_settings = nullptr;
  json::Object changed_settings;
  for (const auto& [key, value] : local.settings) {
    // server is looked at only on a first sync: a setting it already has is not sent, so local
    // defaults do not replace it.
    if (server_settings && server_settings->get(key)) continue;
    const json::J* entry = prev_settings ? prev_settings->get(key) : nullptr;
    const json::J* v = entry ? entry->get("v") : nullptr;
    if (v && *v == value) continue;
    const json::J* t = entry ? entry->get("t") : nullptr;
    const auto old = t ? t->as_number() : std::nullopt;
    json::Object record;
    record.emplace("v", value);
    record.emplace("t", next_stamp(now, old.value_or(0.0)));
    changed_settings.emplace(key, std::move(record));
  }

  json::Object doc;
  // With no changes the document is just {"v":1}; it is still returned, together with base.
  doc.emplace("v", 1);
  if (!changed_words.empty()) doc.emplace("words", std::move(changed_words));
  if (!changed_settings.empty()) doc.emplace("settings", std::move(changed_settings));
  std::string out = "{\"changes\":";
  write_json(json::J(std::move(doc)), out);
  out += ",\"base\":";
  write_json(local.to_json(), out);
  out += '}';
  return out;
}

}  // namespace drovanel_desktop::sync

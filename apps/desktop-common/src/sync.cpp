/*
 * Merges a received sync document into user_dict.json and settings.json and turns the local state
 * into snapshots and back. apply runs the word phase first and the settings phase second; each
 * reads, decides and writes its own file. In the document a word carries a stamp, positive for
 * present and negative for removed, and a setting carries its value under "v". Both phases judge a
 * change against the snapshot, so that what was edited here since then is kept; without a snapshot
 * the present state stands in for it and nothing counts as edited.
 */
#include "sync.h"

#include <array>
#include <utility>
#include <vector>

#include "dict/dict_merge.h"

namespace drovanel_desktop::sync {

namespace {

using drovanel_core::dict::UserDict;
using store::Settings;
using store::ToggleKey;

// A further synced setting needs its name here, a branch in set_field and a member in registers;
// merge_settings skips keys that are not listed.
constexpr std::array<std::string_view, 5> kSyncedKeys = {"auto_switch", "convert_hotkey",
                                                         "start_lang", "theme", "toggle_key"};

bool synced(std::string_view key) {
  for (const std::string_view k : kSyncedKeys) {
    if (k == key) return true;
  }
  return false;
}

const json::Object* object_at(const json::J* o, std::string_view key) {
  const json::J* v = o ? o->get(key) : nullptr;
  return v ? v->as_object() : nullptr;
}

// The document's stamp of word in the named set; 0 when missing or no number.
double stamp_of(const json::J& doc, std::string_view set, std::string_view word) {
  const json::J* words = doc.get("words");
  const json::J* stamps = words ? words->get(set) : nullptr;
  const json::J* s = stamps ? stamps->get(word) : nullptr;
  return s ? s->as_number().value_or(0.0) : 0.0;
}

template <class Dict>
auto& set_of(Dict& d, std::string_view name) {
  return name == kKeep ? d.keep_set : d.force_set;
}

enum class Words { merged, unreadable, unlocked };

// Sets the field from an accepted document value; false when not accepted.
bool set_field(Settings& s, std::string_view key, const json::J& v) {
  if (key == "auto_switch" || key == "convert_hotkey") {
    const auto b = v.as_bool();
    if (!b) return false;
    (key == "auto_switch" ? s.auto_switch : s.convert_hotkey) = *b;
    return true;
  }
  const std::string* text = v.as_string();
  if (!text) return false;
  if (key == "start_lang") {
    if (*text != "ko" && *text != "en") return false;
    s.start_lang = *text == "ko" ? 1 : 0;
    return true;
  }
  if (key == "theme") {
    if (*text == "system")
      s.theme = 0;
    else if (*text == "light")
      s.theme = 1;
    else if (*text == "dark" || *text == "night")
      s.theme = 2;
    else
      return false;
    return true;
  }
  // The index in kToggleKeyNames is the ToggleKey value, and registers uses it the other way
  // round, so the order of the names must follow the enum.
  for (std::size_t i = 0; i < store::kToggleKeyNames.size(); ++i) {
    if (*text == store::kToggleKeyNames[i]) {
      s.toggle_key = static_cast<ToggleKey>(i);
      return true;
    }
  }
  return false;
}

// The word phase, under the lock.
Words merge_words(const store::Store& st, const json::J& doc, const Local* snapshot,
                  std::uint32_t& count, bool& written) {
  const auto lock = st.session_lock(store::LockWait::blocking);
  if (!lock) return Words::unlocked;
  const std::optional<UserDict> read = st.try_dict();
  if (!read) return Words::unreadable;
  // read stays as loaded: the tests for local edits and the final comparison need the old sets
  // after work has changed.
  UserDict work = *read;
  std::vector<std::string> removed;
  const json::J* words = doc.get("words");
  for (const std::string_view name : {kKeep, kForce}) {
    const json::Object* entries = object_at(words, name);
    if (!entries) continue;
    const WordSet& old = set_of(*read, name);
    const WordSet base = snapshot ? snapshot->set(name) : old;
    WordSet& target = set_of(work, name);
    // Each word once (the entries are an object): the changes go in at the end.
    std::vector<std::string> gone, added;
    for (const auto& [word, value] : *entries) {
      const auto stamp = value.as_number();
      // A stamp of 0 passes this test but matches neither branch below, so it changes nothing.
      if (!stamp || word.empty()) continue;
      if (*stamp < 0) {
        // A removal needs the word in the snapshot as well: one added here since then is not in
        // base and survives.
        if (base.contains(word) && target.contains(word)) {
          gone.push_back(word);
          removed.push_back(word);
          ++count;
        }
      } else if (*stamp > 0) {
        // In the snapshot but no longer in the dictionary means deleted here since, so the
        // document must not bring it back.
        if (base.contains(word) && !old.contains(word)) continue;
        if (!target.contains(word)) {
          added.push_back(word);
          ++count;
        }
      }
    }
    target.erase_all(WordSet(std::move(gone)));
    target.insert_all(std::move(added));
  }
  // A word can now be in both sets, say kept here and forced by the document. The higher stamp
  // wins: force 20 against keep 10 drops it from keep, and a tie, also 0 against 0, leaves it in
  // keep.
  std::vector<std::string> both;
  for (const std::string& w : work.keep_set) {
    if (work.force_set.contains(w)) both.push_back(w);
  }
  std::vector<std::string> from_keep, from_force;
  for (std::string& w : both) {
    (stamp_of(doc, kForce, w) > stamp_of(doc, kKeep, w) ? from_keep : from_force)
        .push_back(std::move(w));
  }
  work.keep_set.erase_all(WordSet(std::move(from_keep)));
  work.force_set.erase_all(WordSet(std::move(from_force)));
  // The counters belong to the word, not to one set, so they go only once none of the three sets
  // holds it.
  for (const std::string& w : removed) {
    if (work.keep_set.contains(w) || work.force_set.contains(w) || work.learned_set.contains(w)) {
      continue;
    }
    work.undo_counts.erase(w);
    work.en_seen.erase(w);
  }
  if (!drovanel_core::dict::dict_eq(work, *read)) {
    written = st.write_file(store::kUserDictFile, store::dict_to_json(work), true);
  }
  return Words::merged;
}

Settings read_settings(const store::Store& st) {
  const auto text = st.read(store::kSettingsFile);
  return text ? Settings::from_json(*text) : Settings{};
}

// Steps of the settings phase; false when a needed write did not happen.
bool merge_settings(const store::Store& st, const json::J& doc, const Local* snapshot,
                    std::uint32_t& count) {
  const json::Object* incoming = object_at(&doc, "settings");
  if (!incoming) return true;
  const json::Object current = registers(read_settings(st));
  std::vector<std::pair<std::string, json::J>> kept;
  for (const auto& [key, entry] : *incoming) {
    const json::J* v = synced(key) && entry.is_object() ? entry.get("v") : nullptr;
    if (!v) continue;
    const auto now = current.find(key);
    const json::J* now_value = now != current.end() ? &now->second : nullptr;
    const json::J* base_value = now_value;
    if (snapshot) {
      const auto b = snapshot->settings.find(key);
      base_value = b != snapshot->settings.end() ? &b->second : nullptr;
    }
    // The pointer comparison is true only when both are missing, so a key absent from the snapshot
    // counts as edited. With light in the snapshot and dark now, an incoming system is refused;
    // with light in both it is taken.
    const bool base_same =
        base_value && now_value ? *base_value == *now_value : base_value == now_value;
    if (!base_same || (now_value && *v == *now_value)) continue;
    kept.emplace_back(key, *v);
  }
  // Comes before the writable check, so a document that changes nothing succeeds on a read-only
  // store.
  if (kept.empty()) return true;
  if (!st.writable()) return false;
  const auto written = store::update_own_keys(
      st.path(), store::kSettingsFile,
      [&](const json::J* file) {
        // Starts from the object update_own_keys hands in rather than from current, so only the
        // kept keys change. A value set_field refuses, such as theme blue, is neither stored nor
        // counted.
        Settings s = Settings::from_object(file);
        for (const auto& [key, v] : kept) {
          if (set_field(s, key, v)) ++count;
        }
        return s.members();
      },
      store::KeyOrder::own_first, files::kLockWait, true);
  return written.has_value();
}

}  // namespace

WordSet Local::set(std::string_view name) const {
  const auto it = words.find(name);
  return it != words.end() ? it->second : WordSet{};
}

// A list that is missing or no array leaves an empty set, against which no removal is taken but
// additions are.
Local Local::from_json(const json::J& snapshot) {
  Local l;
  const json::J* words = snapshot.get("words");
  for (const std::string_view name : {kKeep, kForce}) {
    WordSet& into = l.words[std::string(name)];
    const json::J* list = words ? words->get(name) : nullptr;
    const json::Array* items = list ? list->as_array() : nullptr;
    if (!items) continue;
    std::vector<std::string> words;
    for (const json::J& item : *items) {
      if (const std::string* s = item.as_string()) words.push_back(*s);
    }
    into.insert_all(std::move(words));
  }
  if (const json::Object* settings = object_at(&snapshot, "settings")) l.settings = *settings;
  return l;
}

json::J Local::to_json() const {
  json::Object words;
  for (const std::string_view name : {kForce, kKeep}) {
    json::Array items;
    for (const std::string& w : set(name)) items.emplace_back(w);
    words.emplace(name, std::move(items));
  }
  json::Object out;
  out.emplace("words", std::move(words));
  out.emplace("settings", settings);
  return out;
}

json::Object registers(const Settings& s) {
  static constexpr std::array<std::string_view, 3> kThemes = {"system", "light", "dark"};
  json::Object out;
  out.emplace("auto_switch", s.auto_switch);
  out.emplace("convert_hotkey", s.convert_hotkey);
  out.emplace("start_lang", s.start_lang == 1 ? "ko" : "en");
  // Out-of-range values are brought back into the tables: a theme above 2 becomes system, and a
  // toggle key of 5 becomes index 1.
  out.emplace("theme", kThemes[s.theme <= 2 ? s.theme : 0]);
  out.emplace("toggle_key", store::kToggleKeyNames[static_cast<std::size_t>(s.toggle_key) & 3]);
  return out;
}

// Without the lock the settings phase is not tried, but an unreadable dictionary does not stop it.
// Words written before a settings failure stay written.
Applied apply(const store::Store& st, const json::J& doc, const Local* snapshot) {
  Applied a;
  switch (merge_words(st, doc, snapshot, a.count, a.written)) {
    case Words::unlocked: a.written = false; return a;
    case Words::unreadable:  // the document's words never reached the file
      if (object_at(&doc, "words")) a.written = false;
      break;
    case Words::merged: break;
  }
  if (!merge_settings(st, doc, snapshot, a.count)) a.written = false;
  return a;
}

void write_json(const json::J& v, std::string& out) {
  store::value_into(v, out, store::JsonLayout::compact);
}

std::string write_json(const json::J& v) {
  std::string out;
  write_json(v, out);
  return out;
}

}  // namespace drovanel_desktop::sync

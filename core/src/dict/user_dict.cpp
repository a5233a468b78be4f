#include "dict/user_dict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "decide/keyboard.h"
#include "dict/keys.h"
#include "drovanel/base/ascii.h"

namespace drovanel_core::dict {

// The lists of an import as read, before they are taken.
struct ImportLists {
  std::vector<std::string> keep, force, learned, auto_keep, auto_force;
  std::vector<std::pair<std::string, std::uint32_t>> undo_counts, en_seen;
};

namespace {

using ListField = std::vector<std::string> ImportLists::*;
using CountField = std::vector<std::pair<std::string, std::uint32_t>> ImportLists::*;
constexpr std::pair<std::string_view, ListField> kLists[] = {
    {"keep", &ImportLists::keep},
    {"force", &ImportLists::force},
    {"learned", &ImportLists::learned},
    {"auto_keep", &ImportLists::auto_keep},
    {"auto_force", &ImportLists::auto_force},
};
constexpr std::pair<std::string_view, CountField> kCounts[] = {
    {"undo_counts", &ImportLists::undo_counts},
    {"en_seen", &ImportLists::en_seen},
};

std::uint32_t to_count(const base::json::J& v) {
  auto d = v.as_number();
  if (!d || std::isnan(*d) || *d <= 0) return 0;
  if (*d >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(*d);
}

// An entry of a list: a string, or an object whose "keys" member is a string.
void add_entry(base::json::J& e, std::vector<std::string>& out) {
  if (std::string* s = e.as_string()) {
    out.push_back(std::move(*s));
  } else if (base::json::J* k = e.get("keys"); k && k->as_string()) {
    out.push_back(std::move(*k->as_string()));
  }
}

ImportLists lists_of(const base::json::J& json) {
  ImportLists l;
  for (const auto& [name, field] : kLists) {
    const base::json::J* m = json.get(name);
    if (const base::json::Array* a = m ? m->as_array() : nullptr) {
      for (base::json::J e : *a) add_entry(e, l.*field);
    }
  }
  for (const auto& [name, field] : kCounts) {
    const base::json::J* m = json.get(name);
    if (const base::json::Object* o = m ? m->as_object() : nullptr) {
      for (const auto& [k, v] : *o) (l.*field).emplace_back(k, to_count(v));
    }
  }
  return l;
}

// The same read over the text: no value of the whole is built, so besides
// the lists it takes no memory in proportion to the text.
std::optional<ImportLists> lists_of(std::string_view text) {
  std::string_view lists[std::size(kLists)], counts[std::size(kCounts)];
  const bool object =
      base::json::for_each_member(text, [&](std::string_view key, std::string_view value) {
        // A repeated key: the last one counts, as when the whole is read.
        for (std::size_t i = 0; i < std::size(kLists); ++i) {
          if (kLists[i].first == key) lists[i] = value;
        }
        for (std::size_t i = 0; i < std::size(kCounts); ++i) {
          if (kCounts[i].first == key) counts[i] = value;
        }
      });
  if (!object) return std::nullopt;
  ImportLists l;
  for (std::size_t i = 0; i < std::size(kLists); ++i) {
    std::vector<std::string>& out = l.*kLists[i].second;
    out.reserve(static_cast<std::size_t>(std::count(lists[i].begin(), lists[i].end(), '"')) / 2);
    base::json::for_each_element(lists[i], [&](std::string_view value) {
      if (auto e = base::json::parse(value)) add_entry(*e, out);
    });
  }
  for (std::size_t i = 0; i < std::size(kCounts); ++i) {
    auto& out = l.*kCounts[i].second;
    base::json::for_each_member(counts[i], [&](std::string_view key, std::string_view value) {
      const auto v = base::json::parse(value);
      out.emplace_back(key, v ? to_count(*v) : 0);
    });
  }
  return l;
}

void write_set(std::string& out, std::string_view name, const WordSet& set) {
  out += ',';
  base::json::esc_into(name, out);
  out += ":[";
  bool first = true;
  for (const auto& w : set) {
    if (!first) out += ',';
    first = false;
    base::json::esc_into(w, out);
  }
  out += ']';
}

void write_counts(std::string& out, std::string_view name, const WordCounts& counts) {
  out += ',';
  base::json::esc_into(name, out);
  out += ":{";
  bool first = true;
  for (const auto& [k, n] : counts) {
    if (!first) out += ',';
    first = false;
    base::json::esc_into(k, out);
    out += ':';
    out += std::to_string(n);
  }
  out += '}';
}

}  // namespace

std::int32_t UserDict::import(const base::json::J& json, bool from_file) {
  return take(lists_of(json), from_file);
}

std::int32_t UserDict::import_text(std::string_view text, bool from_file) {
  std::optional<ImportLists> lists = lists_of(text);
  return lists ? take(std::move(*lists), from_file) : -1;
}

std::int32_t UserDict::take(ImportLists&& in, bool from_file) {
  std::int64_t taken = 0;
  // Hangul text names keys to convert, so it lands on the other side. The
  // list is turned into keys in place.
  auto explicit_list = [&](std::vector<std::string>& list, std::vector<std::string>& hangul) {
    std::size_t n = 0;
    for (std::string& e : list) {
      auto [keys, was_hangul] = to_keys(e);
      if (keys.empty()) continue;
      ++taken;
      if (was_hangul) {
        hangul.push_back(std::move(keys));
      } else {
        list[n++] = std::move(keys);
      }
    }
    list.resize(n);
  };
  std::vector<std::string> keep_hangul, force_hangul;
  explicit_list(in.keep, keep_hangul);
  explicit_list(in.force, force_hangul);
  keep_set.insert_all(std::move(in.keep));
  keep_set.insert_all(std::move(force_hangul));
  force_set.insert_all(std::move(in.force));
  force_set.insert_all(std::move(keep_hangul));
  std::erase_if(in.learned, [](const std::string& e) { return e.empty(); });
  taken += static_cast<std::int64_t>(in.learned.size());
  learned_set.insert_all(std::move(in.learned));
  auto auto_list = [&](std::vector<std::string>& list, WordSet& into, WordSet& other) {
    std::erase_if(list, [&](const std::string& e) {
      return e.empty() || keep_set.contains(e) || force_set.contains(e);
    });
    taken += static_cast<std::int64_t>(list.size());
    WordSet added(std::move(list));
    other.erase_all(added);
    into.insert_all(std::move(added));
  };
  auto_list(in.auto_keep, auto_keep, auto_force);
  auto_list(in.auto_force, auto_force, auto_keep);
  if (from_file) {
    for (auto& [k, v] : in.undo_counts) undo_counts.insert_or_assign(std::move(k), v);
    for (auto& [k, v] : in.en_seen) en_seen.insert_or_assign(std::move(k), v);
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(taken, INT32_MAX));
}

std::string UserDict::to_json() const {
  std::string out = "{\"version\":1";
  write_set(out, "keep", keep_set);
  write_set(out, "force", force_set);
  write_set(out, "learned", learned_set);
  write_counts(out, "undo_counts", undo_counts);
  write_counts(out, "en_seen", en_seen);
  write_set(out, "auto_keep", auto_keep);
  write_set(out, "auto_force", auto_force);
  out += '}';
  return out;
}

bool UserDict::keep(std::string_view keys) const {
  if (keep_set.contains(keys)) return true;
  if (force_set.contains(keys)) return false;
  if (auto_keep.contains(keys)) return true;
  if (rules_keep.contains(keys)) return !auto_force.contains(keys);
  return false;
}

bool UserDict::force(std::string_view keys) const {
  if (force_set.contains(keys)) return true;
  if (keep_set.contains(keys)) return false;
  if (auto_force.contains(keys)) return true;
  if (rules_force.contains(keys)) return !auto_keep.contains(keys);
  return false;
}

bool UserDict::learned(std::string_view word) const {
  if (learned_set.empty()) return false;
  if (learned_set.contains(word)) return true;
  constexpr std::size_t kShort = 64;
  if (word.size() > kShort) {
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(), base::ascii::to_lower);
    return learned_set.contains(lower);
  }
  // Short words are cased on the stack: this runs inside the decision.
  std::array<char, kShort> buf;
  std::string_view form(buf.data(), word.size());
  std::transform(word.begin(), word.end(), buf.begin(), base::ascii::to_lower);
  if (learned_set.contains(form)) return true;
  if (!word.empty()) {
    buf[0] = base::ascii::to_upper(buf[0]);
    if (learned_set.contains(form)) return true;
  }
  std::transform(word.begin(), word.end(), buf.begin(), base::ascii::to_upper);
  return learned_set.contains(form);
}

bool UserDict::is_empty() const {
  return keep_set.empty() && force_set.empty() && learned_set.empty() && auto_keep.empty() &&
         auto_force.empty() && rules_keep.empty() && rules_force.empty();
}

}  // namespace drovanel_core::dict

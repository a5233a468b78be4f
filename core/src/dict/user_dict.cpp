#include "dict/user_dict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "decide/keyboard.h"
#include "dict/keys.h"
#include "drovanel/base/ascii.h"

namespace drovanel_core::dict {

namespace {

// The string entries of the array member name: strings, or objects whose
// "keys" member is a string.
std::vector<std::string_view> entries(const base::json::J& json, std::string_view name) {
  std::vector<std::string_view> out;
  const base::json::J* m = json.get(name);
  const base::json::Array* a = m ? m->as_array() : nullptr;
  if (!a) return out;
  for (const auto& e : *a) {
    if (const std::string* s = e.as_string()) {
      out.push_back(*s);
    } else if (const base::json::J* k = e.get("keys"); k && k->as_string()) {
      out.push_back(*k->as_string());
    }
  }
  return out;
}

std::uint32_t to_count(const base::json::J& v) {
  auto d = v.as_number();
  if (!d || std::isnan(*d) || *d <= 0) return 0;
  if (*d >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(*d);
}

void import_counts(const base::json::J& json, std::string_view name, WordCounts& into) {
  const base::json::J* m = json.get(name);
  const base::json::Object* o = m ? m->as_object() : nullptr;
  if (!o) return;
  for (const auto& [k, v] : *o) into.insert_or_assign(k, to_count(v));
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
  std::int64_t taken = 0;
  // Hangul text names keys to convert, so it lands on the other side.
  auto explicit_list = [&](std::string_view name, WordSet& latin, WordSet& hangul) {
    for (std::string_view e : entries(json, name)) {
      auto [keys, was_hangul] = to_keys(e);
      if (keys.empty()) continue;
      (was_hangul ? hangul : latin).insert(std::move(keys));
      ++taken;
    }
  };
  explicit_list("keep", keep_set, force_set);
  explicit_list("force", force_set, keep_set);
  for (std::string_view e : entries(json, "learned")) {
    if (e.empty()) continue;
    learned_set.emplace(e);
    ++taken;
  }
  auto auto_list = [&](std::string_view name, WordSet& into, WordSet& other) {
    for (std::string_view e : entries(json, name)) {
      if (e.empty() || keep_set.contains(e) || force_set.contains(e)) continue;
      if (auto it = other.find(e); it != other.end()) other.erase(it);
      into.emplace(e);
      ++taken;
    }
  };
  auto_list("auto_keep", auto_keep, auto_force);
  auto_list("auto_force", auto_force, auto_keep);
  if (from_file) {
    import_counts(json, "undo_counts", undo_counts);
    import_counts(json, "en_seen", en_seen);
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

#pragma once
// Account sync for desktop front ends: the local snapshot, the synced
// settings, the merge of a received sync document into user_dict.json and
// settings.json, and the compact JSON writer of the sync texts.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "drovanel/base/json.h"
#include "settings.h"
#include "store.h"

namespace drovanel_desktop::sync {

namespace json = drovanel_core::base::json;
using drovanel_core::dict::WordSet;

inline constexpr std::string_view kKeep = "keep";
inline constexpr std::string_view kForce = "force";

// The local state a merge is judged against.
struct Local {
  std::map<std::string, WordSet, std::less<>> words;  // "keep", "force"
  json::Object settings;                              // synced key -> value

  // A copy of the named set; empty when absent.
  WordSet set(std::string_view name) const;

  // The snapshot form {"words": {"force": [...], "keep": [...]}, "settings": {...}}.
  static Local from_json(const json::J& snapshot);
  json::J to_json() const;
};

// The five synced settings with their document values.
json::Object registers(const store::Settings& settings);

struct Applied {
  std::uint32_t count = 0;  // changes made to the two files
  // False when the merge could not reach the files: the lock was not had,
  // user_dict.json was unreadable while the document held words, or a write
  // failed.
  bool written = true;
};

// Folds the document into user_dict.json and settings.json; with a snapshot,
// local edits made since it was taken are kept.
Applied apply(const store::Store& store, const json::J& doc, const Local* snapshot);

// Appends the compact JSON text of the value.
void write_json(const json::J& value, std::string& out);
std::string write_json(const json::J& value);

}  // namespace drovanel_desktop::sync

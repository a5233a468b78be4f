#pragma once
// What the data build wrote about the built-in lexicon and word-pair map
// (manifest.json next to the files it linked in).
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "drovanel/base/json.h"

namespace drovanel_test {

inline const drovanel_core::base::json::J& lexicon_manifest() {
  static const drovanel_core::base::json::J manifest = [] {
    std::ifstream in(DROVANEL_LEXICON_MANIFEST, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    auto j = drovanel_core::base::json::parse(text);
    if (!j) throw std::runtime_error("cannot read " DROVANEL_LEXICON_MANIFEST);
    return *j;
  }();
  return manifest;
}

// A member of manifest.json by its path of object keys, e.g. {"pairs", "keys"}.
inline const drovanel_core::base::json::J& manifest_value(
    std::initializer_list<std::string_view> path) {
  const drovanel_core::base::json::J* j = &lexicon_manifest();
  for (const std::string_view key : path) {
    j = j->get(key);
    if (!j) throw std::runtime_error("manifest.json lacks " + std::string(key));
  }
  return *j;
}

inline std::uint64_t manifest_number(std::initializer_list<std::string_view> path) {
  return static_cast<std::uint64_t>(manifest_value(path).as_number().value());
}

inline std::string manifest_text(std::initializer_list<std::string_view> path) {
  const std::string* s = manifest_value(path).as_string();
  if (!s) throw std::runtime_error("manifest.json: not a text");
  return *s;
}

}  // namespace drovanel_test

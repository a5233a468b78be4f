#include "InputSources.h"

#include <algorithm>

namespace DrovanelPlatform {

bool InputSourceIDs::isLatin(std::string_view id) const {
  return std::find(latin.begin(), latin.end(), id) != latin.end();
}

bool InputSourceIDs::isKorean(std::string_view id) const {
  for (const auto& p : koreanPrefixes)
    if (id.starts_with(p)) return true;
  for (const auto& c : koreanContains)
    if (id.find(c) != std::string_view::npos) return true;
  return false;
}

}  // namespace DrovanelPlatform

#pragma once
// A span of a text client's text in UTF-16 units, as the client counts.
#include <cstdint>
#include <limits>

namespace DrovanelPlatform {

struct Range {
  // An absent location: no marked text, no selection, or "wherever the
  // client sees fit" in a replacement.
  static constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();

  std::int64_t location = notFound;
  std::int64_t length = 0;

  bool found() const { return location != notFound; }
  std::int64_t end() const { return location + length; }
  bool operator==(const Range&) const = default;
};

// The replacement range that leaves the choice to the client.
inline constexpr Range noReplacement{Range::notFound, Range::notFound};

}  // namespace DrovanelPlatform

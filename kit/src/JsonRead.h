#pragma once
// Typed reads over the engine library's JSON values.
#include <cmath>
#include <cstdint>
#include <optional>

#include "drovanel/base/json.h"

namespace DrovanelKit::JsonRead {

// A number that is a whole value within the signed 64-bit range.
inline std::optional<std::int64_t> integer(const drovanel_core::base::json::J& v) {
  std::optional<double> d = v.as_number();
  if (!d || std::trunc(*d) != *d) return std::nullopt;
  if (*d < -9223372036854775808.0 || *d >= 9223372036854775808.0) return std::nullopt;
  return static_cast<std::int64_t>(*d);
}

}  // namespace DrovanelKit::JsonRead

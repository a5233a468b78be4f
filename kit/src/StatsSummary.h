#pragma once
// The short Korean texts of the engine's counters.
#include <cstdint>
#include <optional>
#include <string>

#include "EngineReports.h"

namespace DrovanelKit {

struct StatsSummary {
  std::int64_t saved = 0;    // switches saved
  std::string timeText;      // time saved, about 2.2 s a switch
  std::string accuracyText;  // share of automatic decisions kept
  std::int64_t learned = 0;  // words learned

  // Four zeros without statistics.
  explicit StatsSummary(const std::optional<EngineStats>& stats);
  StatsSummary(std::int64_t saved, std::int64_t retroFixes, std::int64_t undos,
               std::int64_t learned);

  // 9,999 and below grouped; then 1.2만, 123만, 9.9억, 123억 (one decimal, cut).
  static std::string compact(std::int64_t n);
  // Digits grouped by three with ",".
  static std::string grouped(std::int64_t n);

  bool operator==(const StatsSummary&) const = default;
};

}  // namespace DrovanelKit

#pragma once
// Usage statistics and their file, stats.json, which every engine and
// session of the data directory counts into.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drovanel_core::base::json {
class J;
}

namespace drovanel_core::engine {

inline constexpr std::string_view kStatsFile = "stats.json";

struct Stats {
  std::string since;
  std::uint64_t switches_saved = 0;
  std::uint64_t retro_fixes = 0;
  std::uint64_t undos = 0;
  std::uint64_t words = 0;
  std::uint64_t learned = 0;

  // One compact line: the five counters, then since.
  std::string to_json() const;
  // Lenient: a counter that is no number reads 0; negatives and NaN 0,
  // fractions cut; since only when it is a string.
  static Stats from_json(const base::json::J& v);

  friend bool operator==(const Stats&, const Stats&) = default;
};

// The current UTC time as 2026-12-31T08:15:00Z.
std::string utc_now();

// Reads stats.json of the data directory; all zero when missing or malformed.
Stats load_stats(const std::string& dir);

// Adds this engine's counts since its last write (mine - base) onto the
// counts in the file, under the data directory's lock, and writes the sum.
// On success mine and base both become the sum. A zero wait tries the lock
// once. False (nothing changed) when the lock is not had or writing fails.
bool store_stats(const std::string& dir, Stats& mine, Stats& base, std::chrono::milliseconds wait);

}  // namespace drovanel_core::engine

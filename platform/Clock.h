#pragma once
// Time as the programs read it: seconds of uptime for intervals, wall time
// for stamps. Passed in everywhere so that tests can use a virtual clock.
#include <chrono>
#include <cstdint>

namespace DrovanelPlatform {

// Delays and intervals; 0.25s, 3s and 3600s all convert implicitly.
using Duration = std::chrono::duration<double>;

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since boot, not counting time suspended.
  virtual double uptime() const = 0;
  // Wall time in seconds since 1970-01-01 UTC.
  virtual double now() const = 0;
  // Wall time in milliseconds since 1970-01-01 UTC, rounded to the nearest.
  std::int64_t nowMs() const;
};

// CLOCK_MONOTONIC and CLOCK_REALTIME.
class SystemClock final : public Clock {
 public:
  double uptime() const override;
  double now() const override;
};

}  // namespace DrovanelPlatform

#pragma once
// A clock for tests that moves only when told to; uptime and wall time move
// together.
#include <atomic>

#include "Clock.h"

namespace DrovanelPlatform {

class VirtualClock final : public Clock {
 public:
  static constexpr double kStartUptime = 1000.0;
  static constexpr double kStartWall = 1767225600.0;  // 2026-01-01 00:00 UTC

  explicit VirtualClock(double uptime = kStartUptime, double wall = kStartWall)
      : uptime_(uptime), offset_(wall - uptime) {}

  double uptime() const override { return uptime_.load(); }
  double now() const override { return uptime_.load() + offset_; }

  // Moves both clocks forward by d (never back).
  void advance(Duration d);

 private:
  std::atomic<double> uptime_;
  double offset_;
};

}  // namespace DrovanelPlatform

#include "Clock.h"

#include <time.h>

#include <cmath>

namespace DrovanelPlatform {

namespace {

double seconds(clockid_t id) {
  timespec ts{};
  ::clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

std::int64_t Clock::nowMs() const { return std::llround(now() * 1000.0); }

double SystemClock::uptime() const { return seconds(CLOCK_MONOTONIC); }

double SystemClock::now() const { return seconds(CLOCK_REALTIME); }

}  // namespace DrovanelPlatform

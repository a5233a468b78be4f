#include "engine/usage_stats.h"

namespace drovanel_core::engine {

namespace {
constexpr std::uint32_t kStepsPerWrite = 8;
}

UsageStats::UsageStats(const std::optional<std::string>& data_dir) : dir_(data_dir) {
  if (dir_) {
    counts_ = load_stats(*dir_);
    base_ = counts_;
  }
  if (counts_.since.empty()) counts_.since = utc_now();
}

bool UsageStats::bump() {
  ++pending_;
  if (pending_ < kStepsPerWrite || !dir_) return false;
  // The key path never waits: a busy lock keeps the changes for the next try.
  if (store_stats(*dir_, counts_, base_, std::chrono::milliseconds(0))) pending_ = 0;
  return true;
}

bool UsageStats::flush(std::chrono::milliseconds wait) {
  if (!dir_ || store_stats(*dir_, counts_, base_, wait)) pending_ = 0;
  return pending_ == 0;
}

}  // namespace drovanel_core::engine

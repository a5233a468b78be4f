#pragma once
// The usage statistics one session counts, and its share of stats.json:
// written now and then from the key path without waiting for the lock, and
// at a flush with a bounded wait.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/stats.h"

namespace drovanel_core::engine {

class UsageStats {
 public:
  // Reads stats.json of the data directory, if there is one; the start of
  // counting is now when the file holds none.
  explicit UsageStats(const std::optional<std::string>& data_dir);

  Stats& counts() { return counts_; }
  const Stats& counts() const { return counts_; }
  // Counted steps not yet written.
  std::uint32_t pending() const { return pending_; }
  std::uint32_t& pending_for_testing() { return pending_; }

  // One more counted step. Every eighth tries to write without waiting;
  // true when it was such a step.
  bool bump();
  // Writes what is pending, waiting for the lock at most the lock wait (or
  // wait); true when nothing is left pending.
  bool flush() { return flush(lock_wait_); }
  bool flush(std::chrono::milliseconds wait);
  void set_lock_wait(std::chrono::milliseconds wait) { lock_wait_ = wait; }

 private:
  std::optional<std::string> dir_;
  Stats counts_;
  Stats base_;  // the counts as last read from or written to stats.json
  std::uint32_t pending_ = 0;
  std::chrono::milliseconds lock_wait_{2000};
};

}  // namespace drovanel_core::engine

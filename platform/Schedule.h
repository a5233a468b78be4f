#pragma once
// The items of one queue in the order they run: posted items first, in
// posting order, then delayed items by due time, ties in posting order.
// Every loop and queue of the system keeps its work here, so that the fake
// loop and the real ones order work the same way. Thread-safe.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "TaskQueue.h"

namespace DrovanelPlatform {

class Schedule {
 public:
  // Due times are read from clock's uptime.
  explicit Schedule(const Clock& clock) : clock_(clock) {}
  Schedule(const Schedule&) = delete;
  Schedule& operator=(const Schedule&) = delete;

  void post(Task fn);
  Cancel after(Duration delay, Task fn);
  // First tick one interval from now; a tick that comes late is not
  // repeated, and the next one keeps to the original beat.
  Timer repeating(Duration interval, Task fn);

  // Called on the inserting thread after every new item (to wake a loop).
  void setWake(std::function<void()> wake);

  // Uptime at which the next item may run (now or earlier when a posted
  // item waits); none when nothing is scheduled.
  std::optional<double> nextDue();
  bool hasPosted();
  // Runs the first item that may run by the clock; false when there is none.
  bool runOne();

  // Blocks until runOne would run something (the clock must be the system's)
  // or until stop(); false once stopped.
  bool wait();
  // Blocks until an item is posted or stop(); for loops on a virtual clock.
  void waitForPost();
  // Runs items on the calling thread as they come due, until stop().
  void serve();
  void stop();

 private:
  struct Item {
    Task fn;
    std::shared_ptr<std::atomic<bool>> off;
    double interval = 0;  // 0: runs once
  };
  using Key = std::pair<double, std::uint64_t>;

  void insertLocked(double due, Item item);
  void dropCancelledLocked();
  void notify();

  const Clock& clock_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> posted_;
  std::map<Key, Item> timed_;
  std::uint64_t seq_ = 0;
  bool stopped_ = false;
  std::function<void()> wake_;
};

}  // namespace DrovanelPlatform

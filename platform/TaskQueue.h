#pragma once
// Work handed to a thread: the main loop, a serial queue or the workers.
#include <atomic>
#include <functional>
#include <memory>

#include "Clock.h"

namespace DrovanelPlatform {

using Task = std::function<void()>;

// Stops a delayed item from running. Dropping the handle leaves the item
// scheduled; cancelling after it ran does nothing. Safe from any thread.
class Cancel {
 public:
  Cancel() = default;
  void cancel();

 private:
  friend class Schedule;
  explicit Cancel(std::shared_ptr<std::atomic<bool>> flag) : cancelled_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

// A repeating timer. It runs until invalidated, also from its own tick;
// dropping the handle leaves it running.
class Timer {
 public:
  Timer() = default;
  void invalidate();

 private:
  friend class Schedule;
  explicit Timer(std::shared_ptr<std::atomic<bool>> flag) : invalid_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> invalid_;
};

class TaskQueue {
 public:
  virtual ~TaskQueue() = default;
  // Runs fn after the items posted before it. Safe from any thread.
  virtual void post(Task fn) = 0;
  // Runs fn once delay has passed; items due at the same time run in the
  // order they were posted.
  virtual Cancel postAfter(Duration delay, Task fn) = 0;
};

}  // namespace DrovanelPlatform

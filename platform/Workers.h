#pragma once
// A small pool of threads for work off the main thread. Items start in
// order; with more than one thread they may run at the same time.
#include <thread>
#include <vector>

#include "Schedule.h"

namespace DrovanelPlatform {

class Workers final : public TaskQueue {
 public:
  static constexpr int kDefaultThreads = 2;

  explicit Workers(const Clock& clock, int threads = kDefaultThreads);
  // Waits for the running items; items not yet started are dropped.
  ~Workers() override;

  void post(Task fn) override;
  Cancel postAfter(Duration delay, Task fn) override;

 private:
  Schedule schedule_;
  std::vector<std::thread> threads_;
};

}  // namespace DrovanelPlatform

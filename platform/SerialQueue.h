#pragma once
// One thread that runs its items one at a time, in order.
#include <string>
#include <thread>

#include "Schedule.h"

namespace DrovanelPlatform {

class SerialQueue final : public TaskQueue {
 public:
  // label names the thread (the first 15 bytes).
  SerialQueue(std::string label, const Clock& clock);
  // Waits for the running item; items not yet started are dropped.
  ~SerialQueue() override;

  void post(Task fn) override;
  Cancel postAfter(Duration delay, Task fn) override;

  const std::string& label() const { return label_; }

 private:
  std::string label_;
  Schedule schedule_;
  std::thread thread_;
};

}  // namespace DrovanelPlatform

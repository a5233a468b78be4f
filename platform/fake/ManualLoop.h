#pragma once
// A main loop for tests on a virtual clock. Nothing runs until the test
// says so; serial queues and workers are kept on the loop and run inside
// the same calls, so a test sees every thread's work in one order.
#include <map>
#include <memory>
#include <string>

#include "MainLoop.h"
#include "Schedule.h"
#include "fake/VirtualClock.h"

namespace DrovanelPlatform {

class ManualLoop final : public MainLoop {
 public:
  explicit ManualLoop(VirtualClock& clock);
  ~ManualLoop() override;

  void post(Task fn) override;
  Cancel postAfter(Duration delay, Task fn) override;
  Timer repeating(Duration interval, Task fn) override;
  bool onSignal(int signo, Task fn) override;
  // Runs until quit: what is due, then the clock jumps to the next delayed
  // item; with nothing scheduled it waits for a post from another thread.
  void run() override;
  void quit() override;

  const Clock& clock() const override { return clock_; }
  std::unique_ptr<TaskQueue> serialQueue(std::string label) override;
  TaskQueue& workers() override;

  // Runs everything that may run now, including what those items post or
  // schedule for now; the clock stays.
  void runUntilIdle();
  // Moves the clock forward by d, running each item that comes due with
  // the clock at its due time, then everything due at the end.
  void advance(Duration d);
  // Delivers signo as the system would: its handler is posted to the loop.
  void deliverSignal(int signo);

 private:
  VirtualClock& clock_;
  Schedule schedule_;
  std::map<int, Task> signals_;
  std::unique_ptr<TaskQueue> workers_;
  bool quit_ = false;
};

}  // namespace DrovanelPlatform

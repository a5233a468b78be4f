/*
 * Funnels posts, delayed and repeating work, signals, serial queues and workers into one Schedule,
 * so all of it runs on the thread that drives the loop. Queues hold a reference to that schedule
 * and must not be used after the loop is gone.
 */
#include "fake/ManualLoop.h"

#include <utility>

namespace DrovanelPlatform {

namespace {

// A serial queue or the workers of a manual loop: work goes onto the loop.
class LoopQueue final : public TaskQueue {
 public:
  explicit LoopQueue(Schedule& schedule) : schedule_(schedule) {}
  void post(Task fn) override { schedule_.post(std::move(fn)); }
  Cancel postAfter(Duration delay, Task fn) override {
    return schedule_.after(delay, std::move(fn));
  }

 private:
  Schedule& schedule_;
};

}  // namespace

ManualLoop::ManualLoop(VirtualClock& clock)
    : clock_(clock), schedule_(clock), workers_(std::make_unique<LoopQueue>(schedule_)) {}

ManualLoop::~ManualLoop() = default;

void ManualLoop::post(Task fn) { schedule_.post(std::move(fn)); }

Cancel ManualLoop::postAfter(Duration delay, Task fn) {
  return schedule_.after(delay, std::move(fn));
}

Timer ManualLoop::repeating(Duration interval, Task fn) {
  return schedule_.repeating(interval, std::move(fn));
}

bool ManualLoop::onSignal(int signo, Task fn) {
  if (!watchableSignal(signo)) return false;
  signals_[signo] = std::move(fn);
  return true;
}

void ManualLoop::deliverSignal(int signo) {
  auto it = signals_.find(signo);
  // Posts a copy, so registering another handler later doesn't change a delivery already queued.
  if (it != signals_.end()) post(it->second);
}

void ManualLoop::run() {
  // Clears an earlier quit, so a quit called before run has no effect. Within run it is checked
  // between items, and whatever is still queued stays there.
  quit_ = false;
  while (!quit_) {
    if (schedule_.runOne()) continue;
    std::optional<double> next = schedule_.nextDue();
    if (next) {
      clock_.advance(Duration(*next - clock_.uptime()));
    } else {
      schedule_.waitForPost();
    }
  }
}

void ManualLoop::quit() { quit_ = true; }

std::unique_ptr<TaskQueue> ManualLoop::serialQueue(std::string) {
  return std::make_unique<LoopQueue>(schedule_);
}

TaskQueue& ManualLoop::workers() { return *workers_; }

void ManualLoop::runUntilIdle() {
  while (schedule_.runOne()) {}
}

// The end is fixed before anything runs, so items scheduled on the way also run if due by then.
// From 1000 with d = 5, an item due at 1002 runs with the clock at 1002; one it schedules 4 later
// waits, and the clock stops at 1005.
void ManualLoop::advance(Duration d) {
  const double end = clock_.uptime() + d.count();
  for (;;) {
    runUntilIdle();
    std::optional<double> next = schedule_.nextDue();
    if (!next || *next > end) break;
    clock_.advance(Duration(*next - clock_.uptime()));
  }
  clock_.advance(Duration(end - clock_.uptime()));
  runUntilIdle();
}

}  // namespace DrovanelPlatform

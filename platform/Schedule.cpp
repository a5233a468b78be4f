#include "Schedule.h"

#include <algorithm>
#include <cmath>

namespace DrovanelPlatform {

namespace {

// A repeating timer never beats faster than this.
constexpr double kShortestInterval = 0.001;

}  // namespace

void Schedule::setWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void Schedule::notify() {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    wake = wake_;
  }
  changed_.notify_all();
  if (wake) wake();
}

void Schedule::post(Task fn) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(fn));
  }
  notify();
}

void Schedule::insertLocked(double due, Item item) {
  timed_.emplace(Key{due, seq_++}, std::move(item));
}

Cancel Schedule::after(Duration delay, Task fn) {
  auto off = std::make_shared<std::atomic<bool>>(false);
  const double due = clock_.uptime() + std::max(0.0, delay.count());
  {
    std::lock_guard lock(mutex_);
    insertLocked(due, Item{std::move(fn), off, 0});
  }
  notify();
  return Cancel(off);
}

Timer Schedule::repeating(Duration interval, Task fn) {
  auto off = std::make_shared<std::atomic<bool>>(false);
  const double every = std::max(kShortestInterval, interval.count());
  {
    std::lock_guard lock(mutex_);
    insertLocked(clock_.uptime() + every, Item{std::move(fn), off, every});
  }
  notify();
  return Timer(off);
}

void Schedule::dropCancelledLocked() {
  while (!timed_.empty() && timed_.begin()->second.off->load()) timed_.erase(timed_.begin());
}

std::optional<double> Schedule::nextDue() {
  std::lock_guard lock(mutex_);
  if (!posted_.empty()) return clock_.uptime();
  dropCancelledLocked();
  if (timed_.empty()) return std::nullopt;
  return timed_.begin()->first.first;
}

bool Schedule::hasPosted() {
  std::lock_guard lock(mutex_);
  return !posted_.empty();
}

bool Schedule::runOne() {
  std::unique_lock lock(mutex_);
  if (!posted_.empty()) {
    Task fn = std::move(posted_.front());
    posted_.pop_front();
    lock.unlock();
    fn();
    return true;
  }
  dropCancelledLocked();
  if (timed_.empty() || timed_.begin()->first.first > clock_.uptime()) return false;
  auto node = timed_.extract(timed_.begin());
  lock.unlock();
  const double due = node.key().first;
  Item& item = node.mapped();
  item.fn();
  if (item.interval > 0 && !item.off->load()) {
    const double now = clock_.uptime();
    double next = due + item.interval;
    if (next <= now) next = due + item.interval * (std::floor((now - due) / item.interval) + 1);
    lock.lock();
    insertLocked(next, std::move(item));
  }
  return true;
}

bool Schedule::wait() {
  std::unique_lock lock(mutex_);
  while (!stopped_) {
    if (!posted_.empty()) return true;
    dropCancelledLocked();
    if (timed_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const double left = timed_.begin()->first.first - clock_.uptime();
    if (left <= 0) return true;
    changed_.wait_for(lock, Duration(left));
  }
  return false;
}

void Schedule::waitForPost() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopped_ || !posted_.empty(); });
}

void Schedule::serve() {
  while (wait()) runOne();
}

void Schedule::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  notify();
}

}  // namespace DrovanelPlatform

/*
 * Several threads serve one schedule, so a free thread takes the next item.
 */
#include "Workers.h"

#include <algorithm>
#include <utility>

namespace DrovanelPlatform {

Workers::Workers(const Clock& clock, int threads) : schedule_(clock) {
  // Zero or a negative count still gives one thread, or nothing would run.
  for (int i = 0; i < std::max(1, threads); ++i) {
    threads_.emplace_back([this] { schedule_.serve(); });
  }
}

Workers::~Workers() {
  // One stop ends serve() on every thread.
  schedule_.stop();
  for (std::thread& t : threads_) t.join();
}

void Workers::post(Task fn) { schedule_.post(std::move(fn)); }

Cancel Workers::postAfter(Duration delay, Task fn) { return schedule_.after(delay, std::move(fn)); }

}  // namespace DrovanelPlatform

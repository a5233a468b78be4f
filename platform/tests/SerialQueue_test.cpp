/*
 * Checks, with real threads and a real clock, that a serial queue runs items on a thread bearing
 * its name and goes by due time, not posting order.
 */
#include "SerialQueue.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <future>
#include <string>

namespace DrovanelPlatform {
namespace {

using namespace std::chrono_literals;

TEST(SerialQueue, RunsOnItsOwnNamedThread) {
  SystemClock clock;
  SerialQueue queue("drovanel.inject", clock);
  std::promise<std::string> name;
  queue.post([&] {
    // Linux limits a thread name to 15 characters plus the null, and drovanel.inject is exactly
    // 15.
    char buf[16] = {};
    ::pthread_getname_np(::pthread_self(), buf, sizeof buf);
    name.set_value(buf);
  });
  EXPECT_EQ(name.get_future().get(), "drovanel.inject");
}

TEST(SerialQueue, ASoonerItemIsNotHeldBehindALaterOne) {
  SystemClock clock;
  const double start = clock.uptime();
  std::promise<void> soon;
  {
    // The inner scope destroys the queue while the hour-long item is pending, so the last check
    // times the destructor too.
    SerialQueue queue("drovanel.test", clock);
    queue.postAfter(3600s, [] { ADD_FAILURE() << "ran an item an hour early"; });
    queue.postAfter(10ms, [&] { soon.set_value(); });
    EXPECT_EQ(soon.get_future().wait_for(10s), std::future_status::ready);
  }
  EXPECT_LT(clock.uptime() - start, 60.0) << "the queue waited for its pending item";
}

}  // namespace
}  // namespace DrovanelPlatform

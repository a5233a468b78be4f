/*
 * Checks that workers run an item away from the thread that posted it and skip a cancelled one.
 */
#include "Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace DrovanelPlatform {
namespace {

using namespace std::chrono_literals;

TEST(Workers, RunOffTheCallingThreadAndSkipCancelledItems) {
  SystemClock clock;
  Workers workers(clock);
  std::atomic<bool> cancelledRan = false;
  std::promise<std::thread::id> ranOn;
  workers.postAfter(10ms, [&] { cancelledRan = true; }).cancel();
  // Due 20 ms after the cancelled item, which would normally have had its turn by the time this
  // one reports.
  workers.postAfter(30ms, [&] { ranOn.set_value(std::this_thread::get_id()); });
  std::future<std::thread::id> f = ranOn.get_future();
  ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
  EXPECT_NE(f.get(), std::this_thread::get_id());
  EXPECT_FALSE(cancelledRan);
}

}  // namespace
}  // namespace DrovanelPlatform

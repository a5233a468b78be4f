/*
 * Runs the shared table of loop cases on the manual loop, then checks its clock and signals.
 * Delays on the loop take no real time: advance and run move the virtual clock to the items that
 * are due, while runUntilIdle leaves it alone.
 */
#include "fake/ManualLoop.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "../LoopCases.h"

namespace DrovanelPlatformTest {
namespace {

using namespace std::chrono_literals;

class ManualDriver final : public LoopDriver {
 public:
  MainLoop& loop() override { return loop_; }
  Duration step() const override { return 1s; }
  void runFor(Duration d) override { loop_.advance(d); }
  void runUntilQuit() override { loop_.run(); }
  // Moves the clock without running items, as a busy item would. A block of three steps begun at
  // 0.5 ends at 3.5, with the ticks in between overdue.
  void block(Duration d) override { clock_.advance(d); }

 private:
  VirtualClock clock_;
  // Refers to the clock, which therefore has to be declared first.
  ManualLoop loop_{clock_};
};

class ManualLoopCases : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ManualLoopCases, Trace) {
  ManualDriver driver;
  EXPECT_EQ(GetParam().run(driver), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ManualLoopCases, ::testing::ValuesIn(loopCases()), caseName);

TEST(ManualLoop, AdvanceRunsEachItemWithTheClockAtItsDueTime) {
  VirtualClock clock;
  ManualLoop loop(clock);
  const double start = clock.uptime();
  std::vector<double> at;
  loop.postAfter(2s, [&] { at.push_back(clock.uptime() - start); });
  loop.postAfter(0.25s, [&] {
    at.push_back(clock.uptime() - start);
    loop.postAfter(0.5s, [&] { at.push_back(clock.uptime() - start); });
  });
  // The inner item is posted at 0.25 and due at 0.75, still within this second, so the same call
  // runs it. The clock then goes on to 1.0 although nothing is due there.
  loop.advance(1s);
  EXPECT_EQ(at, (std::vector<double>{0.25, 0.75}));
  EXPECT_DOUBLE_EQ(clock.uptime() - start, 1.0);
  loop.advance(1s);
  EXPECT_EQ(at, (std::vector<double>{0.25, 0.75, 2.0}));
}

TEST(ManualLoop, RunUntilIdleLeavesTheClockAndLaterItems) {
  VirtualClock clock;
  ManualLoop loop(clock);
  const double start = clock.uptime();
  std::string s;
  loop.post([&] {
    s += 'a';
    loop.post([&] { s += 'b'; });
    // A zero delay is due without moving the clock, so c still runs; d is a second away and stays
    // pending.
    loop.postAfter(0s, [&] { s += 'c'; });
    loop.postAfter(1s, [&] { s += 'd'; });
  });
  loop.runUntilIdle();
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(clock.uptime(), start);
}

TEST(ManualLoop, RunJumpsTheClockToTheNextItem) {
  VirtualClock clock;
  ManualLoop loop(clock);
  const double start = clock.uptime();
  loop.postAfter(3600s, [&] { loop.quit(); });
  loop.run();
  EXPECT_DOUBLE_EQ(clock.uptime() - start, 3600.0);
}

TEST(ManualLoop, SignalHandlerRunsOnTheLoop) {
  VirtualClock clock;
  ManualLoop loop(clock);
  int terms = 0;
  EXPECT_TRUE(loop.onSignal(SIGTERM, [&] { ++terms; }));
  // POSIX lets no process catch SIGKILL, and the manual loop refuses it as well.
  EXPECT_FALSE(loop.onSignal(SIGKILL, [] {}));
  loop.deliverSignal(SIGTERM);
  // Delivery only queues the handler; it runs when the loop does.
  EXPECT_EQ(terms, 0);
  loop.runUntilIdle();
  EXPECT_EQ(terms, 1);
}

}  // namespace
}  // namespace DrovanelPlatformTest

#pragma once
// One table of timing cases for every main loop: the manual loop runs them
// on its virtual clock, the GLib loop with short real delays.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "MainLoop.h"

namespace DrovanelPlatformTest {

using namespace DrovanelPlatform;

class LoopDriver {
 public:
  virtual ~LoopDriver() = default;
  virtual MainLoop& loop() = 0;
  // The unit of the cases' delays.
  virtual Duration step() const = 0;
  // Runs the loop while d passes.
  virtual void runFor(Duration d) = 0;
  // Runs the loop until an item quits it.
  virtual void runUntilQuit() = 0;
  // The current item keeps the loop busy for d.
  virtual void block(Duration d) = 0;
};

struct LoopCase {
  std::string name;
  // Returns the trace of what ran.
  std::function<std::string(LoopDriver&)> run;
  std::string expected;
};

inline std::ostream& operator<<(std::ostream& out, const LoopCase& c) { return out << c.name; }

inline std::string caseName(const ::testing::TestParamInfo<LoopCase>& info) {
  return info.param.name;
}

inline std::vector<LoopCase> loopCases() {
  using namespace std::chrono_literals;
  return {
      {"PostsRunInOrder",
       [](LoopDriver& d) {
         std::string s;
         for (char c : std::string("abc")) d.loop().post([&s, c] { s += c; });
         d.runFor(0s);
         return s;
       },
       "abc"},
      {"DelayedItemsRunInDueOrderTiesInPostingOrder",
       [](LoopDriver& d) {
         std::string s;
         const Duration u = d.step();
         d.loop().postAfter(3 * u, [&] { s += 'd'; });
         d.loop().postAfter(1 * u, [&] { s += 'a'; });
         d.loop().postAfter(2 * u, [&] { s += 'c'; });
         d.loop().postAfter(1 * u, [&] { s += 'b'; });
         d.loop().postAfter(1 * u, [&] { d.loop().post([&] { s += '+'; }); });
         d.runFor(4 * u);
         return s;
       },
       "ab+cd"},
      {"CancelledItemNeverRunsEvenFromAnEarlierItemOfItsTick",
       [](LoopDriver& d) {
         std::string s;
         const Duration u = d.step();
         d.loop().postAfter(1 * u, [&] { s += 'x'; }).cancel();
         Cancel b;
         d.loop().postAfter(2 * u, [&] {
           s += 'a';
           b.cancel();
         });
         b = d.loop().postAfter(2 * u, [&] { s += 'b'; });
         d.loop().postAfter(2 * u, [&] { s += 'c'; });
         d.runFor(3 * u);
         return s;
       },
       "ac"},
      {"TimerInvalidatedInItsOwnTickStops",
       [](LoopDriver& d) {
         std::string s;
         Timer t;
         t = d.loop().repeating(d.step(), [&] {
           s += 't';
           if (s.size() == 3) t.invalidate();
         });
         d.runFor(6 * d.step());
         return s;
       },
       "ttt"},
      {"TicksMissedWhileBusyFireOnceThenKeepTheBeat",
       [](LoopDriver& d) {
         std::string s;
         const Duration u = d.step();
         d.loop().repeating(u, [&] { s += 't'; });
         // Busy from 0.5 to 3.5: the ticks of 1, 2 and 3 come once, late;
         // the next one keeps to the beat at 4, not 3.5 + 1.
         d.loop().postAfter(0.5 * u, [&] {
           s += 'b';
           d.block(3 * u);
         });
         d.runFor(4.25 * u);
         return s;
       },
       "btt"},
      {"PostFromAnotherThreadWakesASleepingLoop",
       [](LoopDriver& d) {
         std::string s;
         std::thread other([&] {
           std::this_thread::sleep_for(20ms);
           d.loop().post([&] {
             s += 'p';
             d.loop().quit();
           });
         });
         d.runUntilQuit();
         other.join();
         return s;
       },
       "p"},
      {"SerialQueueKeepsOrder",
       [](LoopDriver& d) {
         std::string s;
         std::unique_ptr<TaskQueue> q = d.loop().serialQueue("drovanel.test");
         for (char c = 'a'; c <= 't'; ++c) q->post([&s, c] { s += c; });
         q->post([&] { d.loop().post([&] { d.loop().quit(); }); });
         d.runUntilQuit();
         return s;
       },
       "abcdefghijklmnopqrst"},
      {"WorkersHandResultsBackByPost",
       [](LoopDriver& d) {
         std::string s;
         d.loop().workers().postAfter(d.step(), [&] {
           d.loop().post([&] {
             s += 'w';
             d.loop().quit();
           });
         });
         d.runUntilQuit();
         return s;
       },
       "w"},
  };
}

}  // namespace DrovanelPlatformTest

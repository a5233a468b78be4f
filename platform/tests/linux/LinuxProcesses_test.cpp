/*
 * Tests process listing, start times and handles on real children. Exits reach the watch through
 * the GLib loop, so the test runs the loop to see them, while ChildProcess ends and reaps what is
 * left over.
 */
#include "linux/LinuxProcesses.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "../RunLoop.h"
#include "ChildProcess.h"

namespace DrovanelPlatform {
namespace {

using Child = DrovanelPlatformTest::ChildProcess;

TEST(LinuxProcesses, ListsOwnProcessesWithTheirExecutableAndStartTime) {
  SystemClock clock;
  GLibLoop loop(clock);
  LinuxProcesses procs(loop);
  Child child({"/bin/sleep", "30"});
  ASSERT_GT(child.pid, 0);
  auto all = procs.list();
  auto it = std::find_if(all.begin(), all.end(), [&](auto& e) { return e.pid == child.pid; });
  ASSERT_NE(it, all.end());
  // /bin/sleep may be a link, whereas the listing gives the resolved file.
  EXPECT_EQ(std::filesystem::canonical("/bin/sleep"), it->exe);
  auto start = procs.startTime(child.pid);
  ASSERT_TRUE(start);
  // The start time is in seconds on the clock's own scale; 5 seconds allow for rounding and a slow
  // machine.
  EXPECT_NEAR(*start, clock.now(), 5.0);
  EXPECT_EQ(procs.startTime(-1), std::nullopt);
}

TEST(LinuxProcesses, TerminateAndTheExitWatch) {
  SystemClock clock;
  GLibLoop loop(clock);
  LinuxProcesses procs(loop);
  Child child({"/bin/sh", "-c", "trap '' TERM; sleep 30"});
  auto h = procs.open(child.pid);
  ASSERT_TRUE(h);
  bool exited = false;
  h->onExit([&] {
    exited = true;
    loop.quit();
  });
  usleep(100 * 1000);  // let the shell set its trap
  // True means that the signal was sent, not that the process ended.
  EXPECT_TRUE(h->terminate());
  // Gives a wrongly reported exit 300 ms to show up before the loop quits.
  loop.postAfter(std::chrono::milliseconds(300), [&] { loop.quit(); });
  loop.run();
  EXPECT_FALSE(exited);  // the shell ignores SIGTERM
  EXPECT_TRUE(h->kill());
  ASSERT_TRUE(DrovanelPlatformTest::runUntilQuit(loop));
  EXPECT_TRUE(exited);
  EXPECT_TRUE(h->exited());
  // The watch fired before this reaping, so the handle does not depend on the parent's waitpid.
  EXPECT_TRUE(WIFSIGNALED(child.reap()));
}

TEST(LinuxProcesses, AHandleNeverSignalsAfterItsProcessIsGone) {
  SystemClock clock;
  GLibLoop loop(clock);
  LinuxProcesses procs(loop);
  Child child({"/bin/sleep", "30"});
  auto h = procs.open(child.pid);
  ASSERT_TRUE(h);
  ::kill(child.pid, SIGKILL);
  // Also sets child.pid to -1, so the destructor cannot signal a process that took over the
  // number.
  child.reap();
  // The pid is free for another program now; the handle refuses.
  EXPECT_TRUE(h->exited());
  EXPECT_FALSE(h->terminate());
  EXPECT_FALSE(h->kill());
  EXPECT_EQ(procs.open(0), nullptr);
}

}  // namespace
}  // namespace DrovanelPlatform

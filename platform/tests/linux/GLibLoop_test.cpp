/*
 * Runs GLibLoop against the real clock. GLibDriver adapts it to the table of loop cases in
 * LoopCases.h, whose traces are compared with the expected ones. Separate tests cover sharing a
 * context with other GLib sources, and SIGTERM, for which the test binary starts itself again as a
 * child.
 */
#include "linux/GLibLoop.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../LoopCases.h"
#include "../RunLoop.h"
#include "drovanel/testing/temp_dir.h"

extern char** environ;

namespace DrovanelPlatformTest {
namespace {

using namespace std::chrono_literals;

class GLibDriver final : public LoopDriver {
 public:
  MainLoop& loop() override { return loop_; }
  // Steps pass in real time, so they must be long enough that scheduling delays do not reorder the
  // events.
  Duration step() const override { return 100ms; }
  void runFor(Duration d) override {
    // The quit is itself a timer, queued before run(), so the loop serves whatever comes due until
    // then.
    loop_.postAfter(d, [this] { loop_.quit(); });
    loop_.run();
  }
  void runUntilQuit() override {
    EXPECT_TRUE(DrovanelPlatformTest::runUntilQuit(loop_)) << "the loop was never quit";
  }
  void block(Duration d) override { std::this_thread::sleep_for(d); }

 private:
  // Declared before loop_, which is built from it and must be destroyed first.
  SystemClock clock_;
  GLibLoop loop_{clock_};
};

class GLibLoopCases : public ::testing::TestWithParam<LoopCase> {};

TEST_P(GLibLoopCases, Trace) {
  GLibDriver driver;
  EXPECT_EQ(GetParam().run(driver), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GLibLoopCases, ::testing::ValuesIn(loopCases()), caseName);

TEST(GLibLoop, RunsBesideOtherSourcesOfItsContext) {
  SystemClock clock;
  GLibLoop loop(clock);
  std::string s;
  // This source goes to GLib's default context, so the g appears only if the loop iterates that
  // context.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        *static_cast<std::string*>(p) += 'g';
        return G_SOURCE_REMOVE;
      },
      &s, nullptr);
  loop.postAfter(20ms, [&] {
    s += 'q';
    loop.quit();
  });
  loop.run();
  EXPECT_EQ(s, "gq");
}

// Holds the path that the child writes to; unset, the child's test skips itself.
constexpr const char* kChildVar = "DROVANEL_SIGTERM_CHILD";

void touch(const std::string& path) { std::ofstream(path) << "x"; }

// The body of the forked program of SigtermRunsTheHandlerOnTheLoop.
TEST(GLibLoopSignalChild, QuitsOnSigterm) {
  const char* out = std::getenv(kChildVar);
  if (!out) GTEST_SKIP() << "runs only as the child of SigtermRunsTheHandlerOnTheLoop";
  const std::string path = out;
  SystemClock clock;
  GLibLoop loop(clock);
  ASSERT_TRUE(loop.onSignal(SIGTERM, [&] {
    touch(path);
    loop.quit();
  }));
  // Posted after the handler is installed and run by the loop, so once .ready exists SIGTERM
  // reaches the handler instead of killing the child.
  loop.post([&] { touch(path + ".ready"); });
  loop.run();
}

TEST(GLibLoop, SigtermRunsTheHandlerOnTheLoop) {
  drovanel_testing::TempDir dir;
  const std::string path = dir / "terminated";
  // Everything execve needs is built before fork(), since allocating in a forked child can
  // deadlock if another thread held the lock.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kChildVar) + "=" + path);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::string filter = "--gtest_filter=GLibLoopSignalChild.QuitsOnSigterm";
  char* argv[] = {self.data(), filter.data(), nullptr};

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execve(self.c_str(), argv, envp.data());
    ::_exit(127);
  }
  bool ready = false;
  // Waits 1000 times 10 ms, so about 10 seconds at most.
  for (int i = 0; i < 1000 && !ready; ++i) {
    ready = std::filesystem::exists(path + ".ready");
    if (!ready) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(ready);
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by the signal's default action would fail here. Exit status 0 also means that
  // its own assertions held; 127 would mean that execve failed.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace DrovanelPlatformTest

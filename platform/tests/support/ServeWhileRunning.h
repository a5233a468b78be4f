#pragma once
// Runs a program while a real loop serves its requests, until it exits.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "MainLoop.h"

extern char** environ;

namespace drovanel_test {

// The program's exit status; -1 when it could not start, did not exit
// within limit (it is killed then) or did not exit normally.
inline int serveWhileRunning(DrovanelPlatform::MainLoop& loop, std::vector<std::string> args,
                             DrovanelPlatform::Duration limit = std::chrono::seconds(20)) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = -1;
  bool exited = false;
  DrovanelPlatform::Timer poll = loop.repeating(std::chrono::milliseconds(5), [&] {
    if (::waitpid(child, &status, WNOHANG) == child) {
      exited = true;
      loop.quit();
    }
  });
  DrovanelPlatform::Cancel guard = loop.postAfter(limit, [&] { loop.quit(); });
  loop.run();
  poll.invalidate();
  guard.cancel();
  if (!exited) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace drovanel_test

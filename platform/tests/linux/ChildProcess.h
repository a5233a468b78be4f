#pragma once
// A child process of the test, spawned from argv; the destructor stops it
// by its own pid (signo) and reaps it unless the test did.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace DrovanelPlatformTest {

struct ChildProcess {
  pid_t pid = -1;
  int stopSignal;
  explicit ChildProcess(std::vector<const char*> argv, int stop = SIGKILL) : stopSignal(stop) {
    argv.push_back(nullptr);
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv.data()), environ))
      pid = -1;
  }
  ~ChildProcess() {
    if (pid > 0) {
      ::kill(pid, stopSignal);
      waitpid(pid, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  int reap() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
};

}  // namespace DrovanelPlatformTest

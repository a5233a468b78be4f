#pragma once
// A child process of the test, spawned from argv (found on PATH), its
// stderr into log when one is given; stop() and the destructor end it by
// its own pid (stopSignal) and reap it unless the test did.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace DrovanelPlatformTest {

struct ChildProcess {
  pid_t pid = -1;
  int stopSignal;
  explicit ChildProcess(const std::vector<std::string>& args, int stop = SIGKILL,
                        const std::string& log = {})
      : stopSignal(stop) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty())
      posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() { stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  void stop() {
    if (pid > 0) {
      ::kill(pid, stopSignal);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
  int reap() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
};

}  // namespace DrovanelPlatformTest

#pragma once
// Test helper: a forked child that holds the data directory's lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace drovanel_testing {

// A child process that holds the lock until told to let go.
class LockHolder {
 public:
  explicit LockHolder(const std::string& dir) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(go_) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open((dir + "/.lock").c_str(), O_RDWR | O_CREAT, 0666);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char c = 1;
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      ::close(go_[1]);
      (void)::read(go_[0], &c, 1);  // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go_[0]);
    char c;
    held_ = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
  }
  ~LockHolder() { release(); }
  bool held() const { return held_; }
  // Lets go after a pause, without waiting for the child.
  void release_later(std::chrono::milliseconds after) {
    std::thread([fd = go_[1], after] {
      std::this_thread::sleep_for(after);
      ::close(fd);
    }).detach();
    go_[1] = -1;
  }
  void release() {
    if (go_[1] >= 0) ::close(go_[1]);
    go_[1] = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int go_[2] = {-1, -1};
  bool held_ = false;
};

}  // namespace drovanel_testing

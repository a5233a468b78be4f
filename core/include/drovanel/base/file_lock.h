#pragma once
// Exclusive advisory lock on a lock file, shared by every writer of the data
// directory in every process.
#include <chrono>
#include <string>

namespace drovanel_core::base::file_lock {

// Holds the lock while alive; closing the file releases it.
class Lock {
 public:
  Lock() = default;
  explicit Lock(int fd) : fd_(fd) {}
  Lock(Lock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Lock& operator=(Lock&& o) noexcept;
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  ~Lock() { release(); }

  bool held() const { return fd_ >= 0; }
  explicit operator bool() const { return held(); }
  void release();

 private:
  int fd_ = -1;
};

// Opens path (created when missing, never truncated) and takes an exclusive
// flock on it. With a zero wait it tries once; otherwise it retries until
// wait has passed, so that a stuck holder never blocks the caller for long.
// An empty Lock when the file cannot be opened or the lock is not had.
Lock acquire(const std::string& path, std::chrono::milliseconds wait);

}  // namespace drovanel_core::base::file_lock

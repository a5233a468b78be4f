#pragma once
// Exclusive advisory lock on a lock file, shared by every writer of the data
// directory in every process.
#include <chrono>
#include <string>
#include <string_view>

#include "drovanel/base/fs.h"

namespace drovanel_core::base::file_lock {

// Why a lock was not had.
enum class Failure {
  None,
  Busy,        // another holder kept it for the whole wait
  Unopenable,  // the file cannot be opened or created (no access, no folder)
  NotAFile,    // a link, a folder or a FIFO stands in its place
  OtherOwner,  // the file or its folder belongs to another user
};

// A short English description for error messages.
std::string_view describe(Failure f);

// Holds the lock while alive; closing the file releases it.
class Lock {
 public:
  Lock() = default;
  explicit Lock(int fd, Fs& fs = posix_fs()) : fd_(fd), fs_(&fs) {}
  // An empty lock that says why.
  static Lock failed(Failure why);
  Lock(Lock&& o) noexcept : fd_(o.fd_), fs_(o.fs_), failure_(o.failure_) { o.fd_ = -1; }
  Lock& operator=(Lock&& o) noexcept;
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  ~Lock() { release(); }

  bool held() const { return fd_ >= 0; }
  explicit operator bool() const { return held(); }
  Failure failure() const { return failure_; }
  void release();

 private:
  int fd_ = -1;
  Fs* fs_ = &posix_fs();
  Failure failure_ = Failure::None;
};

// Opens path (created 0600 when missing, never truncated, never through a
// link) and takes an exclusive flock on it. The file must be a regular file
// of this user in a folder of this user; a lock file of ours that others
// may open is narrowed to 0600. With a zero wait it tries once; otherwise
// it retries until wait has passed, so that a stuck holder never blocks the
// caller for long. An empty Lock with its failure otherwise.
Lock acquire(const std::string& path, std::chrono::milliseconds wait, Fs& fs = posix_fs());

}  // namespace drovanel_core::base::file_lock

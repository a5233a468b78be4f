#include "drovanel/base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace drovanel_core::base::file_lock {

std::string_view describe(Failure f) {
  switch (f) {
    case Failure::None: return "locked";
    case Failure::Busy: return "the lock is held by another process";
    case Failure::Unopenable: return "the lock file cannot be opened";
    case Failure::NotAFile: return "the lock file is not a regular file";
    case Failure::OtherOwner: return "the lock file or its folder belongs to another user";
  }
  return "the lock cannot be had";
}

Lock Lock::failed(Failure why) {
  Lock l;
  l.failure_ = why;
  return l;
}

Lock& Lock::operator=(Lock&& o) noexcept {
  if (this != &o) {
    release();
    fd_ = o.fd_;
    fs_ = o.fs_;
    failure_ = o.failure_;
    o.fd_ = -1;
  }
  return *this;
}

void Lock::release() {
  if (fd_ >= 0) fs_->close(fd_);
  fd_ = -1;
}

namespace {

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Lock acquire(const std::string& path, std::chrono::milliseconds wait, Fs& fs) {
  using Clock = std::chrono::steady_clock;
  const uid_t me = ::geteuid();
  struct stat st;
  if (fs.stat(folder_of(path), st, true) != 0) return Lock::failed(Failure::Unopenable);
  if (st.st_uid != me) return Lock::failed(Failure::OtherOwner);
  // Non-blocking, so that a FIFO in its place cannot hang the open.
  const int fd = fs.open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (fs.stat(path, st, false) != 0) return Lock::failed(Failure::Unopenable);
    if (st.st_uid != me) return Lock::failed(Failure::OtherOwner);
    return Lock::failed(S_ISREG(st.st_mode) ? Failure::Unopenable : Failure::NotAFile);
  }
  Lock lock(fd, fs);
  if (fs.fstat(fd, st) != 0) return Lock::failed(Failure::Unopenable);
  if (!S_ISREG(st.st_mode)) return Lock::failed(Failure::NotAFile);
  if (st.st_uid != me) return Lock::failed(Failure::OtherOwner);
  // Set explicitly: the umask narrows only what open() creates.
  if ((st.st_mode & 07777) != 0600 && fs.fchmod(fd, 0600) != 0) {
    return Lock::failed(Failure::Unopenable);
  }
  // The flock is polled, and a writer that lets go and comes straight back
  // would win every time against a poller, however long the poller waits.
  // So a waiter first takes the turnstile (a lock on the file's first byte)
  // and keeps it until it has the flock; a writer coming back must pass the
  // turnstile too and so queues behind it.
  const auto deadline = Clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  bool in_turnstile = false;
  for (;;) {
    if (!in_turnstile) {
      if (fs.lock_byte(fd, true) == 0) {
        in_turnstile = true;
      } else if (errno != EAGAIN && errno != EINTR) {
        return Lock::failed(Failure::Unopenable);
      }
    }
    if (in_turnstile) {
      if (fs.flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fs.lock_byte(fd, false);
        return lock;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return Lock::failed(Failure::Unopenable);
    }
    auto now = Clock::now();
    if (now >= deadline) return Lock::failed(Failure::Busy);
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    // The turnstile's holder is the next in line and polls briskly, so the
    // lock does not lie idle between holders.
    pause = std::min(pause * 2, std::chrono::milliseconds(in_turnstile ? 2 : 20));
  }
}

}  // namespace drovanel_core::base::file_lock

#pragma once
// The file calls of the data-directory writers, behind one seam so that
// tests can make any of them fail. Every call follows POSIX: -1 (or false)
// with errno set on failure.
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace drovanel_core::base {

enum class FsOp {
  Open,
  Close,
  Read,
  Write,
  Fsync,
  Fchmod,
  Rename,
  Unlink,
  Stat,  // stat, lstat and fstat
  Mkdir,
  Flock,
  LockByte,
  List,
};
inline constexpr std::size_t kFsOpCount = static_cast<std::size_t>(FsOp::List) + 1;

class Fs {
 public:
  virtual ~Fs() = default;

  virtual int open(const std::string& path, int flags, mode_t mode);
  virtual int close(int fd);
  virtual ssize_t read(int fd, void* buf, std::size_t n);
  virtual ssize_t write(int fd, const void* buf, std::size_t n);
  virtual int fsync(int fd);
  virtual int fchmod(int fd, mode_t mode);
  virtual int rename(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  // follow false: the link itself (lstat). Times in st_mtim to the nanosecond.
  virtual int stat(const std::string& path, struct stat& out, bool follow);
  virtual int fstat(int fd, struct stat& out);
  virtual int mkdir(const std::string& path, mode_t mode);
  virtual int flock(int fd, int op);
  // Takes (lock true, never waiting) or drops a write lock on the first byte
  // of the open file, held by the open file description and apart from
  // flock; -1 with EAGAIN when another holds it.
  virtual int lock_byte(int fd, bool lock);
  // The entry names of dir, "." and ".." left out, in no particular order.
  virtual int list(const std::string& dir, std::vector<std::string>& names);
};

// The process's own file system.
Fs& posix_fs();

// Passes every call to another Fs, counts calls per operation and fails the
// chosen ones: fail(op, n, err) makes the n-th call of op from now (1 the
// next) return -1 with errno err, once. Safe to use from several threads.
class FaultFs : public Fs {
 public:
  explicit FaultFs(Fs& real = posix_fs()) : real_(real) {}

  void fail(FsOp op, int nth, int err);
  // Calls of op so far, failed ones included.
  int calls(FsOp op) const;

  int open(const std::string& path, int flags, mode_t mode) override;
  int close(int fd) override;
  ssize_t read(int fd, void* buf, std::size_t n) override;
  ssize_t write(int fd, const void* buf, std::size_t n) override;
  int fsync(int fd) override;
  int fchmod(int fd, mode_t mode) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int stat(const std::string& path, struct stat& out, bool follow) override;
  int fstat(int fd, struct stat& out) override;
  int mkdir(const std::string& path, mode_t mode) override;
  int flock(int fd, int op) override;
  int lock_byte(int fd, bool lock) override;
  int list(const std::string& dir, std::vector<std::string>& names) override;

 private:
  struct Fault {
    int at = 0;  // the call number that fails; 0: none
    int err = 0;
  };
  // Counts the call; true (errno set) when it is to fail.
  bool failing(FsOp op);

  Fs& real_;
  mutable std::mutex mu_;
  std::array<int, kFsOpCount> calls_{};
  std::array<std::vector<Fault>, kFsOpCount> faults_{};
};

}  // namespace drovanel_core::base

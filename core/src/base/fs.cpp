/*
 * Wraps the POSIX file calls behind overridable methods and adds a variant that makes chosen calls
 * fail. The plain wrapper reports failure as the system does, with -1 and errno. The failing
 * variant counts calls by kind of operation, returns -1 with the planned errno when a count
 * matches, and otherwise forwards the call. A mutex guards its counts and planned faults, so
 * threads may share them.
 */
#include "drovanel/base/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drovanel_core::base {

int Fs::open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}
int Fs::close(int fd) { return ::close(fd); }
ssize_t Fs::read(int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); }
ssize_t Fs::write(int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); }
int Fs::fsync(int fd) { return ::fsync(fd); }
int Fs::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int Fs::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}
int Fs::unlink(const std::string& path) { return ::unlink(path.c_str()); }
int Fs::stat(const std::string& path, struct stat& out, bool follow) {
  return follow ? ::stat(path.c_str(), &out) : ::lstat(path.c_str(), &out);
}
int Fs::fstat(int fd, struct stat& out) { return ::fstat(fd, &out); }
int Fs::mkdir(const std::string& path, mode_t mode) { return ::mkdir(path.c_str(), mode); }
int Fs::flock(int fd, int op) { return ::flock(fd, op); }

// Tries once and never waits. The lock belongs to the open file description, not the process, so
// two separate opens within one process also exclude each other.
int Fs::lock_byte(int fd, bool lock) {
  // The zeroing matters: open file description locks require l_pid to be 0.
  struct flock range {};
  range.l_type = lock ? F_WRLCK : F_UNLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return 0;
  // A held lock may be reported with either code; folding them into one lets callers test for
  // EAGAIN alone.
  if (errno == EACCES) errno = EAGAIN;
  return -1;
}

int Fs::list(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return -1;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is reset before each call.
    errno = 0;
    const dirent* e = ::readdir(d);
    if (!e) break;
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.emplace_back(e->d_name);
    }
  }
  // Saved because closedir may change errno. After a read error, the names gathered so far stay in
  // the vector.
  const int err = errno;
  ::closedir(d);
  errno = err;
  return err == 0 ? 0 : -1;
}

Fs& posix_fs() {
  static Fs fs;
  return fs;
}

void FaultFs::fail(FsOp op, int nth, int err) {
  const std::lock_guard<std::mutex> guard(mu_);
  const auto i = static_cast<std::size_t>(op);
  // nth counts from this moment: after 3 calls, an nth of 1 gives 4, so the very next call fails.
  // Counts only rise, so a fault fires once.
  faults_[i].push_back({calls_[i] + nth, err});
}

int FaultFs::calls(FsOp op) const {
  const std::lock_guard<std::mutex> guard(mu_);
  return calls_[static_cast<std::size_t>(op)];
}

bool FaultFs::failing(FsOp op) {
  const std::lock_guard<std::mutex> guard(mu_);
  const auto i = static_cast<std::size_t>(op);
  // Calls that are made to fail are counted too, so planned positions do not shift.
  const int n = ++calls_[i];
  for (const Fault& f : faults_[i]) {
    if (f.at == n) {
      errno = f.err;
      return true;
    }
  }
  return false;
}

int FaultFs::open(const std::string& path, int flags, mode_t mode) {
  return failing(FsOp::Open) ? -1 : real_.open(path, flags, mode);
}
int FaultFs::close(int fd) {
  // A failed close still releases the descriptor, as on Linux.
  if (failing(FsOp::Close)) {
    // The real close may overwrite errno, so the planned error is put back afterwards.
    const int err = errno;
    real_.close(fd);
    errno = err;
    return -1;
  }
  return real_.close(fd);
}
ssize_t FaultFs::read(int fd, void* buf, std::size_t n) {
  return failing(FsOp::Read) ? -1 : real_.read(fd, buf, n);
}
ssize_t FaultFs::write(int fd, const void* buf, std::size_t n) {
  // A planned failure skips the real call, so no part of the data is written.
  return failing(FsOp::Write) ? -1 : real_.write(fd, buf, n);
}
int FaultFs::fsync(int fd) { return failing(FsOp::Fsync) ? -1 : real_.fsync(fd); }
int FaultFs::fchmod(int fd, mode_t mode) {
  return failing(FsOp::Fchmod) ? -1 : real_.fchmod(fd, mode);
}
int FaultFs::rename(const std::string& from, const std::string& to) {
  return failing(FsOp::Rename) ? -1 : real_.rename(from, to);
}
int FaultFs::unlink(const std::string& path) {
  return failing(FsOp::Unlink) ? -1 : real_.unlink(path);
}
int FaultFs::stat(const std::string& path, struct stat& out, bool follow) {
  return failing(FsOp::Stat) ? -1 : real_.stat(path, out, follow);
}
int FaultFs::fstat(int fd, struct stat& out) {
  // Shares its count with stat, so a fault planned for the second Stat call hits whichever of the
  // two comes second.
  return failing(FsOp::Stat) ? -1 : real_.fstat(fd, out);
}
int FaultFs::mkdir(const std::string& path, mode_t mode) {
  return failing(FsOp::Mkdir) ? -1 : real_.mkdir(path, mode);
}
int FaultFs::flock(int fd, int op) { return failing(FsOp::Flock) ? -1 : real_.flock(fd, op); }
int FaultFs::lock_byte(int fd, bool lock) {
  return failing(FsOp::LockByte) ? -1 : real_.lock_byte(fd, lock);
}
int FaultFs::list(const std::string& dir, std::vector<std::string>& names) {
  if (failing(FsOp::List)) {
    // Cleared as in the real listing, so a failure leaves no names from an earlier call.
    names.clear();
    return -1;
  }
  return real_.list(dir, names);
}

}  // namespace drovanel_core::base

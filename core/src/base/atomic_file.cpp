#include "drovanel/base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "drovanel/base/utf8.h"

namespace drovanel_core::base::atomic_file {

namespace {

bool plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Creates a temporary file beside the target. The name is unique within the
// process by a counter and across processes by the pid; a leftover of an
// earlier process with the same pid is skipped, never reused.
int create_temp(const std::string& dir, std::string_view name, std::string& path) {
  static std::atomic<std::uint64_t> counter{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    path = join(dir, std::string(".") + std::string(name) + "." + std::to_string(::getpid()) + "." +
                         std::to_string(counter.fetch_add(1)) + ".tmp");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void sync_dir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems refuse to sync a directory; the rename itself is done.
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

bool make_dirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}

bool write(const std::string& dir, std::string_view name, std::string_view contents,
           unsigned mode) {
  if (!plain_name(name) || !make_dirs(dir)) return false;
  std::string tmp;
  int fd = create_temp(dir, name, tmp);
  if (fd < 0) return false;
  // Set explicitly: the umask narrows only what open() creates.
  bool ok =
      ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && write_all(fd, contents) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmp.c_str(), join(dir, name).c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  sync_dir(dir);
  return true;
}

bool write_path(const std::string& path, std::string_view contents, unsigned mode) {
  const std::filesystem::path p(path);
  const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  return write(dir, p.filename().string(), contents, mode);
}

Read read(const std::string& path, std::string& out) {
  out.clear();
  // Non-blocking, so that a FIFO or device in the file's place cannot hang
  // the reader (and whoever waits on its lock); only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Failed;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Read::Failed;
  }
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return Read::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return Read::Ok;
}

namespace {

std::string bad_prefix(std::string_view name) { return std::string(name) + ".bad-"; }

std::string bad_name(std::string_view name, std::timespec ts) {
  if (ts.tv_sec < 0) ts = {};
  char nanos[16];
  std::snprintf(nanos, sizeof nanos, "%09ld", static_cast<long>(ts.tv_nsec));
  return bad_prefix(name) + std::to_string(ts.tv_sec) + "." + nanos;
}

// Keeps the three newest set-aside files; errors are ignored.
void prune_bad(const std::string& dir, std::string_view name) {
  const std::string prefix = bad_prefix(name);
  std::vector<std::pair<std::string, std::filesystem::path>> bad;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string file = utf8::lossy(it->path().filename().native());
    if (file.starts_with(prefix)) bad.emplace_back(std::move(file), it->path());
  }
  if (bad.size() <= 3) return;
  std::sort(bad.begin(), bad.end());
  for (std::size_t i = 0; i + 3 < bad.size(); ++i) std::filesystem::remove(bad[i].second, ec);
}

}  // namespace

bool set_aside(const std::string& dir, std::string_view name) {
  std::timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::string target;
  struct stat st;
  for (int attempt = 0;; ++attempt) {
    target = join(dir, bad_name(name, ts));
    if (::lstat(target.c_str(), &st) != 0 || attempt == 16) break;
    if (++ts.tv_nsec == 1'000'000'000) ts.tv_nsec = 0, ++ts.tv_sec;
  }
  if (::rename(join(dir, name).c_str(), target.c_str()) != 0) return false;
  prune_bad(dir, name);
  return true;
}

}  // namespace drovanel_core::base::atomic_file

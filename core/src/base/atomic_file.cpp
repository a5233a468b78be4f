#include "drovanel/base/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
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

namespace drovanel_core::base::atomic_file {

namespace {

bool plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Creates a temporary file beside the target and locks it, so that a
// sweep never takes it for a killed writer's leftover. The name is unique
// within the process by a counter and across processes by the pid; a
// leftover of an earlier process with the same pid is skipped, never reused.
int create_temp(const std::string& dir, std::string_view name, std::string& path, Fs& fs) {
  static std::atomic<std::uint64_t> counter{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    path = join(dir, std::string(".") + std::string(name) + "." + std::to_string(::getpid()) + "." +
                         std::to_string(counter.fetch_add(1)) + ".tmp");
    const int fd = fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0 && fs.flock(fd, LOCK_EX | LOCK_NB) != 0) {
      fs.unlink(path);
      fs.close(fd);
      return -1;
    }
    return fd;
  }
  return -1;
}

void sync_dir(const std::string& dir, Fs& fs) {
  const int fd = fs.open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  // Some file systems refuse to sync a directory; the rename itself is done.
  (void)fs.fsync(fd);
  fs.close(fd);
}

}  // namespace

bool write_all(int fd, std::string_view data, Fs& fs) {
  while (!data.empty()) {
    const ssize_t n = fs.write(fd, data.data(), data.size());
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

bool make_dirs(const std::string& dir, unsigned mode, Fs& fs) {
  std::string path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) return false;
  struct stat st;
  if (fs.stat(path, st, true) == 0) return S_ISDIR(st.st_mode);
  if (const auto slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
    if (!make_dirs(path.substr(0, slash), mode, fs)) return false;
  }
  if (fs.mkdir(path, static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  return fs.stat(path, st, true) == 0 && S_ISDIR(st.st_mode);
}

bool write(const std::string& dir, std::string_view name, std::string_view contents, unsigned mode,
           Fs& fs) {
  if (!plain_name(name) || !make_dirs(dir, 0777, fs)) return false;
  std::string tmp;
  const int fd = create_temp(dir, name, tmp, fs);
  if (fd < 0) return false;
  // Set explicitly: the umask narrows only what open() creates. The rename
  // comes before the close, so the file stays locked until it has its name.
  bool ok = fs.fchmod(fd, static_cast<mode_t>(mode)) == 0 && write_all(fd, contents, fs) &&
            fs.fsync(fd) == 0 && fs.rename(tmp, join(dir, name)) == 0;
  if (!ok) fs.unlink(tmp);
  ok = fs.close(fd) == 0 && ok;
  if (!ok) return false;
  sync_dir(dir, fs);
  return true;
}

bool write_path(const std::string& path, std::string_view contents, unsigned mode, Fs& fs) {
  const std::filesystem::path p(path);
  const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  return write(dir, p.filename().string(), contents, mode, fs);
}

namespace {

// Opens path for reading without blocking, so that a FIFO or device in the
// file's place cannot hang the reader (and whoever waits on its lock); only
// regular files are read.
Read open_regular(const std::string& path, int& fd, struct stat& st, Fs& fs) {
  fd = fs.open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Failed;
  if (fs.fstat(fd, st) != 0 || !S_ISREG(st.st_mode)) {
    fs.close(fd);
    return Read::Failed;
  }
  return Read::Ok;
}

// Appends up to limit + 1 bytes; Failed on a read error.
Read read_up_to(int fd, std::size_t limit, std::string& out, Fs& fs) {
  char buf[16384];
  while (out.size() <= limit) {
    const std::size_t want = std::min(sizeof buf, limit + 1 - out.size());
    const ssize_t n = fs.read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Read::Failed;
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return Read::Ok;
}

}  // namespace

Read read(const std::string& path, std::string& out, std::size_t limit, Fs& fs) {
  out.clear();
  int fd = -1;
  struct stat st;
  if (const Read r = open_regular(path, fd, st, fs); r != Read::Ok) return r;
  Read r = Read::TooLarge;
  if (static_cast<std::uint64_t>(st.st_size) <= limit) {
    out.reserve(static_cast<std::size_t>(st.st_size));
    r = read_up_to(fd, limit, out, fs);
    // A file that grew past the limit while it was read.
    if (r == Read::Ok && out.size() > limit) r = Read::TooLarge;
  }
  fs.close(fd);
  if (r != Read::Ok) out.clear();
  return r;
}

Read read_head(const std::string& path, std::size_t n, std::string& out, Fs& fs) {
  out.clear();
  int fd = -1;
  struct stat st;
  if (const Read r = open_regular(path, fd, st, fs); r != Read::Ok) return r;
  Read r = n == 0 ? Read::Ok : read_up_to(fd, n - 1, out, fs);
  fs.close(fd);
  if (r != Read::Ok) out.clear();
  return r;
}

namespace {

std::string bad_prefix(std::string_view name) { return std::string(name) + ".bad-"; }

std::string bad_name(std::string_view name, std::timespec ts) {
  if (ts.tv_sec < 0) ts = {};
  char nanos[16];
  std::snprintf(nanos, sizeof nanos, "%09ld", static_cast<long>(ts.tv_nsec));
  return bad_prefix(name) + std::to_string(ts.tv_sec) + "." + nanos;
}

// Keeps the keep newest set-aside files; errors are ignored.
void prune_bad(const std::string& dir, std::string_view name, std::size_t keep, Fs& fs) {
  const std::string prefix = bad_prefix(name);
  std::vector<std::string> bad;
  if (fs.list(dir, bad) != 0) return;
  std::erase_if(bad, [&](const std::string& file) { return !file.starts_with(prefix); });
  if (bad.size() <= keep) return;
  std::sort(bad.begin(), bad.end());
  for (std::size_t i = 0; i + keep < bad.size(); ++i) fs.unlink(join(dir, bad[i]));
}

}  // namespace

bool set_aside(const std::string& dir, std::string_view name, std::size_t keep, Fs& fs) {
  std::timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::string target;
  struct stat st;
  for (int attempt = 0;; ++attempt) {
    target = join(dir, bad_name(name, ts));
    if (fs.stat(target, st, false) != 0 || attempt == 16) break;
    if (++ts.tv_nsec == 1'000'000'000) ts.tv_nsec = 0, ++ts.tv_sec;
  }
  if (fs.rename(join(dir, name), target) != 0) return false;
  prune_bad(dir, name, keep, fs);
  return true;
}

bool is_temp_name(std::string_view name) {
  // "." name "." pid "." counter ".tmp"
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return false;
  name = name.substr(1, name.size() - 5);
  const auto second = name.rfind('.');
  if (second == std::string_view::npos || !all_digits(name.substr(second + 1))) return false;
  name = name.substr(0, second);
  const auto first = name.rfind('.');
  return first != std::string_view::npos && first > 0 && all_digits(name.substr(first + 1));
}

int remove_stale_temps(const std::string& dir, std::chrono::system_clock::time_point now,
                       std::chrono::seconds min_age, Fs& fs) {
  std::vector<std::string> names;
  if (fs.list(dir, names) != 0) return 0;
  const auto cutoff =
      std::chrono::duration_cast<std::chrono::seconds>((now - min_age).time_since_epoch()).count();
  int removed = 0;
  for (const std::string& name : names) {
    if (!is_temp_name(name)) continue;
    const std::string path = join(dir, name);
    const int fd = fs.open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) continue;
    struct stat st, now_st;
    // A live writer holds the lock on its temporary file until the rename.
    if (fs.fstat(fd, st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_mtim.tv_sec < cutoff && fs.flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fs.stat(path, now_st, false) == 0 && now_st.st_ino == st.st_ino &&
        now_st.st_dev == st.st_dev && fs.unlink(path) == 0) {
      ++removed;
    }
    fs.close(fd);
  }
  return removed;
}

}  // namespace drovanel_core::base::atomic_file

#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/data_dir.h"

namespace drovanel_desktop::files {

namespace af = drovanel_core::base::atomic_file;

std::string join(const std::string& dir, std::string_view name) { return af::join(dir, name); }

bool make_dirs(const std::string& dir) { return af::make_dirs(dir); }

DataDir default_data_dir() {
  const auto r = drovanel_core::base::data_dir::resolve();
  return {r.path.string(), r.usable};
}

Read read(const std::string& path, std::string& out) {
  switch (af::read(path, out)) {
    case af::Read::Ok: return Read::ok;
    case af::Read::Missing: return Read::missing;
    case af::Read::Failed: break;
  }
  return Read::failed;
}

bool write(const std::string& dir, std::string_view name, std::string_view bytes) {
  return af::write(dir, name, bytes);
}

bool set_aside(const std::string& dir, std::string_view name) { return af::set_aside(dir, name); }

std::optional<FileTime> mtime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileTime{st.st_mtim.tv_sec, st.st_mtim.tv_nsec, static_cast<std::uint64_t>(st.st_ino)};
}

void make_lock_file(const std::string& dir) {
  const std::string path = join(dir, ".lock");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

Lock lock(const std::string& dir, std::chrono::milliseconds wait) {
  make_lock_file(dir);
  return drovanel_core::base::file_lock::acquire(join(dir, ".lock"), wait);
}

}  // namespace drovanel_desktop::files

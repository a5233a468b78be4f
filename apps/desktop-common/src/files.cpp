/*
 * Narrows the core's file helpers to the store's needs: string paths, three read outcomes and a
 * fixed private mode for writes. Disk calls go through the Fs passed in, so one substitute can
 * make them all fail. Locking has two steps in a fixed order, creating the lock file and then
 * acquiring it.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/data_dir.h"

namespace drovanel_desktop::files {

namespace af = drovanel_core::base::atomic_file;
namespace data_dir = drovanel_core::base::data_dir;

std::string join(const std::string& dir, std::string_view name) { return af::join(dir, name); }

DataDir open_data_dir(const std::string& dir, Fs& fs) {
  const auto r = data_dir::open(dir, fs);
  return {r.path.string(), r.usable};
}

DataDir default_data_dir(Fs& fs) {
  const auto r = data_dir::resolve(fs);
  return {r.path.string(), r.usable};
}

Read read(const std::string& path, std::string& out, Fs& fs) {
  switch (af::read(path, out, af::kMaxFileSize, fs)) {
    case af::Read::Ok: return Read::ok;
    case af::Read::Missing: return Read::missing;
    case af::Read::Failed:
    // An oversized file counts as failed, not missing, so a caller can tell it from an absent one.
    case af::Read::TooLarge: break;
  }
  return Read::failed;
}

bool write(const std::string& dir, std::string_view name, std::string_view bytes, Fs& fs) {
  return af::write(dir, name, bytes, af::kPrivateMode, fs);
}

bool set_aside(const std::string& dir, std::string_view name, Fs& fs) {
  return af::set_aside(dir, name, fs);
}

std::optional<FileTime> mtime(const std::string& path, Fs& fs) {
  struct stat st;
  // A missing file and a failed stat both give nothing.
  if (fs.stat(path, st, true) != 0) return std::nullopt;
  return FileTime{st.st_mtim.tv_sec, st.st_mtim.tv_nsec, static_cast<std::uint64_t>(st.st_ino)};
}

void make_lock_file(const std::string& dir, Fs& fs) {
  // O_EXCL leaves an existing file and its mode alone. That failure is the normal case after the
  // first run, so it is not reported.
  const int fd =
      fs.open(join(dir, ".lock"), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) fs.close(fd);
}

Lock lock(const std::string& dir, std::chrono::milliseconds wait, Fs& fs) {
  make_lock_file(dir, fs);
  return drovanel_core::base::file_lock::acquire(join(dir, ".lock"), wait, fs);
}

}  // namespace drovanel_desktop::files

#pragma once
// Whole-file replacement that readers see either before or after, never torn,
// and that survives a power loss once it has returned true.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "drovanel/base/fs.h"

namespace drovanel_core::base::atomic_file {

// Creates dir and any missing parents (mode less the umask); true when dir
// is a directory afterwards.
bool make_dirs(const std::string& dir, unsigned mode = 0777, Fs& fs = posix_fs());

// The mode of every data-directory file; build outputs are world-readable.
inline constexpr unsigned kPrivateMode = 0600;
inline constexpr unsigned kPublicMode = 0644;

// The largest data file read whole; a larger one is refused and left alone.
inline constexpr std::size_t kMaxFileSize = 64u << 20;

// Writes contents to a fresh temporary file in dir (unique name, created
// exclusively, the given mode, locked while it is written), flushes it to
// disk, renames it onto dir/name and flushes the directory. name must be a
// plain file name. Creates dir when missing. True on success; on failure
// the temporary file is removed.
bool write(const std::string& dir, std::string_view name, std::string_view contents,
           unsigned mode = kPrivateMode, Fs& fs = posix_fs());

// write() onto a path: its folder (the current one when it has none) and name.
bool write_path(const std::string& path, std::string_view contents, unsigned mode = kPrivateMode,
                Fs& fs = posix_fs());

// Writes all of data to the open file fd, retrying after signals.
bool write_all(int fd, std::string_view data, Fs& fs = posix_fs());

enum class Read {
  Ok,
  Missing,
  Failed,    // not a regular file, or a read error
  TooLarge,  // above the limit; nothing was read
};

// Reads a whole regular file into out (cleared first), without blocking on
// a FIFO or device; Missing when it does not exist.
Read read(const std::string& path, std::string& out, std::size_t limit = kMaxFileSize,
          Fs& fs = posix_fs());

// Reads at most n bytes from the start of a regular file (fewer when it is
// shorter).
Read read_head(const std::string& path, std::size_t n, std::string& out, Fs& fs = posix_fs());

// How many set-aside copies of a file set_aside keeps unless told otherwise.
inline constexpr std::size_t kSetAsideKept = 3;

// Moves the unreadable file dir/name out of the way, to name + ".bad-" +
// seconds "." nanoseconds (never over an earlier one), and keeps the keep
// newest such files. True when it was moved.
bool set_aside(const std::string& dir, std::string_view name, std::size_t keep,
               Fs& fs = posix_fs());
inline bool set_aside(const std::string& dir, std::string_view name, Fs& fs = posix_fs()) {
  return set_aside(dir, name, kSetAsideKept, fs);
}

// Whether name is one of write()'s temporary files.
bool is_temp_name(std::string_view name);

// Removes the temporary files in dir that a killed writer left: this
// program's naming pattern, ours, last changed before now - min_age and not
// locked by a writer. The number removed.
int remove_stale_temps(const std::string& dir, std::chrono::system_clock::time_point now,
                       std::chrono::seconds min_age = std::chrono::seconds(60),
                       Fs& fs = posix_fs());

// dir joined with a file name.
std::string join(const std::string& dir, std::string_view name);

}  // namespace drovanel_core::base::atomic_file

#pragma once
// The store's one road to the file helpers it shares with the engine:
// atomic writes, reads, file times, the lock and the data-directory rule.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drovanel/base/file_lock.h"
#include "drovanel/base/fs.h"

namespace drovanel_desktop::files {

// A file's modification time with its inode, so that a replacement within
// the clock's resolution still counts as a change.
struct FileTime {
  std::int64_t sec = 0;
  std::int64_t nsec = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// The longest any writer waits for the lock; a stuck holder never blocks
// typing for longer.
inline constexpr std::chrono::milliseconds kLockWait{2000};

using Lock = drovanel_core::base::file_lock::Lock;
// The file calls, real or failing on purpose in tests.
using Fs = drovanel_core::base::Fs;
using drovanel_core::base::posix_fs;

// dir joined with a file name.
std::string join(const std::string& dir, std::string_view name);

// A data directory (created private when missing, refused when it belongs
// to another user), and whether it may be written.
struct DataDir {
  std::string path;
  bool usable = false;
};
DataDir open_data_dir(const std::string& dir, Fs& fs = posix_fs());
// The data directory chosen from the environment.
DataDir default_data_dir(Fs& fs = posix_fs());

enum class Read { ok, missing, failed };
// Reads a regular file whole into out; one above the size cap fails.
Read read(const std::string& path, std::string& out, Fs& fs = posix_fs());

// Replaces dir/name atomically with a fresh private temporary file.
bool write(const std::string& dir, std::string_view name, std::string_view bytes,
           Fs& fs = posix_fs());

// Moves an unparsable dir/name aside, never over an earlier copy.
bool set_aside(const std::string& dir, std::string_view name, Fs& fs = posix_fs());

std::optional<FileTime> mtime(const std::string& path, Fs& fs = posix_fs());

// Creates dir/.lock at 0600 unless it exists, before any opener with a wider
// mode can.
void make_lock_file(const std::string& dir, Fs& fs = posix_fs());

// The exclusive lock on dir/.lock: one try with a zero wait, else retried
// until wait has passed. The lock file is created private to the user.
Lock lock(const std::string& dir, std::chrono::milliseconds wait, Fs& fs = posix_fs());

}  // namespace drovanel_desktop::files

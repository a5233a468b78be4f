#pragma once
// The store's one road to the file helpers it shares with the engine:
// atomic writes, reads, file times, the lock and the data-directory rule.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drovanel/base/file_lock.h"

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

// dir joined with a file name.
std::string join(const std::string& dir, std::string_view name);

// Creates dir with its missing parents; true when it is a directory afterwards.
bool make_dirs(const std::string& dir);

// The data directory chosen from the environment (created when missing),
// and whether it may be written.
struct DataDir {
  std::string path;
  bool usable = false;
};
DataDir default_data_dir();

enum class Read { ok, missing, failed };
// Reads a regular file whole into out.
Read read(const std::string& path, std::string& out);

// Replaces dir/name atomically with a fresh private temporary file.
bool write(const std::string& dir, std::string_view name, std::string_view bytes);

// Moves an unparsable dir/name aside, never over an earlier copy.
bool set_aside(const std::string& dir, std::string_view name);

std::optional<FileTime> mtime(const std::string& path);

// Creates dir/.lock at 0600 unless it exists, before any opener with a wider
// mode can.
void make_lock_file(const std::string& dir);

// The exclusive lock on dir/.lock: one try with a zero wait, else retried
// until wait has passed. The lock file is created private to the user.
Lock lock(const std::string& dir, std::chrono::milliseconds wait);

}  // namespace drovanel_desktop::files

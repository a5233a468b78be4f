#pragma once
// The one transaction on a file of the data directory: under the directory's
// lock, read the file, merge with it, write the result atomically. Every
// program that writes a shared data file goes through it.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "drovanel/base/atomic_file.h"
#include "drovanel/base/fs.h"

namespace drovanel_core::base::data_file {

// The lock file of the data directory that every writer takes.
inline constexpr std::string_view kLockFile = ".lock";

enum class Update {
  Written,      // the merge's result is on disk
  Unchanged,    // the file already held it; nothing was written
  LockBusy,     // the lock was not had in time, or its file could not be opened
  NoFolder,     // the folder is no usable data folder (not a folder, another user's)
  LockRefused,  // the lock file is a link, folder or FIFO, or another user's
  Unreadable,   // the file exists but cannot be read (or is too large); it is left alone
  Failed,       // a malformed file could not be set aside, or the write failed
};

inline bool succeeded(Update u) { return u == Update::Written || u == Update::Unchanged; }

// Reads the file's text; false when it is malformed, in which case the file
// is set aside (never overwritten) and the merge goes on as if it were missing.
using Read = std::function<bool(std::string_view text)>;
// The new contents, or nothing when the file already holds them.
using Merge = std::function<std::optional<std::string>()>;

// Makes dir when missing and takes the lock on dir/.lock (a zero wait tries
// once). A missing file is not read; a present one goes to read. Then merge
// gives the contents, which are written atomically over dir/name. A
// malformed file is set aside keeping set_aside_kept copies.
Update update(const std::string& dir, std::string_view name, std::chrono::milliseconds wait,
              const Read& read, const Merge& merge, Fs& fs = posix_fs(),
              std::size_t set_aside_kept = atomic_file::kSetAsideKept);

}  // namespace drovanel_core::base::data_file

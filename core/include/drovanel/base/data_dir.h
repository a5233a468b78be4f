#pragma once
// The data directory that every program of the system shares, resolved by
// one rule from the environment.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "drovanel/base/fs.h"

namespace drovanel_core::base::data_dir {

struct Resolved {
  std::filesystem::path path;
  bool usable = false;  // the directory exists (or was created) and may be written
  std::string error;    // why it is not usable, for the user; empty when it is
};

// Reads one environment variable; nothing when it is unset.
using Env = std::function<std::optional<std::string>(std::string_view name)>;

// Makes sure dir is a data directory: created with its missing parents at
// 0700 whatever the umask, refused when it is no directory or belongs to
// another user, narrowed to 0700 when others may write to it.
Resolved ensure(const std::filesystem::path& dir, Fs& fs = posix_fs());

// ensure(), then removes the temporary files that killed writers left there
// (older than a minute). For when a program opens the directory.
Resolved open(const std::filesystem::path& dir, Fs& fs = posix_fs(),
              std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// First match wins: DROVANEL_DATA_DIR as it is; $XDG_DATA_HOME/drovanel;
// $HOME/.local/share/drovanel; else a private directory of this user under
// $TMPDIR (or /tmp), which must not be a link. Empty and relative values
// count as unset. The directory is opened as open() does.
Resolved resolve(const Env& env, Fs& fs = posix_fs());

// resolve() over the process environment.
Resolved resolve(Fs& fs = posix_fs());

}  // namespace drovanel_core::base::data_dir

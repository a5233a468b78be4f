#pragma once
// The data directory that every program of the system shares, resolved by
// one rule from the environment.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace drovanel_core::base::data_dir {

struct Resolved {
  std::filesystem::path path;
  bool usable = false;  // the directory exists (or was created) and may be written
};

// Reads one environment variable; nothing when it is unset.
using Env = std::function<std::optional<std::string>(std::string_view name)>;

// First match wins: DROVANEL_DATA_DIR as it is; $XDG_DATA_HOME/drovanel;
// $HOME/.local/share/drovanel; else a private directory of this user under
// $TMPDIR (or /tmp). Empty and relative values count as unset. The
// directory is created with its missing parents.
Resolved resolve(const Env& env);

// resolve() over the process environment.
Resolved resolve();

}  // namespace drovanel_core::base::data_dir

#pragma once
// The data directory of the desktop sessions and everything they read and
// write there: user_dict.json, stats.json, apps.json, the lock and the
// newest versioned pack or rules file.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dict/user_dict.h"
#include "engine/stats.h"
#include "files.h"

namespace drovanel_desktop::store {

using drovanel_core::dict::UserDict;
using drovanel_core::engine::Stats;
using files::FileTime;

using WallClock = std::function<std::chrono::system_clock::time_point()>;

inline constexpr std::string_view kUserDictFile = "user_dict.json";
inline constexpr std::string_view kStatsFile = "stats.json";
inline constexpr std::string_view kAppsFile = "apps.json";
inline constexpr std::string_view kPackPrefix = "drovanel-lexicon-";
inline constexpr std::string_view kPackSuffix = ".dvpk";
inline constexpr std::string_view kRulesPrefix = "drovanel-rules-";
inline constexpr std::string_view kRulesSuffix = ".dvrp";
inline constexpr std::size_t kMaxApps = 200;

// The time as YYYY-MM-DDTHH:MM:SSZ in UTC.
std::string iso_time(std::chrono::system_clock::time_point t);
std::string now_iso();

// The user_dict.json codec: lenient reading, the engine's own compact form.
UserDict dict_from_json(std::string_view text);
std::string dict_to_json(const UserDict& dict);

// The lock on the data directory's ".lock"; released when dropped.
class Lock {
 public:
  explicit Lock(files::Lock held) : held_(std::move(held)) {}

 private:
  files::Lock held_;
};

enum class LockWait { try_once, blocking };

class Store {
 public:
  // dir as it is; writable when it is (or was made) a directory of ours.
  // fs must outlive the store.
  static Store open_dir(std::string dir, WallClock clock = {}, files::Fs& fs = files::posix_fs());
  // The directory chosen from the environment.
  static Store open_default(WallClock clock = {}, files::Fs& fs = files::posix_fs());

  const std::string& path() const { return path_; }
  bool writable() const { return writable_; }
  std::string now_iso() const { return iso_time(clock_()); }

  std::optional<std::string> read(std::string_view name) const;
  // Atomic replacement; with retry a failed write is tried once more after 15 ms.
  bool write_file(std::string_view name, std::string_view bytes, bool retry) const;
  std::optional<FileTime> mtime(std::string_view name) const;
  // Blocking waits at most files::kLockWait.
  std::optional<Lock> session_lock(LockWait wait) const;

  // Missing file: an empty dictionary; unreadable or no JSON object: nothing.
  std::optional<UserDict> try_dict() const;
  // Missing or malformed: zero counters since now.
  Stats stats() const;
  // Adds mine - base onto stats.json under the lock (a malformed file is
  // set aside first); false when the lock was not had or the write failed.
  bool add_stats(const Stats& mine, const Stats& base, LockWait wait) const;
  // (application, time of its first session of the day), newest first.
  std::vector<std::pair<std::string, std::string>> apps() const;
  // Records app in apps.json at most once a UTC day, under the try lock;
  // true when the file was written.
  bool record_app(std::string_view app) const;

  // Matching files of the "packs" folder, then of each extra directory,
  // newest version first (the first found of equal versions first).
  std::vector<std::string> versioned_files(const std::vector<std::string>& extra_dirs,
                                           std::string_view prefix, std::string_view suffix) const;
  std::optional<std::string> newest_file(const std::vector<std::string>& extra_dirs,
                                         std::string_view prefix, std::string_view suffix) const;

 private:
  Store(std::string path, bool writable, WallClock clock, files::Fs& fs);

  std::string path_;
  bool writable_ = false;
  WallClock clock_;
  files::Fs* fs_;
};

}  // namespace drovanel_desktop::store

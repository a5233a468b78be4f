/*
 * Keeps the state that desktop sessions share as small JSON files in one directory, and finds the
 * versioned files beside them. open_dir and open_default settle once whether the directory is
 * writable; reads go ahead either way, while writes and session locks are refused on a store that
 * is not. write_file takes no lock itself, so code that reads a file, changes it and writes it
 * back has to hold session_lock from before the read until after the write, as record_app does.
 * Reading is lenient and turns bad content into empty values, except in try_dict, which reports
 * it.
 */
#include "store.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>

#include "drovanel/base/json.h"
#include "drovanel/base/utf8.h"
#include "settings.h"

namespace drovanel_desktop::store {

namespace json = drovanel_core::base::json;

namespace {

using drovanel_core::dict::WordCounts;
using drovanel_core::dict::WordSet;

// A missing key or a value that is no array gives an empty set; items that are empty or not
// strings are skipped: ["a", 3, ""] gives just a.
WordSet read_set(const json::J& o, std::string_view key) {
  std::vector<std::string> out;
  const json::J* v = o.get(key);
  const json::Array* items = v ? v->as_array() : nullptr;
  if (!items) return {};
  for (const json::J& item : *items) {
    if (const std::string* s = item.as_string(); s && !s->empty()) out.push_back(*s);
  }
  return WordSet(std::move(out));
}

WordCounts read_counts(const json::J& o, std::string_view key) {
  WordCounts out;
  const json::J* v = o.get(key);
  const json::Object* members = v ? v->as_object() : nullptr;
  if (!members) return out;
  for (const auto& [word, count] : *members) {
    std::uint32_t n = 0;
    // NaN is ruled out first because clamp passes it through and its conversion to an integer is
    // undefined. -3 becomes 0, 2.9 becomes 2, 1e12 becomes 4294967295; a count that is no number
    // is stored as 0, so its word stays in the map.
    if (const auto d = count.as_number(); d && !std::isnan(*d)) {
      n = static_cast<std::uint32_t>(std::clamp(std::trunc(*d), 0.0, 4294967295.0));
    }
    out[word] = n;
  }
  return out;
}

// The version part padded piece by piece, so that 10 sorts after 9.
std::string version_key(std::string_view version) {
  std::string out;
  for (;;) {
    const auto dot = version.find('.');
    const std::string_view piece = version.substr(0, dot);
    // 1.10 becomes 0001.0010 and 1.9 becomes 0001.0009, so plain text comparison puts them in
    // number order. This holds for pieces of up to four digits; longer ones are kept whole,
    // without padding.
    if (piece.size() < 4) out.append(4 - piece.size(), '0');
    out += piece;
    if (dot == std::string_view::npos) break;
    out += '.';
    version.remove_prefix(dot + 1);
  }
  return out;
}

}  // namespace

// The fixed width makes text order equal to time order, which the sorting in apps and record_app
// relies on.
std::string iso_time(std::chrono::system_clock::time_point t) {
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string now_iso() { return iso_time(std::chrono::system_clock::now()); }

// Text that is no JSON object gives the same empty dictionary as {}, so code that writes the
// result back should go through try_dict, which tells the two apart.
UserDict dict_from_json(std::string_view text) {
  UserDict d;
  const std::optional<json::J> v = json::parse(text);
  if (!v || !v->is_object()) return d;
  d.keep_set = read_set(*v, "keep");
  d.force_set = read_set(*v, "force");
  d.learned_set = read_set(*v, "learned");
  d.auto_keep = read_set(*v, "auto_keep");
  d.auto_force = read_set(*v, "auto_force");
  d.undo_counts = read_counts(*v, "undo_counts");
  d.en_seen = read_counts(*v, "en_seen");
  return d;
}

std::string dict_to_json(const UserDict& dict) { return dict.to_json(); }

Store::Store(std::string path, bool writable, WallClock clock, files::Fs& fs)
    : path_(std::move(path)), writable_(writable), clock_(std::move(clock)), fs_(&fs) {
  // Calling an empty std::function throws, and the default argument is an empty one.
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
  if (writable_) files::make_lock_file(path_, *fs_);
}

Store Store::open_dir(std::string dir, WallClock clock, files::Fs& fs) {
  const bool ok = files::open_data_dir(dir, fs).usable;
  return Store(std::move(dir), ok, std::move(clock), fs);
}

Store Store::open_default(WallClock clock, files::Fs& fs) {
  files::DataDir d = files::default_data_dir(fs);
  return Store(std::move(d.path), d.usable, std::move(clock), fs);
}

std::optional<std::string> Store::read(std::string_view name) const {
  std::string text;
  if (files::read(files::join(path_, name), text, *fs_) != files::Read::ok) return std::nullopt;
  return text;
}

bool Store::write_file(std::string_view name, std::string_view bytes, bool retry) const {
  if (!writable_) return false;
  if (files::write(path_, name, bytes, *fs_)) return true;
  if (!retry) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  return files::write(path_, name, bytes, *fs_);
}

std::optional<FileTime> Store::mtime(std::string_view name) const {
  return files::mtime(files::join(path_, name), *fs_);
}

std::optional<Lock> Store::session_lock(LockWait wait) const {
  if (!writable_) return std::nullopt;
  files::Lock held = files::lock(
      path_, wait == LockWait::blocking ? files::kLockWait : std::chrono::milliseconds(0), *fs_);
  if (!held) return std::nullopt;
  return Lock(std::move(held));
}

std::optional<UserDict> Store::try_dict() const {
  std::string text;
  switch (files::read(files::join(path_, kUserDictFile), text, *fs_)) {
    case files::Read::missing: return UserDict{};
    case files::Read::failed: return std::nullopt;
    case files::Read::ok: break;
  }
  // Checked here because dict_from_json would turn a damaged file into an empty dictionary, which
  // the next write would then store over it.
  const std::optional<json::J> v = json::parse(text);
  if (!v || !v->is_object()) return std::nullopt;
  return dict_from_json(text);
}

bool Store::add_stats(const Stats& mine, const Stats& base, LockWait wait) const {
  if (!writable_) return false;
  Stats file_mine = mine, file_base = base;
  return drovanel_core::engine::store_stats(
      path_, file_mine, file_base,
      wait == LockWait::blocking ? files::kLockWait : std::chrono::milliseconds(0));
}

Stats Store::stats() const {
  Stats s;
  if (const auto text = read(kStatsFile)) {
    if (const auto v = json::parse(*text)) s = Stats::from_json(*v);
  }
  if (s.since.empty()) s.since = now_iso();
  return s;
}

std::vector<std::pair<std::string, std::string>> Store::apps() const {
  std::vector<std::pair<std::string, std::string>> out;
  const auto text = read(kAppsFile);
  const auto v = text ? json::parse(*text) : std::nullopt;
  const json::Object* members = v ? v->as_object() : nullptr;
  if (!members) return out;
  for (const auto& [name, when] : *members) {
    out.emplace_back(name, when.as_string() ? *when.as_string() : std::string());
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  return out;
}

bool Store::record_app(std::string_view app) const {
  const std::string name = normalise_app(app);
  if (name.empty() || !writable_) return false;
  // Taken before apps() reads, so that no other holder of the lock can write between that read and
  // the write below. If the lock is busy, the call records nothing.
  const auto lock = session_lock(LockWait::try_once);
  if (!lock) return false;
  std::map<std::string, std::string> entries;
  for (auto& [name, when] : apps()) entries.emplace(std::move(name), std::move(when));
  const std::string now = now_iso();
  // The first ten characters are YYYY-MM-DD: 08:00 and 21:30 of one UTC day match and leave the
  // file alone, while a shorter, damaged time is replaced.
  if (const auto it = entries.find(name); it != entries.end() && it->second.size() >= 10 &&
                                          it->second.compare(0, 10, now, 0, 10) == 0) {
    return false;
  }
  entries[name] = now;
  // The map is ordered by name, so a copy is sorted by time to find the oldest: with 200 entries
  // stored and one new name, the last of 201 is dropped.
  if (entries.size() > kMaxApps) {
    std::vector<std::pair<std::string, std::string>> by_time(entries.begin(), entries.end());
    std::stable_sort(by_time.begin(), by_time.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    by_time.resize(kMaxApps);
    entries = std::map<std::string, std::string>(by_time.begin(), by_time.end());
  }
  std::string out = "{";
  for (const auto& [n, when] : entries) {
    if (out.size() > 1) out += ',';
    json::esc_into(n, out);
    out += ':';
    json::esc_into(when, out);
  }
  out += '}';
  return write_file(kAppsFile, out, false);
}

std::vector<std::string> Store::versioned_files(const std::vector<std::string>& extra_dirs,
                                                std::string_view prefix,
                                                std::string_view suffix) const {
  std::vector<std::string> dirs{files::join(path_, "packs")};
  dirs.insert(dirs.end(), extra_dirs.begin(), extra_dirs.end());
  std::vector<std::pair<std::string, std::string>> found;  // (key, path)
  for (const std::string& dir : dirs) {
    std::error_code ec;
    // With ec, file system errors are not thrown: a folder that is missing or fails midway just
    // ends its own scan, and the matches found so far stay.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = drovanel_core::base::utf8::lossy(it->path().filename().native());
      if (name.size() < prefix.size() + 5 || !name.starts_with(prefix) || !name.ends_with(suffix)) {
        continue;
      }
      // drovanel-lexicon-1.10.dvpk yields 1.10. The min keeps the length from wrapping below zero
      // should a suffix overlap the prefix.
      const std::string_view version = std::string_view(name).substr(
          prefix.size(),
          name.size() - prefix.size() - std::min(suffix.size(), name.size() - prefix.size()));
      // Matching uses the lossy UTF-8 name, but the path keeps the native bytes, so a name that is
      // not valid UTF-8 still leads to its file.
      found.emplace_back(version_key(version), files::join(dir, it->path().filename().native()));
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

std::optional<std::string> Store::newest_file(const std::vector<std::string>& extra_dirs,
                                              std::string_view prefix,
                                              std::string_view suffix) const {
  std::vector<std::string> all = versioned_files(extra_dirs, prefix, suffix);
  if (all.empty()) return std::nullopt;
  return std::move(all.front());
}

}  // namespace drovanel_desktop::store

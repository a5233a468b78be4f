#pragma once
// sync.json: the account-sync state kept between launches (the shadow, the
// account's e-mail address and sign-in provider, the last sync's time),
// and the clock of account sync.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "JSONValue.h"

namespace DrovanelKit {

struct SyncFile {
  std::optional<JSONValue> shadow = std::nullopt;  // the last merged server document
  std::optional<std::string> email = std::nullopt;
  std::optional<std::string> provider = std::nullopt;
  std::optional<std::int64_t> last_sync_ms = std::nullopt;

  static constexpr std::string_view fileName = "sync.json";

  // Nothing when the file is missing, unreadable or not a sync state: a
  // key of the wrong type spoils the whole file; null values count as
  // absent and other keys are ignored. A file that exists but does not
  // load is set aside, so no later save replaces it unseen.
  static std::optional<SyncFile> load(const std::filesystem::path& path);
  // Creates the folder, writes the compact JSON (keys sorted at every
  // depth) atomically and leaves the file at 0600. Reports nothing.
  void save(const std::filesystem::path& path) const;

  // Only the fields that are present.
  JSONValue jsonValue() const;
  static std::optional<SyncFile> fromJSONValue(const JSONValue& v);

  bool operator==(const SyncFile&) const = default;
};

// The wall clock of account sync.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// Milliseconds since the epoch, halves away from zero.
std::int64_t syncNowMs(const WallClock& clock = std::chrono::system_clock::now);

}  // namespace DrovanelKit

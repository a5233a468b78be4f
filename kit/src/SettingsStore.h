#pragma once
// The companion's settings and the file that keeps them, settings.json in
// the data directory it shares with the input method.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppPolicy.h"
#include "ToggleKeyChoice.h"

namespace DrovanelKit {

struct DrovSettings {
  bool enabled = true;
  ToggleKeyChoice toggleKey = ToggleKeyChoice::capsLock;
  bool fastSwitch = false;
  bool routeF18 = false;
  bool showIndicator = true;
  bool launchAtLogin = false;
  std::vector<std::string> userDisabledApps = {};
  std::vector<std::string> userEnabledDefaultOff = {};
  bool onboardingDone = false;
  std::int64_t theme = 0;  // 0 system, 1 light, 2 dark

  // Nothing unless the text is a JSON object; then every key on its own
  // falls back to its default when absent or not of its form.
  static std::optional<DrovSettings> fromJSON(std::string_view text);
  // Pretty-printed, keys in sorted order, final newline.
  std::string toJSON() const;

  bool operator==(const DrovSettings&) const = default;
};

enum class SettingsWrite {
  unchanged,  // nothing to write
  saved,      // written and announced
  failed,     // the file could not be written; nothing changed
};

class SettingsStore {
 public:
  using Callback = std::function<void(const DrovSettings&)>;

  // The data directory of every program of the system.
  static std::filesystem::path defaultDir();

  // The largest settings file read; a larger one counts as malformed.
  static constexpr std::size_t maxFileSize = 1u << 20;

  // Creates the directory when missing and reads the file, never blocking
  // on a FIFO or device in its place; an unreadable or malformed file gives
  // the defaults. Writes nothing.
  explicit SettingsStore(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }
  const DrovSettings& settings() const { return settings_; }

  // Lets body change a copy; a changed copy is written and, once on disk,
  // becomes the settings and is announced through the callback.
  SettingsWrite update(const std::function<void(DrovSettings&)>& body);
  // Switches one application off or on; both lists are stored sorted.
  SettingsWrite setApp(std::string_view bundleID, bool disabled);
  AppPolicy policy() const;
  // Writes the current settings; false when they did not reach the disk.
  // A file that was malformed when read, and still is, is first set aside,
  // never overwritten.
  bool save() const;

  // Called with the new settings after each change that was written.
  void onChange(Callback callback) { onChange_ = std::move(callback); }

 private:
  SettingsWrite replace(DrovSettings next);

  std::filesystem::path dir_;
  DrovSettings settings_;
  Callback onChange_;
  mutable bool malformedFile_ = false;
};

}  // namespace DrovanelKit

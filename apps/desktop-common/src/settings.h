#pragma once
// The desktop's keys of settings.json and the per-application switch.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings_file.h"

namespace drovanel_desktop::store {

enum class ToggleKey : std::uint8_t { hangul = 0, right_alt = 1, shift_space = 2, caps_lock = 3 };

// The file's names of the toggle keys, by ToggleKey.
inline constexpr std::array<std::string_view, 4> kToggleKeyNames = {"hangul", "right_alt",
                                                                    "shift_space", "caps_lock"};

inline constexpr std::string_view kSettingsFile = "settings.json";

// Trimmed, the part after the last '/' or '\\', lower case.
std::string normalise_app(std::string_view app);

// Automatic switching is off for these unless the user turned it on.
bool default_off(std::string_view normalised_app);

struct Settings {
  bool auto_switch = true;
  bool convert_hotkey = true;
  ToggleKey toggle_key = ToggleKey::hangul;
  std::uint8_t theme = 0;       // 0 system, 1 light, 2 dark
  std::uint8_t start_lang = 0;  // 0 English, 1 Korean
  std::vector<std::string> off_apps;
  std::vector<std::string> on_apps;

  // Lenient: every key falls back to its default on its own.
  static Settings from_json(std::string_view text);
  static Settings from_object(const drovanel_core::base::json::J* object);
  // The desktop keys, in the file's order.
  std::vector<Member> members() const;
  // The pretty settings.json text of the desktop keys alone.
  std::string to_json() const;

  bool app_off(std::string_view app) const;
  void set_app_off(std::string_view app, bool off);

  friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace drovanel_desktop::store

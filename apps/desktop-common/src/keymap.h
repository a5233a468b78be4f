#pragma once
// Platform key events of other front ends (IBus on Linux, virtual keys on
// Windows) as the key kind and character of a session's key step. Printable
// keys are read by their position on a US keyboard.
#include <cstdint>
#include <optional>

#include "drovanel/drv.h"
#include "settings.h"

namespace drovanel_desktop::keymap {

// Key kinds of a session's key step, and the kind of a key not for the engine.
inline constexpr std::uint8_t kCharacter = DRV_KEY_CHARACTER;
inline constexpr std::uint8_t kSpace = DRV_KEY_SPACE;
inline constexpr std::uint8_t kEnter = DRV_KEY_ENTER;
inline constexpr std::uint8_t kTab = DRV_KEY_TAB;
inline constexpr std::uint8_t kBackspace = DRV_KEY_BACKSPACE;
inline constexpr std::uint8_t kToggle = DRV_KEY_TOGGLE;
inline constexpr std::uint8_t kNavigation = DRV_KEY_NAVIGATION;
inline constexpr std::uint8_t kShortcut = DRV_KEY_SHORTCUT;
inline constexpr std::uint8_t kConvert = DRV_KEY_CONVERT;
inline constexpr std::uint8_t kIgnored = DRV_KEY_IGNORED;

// Modifier bits of a session's key step.
inline constexpr std::uint32_t kShift = DRV_MOD_SHIFT;
inline constexpr std::uint32_t kCapsLock = DRV_MOD_CAPS_LOCK;
inline constexpr std::uint32_t kControl = DRV_MOD_CONTROL;
inline constexpr std::uint32_t kAlt = DRV_MOD_OPTION;
inline constexpr std::uint32_t kCommand = DRV_MOD_COMMAND;
// The extended-key bit of a virtual key's flags.
inline constexpr std::uint32_t kVkExtended = DRV_VK_EXTENDED;

struct Key {
  std::uint8_t kind = kIgnored;
  char32_t code = 0;  // the character of kind kCharacter, else 0
  friend bool operator==(const Key&, const Key&) = default;
};

// The desktop settings the classification reads.
struct Options {
  store::ToggleKey toggle_key = store::ToggleKey::hangul;
  bool convert_hotkey = true;
};

// The US keyboard's (unshifted, shifted) pair holding c, if any.
struct Pair {
  char unshifted;
  char shifted;
};
std::optional<Pair> us_pair(char32_t c);

// A character (or none) with its modifiers, or the space bar.
Key decide(std::optional<char32_t> c, std::uint32_t mods, const Options& o, bool space);

// The session's modifier bits of an IBus state: shift, caps lock, control,
// alt, and command for super, hyper or meta.
std::uint32_t ibus_mods(std::uint32_t state);

// An IBus key event: X keysym, Linux input key code, IBus modifier state.
Key classify_ibus(std::uint32_t keysym, std::uint32_t keycode, std::uint32_t state,
                  const Options& o);

// A Windows virtual key with the modifier bits plus kVkExtended.
Key classify_vk(std::uint32_t vk, std::uint32_t flags, const Options& o);

}  // namespace drovanel_desktop::keymap

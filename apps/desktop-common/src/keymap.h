#pragma once
// Platform key events of other front ends (IBus on Linux, virtual keys on
// Windows) as the key kind and character of a session's key step. Printable
// keys are read by their position on a US keyboard.
#include <cstdint>
#include <optional>

#include "settings.h"

namespace drovanel_desktop::keymap {

// Key kinds of a session's key step, and the kind of a key not for the engine.
inline constexpr std::uint8_t kCharacter = 0;
inline constexpr std::uint8_t kSpace = 1;
inline constexpr std::uint8_t kEnter = 2;
inline constexpr std::uint8_t kTab = 3;
inline constexpr std::uint8_t kBackspace = 4;
inline constexpr std::uint8_t kToggle = 5;
inline constexpr std::uint8_t kNavigation = 6;
inline constexpr std::uint8_t kShortcut = 7;
inline constexpr std::uint8_t kConvert = 8;
inline constexpr std::uint8_t kIgnored = 255;

// Modifier bits of a session's key step.
inline constexpr std::uint32_t kShift = 1;
inline constexpr std::uint32_t kCapsLock = 2;
inline constexpr std::uint32_t kControl = 4;
inline constexpr std::uint32_t kAlt = 8;
inline constexpr std::uint32_t kCommand = 16;
// The extended-key bit of a virtual key's flags.
inline constexpr std::uint32_t kVkExtended = 32;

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

#pragma once
// The events an input method is given: key presses and modifier changes
// (key codes of KeyMap's space, modifier bits of the Mac's event flags) and
// mouse presses, which end a composition.
#include <cstdint>

namespace DrovanelPlatform {

enum class InputEventType : std::uint8_t {
  leftMouseDown = 1,
  rightMouseDown = 3,
  keyDown = 10,
  flagsChanged = 12,
  otherMouseDown = 25,
};

// Bit of an event type in an event mask.
constexpr std::uint32_t eventMask(InputEventType type) {
  return std::uint32_t{1} << static_cast<unsigned>(type);
}

namespace ModifierFlag {
inline constexpr std::uint32_t capsLock = 1u << 16;
inline constexpr std::uint32_t shift = 1u << 17;
inline constexpr std::uint32_t control = 1u << 18;
inline constexpr std::uint32_t option = 1u << 19;
inline constexpr std::uint32_t command = 1u << 20;
}  // namespace ModifierFlag

struct InputEvent {
  InputEventType type = InputEventType::keyDown;
  std::uint16_t keyCode = 0;
  std::uint32_t modifierFlags = 0;
  bool isARepeat = false;
  double timestamp = 0;  // seconds; 0 when the platform gives none

  static InputEvent keyDown(std::uint16_t keyCode, std::uint32_t flags = 0, bool repeat = false,
                            double timestamp = 0) {
    return {InputEventType::keyDown, keyCode, flags, repeat, timestamp};
  }
  static InputEvent flagsChanged(std::uint16_t keyCode, std::uint32_t flags, double timestamp = 0) {
    return {InputEventType::flagsChanged, keyCode, flags, false, timestamp};
  }
  static InputEvent mouseDown(InputEventType type = InputEventType::leftMouseDown) {
    return {type, 0, 0, false, 0};
  }
};

}  // namespace DrovanelPlatform

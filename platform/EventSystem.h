#pragma once
// Keyboard events of the login session: taps that see each key before the
// applications and may pass, change or swallow it, and synthetic events
// posted into the same stream. Events are plain values.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "InputEvent.h"

namespace DrovanelPlatform {

enum class KeyEventType : std::uint8_t {
  keyDown = 10,
  keyUp = 11,
  flagsChanged = 12,
  tapDisabledByTimeout = 0xfe,
  tapDisabledByUserInput = 0xff,
};

// Bit of a tap's event mask.
constexpr std::uint32_t keyEventMask(KeyEventType type) {
  return std::uint32_t{1} << (static_cast<unsigned>(type) & 31);
}

// Flag bits as ModifierFlag, alpha shift being the caps lock bit.
namespace KeyEventFlag {
inline constexpr std::uint64_t alphaShift = ModifierFlag::capsLock;
inline constexpr std::uint64_t shift = ModifierFlag::shift;
inline constexpr std::uint64_t control = ModifierFlag::control;
inline constexpr std::uint64_t option = ModifierFlag::option;
inline constexpr std::uint64_t command = ModifierFlag::command;
}  // namespace KeyEventFlag

struct KeyEventValue {
  KeyEventType type = KeyEventType::keyDown;
  std::uint16_t keyCode = 0;  // KeyMap's key-code space
  std::uint64_t flags = 0;
  std::int64_t autorepeat = 0;
  std::int64_t userData = 0;  // the source's user data, or what was set
  std::u16string text;        // the characters the key types
  bool operator==(const KeyEventValue&) const = default;
};

// Where synthetic events come from; its user data goes into each event.
struct EventSource {
  std::int64_t userData = 0;
};

// Given each tapped event; nothing swallows it.
using TapCallback = std::function<std::optional<KeyEventValue>(const KeyEventValue&)>;

class EventTap {
 public:
  virtual ~EventTap() = default;
  virtual void enable(bool on) = 0;
  virtual bool enabled() const = 0;
  // The callback is never called again; ends with the tap at the latest.
  virtual void invalidate() = 0;
};

class EventSystem {
 public:
  virtual ~EventSystem() = default;
  // A tap at the head of the session's stream for the types in mask, or
  // nothing when it can't be made (no access). Disabled notices reach the
  // callback whatever the mask. Main thread.
  virtual std::unique_ptr<EventTap> createTap(std::uint32_t mask, TapCallback callback) = 0;
  virtual std::optional<EventSource> createSource(std::int64_t userData) = 0;
  // A key event with no flags and no text, or nothing when it can't be
  // made. Any thread.
  virtual std::optional<KeyEventValue> makeKey(const std::optional<EventSource>& source,
                                               std::uint16_t keyCode, bool down) = 0;
  // Into the session's stream, ahead of the taps. Any thread.
  virtual void post(const KeyEventValue& event) = 0;
};

}  // namespace DrovanelPlatform

#pragma once
// The language keys that arrive as modifier changes (caps lock, right
// command) and the filter of repeated and doubled language-key presses.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "Shared.h"

namespace DrovanelIME {

class LanguageKeyTracker {
 public:
  enum class Action { pass, consume, toggle, toggleAndPass };

  // A modifier change; choice is the settings' "toggleKey".
  Action flags(std::uint16_t keyCode, std::uint32_t modifierFlags, std::string_view choice);
  // A key press: pass for a key that is not a language key.
  Action down(std::uint16_t keyCode, std::uint32_t modifierFlags, bool repeat, double time,
              const Shared::Settings& settings);
  // A press of a language key: consume when it repeats or is the same press
  // delivered twice (same key and time stamp; 0 is never a duplicate).
  Action languageKeyPressed(std::uint16_t keyCode, bool repeat, double time);
  // A press of any other key: it spoils a right-command toggle.
  void otherKeyPressed();
  void reset() { *this = LanguageKeyTracker(); }

  std::optional<bool> capsState() const { return capsState_; }
  bool rightDown() const { return rightDown_; }
  bool chord() const { return chord_; }
  std::optional<std::pair<std::uint16_t, double>> lastDown() const { return lastDown_; }

 private:
  std::optional<bool> capsState_;
  bool rightDown_ = false;
  bool chord_ = false;
  std::optional<std::pair<std::uint16_t, double>> lastDown_;
};

}  // namespace DrovanelIME

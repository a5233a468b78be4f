/*
 * Answers each modifier change and key press with pass, consume, toggle or both toggle and pass. A
 * right-command toggle spans two modifier changes, so rightDown_ and chord_ carry it from press to
 * release, and another key seen in between sets chord_ and cancels it. Caps lock needs one change
 * only, and lastDown_ recognises a press delivered twice.
 */
#include "LanguageKeyTracker.h"

#include "InputEvent.h"
#include "KeyMap.h"
#include "Keys.h"

namespace DrovanelIME {

namespace Flag = DrovanelPlatform::ModifierFlag;

LanguageKeyTracker::Action LanguageKeyTracker::flags(std::uint16_t keyCode,
                                                     std::uint32_t modifierFlags,
                                                     std::string_view choice) {
  const bool wasDown = rightDown_;
  if (wasDown && keyCode != Keys::rightCommand) chord_ = true;
  if (keyCode == Keys::capsLock && choice == "capsLock") {
    const bool on = (modifierFlags & Flag::capsLock) != 0;
    // capsState_ starts empty, so the first report toggles whichever state it carries.
    if (capsState_ == on) return Action::consume;  // the same state reported again
    capsState_ = on;
    return Action::toggle;
  }
  if (keyCode != Keys::rightCommand || choice != "rightCommand") return Action::pass;
  if (modifierFlags & Flag::command) {
    if (!wasDown) {
      rightDown_ = true;
      // A shift, control or option already held makes it a chord from the start.
      chord_ = (modifierFlags & (Flag::shift | Flag::control | Flag::option)) != 0;
    }
    return Action::pass;
  }
  if (!wasDown) return Action::pass;
  rightDown_ = false;
  return chord_ ? Action::pass : Action::toggleAndPass;
}

LanguageKeyTracker::Action LanguageKeyTracker::down(std::uint16_t keyCode,
                                                    std::uint32_t modifierFlags, bool repeat,
                                                    double time, const Shared::Settings& settings) {
  if (rightDown_) chord_ = true;
  const bool language = DrovanelKit::KeyMap::isLanguageKey(
      keyCode, modifierFlags & Flag::shift, modifierFlags & Flag::control,
      modifierFlags & Flag::option, modifierFlags & Flag::command,
      settings.toggleKey == "controlSpace", settings.fastSwitch, settings.routeF18);
  if (!language) {
    // Another key in between ends the duplicate check.
    lastDown_.reset();
    return Action::pass;
  }
  return languageKeyPressed(keyCode, repeat, time);
}

LanguageKeyTracker::Action LanguageKeyTracker::languageKeyPressed(std::uint16_t keyCode,
                                                                  bool repeat, double time) {
  if (repeat) return Action::consume;
  if (lastDown_ && lastDown_->first == keyCode && time > 0 && lastDown_->second == time) {
    return Action::consume;
  }
  // Consumed presses leave this record alone, so a third delivery of the same press is caught too.
  lastDown_ = {keyCode, time};
  return Action::toggle;
}

void LanguageKeyTracker::otherKeyPressed() {
  if (rightDown_) chord_ = true;
  lastDown_.reset();
}

}  // namespace DrovanelIME

#pragma once
// Turns key-downs into engine calls and tells the event tap what to do with
// each event. Reads no clock: every time is passed in, in seconds of system
// uptime.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "FieldClassifier.h"
#include "HanEngine.h"
#include "ToggleKeyChoice.h"

namespace DrovanelKit {

struct KeyEvent {
  std::uint16_t keyCode = 0;
  bool shift = false;
  bool capsLock = false;
  bool command = false;
  bool control = false;
  bool option = false;
  bool isRepeat = false;
  double time = 0;

  bool operator==(const KeyEvent&) const = default;
};

namespace Action {
// Swallow the event; delete, type insert, then the pressed key when thenOriginal.
struct Edit {
  std::int64_t deleteCount = 0;
  std::string insert = {};
  bool thenOriginal = false;
  bool operator==(const Edit&) const = default;
};
// Swallow the event and show the new language.
struct LangChanged {
  bool isKorean = false;
  bool operator==(const LangChanged&) const = default;
};
struct Pass {
  bool operator==(const Pass&) const = default;
};
struct Swallow {
  bool operator==(const Swallow&) const = default;
};
// Swallow the event and flip the global enabled setting.
struct ToggleEnabled {
  bool operator==(const ToggleEnabled&) const = default;
};
// Swallow the event and convert the selected text.
struct ConvertSelection {
  bool operator==(const ConvertSelection&) const = default;
};
}  // namespace Action

using PipelineAction =
    std::variant<Action::Edit, Action::LangChanged, Action::Pass, Action::Swallow,
                 Action::ToggleEnabled, Action::ConvertSelection>;

enum class LifecycleEvent { appSwitch, sleep, screenLock, quit };

std::string_view rawValue(LifecycleEvent ev);
std::optional<LifecycleEvent> lifecycleEvent(std::string_view raw);

class KeyPipeline {
 public:
  explicit KeyPipeline(HanEngine& engine) : engine_(engine) {}

  PipelineAction keyDown(const KeyEvent& e, const FieldContext& context);
  // One press of the language key.
  PipelineAction toggle(double t);
  // Ends the word; true when the engine was flushed (app switches at most
  // once per appSwitchFlushInterval).
  bool lifecycle(LifecycleEvent ev, double t);
  // Ends the word, e.g. when focus moves and no text before the caret is known.
  void resetWord();

  // Control-Option-W and Control-Option-Space, without Command.
  static std::optional<PipelineAction> hotkey(const KeyEvent& e);
  static PipelineAction action(EngineEdit edit);

  bool isKorean() const { return engine_.isKorean(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  ToggleKeyChoice toggleKey() const { return toggleKey_; }
  void setToggleKey(ToggleKeyChoice k) { toggleKey_ = k; }
  bool fastSwitch() const { return fastSwitch_; }
  // A change ends the word.
  void setFastSwitch(bool on);
  double doubleTapWindow() const { return doubleTapWindow_; }
  void setDoubleTapWindow(double s) { doubleTapWindow_ = s; }
  double appSwitchFlushInterval() const { return appSwitchFlushInterval_; }
  void setAppSwitchFlushInterval(double s) { appSwitchFlushInterval_ = s; }
  bool lastWasSpace() const { return lastWasSpace_; }
  std::int64_t flushCount() const { return flushCount_; }

 private:
  bool isToggleKey(const KeyEvent& e) const;
  void endWord();

  HanEngine& engine_;
  bool enabled_ = true;
  ToggleKeyChoice toggleKey_ = ToggleKeyChoice::capsLock;
  bool fastSwitch_ = false;
  // Set by a fast-switch toggle: the next word stays as typed.
  bool keepNextWord_ = false;
  double doubleTapWindow_ = 0.4;
  bool lastWasSpace_ = false;
  double lastToggleTime_ = -10.0;  // -10: none
  bool spaceBeforeFirstToggle_ = false;
  double appSwitchFlushInterval_ = 5.0;
  double lastFlush_ = -1000.0;
  std::int64_t flushCount_ = 0;
};

}  // namespace DrovanelKit

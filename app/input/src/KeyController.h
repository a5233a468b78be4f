#pragma once
// Tap mode: a keyboard event tap feeds every key-down to the key pipeline
// and types the corrections back as synthetic events, which carry the
// program's marker so that the tap lets them through.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "EventSystem.h"
#include "FocusTracker.h"
#include "InputSources.h"
#include "KeyGate.h"
#include "KeyPipeline.h"
#include "MainLoop.h"

namespace Drovanel {

using DrovanelPlatform::KeyEventValue;

class KeyController {
 public:
  struct Services {
    DrovanelPlatform::EventSystem& events;
    DrovanelPlatform::MainLoop& loop;
    DrovanelPlatform::InputSources& sources;
  };

  // The user data of every event the program makes.
  static constexpr std::int64_t marker = 0x44525631;

  KeyController(DrovanelKit::KeyPipeline& pipeline, FocusTracker& focus, Services services);
  ~KeyController();
  KeyController(const KeyController&) = delete;
  KeyController& operator=(const KeyController&) = delete;

  std::function<void(bool isKorean)> onLangChanged;
  std::function<void()> onToggleEnabled;
  std::function<void()> onConvertSelection;
  std::function<void()> onEditApplied;
  std::function<void()> onCorrection;
  std::function<void()> onForeignSource;

  // False when the tap can't be made; true at once while one exists.
  bool start();
  // Queued injections still run.
  void stop();
  bool isRunning() const;

  // The tap's callback: the event to pass on, or nothing to swallow it.
  std::optional<KeyEventValue> handle(const KeyEventValue& event);
  std::optional<KeyEventValue> handleFlags(const KeyEventValue& event);
  // A key-down; replay: taken from the gate, delivered as a marked post.
  std::optional<KeyEventValue> process(const KeyEventValue& event, bool replay);

  // A toggle as the toggle key makes it, unchecked.
  void performToggle();
  // Command plus keyCode, marked.
  void postCommand(std::uint16_t keyCode);
  // Backspaces, the text in chunks, then original; the gate holds keys
  // until the posts are done.
  void inject(std::int64_t deleteCount, const std::string& insert,
              std::optional<KeyEventValue> original = std::nullopt);

  // A key-down whose text is not its key's US character.
  static bool isInjectedText(const KeyEventValue& event, const DrovanelKit::KeyEvent& e);
  DrovanelKit::KeyEvent keyEvent(const KeyEventValue& event) const;

  const std::optional<DrovanelPlatform::EventSource>& eventSource() const { return eventSource_; }
  double lastCapsToggle() const { return lastCapsToggle_; }
  int pendingToggles() const { return pendingToggles_; }
  bool gateBusy() const { return gate_.busy(); }
  std::size_t held() const { return gate_.pending(); }

  // Text chunks for posting: at most 16 units, never splitting a pair.
  static std::vector<std::u16string> chunks(std::u16string_view units);

 private:
  using Work = std::function<void()>;
  DrovanelKit::FieldContext freshContext();
  void toggle();
  void later(const std::function<void()>& callback);
  KeyEventValue marked(KeyEventValue event) const;
  // Runs work on the inject queue; the gate stays busy until every queued
  // block is done, then done runs and the held keys are replayed.
  void enqueue(Work work, Work done);
  void finish(const Work& done);
  std::optional<KeyEventValue> deliver(const KeyEventValue& event, bool replay);

  DrovanelKit::KeyPipeline& pipeline_;
  FocusTracker& focus_;
  DrovanelPlatform::EventSystem& events_;
  DrovanelPlatform::MainLoop& loop_;
  DrovanelPlatform::InputSources& sources_;
  std::unique_ptr<DrovanelPlatform::EventTap> tap_;
  DrovanelKit::KeyGate<KeyEventValue> gate_;
  std::optional<DrovanelPlatform::EventSource> eventSource_;
  double lastCapsToggle_ = -10.0;
  int pendingToggles_ = 0;
  bool rightCmdDown_ = false;
  bool rightCmdChord_ = false;
  int outstanding_ = 0;  // blocks on the inject queue not yet finished
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Last: destroyed first, waiting for its running block.
  std::unique_ptr<DrovanelPlatform::TaskQueue> injectQueue_;
};

}  // namespace Drovanel

#pragma once
// With fast switching and F18 routing on, while the input method is the
// current source: a second event tap turns each plain F18 press into F19,
// down, repeats and up. Publishes what the settings window shows.
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "AX.h"
#include "EventSystem.h"
#include "F18Sequence.h"
#include "SettingsStore.h"
#include "SystemShortcuts.h"

namespace Drovanel {

class F18Bridge {
 public:
  struct Services {
    DrovanelPlatform::EventSystem& events;
    AX& ax;
    DrovanelPlatform::SystemShortcuts& shortcuts;
    std::function<bool()> imeActive;
  };

  explicit F18Bridge(Services services);
  ~F18Bridge();
  F18Bridge(const F18Bridge&) = delete;
  F18Bridge& operator=(const F18Bridge&) = delete;

  // Told after every change of reserved, trusted or failed.
  std::function<void()> onChange;

  // Re-reads trust and the keys the system reserves without modifiers.
  void refresh();
  // Starts, keeps or stops the tap.
  void configure(const DrovanelKit::DrovSettings& settings);
  void stop();
  // The tap's callback: the event, rewritten or not.
  DrovanelPlatform::KeyEventValue route(const DrovanelPlatform::KeyEventValue& event);

  const std::optional<std::set<int>>& reserved() const { return reserved_; }
  bool trusted() const { return trusted_; }
  bool failed() const { return failed_; }
  bool running() const { return tap_ != nullptr; }

 private:
  void setFailed(bool on);
  void changed();

  DrovanelPlatform::EventSystem& events_;
  AX& ax_;
  DrovanelPlatform::SystemShortcuts& shortcuts_;
  std::function<bool()> imeActive_;
  std::optional<std::set<int>> reserved_;
  bool trusted_ = false;
  bool failed_ = false;
  std::unique_ptr<DrovanelPlatform::EventTap> tap_;
  DrovanelKit::F18Sequence sequence_;
};

}  // namespace Drovanel

#pragma once
// The keyboard input sources of the desktop: layouts and input methods,
// the selected one and its changes, and the secure-input state.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NotificationBus.h"

namespace DrovanelPlatform {

struct InputSource {
  std::string id;
  bool enabled = false;
  bool operator==(const InputSource&) const = default;
};

// The identifiers the companion works with on one desktop.
struct InputSourceIDs {
  std::string ime;       // the input method's base source
  std::string imeAuto;   // its automatic mode
  std::string abc;       // the Latin layout that pinning selects
  std::string fallback;  // selected when abc cannot be
  std::vector<std::string> latin;
  std::vector<std::string> koreanPrefixes;
  std::vector<std::string> koreanContains;
  std::optional<std::string> settingsURL;  // the keyboard settings page

  bool isLatin(std::string_view id) const;
  bool isKorean(std::string_view id) const;
};

class InputSources {
 public:
  using Observer = std::function<void()>;

  virtual ~InputSources() = default;
  virtual const InputSourceIDs& ids() const = 0;
  // Every installed source, enabled or not.
  virtual std::vector<InputSource> list() = 0;
  virtual std::optional<std::string> currentID() = 0;
  // Selects an enabled source; true when the system took it.
  virtual bool select(std::string_view id) = 0;
  virtual bool enable(std::string_view id) = 0;
  // Makes the input method at path known to the system.
  virtual bool registerInputMethod(const std::filesystem::path& path) = 0;
  // fn runs on the main loop after the selected source changed.
  virtual ObserverToken onSelectedChanged(Observer fn) = 0;
  virtual void stopObserving(ObserverToken token) = 0;
  virtual bool secureInputOn() = 0;
};

}  // namespace DrovanelPlatform

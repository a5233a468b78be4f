#pragma once
// The companion's one contact with the keyboard input sources: keeps a
// Latin layout selected in tap mode, and installs, registers and selects
// the input method.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Files.h"
#include "InputSources.h"
#include "MainLoop.h"
#include "Processes.h"
#include "Workspace.h"

namespace Drovanel {

struct IMEPaths {
  std::filesystem::path bundled;    // the copy the program ships
  std::filesystem::path installed;  // the copy the desktop runs
  std::string executable;           // inside either copy

  std::filesystem::path staging() const;
  std::filesystem::path installedExecutable() const { return installed / executable; }
  // share/drovanel/ime/DrovanelIME and input-methods/DrovanelIME in the
  // data directory.
  static IMEPaths forLinux(const std::filesystem::path& resourceDir,
                           const std::filesystem::path& dataDir);
};

class InputSourcePinner {
 public:
  struct Services {
    DrovanelPlatform::InputSources& sources;
    DrovanelPlatform::Files& files;
    DrovanelPlatform::Processes& processes;
    DrovanelPlatform::Workspace& workspace;
    DrovanelPlatform::MainLoop& loop;
  };

  InputSourcePinner(Services services, IMEPaths paths);
  ~InputSourcePinner();
  InputSourcePinner(const InputSourcePinner&) = delete;
  InputSourcePinner& operator=(const InputSourcePinner&) = delete;

  std::function<void()> onUserPickedKorean;
  std::function<void(const std::string&)> onUnknownLayout;
  std::function<bool()> isEchoOfOwnToggle = [] { return false; };

  void pin();
  void unpin();
  bool pinned() const { return pinned_; }
  const std::optional<std::string>& previousID() const { return previousID_; }

  std::optional<std::string> currentID() { return sources_.currentID(); }
  // The first enabled source with id.
  bool select(std::string_view id);
  std::optional<DrovanelPlatform::InputSource> imeSource(bool mode);
  bool imeInstalled();
  bool imeEnabled();
  bool imeActive();
  bool isKoreanIME(std::string_view id) const { return sources_.ids().isKorean(id); }
  bool isLatinQwerty(std::string_view id) const { return sources_.ids().isLatin(id); }
  // Selects the automatic mode; never enables the input method.
  bool activateIME();
  void requestEnableIME();
  void openInputSourceSettings();
  // Installs or updates the input method, quits outdated processes and
  // registers it. The installed copy is replaced in one exchange.
  void installIME();
  // Asks each outdated input method process to quit, and kills those still
  // running after 2 s through their handles.
  void quitStaleIME();
  // Outdated processes still waited for.
  size_t staleWaiting() const { return stale_.size(); }

 private:
  void sourceChanged();
  void registerIfNeeded();

  DrovanelPlatform::InputSources& sources_;
  DrovanelPlatform::Files& files_;
  DrovanelPlatform::Processes& processes_;
  DrovanelPlatform::Workspace& workspace_;
  DrovanelPlatform::MainLoop& loop_;
  IMEPaths paths_;

  std::optional<std::string> previousID_;
  std::optional<DrovanelPlatform::ObserverToken> observer_;
  bool pinned_ = false;
  std::vector<std::unique_ptr<DrovanelPlatform::ProcessHandle>> stale_;
  DrovanelPlatform::Cancel staleDeadline_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Drovanel

#pragma once
// One controller per text client: it owns the client's desktop session and
// composition, decides what each event is (language key, convert hotkey,
// shortcut, navigation, editing key, character), passes it to the session
// through the composition and answers whether the event was consumed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IMEComposition.h"
#include "InputServer.h"
#include "LanguageKeyTracker.h"
#include "Log.h"
#include "Shared.h"
#include "Workspace.h"
#include "drovanel/drv.hpp"

namespace DrovanelIME {

using DrovanelPlatform::InputEvent;

class InputController final : public DrovanelPlatform::ClientController {
 public:
  // What all controllers of the process share: the live controllers, the
  // quit flag and the Chromium answers, with the services they use.
  class Statics {
   public:
    Statics(Shared& shared, const DrovanelPlatform::Workspace& workspace,
            DrovanelPlatform::Log& keyLog)
        : shared_(shared), workspace_(workspace), keyLog_(keyLog) {}
    Statics(const Statics&) = delete;
    Statics& operator=(const Statics&) = delete;

    Shared& shared() { return shared_; }
    DrovanelPlatform::Log& keyLog() { return keyLog_; }
    const std::vector<InputController*>& live() const { return live_; }
    bool quitting() const { return quitting_; }
    void setQuitting() { quitting_ = true; }

    // Chromium-engine detection, asked once per application.
    bool isChromium(const std::string& bundleID);
    // Commits every composition and flushes every session.
    void finishAllForQuit();
    // Run at an activation that finds the bundle replaced on disk.
    void onReplacedBundle(std::function<void()> fn) { replacedBundle_ = std::move(fn); }

   private:
    friend class InputController;
    Shared& shared_;
    const DrovanelPlatform::Workspace& workspace_;
    DrovanelPlatform::Log& keyLog_;
    std::vector<InputController*> live_;
    bool quitting_ = false;
    std::map<std::string, bool, std::less<>> chromiumApps_;
    std::function<void()> replacedBundle_;
  };

  // The controller of client (none: "unknown" application).
  InputController(Statics& statics, TextClient* client);
  // Frees the session, which writes its files first.
  ~InputController() override;
  InputController(const InputController&) = delete;
  InputController& operator=(const InputController&) = delete;

  static constexpr std::uint32_t recognizedEvents() {
    return DrovanelPlatform::InputServer::recognizedEvents;
  }

  bool handle(const InputEvent& event, TextClient* sender) override;
  void commitComposition(TextClient* sender) override;
  void activate(TextClient* sender) override;
  void deactivate(TextClient* sender) override;

  // For front ends that classify keys themselves (drv_key kinds and
  // modifier bits): the same road as handle after the secure-input test.
  bool handleKey(std::uint8_t kind, std::uint32_t code, std::uint32_t mods, bool isRepeat,
                 double timestamp, TextClient* sender);

  DrvSession* session() const { return session_.get(); }
  const std::string& appID() const { return appID_; }
  TextClient* client() const { return client_; }
  IMEComposition& composition();
  const LanguageKeyTracker& switches() const { return switches_; }

 private:
  // The steps every event takes first; false when the event passes.
  bool admitted(TextClient* sender);
  std::int32_t mode();
  void toggleStep(TextClient& client);
  // A shortcut or navigation key settles the word; the key still passes.
  void settle(std::uint32_t kind, std::uint32_t mods, TextClient& client);
  bool keyDown(const InputEvent& event, TextClient& client);
  void publishIfChanged();

  Statics& statics_;
  Shared& shared_;
  TextClient* client_;
  drovanel::drv::SessionPtr session_;
  std::string appID_;
  std::unique_ptr<IMEComposition> composition_;
  LanguageKeyTracker switches_;
};

}  // namespace DrovanelIME

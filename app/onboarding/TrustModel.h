#pragma once
// The permission onboarding waits for: the input method's source enabled
// (input-method mode) or accessibility trust (tap mode), read once a
// second while the model lives.
#include <functional>
#include <memory>

#include "MainLoop.h"
#include "core/State.h"

namespace Drovanel {

class AX;
class InputSourcePinner;

// What onboarding reads and calls.
struct OnboardingServices {
  AX& ax;
  InputSourcePinner& pinner;
  DrovanelPlatform::MainLoop& loop;
};

class TrustModel final : public DrovanelUI::Observable {
 public:
  static constexpr DrovanelPlatform::Duration pollInterval{1.0};

  // ime fixes the mode for the model's life; with poll a repeating timer
  // reads the permission and announces only a changed answer.
  TrustModel(bool poll, bool ime, OnboardingServices services);
  ~TrustModel() override;
  TrustModel(const TrustModel&) = delete;
  TrustModel& operator=(const TrustModel&) = delete;

  // Published: the permission as last read.
  bool trusted() const { return trusted_; }
  bool ime() const { return ime_; }
  // Reads the permission now.
  bool check() const { return check_(); }
  OnboardingServices& services() { return services_; }

 private:
  void tick();

  OnboardingServices services_;
  bool ime_;
  std::function<bool()> check_;
  bool trusted_;
  DrovanelPlatform::Timer timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Drovanel

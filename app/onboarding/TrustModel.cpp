#include "onboarding/TrustModel.h"

#include "AX.h"
#include "InputSourcePinner.h"

namespace Drovanel {

TrustModel::TrustModel(bool poll, bool ime, OnboardingServices services)
    : services_(services), ime_(ime) {
  InputSourcePinner* pinner = &services_.pinner;
  AX* ax = &services_.ax;
  if (ime_) {
    check_ = [pinner] { return pinner->imeEnabled(); };
  } else {
    check_ = [ax] { return ax->isTrusted(); };
  }
  trusted_ = check_();
  if (!poll) return;
  std::weak_ptr<bool> alive = alive_;
  timer_ = services_.loop.repeating(pollInterval, [this, alive] {
    if (auto a = alive.lock(); a && *a) tick();
  });
}

TrustModel::~TrustModel() {
  *alive_ = false;
  timer_.invalidate();
}

void TrustModel::tick() {
  const bool now = check_();
  if (now == trusted_) return;
  trusted_ = now;
  publish();
}

}  // namespace Drovanel

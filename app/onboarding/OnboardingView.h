#pragma once
// The onboarding window's view: how the system is used, the one
// permission it needs, and the hand-back to the shell. Three steps, one
// button, no way back.
#include <functional>
#include <string>

#include "core/Host.h"
#include "onboarding/TrustModel.h"

namespace Drovanel {

class OnboardingView {
 public:
  static constexpr DrovanelUI::Size size{420, 400};

  // stepBox: the step the view's own step box starts from (the shell
  // passes 0). The box is made once per view identity and kept by the
  // host, so a window that closes and opens again shows the same step.
  OnboardingView(TrustModel& model, std::function<void()> onDone, int stepBox = 0);

  DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;
  // The body for a host; the model must outlive it.
  operator DrovanelUI::Body() const;

 private:
  std::string sentence(int step) const;
  std::string buttonTitle(int step) const;
  void tap(DrovanelUI::ViewHost& host, DrovanelUI::Box<int>& step) const;

  TrustModel& model_;
  std::function<void()> onDone_;
  int stepBox_;
};

}  // namespace Drovanel

#include "onboarding/OnboardingView.h"

#include <memory>

#include "AX.h"
#include "InputSourcePinner.h"
#include "controls/Buttons.h"
#include "design/Brand.h"
#include "design/Lucide.h"
#include "design/Tokens.h"

namespace Drovanel {

namespace {

using DrovanelUI::Box;
using DrovanelUI::EdgeInsets;
using DrovanelUI::Shape;
using DrovanelUI::TransitionKind;
using DrovanelUI::View;

constexpr int welcomeStep = 0;
constexpr int permissionStep = 1;
constexpr int readyStep = 2;

DrovanelUI::Animation spring() {
  return DrovanelUI::Animation::spring(K3::spring().response, K3::spring().dampingFraction);
}

View stepIcon(Lucide icon) {
  return Icon(icon, 34, K3::indigo())
      .body()
      .frame(84, 84)
      .background(DrovanelUI::fill(Shape::circle(), K3::indigoSoft()));
}

}  // namespace

OnboardingView::OnboardingView(TrustModel& model, std::function<void()> onDone, int stepBox)
    : model_(model), onDone_(std::move(onDone)), stepBox_(stepBox) {}

OnboardingView::operator DrovanelUI::Body() const {
  return [view = *this](DrovanelUI::BuildContext& ctx) { return view.body(ctx); };
}

std::string OnboardingView::sentence(int step) const {
  switch (step) {
    case welcomeStep: return "한/영 키 없이 그냥 치세요.";
    case permissionStep:
      return model_.ime() ? "입력기 목록에 드로를 추가해 주세요." : "접근성에서 드로를 켜 주세요.";
    default: return "준비됐어요.";
  }
}

std::string OnboardingView::buttonTitle(int step) const {
  switch (step) {
    case welcomeStep: return "다음";
    case permissionStep: return model_.ime() ? "입력기 목록 열기" : "권한 열기";
    default: return "시작";
  }
}

void OnboardingView::tap(DrovanelUI::ViewHost& host, Box<int>& step) const {
  switch (step.v()) {
    case welcomeStep: {
      const int next = model_.trusted() ? readyStep : permissionStep;
      host.withAnimation(spring(), [&] { step.set(next); });
      break;
    }
    case permissionStep: {
      OnboardingServices& s = model_.services();
      if (model_.ime()) {
        s.pinner.requestEnableIME();
        s.pinner.openInputSourceSettings();
      } else {
        s.ax.promptForTrust();
        s.ax.openAccessibilitySettings();
      }
      break;
    }
    default:
      if (onDone_) onDone_();
  }
}

View OnboardingView::body(DrovanelUI::BuildContext& ctx) const {
  ctx.observe(model_);
  Box<int>& step = ctx.state<int>("onboarding.step", [s = stepBox_] { return s; });
  // The permission's arrival moves step 1 on; the subscription lives as
  // long as the step box.
  DrovanelUI::ViewHost* host = &ctx.host();
  TrustModel* model = &model_;
  Box<int>* box = &step;
  ctx.state<std::shared_ptr<DrovanelUI::Subscription>>("onboarding.arrival", [=] {
    return std::make_shared<DrovanelUI::Subscription>(model->subscribe([=] {
      if (model->trusted() && box->v() == permissionStep) {
        host->withAnimation(spring(), [box] { box->set(readyStep); });
      }
    }));
  });

  const int current = step.v();
  View iconArea = current == welcomeStep ? BrandMark(Brand::MarkStyle::full).body().frame(132, 111)
                  : current == permissionStep
                      ? stepIcon(model_.ime() ? Lucide::keyboard : Lucide::lock)
                      : stepIcon(Lucide::check);
  const OnboardingView view = *this;
  View content =
      DrovanelUI::vStack({DrovanelUI::spacer(40),
                          iconArea.frame(std::nullopt, 112)
                              .transition(TransitionKind::scale)
                              .id("icon" + std::to_string(current)),
                          DrovanelUI::text(sentence(current))
                              .font(K3::font(21, "Bold"))
                              .foreground(K3::ink())
                              .multilineTextAlignment(DrovanelUI::TextAlignment::center)
                              .padding(EdgeInsets{24, 0, 0, 0})
                              .transition(TransitionKind::opacity)
                              .id("s" + std::to_string(current)),
                          DrovanelUI::spacer(28),
                          PrimaryButton{buttonTitle(current), std::nullopt,
                                        [view, host, box] { view.tap(*host, *box); }}
                              .body()
                              .frame(260, std::nullopt),
                          ProgressDots{3, current}.body().padding(EdgeInsets{18, 0, 28, 0})},
                         0, DrovanelUI::HorizontalAlignment::center);
  return content.frame(size.width, size.height)
      .background(DrovanelUI::fill(
          Shape::rectangle(), DrovanelUI::LinearGradient{
                                  DrovanelUI::Gradient{{{K3::pageTop(), 0}, {K3::pageBottom(), 1}}},
                                  DrovanelUI::UnitPoint::top(), DrovanelUI::UnitPoint::bottom()}));
}

}  // namespace Drovanel

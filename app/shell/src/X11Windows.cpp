#include "X11Windows.h"

#include "SettingsView.h"
#include "onboarding/OnboardingView.h"

namespace Drovanel {

void X11ShellWindow::present() {
  window_->show();
  window_->raise();
  window_->focus();
}

namespace {

SettingsModel::CurrentAppFn currentAppOf(std::function<std::optional<FocusedApp>()> fn) {
  return [fn = std::move(fn)]() -> std::optional<CurrentApp> {
    auto app = fn ? fn() : std::nullopt;
    if (!app) return std::nullopt;
    return CurrentApp{app->id, app->name};
  };
}

}  // namespace

X11SettingsWindow::X11SettingsWindow(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                                     SettingsWiring wiring, SettingsServices services,
                                     DrovanelUI::Appearance appearance)
    : model_(wiring.store, wiring.engine, currentAppOf(wiring.currentApp), services),
      f18_(wiring.f18, {wiring.openAccessibilitySettings, wiring.openInputSourceSettings}),
      window_(makeWindow(
          display, text, "설정", SettingsView::size,
          [view = SettingsView(model_, f18_)](DrovanelUI::BuildContext& ctx) {
            return view.body(ctx);
          },
          appearance)) {
  model_.setIsRunning(wiring.isRunning);
  model_.setSync(wiring.sync);
  model_.setOnLocalChange(wiring.onLocalChange);
  model_.setWindow([this] { return &window_.window(); });
  SettingsView(model_, f18_).attach(window_.window(), display);
}

X11OnboardingWindow::X11OnboardingWindow(DrovanelUI::X11Display& display,
                                         DrovanelUI::TextEngine& text, OnboardingWiring wiring,
                                         DrovanelPlatform::MainLoop& loop,
                                         DrovanelUI::Appearance appearance)
    : model_(true, wiring.ime, {wiring.ax, wiring.pinner, loop}),
      window_(makeWindow(display, text, "드로", OnboardingView::size,
                         OnboardingView(model_, std::move(wiring.finished), 0), appearance)) {}

void X11LanguageIndicator::flash(bool korean, std::optional<DrovanelPlatform::Rect> near) {
  std::optional<DrovanelUI::Rect> at;
  if (near) at = DrovanelUI::Rect{near->x, near->y, near->width, near->height};
  indicator_.flash(korean, at);
}

}  // namespace Drovanel

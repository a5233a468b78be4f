#include "X11Windows.h"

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
                                     DrovanelUI::Size size, const View& view,
                                     DrovanelUI::Appearance appearance)
    : model_(wiring.store, wiring.engine, currentAppOf(wiring.currentApp), services),
      window_(makeWindow(display, text, "설정", size, view(model_), appearance)) {
  model_.setIsRunning(wiring.isRunning);
  model_.setSync(wiring.sync);
  model_.setOnLocalChange(wiring.onLocalChange);
  model_.setWindow([this] { return &window_.window(); });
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

#include "X11Windows.h"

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

}  // namespace Drovanel

#pragma once
// The shell's windows on X11, each made by makeWindow once and kept
// (presenting shows it, raises it and gives it the focus), and the
// language indicator on its panel.
#include <functional>
#include <memory>

#include "GeneralPane.h"
#include "MakeWindow.h"
#include "SettingsModel.h"
#include "ShellWindows.h"
#include "indicator/LangIndicator.h"
#include "onboarding/TrustModel.h"

namespace Drovanel {

class X11ShellWindow final : public ShellWindow {
 public:
  explicit X11ShellWindow(std::unique_ptr<DrovanelUI::X11Window> window)
      : window_(std::move(window)) {}
  bool visible() const override { return window_->visible(); }
  void present() override;
  void close() override { window_->close(); }
  DrovanelUI::X11Window& window() { return *window_; }

 private:
  std::unique_ptr<DrovanelUI::X11Window> window_;
};

// The settings view on its model, wired as the shell asks, in its window.
class X11SettingsWindow final : public SettingsWindow {
 public:
  X11SettingsWindow(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                    SettingsWiring wiring, SettingsServices services,
                    DrovanelUI::Appearance appearance);

  bool visible() const override { return window_.visible(); }
  void present() override { window_.present(); }
  void close() override { window_.close(); }
  void reload() override { model_.reload(); }
  bool running() const override { return model_.running(); }
  void setRunning(bool running) override { model_.setRunning(running); }
  bool korean() const override { return model_.korean(); }
  void setKorean(bool korean) override { model_.setKorean(korean); }

  SettingsModel& model() { return model_; }
  DrovanelUI::X11Window& window() { return window_.window(); }

 private:
  SettingsModel model_;
  F18State f18_;
  X11ShellWindow window_;
};

// Onboarding on a polling trust model, titled "드로".
class X11OnboardingWindow final : public ShellWindow {
 public:
  X11OnboardingWindow(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                      OnboardingWiring wiring, DrovanelPlatform::MainLoop& loop,
                      DrovanelUI::Appearance appearance);

  bool visible() const override { return window_.visible(); }
  void present() override { window_.present(); }
  void close() override { window_.close(); }

  TrustModel& model() { return model_; }
  DrovanelUI::X11Window& window() { return window_.window(); }

 private:
  TrustModel model_;
  X11ShellWindow window_;
};

class X11LanguageIndicator final : public LanguageIndicator {
 public:
  X11LanguageIndicator(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                       DrovanelUI::Appearance appearance)
      : indicator_(display, text, appearance) {}
  void flash(bool korean, std::optional<DrovanelPlatform::Rect> near) override;
  LangIndicator& indicator() { return indicator_; }

 private:
  LangIndicator indicator_;
};

}  // namespace Drovanel

#pragma once
// The language indicator: a key cap ("가" or "A") on a small floating
// panel beside the caret, shown for 0.9 s after each language change and
// then faded out in 0.25 s. It never takes focus or clicks.
#include <functional>
#include <memory>
#include <optional>

#include "MainLoop.h"
#include "core/Geometry.h"
#include "core/Host.h"
#include "core/State.h"

namespace DrovanelUI {
class TextEngine;
class X11Display;
}  // namespace DrovanelUI

namespace Drovanel {

// The panel the cap floats on, and the screen it floats over. On X11 it
// is the view host's panel: override redirect, ARGB, no input, never
// focused, above other windows and on every workspace.
class IndicatorPanel {
 public:
  virtual ~IndicatorPanel() = default;

  // Maps the panel with its top-left corner at topLeft, in root
  // coordinates (y down), wherever that is.
  virtual void showAt(DrovanelUI::Point topLeft) = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  virtual void setAlpha(double alpha) = 0;
  virtual double alpha() const = 0;
  // Redraws the cap for the theme.
  virtual void setAppearance(DrovanelUI::Appearance appearance) {}

  // The pointer in root coordinates (y down), and the root's height.
  virtual DrovanelUI::Point pointer() const = 0;
  virtual double rootHeight() const = 0;
};

class LangIndicator {
 public:
  static constexpr DrovanelUI::Size panelSize{40, 40};
  static constexpr DrovanelPlatform::Duration hold{0.9};
  static constexpr DrovanelPlatform::Duration fade{0.25};

  using PanelMaker =
      std::function<std::unique_ptr<IndicatorPanel>(DrovanelUI::Size, DrovanelUI::Body)>;

  // The panel's content: the cap of the model's language.
  struct CapView {
    DrovanelUI::Box<bool>& model;  // true: Korean

    DrovanelUI::View body(DrovanelUI::BuildContext& ctx) const;
  };

  // On the view host's panel on display, timed on the display's loop.
  LangIndicator(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                DrovanelUI::Appearance appearance = DrovanelUI::Appearance::light);
  // On the panel makePanel gives for the cap, timed on loop.
  LangIndicator(DrovanelPlatform::MainLoop& loop, const PanelMaker& makePanel);
  ~LangIndicator();
  LangIndicator(const LangIndicator&) = delete;
  LangIndicator& operator=(const LangIndicator&) = delete;

  IndicatorPanel& panel() { return *panel_; }
  DrovanelUI::Box<bool>& model() { return model_; }

  // Shows the cap of korean beside near, the caret in y-up global
  // coordinates (origin at the bottom left of the screen), or beside the
  // pointer without one; the hold starts again from now.
  void flash(bool korean, std::optional<DrovanelUI::Rect> near);

 private:
  void fadeOut(unsigned generation);
  void fadeFrame(unsigned generation, double start);

  DrovanelPlatform::MainLoop& loop_;
  DrovanelUI::Box<bool> model_{true};
  std::unique_ptr<IndicatorPanel> panel_;
  DrovanelPlatform::Cancel hideWork_;
  DrovanelPlatform::Timer fadeFrames_;
  // Counts flashes: a hold or fade of an earlier flash does nothing.
  unsigned generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Drovanel

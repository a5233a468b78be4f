/*
 * Shows a small key with "가" or "A" beside the caret rectangle or the pointer, holds it, then
 * fades it out. flash() sets the model that CapView observes, places and shows the panel, and
 * posts fadeOut(), which starts a repeating timer that runs fadeFrame() until the panel is hidden.
 * A generation number ties each callback to its flash, so a late one cannot touch a newer flash. A
 * shared alive flag stops callbacks once the indicator is gone.
 */
#include "indicator/LangIndicator.h"

#include "design/Brand.h"
#include "design/Tokens.h"
#include "host_x11/X11Host.h"

namespace Drovanel {

namespace {

using DrovanelUI::Point;
using DrovanelUI::Rect;

// Frames of the fade; a power of two keeps their times exact.
constexpr int fadeSteps = 16;

// From the bottom-left origin and y up to the root's top-left corner and
// y down, and back.
Point flipped(Point p, double rootHeight) {
  // With no height the flip is its own inverse, so one function serves both directions: under a
  // root height of 1080, y 300 becomes 780 and 780 becomes 300.
  const Rect r = DrovanelUI::yUpToX11({p.x, p.y, 0, 0}, rootHeight);
  return {r.x, r.y};
}

// Puts the real X11 panel and display behind the interface the indicator works with, so the
// indicator's logic needs no X11 types.
class X11IndicatorPanel final : public IndicatorPanel {
 public:
  X11IndicatorPanel(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                    DrovanelUI::Size size, DrovanelUI::Body body, DrovanelUI::Appearance appearance)
      : display_(display), panel_(display, text, size, std::move(body), appearance) {}

  void showAt(Point topLeft) override { panel_.showAt(topLeft); }
  void hide() override { panel_.hide(); }
  bool visible() const override { return panel_.visible(); }
  void setAlpha(double alpha) override { panel_.setAlpha(alpha); }
  double alpha() const override { return panel_.alpha(); }
  void setAppearance(DrovanelUI::Appearance appearance) override {
    panel_.host().setAppearance(appearance);
  }
  Point pointer() const override { return display_.pointer(); }
  double rootHeight() const override { return display_.rootSize().height; }

 private:
  DrovanelUI::X11Display& display_;
  DrovanelUI::X11Panel panel_;
};

}  // namespace

DrovanelUI::View LangIndicator::CapView::body(DrovanelUI::BuildContext& ctx) const {
  // Observing the model ties this body to it, so that set() in flash() can change the key in an
  // existing panel.
  ctx.observe(model);
  const bool korean = model.v();
  return Keycap3{
      korean ? Keycap3::Tone::indigo : Keycap3::Tone::white, korean ? "가" : "A", {30, 30}, 15}
      .body()
      .shadow(K3::shade(0.18), 6, 0, 3)
      .frame(panelSize.width, panelSize.height);
}

// The lambda may capture the arguments by reference because the delegated constructor calls it at
// once and does not keep it.
LangIndicator::LangIndicator(DrovanelUI::X11Display& display, DrovanelUI::TextEngine& text,
                             DrovanelUI::Appearance appearance)
    : LangIndicator(display.loop(), [&](DrovanelUI::Size size, DrovanelUI::Body body) {
        return std::make_unique<X11IndicatorPanel>(display, text, size, std::move(body),
                                                   appearance);
      }) {}

LangIndicator::LangIndicator(DrovanelPlatform::MainLoop& loop, const PanelMaker& makePanel)
    : loop_(loop) {
  // Runs in the constructor's body, when the members the callback reaches through this already
  // exist.
  panel_ = makePanel(panelSize,
                     [this](DrovanelUI::BuildContext& ctx) { return CapView{model_}.body(ctx); });
}

// The flag is cleared first, so a callback that still runs does nothing even if cancelling comes
// too late for it.
LangIndicator::~LangIndicator() {
  *alive_ = false;
  hideWork_.cancel();
  fadeFrames_.invalidate();
}

// near is in y-up coordinates, while the pointer arrives y down and is flipped first. With a root
// height of 1080 and the pointer at (500, 300), the origin is (510, 736), so the panel's bottom
// edge lies at 344 in X11 terms, 44 below the pointer.
void LangIndicator::flash(bool korean, std::optional<Rect> near) {
  model_.set(korean);
  const double height = panel_->rootHeight();
  Point origin;  // the panel's bottom-left corner, y up
  if (near) {
    origin = {near->maxX() + 2, near->minY() - 38};
  } else {
    const Point mouse = flipped(panel_->pointer(), height);
    origin = {mouse.x + 10, mouse.y - 44};
  }
  const Rect frame =
      DrovanelUI::yUpToX11({origin.x, origin.y, panelSize.width, panelSize.height}, height);
  // Raising the number makes pending callbacks of earlier flashes stale, even one that has already
  // been dispatched.
  const unsigned generation = ++generation_;
  fadeFrames_.invalidate();
  // An earlier fade may have left the panel partly or fully transparent, so opacity is restored
  // before it is shown.
  panel_->setAlpha(1);
  panel_->showAt({frame.x, frame.y});
  hideWork_.cancel();
  // A weak pointer lets the callback see that the indicator is gone without keeping the flag
  // alive.
  std::weak_ptr<bool> alive = alive_;
  hideWork_ = loop_.postAfter(hold, [this, alive, generation] {
    if (auto a = alive.lock(); a && *a) fadeOut(generation);
  });
}

void LangIndicator::fadeOut(unsigned generation) {
  if (generation != generation_) return;
  // The start time is fixed once here, and each frame measures its progress from it.
  const double start = loop_.clock().uptime();
  std::weak_ptr<bool> alive = alive_;
  fadeFrames_ = loop_.repeating(fade / fadeSteps, [this, alive, generation, start] {
    if (auto a = alive.lock(); a && *a) fadeFrame(generation, start);
  });
}

void LangIndicator::fadeFrame(unsigned generation, double start) {
  if (generation != generation_) return;  // a newer flash holds the panel
  const DrovanelUI::Animation curve = DrovanelUI::Animation::linear(fade.count());
  // Opacity follows the clock and not a count of frames, so late frames skip ahead and do not
  // stretch the fade. Halfway through, the alpha is 0.5.
  const double t = loop_.clock().uptime() - start;
  if (!curve.done(t)) {
    panel_->setAlpha(1 - curve.progress(t));
    return;
  }
  // Reached once the curve is done: the timer stops, so no further frame follows, and the panel is
  // fully clear before it is hidden.
  fadeFrames_.invalidate();
  panel_->setAlpha(0);
  panel_->hide();
}

}  // namespace Drovanel

#include "indicator/LangIndicator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design/Tokens.h"
#include "fake/ManualLoop.h"
#include "fake/VirtualClock.h"
#include "testing/Harness.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;
using DrovanelUI::Point;
using DrovanelUI::Rect;

constexpr double kRootHeight = 1080;

// A panel in memory over a 1080-high root, its views on the test's loop.
class FakePanel final : public IndicatorPanel {
 public:
  FakePanel(DrovanelPlatform::MainLoop& loop, DrovanelUI::Size size, DrovanelUI::Body body)
      : host(loop, DrovanelUI::testTextEngine(), size, std::move(body)) {}

  void showAt(Point topLeft) override {
    shownAt.push_back(topLeft);
    shown = true;
  }
  void hide() override { shown = false; }
  bool visible() const override { return shown; }
  void setAlpha(double a) override { alpha_ = a; }
  double alpha() const override { return alpha_; }
  Point pointer() const override { return mouse; }
  double rootHeight() const override { return kRootHeight; }

  DrovanelUI::ViewHost host;
  std::vector<Point> shownAt;
  Point mouse{500, 300};

 private:
  bool shown = false;
  double alpha_ = 1;
};

struct Indicator {
  DrovanelPlatform::VirtualClock clock;
  DrovanelPlatform::ManualLoop loop{clock};
  FakePanel* panel = nullptr;
  LangIndicator indicator{loop, [this](DrovanelUI::Size size, DrovanelUI::Body body) {
                            auto p = std::make_unique<FakePanel>(loop, size, std::move(body));
                            panel = p.get();
                            return p;
                          }};

  void advance(double seconds) { loop.advance(DrovanelPlatform::Duration(seconds)); }
  double alpha() const { return panel->alpha(); }
  bool visible() const { return panel->visible(); }
  // The label the panel's cap shows.
  std::string label() {
    loop.runUntilIdle();
    panel->host.flush();
    const DrovanelUI::LayoutTree& t = panel->host.presentation();
    for (const char* s : {"가", "A"}) {
      if (t.findText(s) >= 0) return s;
    }
    return "";
  }
};

TEST(LangIndicatorTest, HiddenUntilTheFirstFlashAndKoreanByDefault) {
  Indicator i;
  EXPECT_FALSE(i.visible());
  EXPECT_TRUE(i.indicator.model().v());
  EXPECT_EQ(i.panel->host.size(), (DrovanelUI::Size{40, 40}));
}

// Times from the first flash; each row a moment and what the panel shows.
TEST(LangIndicatorTest, HoldsThenFadesAndANewerFlashStartsItsOwnHold) {
  struct Moment {
    double step;  // seconds since the row before
    double alpha;
    bool visible;
  };
  struct Case {
    const char* what;
    std::vector<double> laterFlashes;  // seconds after the first
    std::vector<Moment> moments;
  };
  const Case cases[] = {
      {"one flash",
       {},
       {{0.875, 1, true},    // 0.875
        {0.025, 1, true},    // 0.9: the fade starts
        {0.125, 0.5, true},  // halfway
        {0.0625, 0.25, true},
        {0.0625, 0, false}}},  // 1.15: ordered out
      {"flashes at 0 and 0.5",
       {0.5},
       {{0.9, 1, true},  // 1.4 since the first
        {0.125, 0.5, true},
        {0.125, 0, false}}},
      {"a flash at 1.0, mid-fade",
       {1.0},
       {{0.15, 1, true},  // 1.15: the old fade's end orders nothing out
        {0.75, 1, true},  // 1.9: its own hold ends
        {0.125, 0.5, true},
        {0.125, 0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Indicator i;
    i.indicator.flash(true, std::nullopt);
    EXPECT_TRUE(i.visible());
    EXPECT_EQ(i.alpha(), 1);
    double at = 0;
    for (double f : c.laterFlashes) {
      i.advance(f - at);
      at = f;
      i.indicator.flash(false, Rect{100, 100, 1, 18});
      EXPECT_EQ(i.alpha(), 1);
      EXPECT_TRUE(i.visible());
    }
    for (const Moment& m : c.moments) {
      i.advance(m.step);
      at += m.step;
      SCOPED_TRACE(at);
      EXPECT_NEAR(i.alpha(), m.alpha, 1e-9);
      EXPECT_EQ(i.visible(), m.visible);
    }
    i.advance(5);  // nothing left to run
    EXPECT_FALSE(i.visible());
  }
}

TEST(LangIndicatorTest, PlacesThePanelByTheCaretOrThePointerUnclamped) {
  struct Case {
    const char* what;
    std::optional<Rect> near;  // y up
    Point mouse;               // y down
    Point topLeft;             // y down
  };
  const Case cases[] = {
      // The pointer at (500, 780) y up; the panel's corner at (510, 736).
      {"no caret: the pointer plus (10, -44)", std::nullopt, {500, 300}, {510, 304}},
      // Origin (maxX + 2, minY - 38) = (203, 462).
      {"a caret", Rect{200, 500, 1, 18}, {0, 0}, {203, 578}},
      // Right and bottom edges: partly off the screen, not moved back.
      {"a caret at the screen edge", Rect{1919, 0, 1, 18}, {0, 0}, {1922, 1078}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Indicator i;
    i.panel->mouse = c.mouse;
    i.indicator.flash(true, c.near);
    ASSERT_EQ(i.panel->shownAt.size(), 1u);
    EXPECT_EQ(i.panel->shownAt[0], c.topLeft);
  }
}

TEST(LangIndicatorTest, TheCapShowsTheFlashedLanguage) {
  Indicator i;
  EXPECT_EQ(i.label(), "가");
  i.indicator.flash(false, std::nullopt);
  EXPECT_EQ(i.label(), "A");
  EXPECT_FALSE(i.indicator.model().v());
  i.indicator.flash(true, std::nullopt);
  EXPECT_EQ(i.label(), "가");
}

// Korean: "가" on the indigo cap; English: "A" on the white one. The face
// is probed above the label, goldens hold the rest.
TEST(LangIndicatorTest, CapsInBothAppearances) {
  for (bool korean : {true, false}) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
      const std::string name = std::string("indicator_cap_") + (korean ? "korean" : "english") +
                               (a == Appearance::light ? "_light" : "_dark");
      SCOPED_TRACE(name);
      DrovanelUI::Box<bool> model(korean);
      DrovanelUI::HeadlessHost h(
          LangIndicator::panelSize,
          [&](DrovanelUI::BuildContext& ctx) { return LangIndicator::CapView{model}.body(ctx); },
          a);
      EXPECT_GE(h.tree().findText(korean ? "가" : "A"), 0);
      const DrovanelUI::Bitmap image = h.render(2);
      const DrovanelUI::Pixel face = DrovanelUI::probe(image, {12, 12}, 2);
      if (korean) {
        EXPECT_GT(face.blue, face.red + 60) << "indigo";
      } else {
        EXPECT_LT(std::abs(int(face.blue) - int(face.red)), 60) << "white";
        if (a == Appearance::light) {
          EXPECT_GT(face.red, 150);
        }
      }
      const DrovanelUI::GoldenResult r = DrovanelUI::matchGolden(
          image, std::string(DROVANEL_INDICATOR_GOLDEN_DIR) + "/" + name + ".png");
      EXPECT_TRUE(r.ok) << r.message;
    }
  }
}

}  // namespace
}  // namespace Drovanel

/*
 * Drives the selection controls in a headless host with simulated clicks and a clock moved by
 * hand, then checks sizes, written values, accessibility and animation. SelectionHost and
 * ToggleHost each own a Counted model and hand its binding to the control. A click writes through
 * the binding, which records the value and sets the box that the build function observes. The
 * tests fetch the layout tree from the host again after a change instead of keeping an old one.
 */
#include "controls/Selection.h"

#include <gtest/gtest.h>

#include "Layouts.h"
#include "controls/Cards.h"
#include "design/Tokens.h"
#include "testing/HeadlessHost.h"

namespace Drovanel {
namespace {

using DrovanelUI::HeadlessHost;
using DrovanelUI::LayoutTree;
using DrovanelUI::NodeKind;
using DrovanelUI::Rect;
namespace Trait = DrovanelUI::AccessibilityTrait;

// A model value behind a binding that counts its writes.
template <typename T>
struct Counted {
  explicit Counted(T v) : box(std::move(v)) {}
  Box<T> box;
  std::vector<T> writes;
  // Both functions capture this, so the Counted must stay in place for as long as the binding is
  // in use.
  Binding<T> binding() {
    return Binding<T>([this] { return box.v(); },
                      [this](T v) {
                        // Recorded first, because the next line moves the value away.
                        writes.push_back(v);
                        box.set(std::move(v));
                      });
  }
};

const std::vector<std::pair<int, std::string>> options{{1, "한글"}, {2, "English"}, {3, "자동"}};

// The traits and the value of the accessibility nodes under node i.
DrovanelUI::AccessibilityTraits traitsUnder(const LayoutTree& t, int i) {
  // Traits may be spread over several nodes of one control, so they are joined with OR; a subtree
  // without such nodes gives 0.
  DrovanelUI::AccessibilityTraits traits = 0;
  for (int j = i; j < t[std::size_t(i)].subtreeEnd; ++j) {
    if (t[std::size_t(j)].kind() == NodeKind::accessibility) {
      traits |= t[std::size_t(j)].node->as<DrovanelUI::node::Accessibility>().traits;
    }
  }
  return traits;
}
std::string valueUnder(const LayoutTree& t, int i) {
  for (int j = i; j < t[std::size_t(i)].subtreeEnd; ++j) {
    if (t[std::size_t(j)].kind() != NodeKind::accessibility) continue;
    const auto& a = t[std::size_t(j)].node->as<DrovanelUI::node::Accessibility>();
    // The first node that has a value wins; nodes without one are passed over.
    if (a.value) return *a.value;
  }
  return "";
}
// The frame of the first circle under node i.
Rect circleUnder(const LayoutTree& t, int i) {
  for (int j = i; j < t[std::size_t(i)].subtreeEnd; ++j) {
    if (t[std::size_t(j)].kind() != NodeKind::shape) continue;
    if (t[std::size_t(j)].node->as<DrovanelUI::node::ShapeFill>().shape.kind ==
        DrovanelUI::ShapeKind::circle) {
      return t[std::size_t(j)].frame;
    }
  }
  // Records the failure and returns an empty rectangle, so the caller's comparison still runs.
  ADD_FAILURE() << "no circle";
  return {};
}

// Puts both controls on one model, so a click in one row also shows in the other.
struct SelectionHost {
  explicit SelectionHost(int initial, DrovanelUI::Size size = {420, 200})
      : model(initial), host(size, [this](BuildContext& ctx) {
          ctx.observe(model.box);
          return DrovanelUI::vStack(
              {PillSegment<int>{options, model.binding()}.body(ctx).id("pills"),
               MiniSegment<int>{options, model.binding()}.body(ctx).id("mini")},
              20);
        }) {}
  // The pill (in "pills") or the segment (in "mini") of option value.
  int option(const char* row, int value) {
    const LayoutTree& t = host.tree();
    const int r = t.findId(row);
    // Builds the id as the controls do, from the hash of the value; the first letter of row picks
    // the prefix.
    const std::string id =
        std::string(row[0] == 'p' ? "pill-" : "segment-") + std::to_string(std::hash<int>()(value));
    // Stays inside the row's subtree, so a match cannot come from the other control.
    for (int j = r; j < t[std::size_t(r)].subtreeEnd; ++j) {
      if (t[std::size_t(j)].kind() == NodeKind::identity &&
          t[std::size_t(j)].node->as<DrovanelUI::node::Identity>().id == id) {
        return j;
      }
    }
    return -1;
  }
  // Uses the index from option unchecked, so value must be one of the options shown.
  DrovanelUI::Point centre(const char* row, int value) {
    const Rect f = host.tree()[std::size_t(option(row, value))].frame;
    return {f.midX(), f.midY()};
  }
  // Must stand before host: members are initialised in this order and destroyed in reverse, and
  // the build function given to host refers to model.
  Counted<int> model;
  HeadlessHost host;
};

TEST(PillSegmentTest, TwoPillsShareTheWidthAt38High) {
  HeadlessHost h({300, 100}, [](BuildContext& ctx) {
    return PillSegment<int>{{{1, "켬"}, {2, "끔"}}, Binding<int>::constant(1)}.body(ctx);
  });
  const LayoutTree& t = h.tree();
  // These literal ids hold where std::hash of an int is the int itself, as in the common standard
  // libraries.
  const Rect a = t[std::size_t(t.findId("pill-1"))].frame;
  const Rect b = t[std::size_t(t.findId("pill-2"))].frame;
  // The width of 300 less the gap of 8, halved, is 146.
  EXPECT_EQ(a.size(), (DrovanelUI::Size{146, 38}));
  EXPECT_EQ(b.size(), (DrovanelUI::Size{146, 38}));
  EXPECT_EQ(b.x - a.maxX(), 8);
}

TEST(MiniSegmentTest, ThirtyTwoHighAndAsWideAsItsTexts) {
  HeadlessHost h({400, 100}, [](BuildContext& ctx) {
    return MiniSegment<int>{options, Binding<int>::constant(2)}.body(ctx).id("mini");
  });
  const LayoutTree& t = h.tree();
  const Rect mini = t[std::size_t(t.findId("mini"))].frame;
  double texts = 0;
  for (const auto& [v, title] : options) texts += t[std::size_t(t.findText(title))].frame.width;
  EXPECT_EQ(mini.height, 32);
  // Besides the texts there are 20 for each of the three segments and 4 + 6 more, 70 in all.
  EXPECT_NEAR(mini.width, texts + 3 * 20 + 2 * 2 + 2 * 3, 1e-9);
}

TEST(SelectionControlsTest, ClickingTheChosenOptionWritesItAgain) {
  for (const char* row : {"pills", "mini"}) {
    SCOPED_TRACE(row);
    SelectionHost s(2);
    s.host.clickAt(s.centre(row, 2));
    s.host.clickAt(s.centre(row, 3));
    // Choosing the chosen option is not filtered out, and each click writes once. The check comes
    // before settle, so a click has to write at once.
    EXPECT_EQ(s.model.writes, (std::vector<int>{2, 3}));
    s.host.settle();
    EXPECT_EQ(s.model.box.v(), 3);
  }
}

TEST(SelectionControlsTest, AValueOfNoOptionShowsNoneChosenAndAClickChoosesOne) {
  SelectionHost s(7);
  // Looks the pill up anew on each call, so it serves before and after the click.
  auto chosen = [&](int value) {
    const int i = s.option("pills", value);
    return (traitsUnder(s.host.tree(), i) & Trait::selected) != 0;
  };
  auto weight = [&](const std::string& title) {
    const LayoutTree& t = s.host.tree();
    return t[std::size_t(t.findText(title))].env.font->weight;
  };
  for (const auto& [v, title] : options) {
    EXPECT_FALSE(chosen(v)) << title;
    EXPECT_EQ(weight(title), DrovanelUI::FontWeight::medium) << title;
  }
  s.host.clickAt(s.centre("pills", 1));
  s.host.settle();
  EXPECT_EQ(s.model.writes, (std::vector<int>{1}));
  EXPECT_TRUE(chosen(1));
  EXPECT_FALSE(chosen(2));
  EXPECT_EQ(weight("한글"), DrovanelUI::FontWeight::semibold);
  // The mini segment follows the same value, with no trait of its own.
  EXPECT_EQ(traitsUnder(s.host.tree(), s.option("mini", 1)) & Trait::selected, 0u);
}

struct ToggleHost {
  explicit ToggleHost(bool on)
      : model(on), host({100, 60}, [this](BuildContext& ctx) {
          ctx.observe(model.box);
          return SoftToggle{model.binding()}.body(ctx).id("toggle");
        }) {}
  Rect frame() { return host.tree()[std::size_t(host.tree().findId("toggle"))].frame; }
  Rect knob() {
    const Rect k = circleUnder(host.tree(), host.tree().findId("toggle"));
    const Rect f = frame();
    // Relative to the toggle, so its place in the host does not matter.
    return {k.x - f.x, k.y - f.y, k.width, k.height};
  }
  std::string value() { return valueUnder(host.tree(), host.tree().findId("toggle")); }
  Counted<bool> model;
  HeadlessHost host;
};

TEST(SoftToggleTest, SizeKnobAndValueOffAndOn) {
  // The knob of 21 keeps 2.5 from the edges: 21 + 2 × 2.5 = 26 high, and when on it starts at 44 -
  // 21 - 2.5 = 20.5.
  struct Case {
    bool on;
    double knobX;
    const char* value;
  } cases[] = {{false, 2.5, "끔"}, {true, 20.5, "켬"}};
  for (const Case& c : cases) {
    ToggleHost t(c.on);
    EXPECT_EQ(t.frame().size(), (DrovanelUI::Size{44, 26}));
    EXPECT_EQ(t.knob(), (Rect{c.knobX, 2.5, 21, 21}));
    EXPECT_EQ(t.value(), c.value);
    EXPECT_NE(traitsUnder(t.host.tree(), t.host.tree().findId("toggle")) & Trait::button, 0u);
  }
}

TEST(SoftToggleTest, AClickWritesTheNegation) {
  ToggleHost t(false);
  const Rect f = t.frame();
  t.host.clickAt({f.midX(), f.midY()});
  // Settles between the clicks, so the second one negates the new value and not the first.
  t.host.settle();
  t.host.clickAt({f.midX(), f.midY()});
  t.host.settle();
  EXPECT_EQ(t.model.writes, (std::vector<bool>{true, false}));
  EXPECT_EQ(t.value(), "끔");
}

TEST(SoftToggleTest, KnobFollowsItsSpringAndSettles) {
  ToggleHost t(false);
  const Rect f = t.frame();
  t.host.clickAt({f.midX(), f.midY()});
  const DrovanelUI::Animation spring = DrovanelUI::Animation::spring(0.3, 0.75);
  // The value changes at once, while the knob is still on its way.
  EXPECT_EQ(t.value(), "켬");
  double elapsed = 0;
  // The limit of two seconds ends the loop even if the animation never stops.
  while (t.host.host().animating() && elapsed < 2) {
    t.host.advance(1.0 / 60);
    elapsed += 1.0 / 60;
    // The last step may end the animation; the knob then rests at its end, so the curve is no
    // longer compared.
    if (!t.host.host().animating()) break;
    // The knob travels 20.5 - 2.5 = 18, scaled by the spring's progress.
    EXPECT_NEAR(t.knob().x, 2.5 + 18 * spring.progress(elapsed), 0.05) << elapsed;
  }
  EXPECT_FALSE(t.host.host().animating());
  // Time moves in steps of 1/60, so the end may be seen up to two steps off.
  EXPECT_NEAR(elapsed, spring.duration(), 2.0 / 60);
  EXPECT_EQ(t.knob().x, 20.5);
}

}  // namespace
}  // namespace Drovanel

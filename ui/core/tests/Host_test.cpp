/*
 * Runs small view bodies in a headless host and checks what the host does between builds: state,
 * input, alerts, animation and appearance. A test changes a Box or sends input, lets the host
 * catch up with settle() or advance(seconds), then reads the layout tree, counters or rendered
 * pixels. The bodies capture the tests' local variables by reference, so these are declared before
 * the host and outlive it. A body observes the boxes whose changes should rebuild it.
 */
#include "core/Host.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/HeadlessHost.h"

namespace DrovanelUI {
namespace {

View box(double w, double h, Color c = Color::black()) {
  return fill(Shape::rectangle(), c).frame(w, h);
}

TEST(HostStateTest, AssignmentsRebuildAndOwnedStateLivesWithItsIdentity) {
  Box<int> model(0);
  Box<bool> showCounter(true);
  Box<int>* counter = nullptr;
  HeadlessHost h({200, 200}, [&](BuildContext& ctx) {
    ctx.observe(model);
    ctx.observe(showCounter);
    // Cleared on each build so that the test does not follow a pointer to state that the last
    // build no longer asked for.
    counter = nullptr;
    // The initial value 10 is used when the state is first made. A build that does not ask for
    // "counter" drops it, so the next one that does starts from 10 again and not from 11.
    if (showCounter.v()) counter = &ctx.state<int>("counter", [] { return 10; });
    return text(std::to_string(model.v()));
  });
  EXPECT_EQ(h.host().builds(), 1);
  // Two assignments before one settle() take builds from 1 to 2, not to 3.
  model.set(0);  // equal value still rebuilds
  model.set(0);  // once per turn
  h.settle();
  EXPECT_EQ(h.host().builds(), 2);

  ASSERT_NE(counter, nullptr);
  // The body does not observe the counter itself; asking for it through ctx.state is enough for
  // its assignments to rebuild.
  counter->set(11);
  h.settle();
  EXPECT_EQ(h.host().builds(), 3);
  model.set(1);
  h.settle();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->v(), 11);  // kept across rebuilds

  showCounter.set(false);
  h.settle();
  EXPECT_EQ(counter, nullptr);
  showCounter.set(true);
  h.settle();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->v(), 10);  // fresh after leaving and coming back
}

// A window with a button, a disabled button, a text field and a sheet.
struct Form {
  Box<bool> sheetOpen{false};
  Box<std::string> field{""};
  int taps = 0, disabledTaps = 0, underSheetTaps = 0, sheetCancels = 0;
  std::string submitted;

  // Observes the two boxes that change what is shown. The tap counters are plain ints, so counting
  // a tap causes no rebuild. The actions capture this, so the form must stay in place while a host
  // uses it.
  View body(BuildContext& ctx) {
    ctx.observe(sheetOpen);
    ctx.observe(field);
    View content = vStack(
        {button(text("Tap"), [this] { ++taps; }, {.help = "Tap it"}).id("tap"),
         button(text("Off"), [this] { ++disabledTaps; }, {.enabled = false}).id("off"),
         button(text("Under"), [this] { ++underSheetTaps; }).id("under"),
         ctx.textField("name", field.binding(), "Name", [this] { submitted = field.v(); })
             .frame(200, 30)
             .id("field"),
         ctx.scrollView("list", vStack({box(100, 300), box(100, 300)})).frame(100, 200).id("list")},
        10);
    // Cancelling closes the sheet by writing the same box the sheet is bound to. The shortcut lets
    // Escape run this action, which is why the test sees both the count and the closed state.
    return sheet(content, sheetOpen.binding(), [this] {
      return button(text("Cancel sheet"),
                    [this] {
                      ++sheetCancels;
                      sheetOpen.set(false);
                    },
                    {.shortcut = KeyboardShortcut::cancelAction})
          .padding(20);
    });
  }
};

TEST(HostInputTest, ClicksKeysSheetsTooltipsAndScrolling) {
  Form f;
  HeadlessHost h({480, 680}, [&](BuildContext& ctx) { return f.body(ctx); });

  h.clickAt(h.centreOf("tap"));
  EXPECT_EQ(f.taps, 1);
  h.clickAt(h.centreOf("off"));
  EXPECT_EQ(f.disabledTaps, 0);
  h.clickAt({1, 1});  // nothing there
  EXPECT_EQ(f.taps, 1);

  // The click gives the field focus; the typed text and keys below go there without naming it.
  h.clickAt(h.centreOf("field"));
  EXPECT_EQ(h.host().focusedField(), "name");
  h.typeText("ab");
  h.typeText("c");
  // Left puts the caret between b and c. Backspace must remove the whole of 한, which is three
  // bytes in UTF-8, leaving "abc" with the caret after b. Right then moves past c, backspace gives
  // "ab" and typing restores "abc".
  h.pressKey(Key::left);
  h.typeText("한");
  EXPECT_EQ(f.field.v(), "ab한c");
  h.pressKey(Key::backspace);
  h.pressKey(Key::right);
  h.pressKey(Key::backspace);
  h.typeText("c");
  EXPECT_EQ(f.field.v(), "abc");
  h.pressKey(Key::returnKey);
  EXPECT_EQ(f.submitted, "abc");

  // Tooltip after 0.8 s of hover, gone when the pointer leaves.
  h.hover(h.centreOf("tap"));
  h.advance(0.7);
  EXPECT_FALSE(h.host().tooltip());
  // 0.7 + 0.11 = 0.81 s, just past the delay.
  h.advance(0.11);
  EXPECT_EQ(h.host().tooltip(), "Tap it");
  h.hover({470, 670});
  EXPECT_FALSE(h.host().tooltip());

  // Scroll offset clamps at both ends: content 600 in 200.
  const Point list = h.centreOf("list");
  h.scroll(list, -50);
  EXPECT_EQ(h.host().scrollOffset("list"), 0);
  h.scroll(list, 150);
  EXPECT_EQ(h.host().scrollOffset("list"), 150);
  // 150 + 1000 stops at 600 - 200 = 400.
  h.scroll(list, 1000);
  EXPECT_EQ(h.host().scrollOffset("list"), 400);
  const LayoutTree& t = h.tree();
  const int l = t.findId("list");
  // The id wraps the fixed frame, so its first child is that frame, which scrolling must leave in
  // place.
  EXPECT_DOUBLE_EQ(t[t[l].firstChild].frame.y - t[l].frame.y, 0);  // the frame around it
  bool moved = false;
  // The scroll node lies deeper, so it is found by kind; its content must sit 400 above its own
  // top edge.
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind() == NodeKind::scroll) moved = t[t[i].firstChild].frame.y == t[i].frame.y - 400;
  }
  EXPECT_TRUE(moved);

  // Under an open sheet the content takes nothing; Escape closes it.
  const Point under = h.centreOf("under");
  // The button's centre was taken before the sheet opened, so the same point is clicked both with
  // the sheet over it and after it has closed.
  f.sheetOpen.set(true);
  h.settle();
  h.clickAt(under);
  EXPECT_EQ(f.underSheetTaps, 0);
  // The field had the focus before the sheet opened; text typed now must not reach it.
  h.typeText("zzz");
  EXPECT_EQ(f.field.v(), "abc");
  h.pressKey(Key::escape);
  EXPECT_EQ(f.sheetCancels, 1);
  EXPECT_FALSE(f.sheetOpen.v());
  h.clickAt(under);
  EXPECT_EQ(f.underSheetTaps, 1);
}

// The Delete action just counts and Cancel has no action at all, so it is the alert that sets the
// binding to false. Return runs Delete here, while Escape picks Cancel and leaves the count at 0.
TEST(HostInputTest, AlertButtonsCloseItAndEscapeTakesTheCancelRole) {
  Box<bool> open(true);
  int deleted = 0;
  HeadlessHost h({480, 680}, [&](BuildContext& ctx) {
    ctx.observe(open);
    return alert(
        text("content"), open.binding(), "Delete?", "It goes for good.",
        {{"Delete", AlertRole::destructive, [&] { ++deleted; }}, {"Cancel", AlertRole::cancel}});
  });
  h.pressKey(Key::escape);
  EXPECT_FALSE(open.v());
  EXPECT_EQ(deleted, 0);
  open.set(true);
  h.settle();
  h.pressKey(Key::returnKey);
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(open.v());
  open.set(true);
  h.settle();
  h.clickAt(h.centreOf("Delete"));
  EXPECT_EQ(deleted, 2);
  EXPECT_FALSE(open.v());
}

TEST(HostAnimationTest, SpringMovesFramesAndSettles) {
  Box<bool> right(false);
  HeadlessHost h({400, 100}, [&](BuildContext& ctx) {
    ctx.observe(right);
    // The id is inside the 300 wide frame, so the node found is the knob itself. Changing the
    // alignment moves its x by 300 - 20 = 280.
    return box(20, 20).id("knob").frame(300, 20,
                                        right.v() ? Alignment::trailing() : Alignment::leading());
  });
  auto x = [&] {
    const LayoutTree& t = h.tree();
    return t[t.findId("knob")].frame.x;
  };
  const double start = x(), end = start + 280;
  // The assignment has to happen inside withAnimation; the rebuild it causes comes later, in
  // settle(), and still animates. Set outside, as further down, the knob jumps.
  h.host().withAnimation(Animation::spring(0.35, 0.85), [&] { right.set(true); });
  h.settle();
  EXPECT_TRUE(h.host().animating());
  double peak = start;
  double t = 0;
  // The limit of 1.2 s ends the loop even if the spring does not settle, and the check on t then
  // fails.
  for (; t < 1.2 && h.host().animating(); t += 1.0 / 60) {
    h.advance(1.0 / 60);
    peak = std::max(peak, x());
  }
  EXPECT_FALSE(h.host().animating());
  EXPECT_LT(t, 1.2);
  EXPECT_DOUBLE_EQ(x(), end);
  // One percent of the way is 2.8. A damping of 0.85 overshoots by about 0.6 percent, roughly 1.8.
  EXPECT_LT(peak - end, 0.01 * 280);
  EXPECT_GT(peak, end);  // it does pass the target a little

  right.set(false);  // without an animation it jumps
  h.settle();
  EXPECT_DOUBLE_EQ(x(), start);
  EXPECT_FALSE(h.host().animating());
}

// "fade" keeps its identity, so its opacity value itself is animated. "a" and "b" are different
// identities, so the switch removes one and inserts the other, each with its own transition.
TEST(HostAnimationTest, FadesAndTransitions) {
  Box<bool> on(true);
  HeadlessHost h({100, 100}, [&](BuildContext& ctx) {
    ctx.observe(on);
    std::vector<View> v{box(50, 50, Color::white()).opacity(on.v() ? 1 : 0).id("fade")};
    if (on.v()) {
      v.push_back(box(10, 10).transition(TransitionKind::opacity).id("a"));
    } else {
      v.push_back(box(10, 10).transition(TransitionKind::scale).id("b"));
    }
    return zStack(v);
  });
  auto opacityOf = [&](std::string_view id) {
    const LayoutTree& t = h.tree();
    const int i = t.findId(id);
    // The id was applied last, so the opacity node is its first child.
    return t[t[i].firstChild].node->as<node::Opacity>().value;
  };
  auto transitionOf = [&](std::string_view id) -> double {
    const LayoutTree& t = h.tree();
    const int i = t.findId(id);
    // An id that is not in the tree gives -1, which no expected progress matches, instead of an
    // index out of range.
    return i < 0 ? -1 : t[t[i].firstChild].node->as<node::Transition>().progress;
  };
  h.host().withAnimation(Animation::linear(0.25), [&] { on.set(false); });
  h.settle();
  // Half of the 0.25 s, so linear progress is near 0.5 for the views that stay, enter and leave.
  h.advance(0.125);
  EXPECT_NEAR(opacityOf("fade"), 0.5, 0.05);
  EXPECT_NEAR(transitionOf("b"), 0.5, 0.05);  // inserted: fades in
  ASSERT_EQ(h.host().leaving().size(), 1u);   // removed: fades out
  // A removed view is no longer in the current tree; it is reached through the tree and node index
  // kept in its leaving entry.
  const LeavingView l = h.host().leaving()[0];
  EXPECT_NEAR(l.tree->operator[](l.node).node->as<node::Transition>().progress, 0.5, 0.05);
  // The centre is covered by the fading box and both small ones, so an alpha below 255 there shows
  // that none of them is drawn fully opaque.
  EXPECT_LT(probe(h.render(), {50, 50}, 1).alpha, 255);
  h.advance(0.125);
  EXPECT_EQ(opacityOf("fade"), 0);
  EXPECT_EQ(transitionOf("b"), 1);
  EXPECT_TRUE(h.host().leaving().empty());
  EXPECT_FALSE(h.host().animating());
}

// The button sets no accessibility itself: its help text has to turn up as the label, together
// with the button trait.
TEST(HostAccessibilityTest, TraitsCombinedAndHiddenShowInDumps) {
  const View v =
      vStack({text("Title").accessibilityTraits(AccessibilityTrait::header),
              hStack({text("a"), text("b")}).accessibilityCombined(),
              text("x").accessibilityHidden(), button(text("Go"), [] {}, {.help = "Go on"})});
  const std::string d = layoutDump(v, {200, 200});
  EXPECT_NE(d.find("Accessibility ("), std::string::npos);
  EXPECT_NE(d.find("+header"), std::string::npos);
  EXPECT_NE(d.find("combined"), std::string::npos);
  EXPECT_NE(d.find("hidden"), std::string::npos);
  EXPECT_NE(d.find("label=\"Go on\" +button"), std::string::npos) << d;
}

TEST(HostAnimationTest, SpinnerTurnsOnlyWhileShown) {
  Box<bool> busy(true);
  HeadlessHost h({100, 100}, [&](BuildContext& ctx) {
    ctx.observe(busy);
    return busy.v() ? ctx.spinner(20, Color::black()) : text("done");
  });
  // Returns the place of the most opaque dot, counted among the opacity nodes and not in the whole
  // tree. Starting best at -1 lets a dot of opacity 0 count, and the first of equal dots wins.
  auto brightest = [&] {
    const LayoutTree& t = h.tree();
    int dot = -1, k = 0;
    double best = -1;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind() != NodeKind::opacity) continue;
      const double a = t[i].node->as<node::Opacity>().value;
      if (a > best) {
        best = a;
        dot = k;
      }
      ++k;
    }
    return dot;
  };
  const int first = brightest();
  h.advance(0.55);  // the last frame falls between 0.53 and 0.55 s
  EXPECT_TRUE(h.host().animating());
  // Half of the eight dots is four, and the modulo wraps past the last one.
  EXPECT_EQ(brightest(), (first + 4) % 8);  // half a turn
  busy.set(false);
  h.advance(0.1);
  EXPECT_FALSE(h.host().animating());
  // With the spinner gone nothing asks for frames, so a whole second must pass without a build.
  const int builds = h.host().builds();
  h.advance(1);
  EXPECT_EQ(h.host().builds(), builds);
}

TEST(HostAnimationTest, ColoursAndShadowsMoveAndTheAppearanceReachesTheBody) {
  Box<bool> lit(false);
  Appearance seen = Appearance::light;
  HeadlessHost h({100, 100}, [&](BuildContext& ctx) {
    ctx.observe(lit);
    seen = ctx.appearance();
    const Color c = lit.v() ? Color::white() : Color::black();
    return fill(Shape::rectangle(), c).frame(40, 40).shadow(c, 4).id("swatch");
  });
  // Halfway from black to white is 0.5 per channel, or 127.5 of 255, hence the 128 expected from
  // the rendered pixel.
  h.host().withAnimation(Animation::linear(1), [&] { lit.set(true); });
  h.advance(0.5);
  const LayoutTree& t = h.tree();
  Rgba fill, shadow;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind() == NodeKind::shape) {
      fill = std::get<Color>(*t[i].node->as<node::ShapeFill>().fill).resolve(Appearance::light);
    }
    if (t[i].kind() == NodeKind::shadow) {
      shadow = t[i].node->as<node::Shadow>().color.resolve(Appearance::light);
    }
  }
  EXPECT_NEAR(fill.red, 0.5, 0.02);
  EXPECT_NEAR(shadow.green, 0.5, 0.02);
  EXPECT_NEAR(probe(h.render(), {50, 50}, 1).red, 128, 6);

  // seen is written inside the body alone, so the dark value proves that the change caused a
  // rebuild.
  h.host().setAppearance(Appearance::dark);
  h.settle();
  EXPECT_EQ(seen, Appearance::dark);
}

}  // namespace
}  // namespace DrovanelUI

/*
 * Lays out small view trees at a given offer and compares the resulting frames with sums worked
 * out by hand. The views carry ids or known texts, by which their nodes are found in the flat tree
 * that the engine returns. Fixed boxes and shapes that take what they are offered serve as
 * children, so the numbers mostly come from the containers. Where text is involved the tests
 * compare measured widths, heights and baselines with one another instead of fixed figures.
 */
#include "core/Layout.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/Harness.h"

namespace DrovanelUI {
namespace {

View box(double w, double h) { return fill(Shape::rectangle(), Color::black()).frame(w, h); }
// A bare shape takes the size it is offered, unlike a box, whose frame fixes both sides.
View greedy() { return fill(Shape::capsule(), Color::black()); }

class LayoutTest : public ::testing::Test {
 protected:
  // Returns a reference to a tree the engine holds. The tests copy out the numbers they need
  // before they lay out something else.
  const LayoutTree& layout(const View& v, Size s) { return engine_.layout(v, s); }
  // A missing id fails the test but returns an empty rectangle, so the remaining checks run
  // without indexing the tree at -1.
  Rect frame(const LayoutTree& t, const std::string& id) {
    const int i = t.findId(id);
    EXPECT_GE(i, 0) << id;
    return i >= 0 ? t[i].frame : Rect{};
  }
  LayoutEngine engine_{testTextEngine()};
};

TEST_F(LayoutTest, FlexibleChildrenShareWhatTheFixedOnesLeave) {
  struct Case {
    int pills;
    double width;
    double fixed;  // a fixed child before the pills, 0 for none
    double expected;
  };
  // Spacing comes off before sharing: three pills in 300 have two gaps of 8, so (300 - 16) / 3 is
  // about 94.7 each. The fixed 60 adds a child and so a gap, leaving 224 / 2 = 112.
  const Case cases[] = {
      {2, 300, 0, 146},  // (300 - 8) / 2
      {3, 300, 0, (300.0 - 16) / 3},
      {3, 480, 0, (480.0 - 16) / 3},
      {2, 300, 60, (300.0 - 60 - 16) / 2},
  };
  for (const Case& c : cases) {
    std::vector<View> children;
    if (c.fixed > 0) children.push_back(box(c.fixed, 20));
    for (int k = 0; k < c.pills; ++k) {
      // The first frame lets the pill grow in width; the second sets the height to 38 and leaves
      // the width open.
      children.push_back(greedy()
                             .frame({.maxWidth = infinity})
                             .frame(std::nullopt, 38.0)
                             .id("p" + std::to_string(k)));
    }
    const LayoutTree& t = layout(hStack(children, 8), {c.width, 100});
    // Starting from the first pill's own x keeps the fixed child out of the sum; each next pill
    // lies one width and one gap of 8 further on.
    double x = frame(t, "p0").x;
    for (int k = 0; k < c.pills; ++k) {
      const Rect r = frame(t, "p" + std::to_string(k));
      EXPECT_NEAR(r.width, c.expected, 1e-9) << c.pills << " in " << c.width;
      EXPECT_NEAR(r.x, x, 1e-9);
      EXPECT_EQ(r.height, 38);
      x += c.expected + 8;
    }
    EXPECT_NEAR(t[0].frame.width, c.width, 1e-9);
  }
}

// A settings row: a 32 tile, a title, a spacer of at least 8 and a trailing
// view, spacing 12, padded 14 on the sides, at least 56 high.
View row(const std::string& title, double trailingHeight) {
  return hStack({box(32, 32).id("tile"), text(title).lineLimit(1).id("title"), spacer(8).id("gap"),
                 box(51, trailingHeight).id("trailing")},
                12)
      .padding(EdgeInsets::horizontal(14))
      .frame({.minHeight = 56})
      .id("row");
}

TEST_F(LayoutTest, SettingRowIsFiftySixHighUnlessItsTrailingViewIsTaller) {
  struct Case {
    double trailing;
    double height;
  };
  for (const Case c : {Case{26, 56}, Case{56, 56}, Case{70, 70}}) {
    const LayoutTree& t = layout(row("자동 전환", c.trailing), {480, 680});
    const Rect r = frame(t, "row");
    EXPECT_EQ(r.width, 480);
    EXPECT_EQ(r.height, c.height) << c.trailing;
    // 14 padding + 32 tile + 12 spacing = 58.
    EXPECT_EQ(frame(t, "title").x - r.x, 58);
    const Rect tile = frame(t, "tile");
    EXPECT_EQ(tile.x - r.x, 14);
    EXPECT_EQ(tile.height, 32);
    EXPECT_NEAR(tile.midY(), r.midY(), 1e-9);
    EXPECT_EQ(frame(t, "trailing").maxX(), r.maxX() - 14);
  }
}

TEST_F(LayoutTest, SpacerKeepsItsMinimumWhenSpaceRunsOut) {
  // Of the 480, padding takes 28, the tile 32, the trailing view 51, the three gaps 36 and the
  // spacer's minimum 8. That leaves at most 325 for the title, far less than 200 wide letters
  // need, so the title has to be cut.
  const std::string longTitle(200, 'W');
  const LayoutTree& t = layout(row(longTitle, 26), {480, 680});
  const Rect gap = frame(t, "gap");
  const Rect title = frame(t, "title");
  EXPECT_EQ(gap.width, 8);
  EXPECT_NEAR(title.maxX() + 12, gap.x, 1e-9);
  EXPECT_EQ(frame(t, "trailing").width, 51);
  EXPECT_TRUE(t[t.findText(longTitle)].text.truncated);
  // With room to spare the spacer takes it all.
  const LayoutTree& roomy = layout(row("A", 26), {480, 680});
  // Without a long title 480 - 28 - 32 - 51 - 36 = 333 is shared by the single letter and the
  // spacer.
  EXPECT_GT(frame(roomy, "gap").width, 300);
}

TEST_F(LayoutTest, TextsOfDifferentSizesShareTheFirstBaseline) {
  const View v = hStack({text("1,234").font({.weight = FontWeight::black, .size = 54}).id("big"),
                         text("번 덜 바꿈").font({.size = 17}).id("small"), box(20, 90).id("box")},
                        10, VerticalAlignment::firstTextBaseline);
  const LayoutTree& t = layout(v, {480, 200});
  const LayoutNode& big = t[t.findText("1,234")];
  const LayoutNode& small = t[t.findText("번 덜 바꿈")];
  // firstBaseline counts from the top of the text's own frame, so the frame's y is added before
  // two texts are compared.
  const double baseline = big.frame.y + big.text.firstBaseline;
  EXPECT_NEAR(small.frame.y + small.text.firstBaseline, baseline, 1e-9);
  EXPECT_GT(small.frame.y, big.frame.y);
  // A view without text stands on the baseline with its bottom.
  EXPECT_NEAR(frame(t, "box").maxY(), baseline, 1e-9);
}

TEST_F(LayoutTest, AspectFitCentresInWideAndTallOffers) {
  struct Case {
    Size offer;
    Rect expected;
  };
  // The ratio is about 1.19. In 300 x 100 the height is the limit and the width becomes about
  // 118.9; in 100 x 300 the width is the limit and the height becomes about 84.1.
  const Case cases[] = {
      {{300, 100}, {100, 0, 100 * 804.0 / 676, 100}},
      {{100, 300}, {0, 150 - 50 * 676.0 / 804, 100, 100 * 676.0 / 804}},
  };
  for (const Case& c : cases) {
    const View v =
        greedy().id("mark").aspectRatio(804.0 / 676).frame(c.offer.width, c.offer.height);
    const LayoutTree& t = layout(v, c.offer);
    const Rect r = frame(t, "mark");
    EXPECT_NEAR(r.width, c.expected.width, 1e-9);
    EXPECT_NEAR(r.height, c.expected.height, 1e-9);
    // What is left of the offer is split evenly on both sides.
    EXPECT_NEAR(r.x, (c.offer.width - c.expected.width) / 2, 1e-9);
    EXPECT_NEAR(r.y, (c.offer.height - c.expected.height) / 2, 1e-9);
  }
}

TEST_F(LayoutTest, FramesPaddingAndFixedSize) {
  struct Case {
    const char* what;
    View view;
    Size size;
  };
  // The offer is 300 x 200 for all cases. The edges are top, leading, bottom, trailing, so padding
  // {1, 2, 3, 4} makes 10 + 2 + 4 = 16 wide and 10 + 1 + 3 = 14 high. A shape that is fixed
  // vertically gets no height offered and falls back to 10.
  const Case cases[] = {
      {"fixed width takes the offered height", greedy().frame(40.0, std::nullopt), {40, 200}},
      {"minimum height grows a small child", box(32, 32).frame({.minHeight = 56}), {32, 56}},
      {"minimum height keeps a tall child", box(32, 70).frame({.minHeight = 56}), {32, 70}},
      {"unbounded maximum width fills", box(32, 32).frame({.maxWidth = infinity}), {300, 32}},
      {"unbounded maximum height fills", box(32, 32).frame({.maxHeight = infinity}), {32, 200}},
      {"bounded maximum width", box(32, 32).frame({.maxWidth = 100}), {100, 32}},
      {"padding per edge", box(10, 10).padding({1, 2, 3, 4}), {16, 14}},
      {"fixed size vertically keeps the offered width", greedy().fixedSize(false, true), {300, 10}},
      {"empty view", View(), {0, 0}},
  };
  for (const Case& c : cases) {
    const LayoutTree& t = layout(c.view, {300, 200});
    EXPECT_EQ(t[0].frame.size(), c.size) << c.what;
  }
  // The offer is exactly the padded size, so the root starts at the origin and the box shows
  // leading 2 and top 1 directly.
  const LayoutTree& t = layout(box(10, 10).id("in").padding({1, 2, 3, 4}), {16, 14});
  EXPECT_EQ(frame(t, "in"), (Rect{2, 1, 10, 10}));
}

TEST_F(LayoutTest, CircleTakesTheLargestSquareItFits) {
  // A toggle's knob: a 21 circle with 2.5 around it at one end of a 44 x 26 track.
  for (const bool on : {false, true}) {
    const View toggle =
        zStack({greedy(), fill(Shape::circle(), Color::white()).id("knob").padding(2.5)},
               on ? Alignment::trailing() : Alignment::leading())
            .frame(44.0, 26.0)
            .id("toggle");
    const LayoutTree& t = layout(toggle, {200, 100});
    const Rect track = frame(t, "toggle"), knob = frame(t, "knob");
    // The height limits the circle: 26 - 2 * 2.5 = 21.
    EXPECT_EQ(knob.size(), (Size{21, 21}));
    EXPECT_EQ(knob.y - track.y, 2.5);
    // At the trailing end x is 44 - 2.5 - 21 = 20.5, which is 18 from the leading 2.5.
    EXPECT_EQ(knob.x - track.x, on ? 20.5 : 2.5);  // it travels 18
  }
}

TEST_F(LayoutTest, FixedSizeTextIgnoresANarrowOffer) {
  const std::string s = "한 방 변환 고른 글을 바로 고쳐요";
  const LayoutTree& natural = layout(text(s).lineLimit(1), {1000, 100});
  // The natural width is kept as a number before the engine lays out the next view.
  const double width = natural[0].frame.width;
  const LayoutTree& cut = layout(text(s).lineLimit(1).frame(40.0, 20.0), {100, 100});
  EXPECT_LE(cut[cut.findText(s)].frame.width, 40);
  // fixedSize stands between the text and its 40 wide frame, so the text is measured without that
  // limit and may stick out of the frame.
  const LayoutTree& fixed = layout(text(s).lineLimit(1).fixedSize().frame(40.0, 20.0), {100, 100});
  EXPECT_NEAR(fixed[fixed.findText(s)].frame.width, width, 1e-9);
}

TEST_F(LayoutTest, StackAlignments) {
  struct Case {
    View view;
    Rect small;  // where the 20 x 10 child lands next to a 100 x 50 one
  };
  const auto z = [](Alignment a) { return zStack({box(100, 50), box(20, 10).id("s")}, a); };
  const auto v = [](HorizontalAlignment a) {
    return vStack({box(100, 50), box(20, 10).id("s")}, 4, a);
  };
  const auto h = [](VerticalAlignment a) {
    return hStack({box(100, 50), box(20, 10).id("s")}, 4, a);
  };
  // Centred, the small box starts at (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20. Along a stack it
  // follows the large one and the spacing of 4, at 50 + 4 = 54 down or 100 + 4 = 104 across.
  const Case cases[] = {
      {z(Alignment::center()), {40, 20, 20, 10}},
      {z(Alignment::topLeading()), {0, 0, 20, 10}},
      {z(Alignment::trailing()), {80, 20, 20, 10}},
      {z(Alignment::top()), {40, 0, 20, 10}},
      {v(HorizontalAlignment::leading), {0, 54, 20, 10}},
      {v(HorizontalAlignment::center), {40, 54, 20, 10}},
      {v(HorizontalAlignment::trailing), {80, 54, 20, 10}},
      {h(VerticalAlignment::top), {104, 0, 20, 10}},
      {h(VerticalAlignment::center), {104, 20, 20, 10}},
      {h(VerticalAlignment::bottom), {104, 40, 20, 10}},
  };
  for (const Case& c : cases) {
    const LayoutTree& t =
        layout(c.view.frame(FrameLimits{.alignment = Alignment::topLeading()}), {500, 500});
    const Rect root = t[0].frame;
    const Rect s = frame(t, "s");
    // Measured from the root's corner, so it does not matter where the root itself lies in the 500
    // x 500 offer.
    EXPECT_EQ((Rect{s.x - root.x, s.y - root.y, s.width, s.height}), c.small);
  }
}

TEST_F(LayoutTest, GroupsAreSplicedIntoStacks) {
  const View v = hStack({box(10, 10), group({box(10, 10), box(10, 10).id("last")})}, 5);
  const LayoutTree& t = layout(v, {300, 100});
  // The group's children count as the stack's own: three boxes of 10 and two gaps of 5 make 40,
  // and the last starts at 30.
  EXPECT_EQ(t[0].frame.width, 40);
  EXPECT_EQ(frame(t, "last").x - t[0].frame.x, 30);
}

TEST_F(LayoutTest, BackgroundAndOverlayAreSizedToTheView) {
  // The order of modifiers matters: the label id is inside the padding, so it measures the bare
  // text, 18 narrower than the root. Background and overlay come after the 24 high frame and so
  // get the framed size.
  const View v = text("가/A 표시")
                     .id("label")
                     .padding(EdgeInsets::horizontal(9))
                     .frame(std::nullopt, 24.0)
                     .background(greedy().id("back"))
                     .overlay(box(6, 6).id("dot"), Alignment::topTrailing());
  const LayoutTree& t = layout(v, {300, 100});
  const Rect root = t[0].frame;
  EXPECT_EQ(frame(t, "back"), root);
  EXPECT_EQ(root.height, 24);
  EXPECT_NEAR(root.width, frame(t, "label").width + 18, 1e-9);
  EXPECT_EQ(frame(t, "dot"), (Rect{root.maxX() - 6, root.y, 6, 6}));
}

TEST_F(LayoutTest, WrappedTextGrowsDownwardsWithinTheOffer) {
  const std::string s = "친 글은 이 컴퓨터 밖으로 나가지 않아요 · 로그인하면 단어·설정만 맞춰요";
  // The height of one line serves as the unit, so the check for more than two lines does not
  // depend on the font.
  const double lineHeight = layout(text(s).lineLimit(1), {1000, 300})[0].frame.height;
  const LayoutTree& wrapped = layout(
      text(s).multilineTextAlignment(TextAlignment::center).frame(120.0, std::nullopt), {300, 300});
  const Rect r = wrapped[wrapped.findText(s)].frame;
  EXPECT_LE(r.width, 120);
  EXPECT_GT(r.height, 2 * lineHeight);
}

TEST_F(LayoutTest, IdentityIsThePlaceInTheTreeOrTheExplicitId) {
  auto identities = [&](const View& v) {
    const LayoutTree& t = layout(v, {300, 100});
    return std::pair{t[t.findText("a")].identity, t[t.findText("b")].identity};
  };
  const auto [a1, b1] = identities(vStack({text("a"), text("b").id("b")}));
  // The box in front shifts "a" from first to second place, which changes its identity; "b" shifts
  // too but is held by its id.
  const auto [a2, b2] = identities(vStack({box(1, 1), text("a"), text("b").id("b")}));
  EXPECT_NE(a1, b1);
  EXPECT_NE(a1, a2);  // moved: a new place
  EXPECT_EQ(b1, b2);  // the explicit id holds
}

TEST_F(LayoutTest, HitTestFollowsTheContentShape) {
  const View v =
      hStack({box(40, 40).contentShape(Shape::circle()).id("round"),
              box(40, 40).contentShape(Shape::rectangle()).id("square")})
          .frame(
              {.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()});
  const LayoutTree& t = layout(v, {200, 100});
  // A child directly follows its parent in the tree when it is the first, so the index after the
  // id is its content shape, the node that hitTest reports.
  const int round = t.findId("round") + 1;  // the content shape inside the id
  EXPECT_EQ(t.hitTest({20, 20}), round);
  // The circle has radius 20 around (20, 20); this point is about 25.5 away.
  EXPECT_EQ(t.hitTest({2, 2}), -1);  // the circle's corner
  EXPECT_EQ(t.hitTest({42, 2}), t.findId("square") + 1);
  // The frame spans the whole 200 but the two shapes end at 80, and empty space in a frame catches
  // no hits.
  EXPECT_EQ(t.hitTest({120, 20}), -1);
}

TEST_F(LayoutTest, LayingOutAgainReusesTheTree) {
  const View v = vStack({row("자동 전환", 26), row("빠른 한/영 전환", 26)}, 0);
  // The dump is a string of its own, so it can be compared after the engine has laid out another
  // view and then this one again. Nothing of the view in between may remain.
  const std::string first = dumpTree(layout(v, {480, 680}));
  layout(text("something else"), {100, 100});
  EXPECT_EQ(dumpTree(layout(v, {480, 680})), first);
}

}  // namespace
}  // namespace DrovanelUI

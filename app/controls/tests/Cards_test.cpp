/*
 * Lays out or renders each control at a fixed size and holds the frames, node properties and
 * pixels against exact design measures. The layout tests build a Laid, which runs one layout with
 * the test text engine, and then look nodes up by id, by text or by kind. How the card's rim and
 * shadows look cannot be read from frames, so one test renders a bitmap and compares pixels of the
 * same image with each other instead of with fixed colours.
 */
#include "controls/Cards.h"

#include <gtest/gtest.h>

#include "Layouts.h"
#include "testing/Harness.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;
using DrovanelUI::NodeKind;
using DrovanelUI::Rect;

// The id goes on outside the frame, so looking it up gives a frame of w by h, and any other size
// must come from the control under test.
View block(double w, double h, const std::string& id) {
  return DrovanelUI::fill(DrovanelUI::Shape::rectangle(), K3::ink()).frame(w, h).id(id);
}

TEST(BoxTest, EveryAssignmentAnnouncesAndConstructionNothing) {
  int announced = 0;
  Box<int> box(3);
  DrovanelUI::Subscription s = box.subscribe([&] { ++announced; });
  EXPECT_EQ(announced, 0);
  box.set(3);  // the value it holds
  box.set(4);
  // Two and not one: set announces even when the new value equals the old, so 3 to 3 counts as
  // well as 3 to 4.
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(box.v(), 4);
}

TEST(CardGroupTest, TitleStandsEightAboveTheCardIndentedSix) {
  for (bool titled : {false, true}) {
    SCOPED_TRACE(titled);
    const std::optional<std::string> title =
        titled ? std::optional<std::string>("일반") : std::nullopt;
    Laid l(CardGroup{title, [] { return block(200, 50, "content"); }}, {300, 200});
    const Rect content = l["content"];
    // With a title the content starts below the measured text height plus a gap of 8; without one
    // it starts at the very top, with no gap left over.
    EXPECT_EQ(content.y - l.root().frame.y, titled ? l["일반"].height + 8 : 0);
    if (titled) {
      EXPECT_DOUBLE_EQ(content.y - l["일반"].maxY(), 8);
      EXPECT_DOUBLE_EQ(l["일반"].x - content.x, 6);
    }
  }
}

TEST(CardTest, PanelTakesTheViewsSizeWithRadius22) {
  Laid l(card(block(300, 112, "v")), {400, 300});
  const int bg = l.first(0, NodeKind::background);
  ASSERT_GE(bg, 0);
  EXPECT_EQ(l.root().frame.size(), (DrovanelUI::Size{300, 112}));
  // The content is the first child of the background node and the layer behind it the next
  // sibling. Counting from there leaves out the block, which is a shape too.
  const int layer = l.tree()[l.tree()[bg].firstChild].nextSibling;
  int shapes = 0;
  for (int i = layer; i < l.tree()[layer].subtreeEnd; ++i) {
    if (l.tree()[i].kind() != NodeKind::shape) continue;
    ++shapes;
    const auto& s = l.tree()[i].node->as<DrovanelUI::node::ShapeFill>();
    // The card adds no padding: both shapes cover exactly the content's frame.
    EXPECT_EQ(l.tree()[i].frame, l["v"]);
    EXPECT_EQ(s.shape.cornerRadius, 22);
    EXPECT_EQ(s.shape.style, DrovanelUI::CornerStyle::continuous);
    if (!s.border) continue;
    // The rim: rim colour at the top edge, clear from the vertical centre on.
    EXPECT_EQ(s.border->lineWidth, 0.75);
    const auto& g = std::get<LinearGradient>(s.border->paint);
    EXPECT_EQ(g.start.y, 0);
    EXPECT_EQ(g.end.y, 0.5);
    // Asserted, because the next lines index both stops.
    ASSERT_EQ(g.gradient.stops.size(), 2u);
    EXPECT_EQ(g.gradient.stops[0].color, K3::rim());
    EXPECT_EQ(g.gradient.stops[1].color, Color::clear());
  }
  EXPECT_EQ(shapes, 2);  // the panel and its rim
}

// The rim shows along the top and the upper halves of the sides only; the
// two shadows show below.
TEST(CardTest, RimOnTheUpperHalfAndBothShadowsBelow) {
  // The margin of 40 leaves room for the shadows: 300 + 80 = 380 and 112 + 80 = 192. At scale 2 a
  // pixel is half a point, so 0.25 is the middle of the outermost pixel.
  const double m = 40, scale = 2;
  const View v = card(DrovanelUI::spacer(0).frame(300, 112)).padding(m);
  const DrovanelUI::Bitmap img = DrovanelUI::renderImage(v, {380, 192}, Appearance::dark, scale);
  // Takes card coordinates; a negative y or one above 112 lies in the margin.
  auto px = [&](double x, double y) { return DrovanelUI::probe(img, {m + x, m + y}, scale); };
  // Compares a side pixel with the middle of the card at the same height, so a panel colour that
  // changes from top to bottom drops out.
  auto lift = [&](double x, double y) { return int(px(x, y).red) - int(px(150, y).red); };
  EXPECT_GE(int(px(150, 0.25).red) - int(px(150, 20).red), 8);  // top edge
  EXPECT_GE(lift(0.25, 26), 2);                                 // upper sides, below the corners
  EXPECT_GE(lift(299.75, 26), 2);
  // The centre is at 112 / 2 = 56, so 57 is just past the point where the rim has faded out.
  for (double y : {57.0, 70.0, 84.0}) {  // below the centre
    EXPECT_LE(std::abs(lift(0.25, y)), 1) << y;
    EXPECT_LE(std::abs(lift(299.75, y)), 1) << y;
  }
  EXPECT_LE(std::abs(int(px(150, 111.75).red) - int(px(150, 100).red)), 1);
  // Near shadow: a sharp ledge just under the card; far one: a wide glow.
  EXPECT_GT(px(150, 112.5).alpha, px(150, 116).alpha);
  EXPECT_GT(px(150, 116).alpha, 0);
  EXPECT_GT(px(150, 128).alpha, 0);
  EXPECT_GT(px(150, 128).alpha, px(150, -10).alpha);  // cast downwards
}

TEST(SettingRowTest, HeightFollowsTheTallerContentAndTheTileStaysCentred) {
  struct Case {
    double trailing;
    double height;
  } cases[] = {{20, 56}, {70, 70}};
  // A trailing view of 20 leaves the row at its least height of 56; one of 70 stretches it to
  // exactly 70, with no vertical padding added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trailing);
    Laid l(SettingRow{.icon = Lucide::house,
                      .title = "자동 전환",
                      .trailing = [&] { return block(40, c.trailing, "trail"); }},
           {400, 300});
    const Rect row = l.root().frame;
    EXPECT_EQ(row.width, 400);
    EXPECT_EQ(row.height, c.height);
    EXPECT_DOUBLE_EQ(l["자동 전환"].midY(), row.midY());
    // 14 to the tile, 32 for the tile and a gap of 12 make 58.
    EXPECT_EQ(l["자동 전환"].x - row.x, 58);
    const int tile = l.first(0, NodeKind::background);
    EXPECT_EQ(l.tree()[tile].frame.size(), (DrovanelUI::Size{32, 32}));
    EXPECT_DOUBLE_EQ(l.tree()[tile].frame.midY(), row.midY());
    EXPECT_EQ(l.tree()[tile].frame.x - row.x, 14);
    EXPECT_EQ(row.maxX() - l["trail"].maxX(), 14);
  }
}

TEST(SettingRowTest, LongTitleIsCutOnOneLineAndTheTrailingViewKeepsItsSize) {
  const std::string title(80, 'W');
  Laid l(SettingRow{.icon = Lucide::house,
                    .title = title,
                    .subtitle = "부제",
                    .trailing = [] { return block(60, 26, "trail"); }},
         {300, 200});
  const auto& t = l.text(title);
  EXPECT_TRUE(t.text.truncated);
  EXPECT_LT(t.frame.height, 25);  // one line
  EXPECT_EQ(l["trail"].size(), (DrovanelUI::Size{60, 26}));
  // The title must end at least 20 before the trailing view; 0.01 allows for rounding.
  EXPECT_LE(t.frame.maxX() + 8 + 12, l["trail"].x + 0.01);
  EXPECT_EQ(l.root().frame.height, 56);
}

TEST(RowDividerTest, StartsAtTheInsetAndIsAHairline) {
  // 58 is where a setting row's title starts, 0 runs the line across the full width.
  for (double inset : {58.0, 0.0}) {
    Laid l(DrovanelUI::vStack({RowDivider{inset}.body().id("line")}).frame(320, 20), {320, 20});
    const int shape = l.first(l.tree().findId("line"), NodeKind::shape);
    const Rect r = l.tree()[shape].frame;
    EXPECT_EQ(r.x, inset);
    EXPECT_EQ(r.maxX(), 320);
    EXPECT_EQ(r.height, 0.5);
  }
  Laid d(RowDivider{}, {320, 20});
  EXPECT_EQ(d.tree()[d.first(0, NodeKind::shape)].frame.x - d.root().frame.x, 58);
}

TEST(ChevronTest, NumberStandsFourBeforeTheArrowInTabularDigits) {
  Laid l(Chevron{"12"}, {300, 100});
  const auto& number = l.text("12");
  // Tabular digits are equally wide, so changing one digit for another does not shift the text.
  EXPECT_TRUE(number.env.tabularDigits);
  const int arrow = l.tree().findText(Lucide::chevronRight.glyph());
  ASSERT_GE(arrow, 0);
  // The icon's frame is two wider than its glyph.
  EXPECT_NEAR(l.tree()[arrow].frame.x - 1 - number.frame.maxX(), 4, 1e-9);

  Laid bare(Chevron{}, {300, 100});
  EXPECT_EQ(bare.tree().findText("12"), -1);
  EXPECT_EQ(bare.root().frame.width, 17);  // the arrow alone
}

}  // namespace
}  // namespace Drovanel

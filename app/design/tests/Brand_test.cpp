/*
 * Tests the brand drawing at two levels: the shapes and paint routines called directly, and the
 * images and views built on them. Most tests draw into a bitmap through drawn(), then probe single
 * pixels or measure the ink box, with gridPoint() turning positions on the mark's 804 × 676 grid
 * into points of the target rectangle. The golden tests at the end compare whole renders with
 * stored PNGs. Probe positions and expected numbers follow from the geometry of the drawing, so a
 * change to that geometry means working them out again.
 */
#include "design/Brand.h"

#include <gtest/gtest.h>

#include <cmath>

#include "InkBox.h"
#include "render/Text.h"
#include "testing/Harness.h"

namespace Drovanel {
namespace {

using DrovanelUI::Appearance;
using DrovanelUI::Bitmap;
using DrovanelUI::Pixel;

// The one shared test engine, as the pointer that bitmap() and render() take.
DrovanelUI::TextEngine* text() { return &DrovanelUI::testTextEngine(); }

// Joins the golden folder, a macro set by the build, with a bare name such as "app_icon_32".
std::string goldenPath(const std::string& name) {
  return std::string(DROVANEL_DESIGN_GOLDEN_DIR) + "/" + name + ".png";
}

// draw on a canvas of width × height points at scale pixels per point.
Bitmap drawn(double width, double height, double scale, const std::function<void(Canvas&)>& draw) {
  // The size is rounded up so that a fractional canvas keeps its last partial pixel; 201 × 169
  // points at scale 2 give 402 × 338 pixels.
  std::optional<Bitmap> b = Brand::bitmap(
      int(std::ceil(width * scale)), int(std::ceil(height * scale)),
      [&](Canvas& c) {
        // Scaling comes before draw, so the callbacks work in points whatever the pixel density.
        c.scale(scale, scale);
        draw(c);
      },
      text());
  // gtest's ASSERT macros need a function returning void, so a bitmap that cannot be made ends the
  // run here.
  if (!b) std::abort();
  return std::move(*b);
}

// A grid point of the mark drawn into r, in r's space.
Point gridPoint(const Rect& r, double x, double y) {
  // The smaller ratio fits the whole mark, and the grid centre (402, 338) lands on the centre of
  // r. In a 402 × 338 rectangle s is 0.5, so grid point (206, 596) becomes (103, 298).
  const double s = std::min(r.width / 804, r.height / 676);
  return {r.midX() - 402 * s + x * s, r.midY() - 338 * s + y * s};
}

// Reads the clamp from the first point of the path, which lies on the top edge, reach to the right
// of the corner. Radius 10 gives 11.7, while radius 50 in a 40-high box gives 20, half the height,
// and not 1.17 times anything.
TEST(Brand, ContinuousRectClampsTheRadiusToHalfTheShorterSide) {
  struct Case {
    Rect rect;
    double radius;
    double reach;
  } cases[] = {
      {{0, 0, 100, 40}, 50, 20},    // clamped to half the height
      {{10, 5, 30, 80}, 100, 15},   // half the width
      {{0, 0, 100, 40}, 10, 11.7},  // 1.17 × radius
  };
  for (const Case& c : cases) {
    const std::vector<Point> pts = Brand::continuousRect(c.rect, c.radius).points();
    ASSERT_FALSE(pts.empty());
    EXPECT_NEAR(pts[0].x, c.rect.x + c.reach, 1e-3);  // cairo keeps 1/256
    EXPECT_NEAR(pts[0].y, c.rect.y, 1e-3);
    // Whatever the radius, the outline still spans the full rectangle.
    const Rect b = Brand::continuousRect(c.rect, c.radius).bounds();
    EXPECT_NEAR(b.width, c.rect.width, 1e-2);
    EXPECT_NEAR(b.height, c.rect.height, 1e-2);
  }
}

TEST(Brand, GiyeokIsTwoBarsTiltedAboutTheRectangleCentre) {
  const Rect r{0, 0, 100, 100};
  const Path g = Brand::giyeokPath(r);
  const Rect b = g.bounds();
  // Bars from x 27 to 72 and y 34 to 68, turned by -0.05 rad: a little wider.
  EXPECT_NEAR(b.midX(), 49.5, 2);
  // The bars alone span 45 × 34, so a box no larger than that would mean the tilt was lost.
  EXPECT_GT(b.width, 45);
  EXPECT_LT(b.width, 50);
  EXPECT_GT(b.height, 34);
}

TEST(Brand, GlyphPathCentresTheOutlineOnThePointAndKeepsTheCanvasPath) {
  drawn(100, 100, 1, [](Canvas& c) {
    // This rectangle is a path already begun on the canvas. The last check expects it back
    // unchanged, so building a glyph outline must leave no trace in the caller's path.
    c.addRect({1, 2, 3, 4});
    const Path a = Brand::glyphPath(c, "A", "Pretendard-Bold", 40, {30, 60});
    const Rect b = a.bounds();
    EXPECT_NEAR(b.midX(), 30, 0.5);
    EXPECT_NEAR(b.midY(), 60, 0.5);
    EXPECT_GT(b.height, 25);
    // Read after glyphPath() has returned: glyph outlines left in the context would enlarge these
    // bounds.
    EXPECT_EQ(Path::current(c.cairo()).bounds(), (Rect{1, 2, 3, 4}));
  });
}

// The smallest useful key: three points high, so rim, face and lower edge have about a point each.
// Distinct pure colours make each band show by itself: the fourth colour at the top, blue in the
// middle, the third at the bottom. At scale 8 the key is 24 pixels high, enough for the probes to
// miss the blended borders between bands.
TEST(Brand, CapOnAThreePointKeyKeepsAOnePointRim) {
  const CapPaint paint{K3::cg(0x0000FF), K3::cg(0x0000FF), K3::cg(0x00FF00), K3::cg(0xFF0000)};
  const Bitmap img = drawn(40, 3, 8, [&](Canvas& c) { Brand::paintCap(c, {0, 0, 40, 3}, paint); });
  EXPECT_EQ(DrovanelUI::probe(img, {20, 0.5}, 8), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(DrovanelUI::probe(img, {20, 1.5}, 8), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(DrovanelUI::probe(img, {20, 2.9}, 8), (Pixel{0, 255, 0, 255}));
}

TEST(Brand, MarkCentresAtTheLimitingSide) {
  const double scale = 2;
  // A rectangle with the mark's own aspect ratio, 201 × 169, leaves no slack on either side and
  // serves as the reference.
  const Rect tight{0, 0, 804 * 0.25, 676 * 0.25};
  const Rect tightInk =
      inkBox(drawn(tight.width, tight.height, scale,
                   [&](Canvas& c) { Brand::paintMark(c, tight, Brand::MarkStyle::full); }),
             scale);
  // One rectangle is too wide and the other too tall. Both must give ink of the reference size,
  // moved by half the spare length: (400 - 201) / 2 = 99.5 points across in the first, (400 - 169)
  // / 2 = 115.5 down in the second.
  for (Rect r : {Rect{0, 0, 400, 676 * 0.25}, Rect{0, 0, 804 * 0.25, 400}}) {
    const Rect ink =
        inkBox(drawn(r.width, r.height, scale,
                     [&](Canvas& c) { Brand::paintMark(c, r, Brand::MarkStyle::full); }),
               scale);
    EXPECT_NEAR(ink.width, tightInk.width, 0.5);
    EXPECT_NEAR(ink.height, tightInk.height, 0.5);
    EXPECT_NEAR(ink.x - tightInk.x, (r.width - tight.width) / 2, 0.5);
    EXPECT_NEAR(ink.y - tightInk.y, (r.height - tight.height) / 2, 0.5);
  }
}

// Probes a point just below a key, which is empty unless a shadow falls there. The last argument
// of paintMark is the shadow scale: 0 must leave alpha at exactly 0, and 1 must leave a visible
// trace, in both the light and the dark palette.
TEST(Brand, ShadowsOnlyWithAShadowScale) {
  const Rect r{0, 0, 402, 338};
  const Point belowBaseKey = gridPoint(r, 206, 596);
  for (bool dark : {false, true}) {
    const Bitmap none = drawn(r.width, r.height, 1, [&](Canvas& c) {
      Brand::paintMark(c, r, Brand::MarkStyle::full, dark, 0);
    });
    const Bitmap shadowed = drawn(r.width, r.height, 1, [&](Canvas& c) {
      Brand::paintMark(c, r, Brand::MarkStyle::full, dark, 1);
    });
    EXPECT_EQ(DrovanelUI::probe(none, belowBaseKey, 1).alpha, 0);
    EXPECT_GT(DrovanelUI::probe(shadowed, belowBaseKey, 1).alpha, 3);
  }
}

// Compares the two mark styles at two points. The first is covered by the trail keys alone, so it
// has ink in the full style and is empty on an accent. The second lies inside the arrowhead, where
// the sweep is opaque and its exact colour can be read.
TEST(Brand, OnAccentDrawsNoTrailKeysAndAWhiteSweep) {
  const Rect r{0, 0, 402, 338};
  const Point trailOnly = gridPoint(r, 420, 420);
  const Point arrowhead = gridPoint(r, 590, 153);
  const Bitmap full = drawn(r.width, r.height, 1,
                            [&](Canvas& c) { Brand::paintMark(c, r, Brand::MarkStyle::full); });
  const Bitmap accent = drawn(
      r.width, r.height, 1, [&](Canvas& c) { Brand::paintMark(c, r, Brand::MarkStyle::onAccent); });
  EXPECT_GT(DrovanelUI::probe(full, trailOnly, 1).alpha, 0);
  EXPECT_EQ(DrovanelUI::probe(accent, trailOnly, 1).alpha, 0);
  EXPECT_EQ(DrovanelUI::probe(full, arrowhead, 1), (Pixel{0x3D, 0x5A, 0xFE, 255}));
  EXPECT_EQ(DrovanelUI::probe(accent, arrowhead, 1), (Pixel{255, 255, 255, 255}));
}

// Checks that a wider image adds empty space on the right and neither scales nor centres the mark.
// The default image is 26 points wide, as 260 pixels at scale 10 show, and the other is 27.
TEST(BrandImage, MenuBarMarkFillsTheHeightFromTheLeftEdge) {
  const double scale = 10;
  const std::optional<Bitmap> narrow = BrandImage::menuBarTemplate().render(scale, text());
  const std::optional<Bitmap> wide = BrandImage::menuBarTemplate(18, 27).render(scale, text());
  ASSERT_TRUE(narrow && wide);
  EXPECT_EQ(BrandImage::menuBarTemplate().accessibilityDescription(), "드로");
  EXPECT_EQ(narrow->width(), 260);
  EXPECT_EQ(wide->width(), 270);
  const double markWidth = 804.0 * 18 / 676;  // 21.4
  EXPECT_NEAR(markWidth, 21.4, 0.05);
  const Rect ink = inkBox(*wide, scale);
  EXPECT_LE(ink.maxX(), markWidth);
  EXPECT_GT(ink.maxX(), markWidth * 0.9);
  // The ink box moves in steps of a tenth of a point at scale 10, so ink that stays within 21.408
  // ends at 21.4 or before, which leaves at least 5.6 of the 27 points empty.
  EXPECT_GE(27 - ink.maxX(), 5.6);
  // The same drawing in both, the rest empty.
  for (int y = 0; y < narrow->height(); ++y) {
    // ASSERT stops at the first differing pixel; EXPECT could print a message for each of
    // thousands.
    for (int x = 0; x < narrow->width(); ++x) {
      ASSERT_EQ(narrow->pixel(x, y), wide->pixel(x, y)) << x << "," << y;
    }
  }
}

// A template carries its shape in alpha alone, so letters cannot be drawn in a second colour: they
// have to be cut out of the key faces. Scale 20 makes the bars and gaps wide enough to probe a
// pixel that is fully clear or fully covered.
TEST(BrandImage, LettersAndGapsOfTheTemplateAreHoles) {
  const double scale = 20;
  const std::optional<Bitmap> img = BrandImage::menuBarTemplate().render(scale, text());
  ASSERT_TRUE(img);
  // The mark fills the 18-point height from the left edge, so this rectangle is the mark's own box
  // and not the whole image, which is wider.
  const Rect mark{0, 0, 804.0 * 18 / 676, 18};
  const Point giyeokBar = gridPoint(mark, 200, 362);
  const Point faceBesideIt = gridPoint(mark, 200, 470);
  const Point gapAboveKey = gridPoint(mark, 250, 200);
  const Point sweep = gridPoint(mark, 330, 150);
  EXPECT_EQ(DrovanelUI::probe(*img, giyeokBar, scale).alpha, 0);
  EXPECT_EQ(DrovanelUI::probe(*img, faceBesideIt, scale).alpha, 255);
  EXPECT_EQ(DrovanelUI::probe(*img, gapAboveKey, scale).alpha, 0);
  EXPECT_EQ(DrovanelUI::probe(*img, sweep, scale).alpha, 255);
  // The A: a clear run across the face at the height of its legs.
  int holes = 0;
  // A grid unit is 18 / 676 points, so a step of 2 is about one pixel at scale 20. The scan takes
  // 90 samples and wants more than 10 clear ones, which allows for small shifts of the letter
  // within the face.
  for (double x = 520; x < 700; x += 2) {
    if (DrovanelUI::probe(*img, gridPoint(mark, x, 420), scale).alpha == 0) ++holes;
  }
  EXPECT_GT(holes, 10);
}

TEST(Brand, IconHasKeyShadowsFromSixtyFourPixels) {
  // The 32-pixel icon drawn 16 times as large has the geometry of the 512-pixel one.
  const Bitmap small = drawn(32, 32, 16, [](Canvas& c) { Brand::paintMacIcon(c, 32); });
  const Bitmap large = drawn(512, 512, 1, [](Canvas& c) { Brand::paintMacIcon(c, 512); });
  const double mw = 0.86 * 824, mh = 676 * mw / 804;
  // The mark's box on the icon's 1024-unit grid: centred across and 8.24 units below the middle.
  const Rect mark{512 - mw / 2, 512 - mh / 2 + 8.24, mw, mh};
  Point p = gridPoint(mark, 206, 600);
  // From the 1024-unit grid to 512 pixels. Here the point goes from about (339.2, 751.2) to
  // (169.6, 375.6).
  p = {p.x / 2, p.y / 2};
  const Pixel without = DrovanelUI::probe(small, p, 1);
  const Pixel with = DrovanelUI::probe(large, p, 1);
  // Red and blue are summed to lift the shadow's faint darkening above rounding noise. The large
  // icon must be the darker one.
  EXPECT_GT(int(without.blue) - int(with.blue) + int(without.red) - int(with.red), 4);
}

// Both icons come out 1024 pixels square. At 64 pixels per unit the tiny icon's outline is 32
// pixels wide and its highlight 64, against 1 and 3 pixels in the big one.
TEST(Brand, IconStrokesKeepTheirMinimumWidths) {
  // The 16-unit icon drawn 64 times as large: its outline (0.5 units, not
  // 1/64) and highlight (1 unit, not 3/64) are wider than those of the
  // 1024-unit icon, whose geometry it otherwise shares.
  const Bitmap tiny = drawn(16, 16, 64, [](Canvas& c) { Brand::paintMacIcon(c, 16); });
  const Bitmap big = drawn(1024, 1024, 1, [](Canvas& c) { Brand::paintMacIcon(c, 1024); });
  // Row 90 is just above the icon's top edge: inside the outer half of a 32-pixel outline, but
  // beyond a 1-pixel one. The remaining alpha of the big icon is subtracted, so only the extra
  // outline counts.
  const Pixel outsideTiny = tiny.pixel(512, 90), outsideBig = big.pixel(512, 90);
  EXPECT_GE(int(outsideTiny.alpha) - int(outsideBig.alpha), 10);
  // Inside the bottom edge, past the outline's inner half (16 px), within the highlight's (32 px).
  const Pixel insideTiny = tiny.pixel(512, 900), insideBig = big.pixel(512, 900);
  EXPECT_GE(int(insideTiny.red) - int(insideBig.red), 15);
}

// Zero and negative sizes must be refused before the callback runs. The 2 × 2 bitmap at the end
// shows that the flag does change when drawing takes place.
TEST(Brand, BitmapOfNoSizeNeverDraws) {
  bool called = false;
  EXPECT_FALSE(Brand::bitmap(
      0, 0, [&](Canvas&) { called = true; }, text()));
  EXPECT_FALSE(Brand::bitmap(
      -3, 10, [&](Canvas&) { called = true; }, text()));
  EXPECT_FALSE(called);
  EXPECT_TRUE(Brand::bitmap(
      2, 2, [&](Canvas&) { called = true; }, text()));
  EXPECT_TRUE(called);
}

TEST(Keycap3, PaintFollowsToneAndAppearance) {
  const Keycap3 white{Keycap3::Tone::white, "A", {30, 30}};
  const Keycap3 indigo{Keycap3::Tone::indigo, "가", {30, 30}};
  // Addresses are compared, not values: paint() hands out the shared CapPaint objects. A white key
  // turns graphite in the dark, while an indigo key keeps its paint.
  EXPECT_EQ(&white.paint(Appearance::light), &CapPaint::white());
  EXPECT_EQ(&white.paint(Appearance::dark), &CapPaint::graphite());
  EXPECT_EQ(&indigo.paint(Appearance::dark), &CapPaint::indigo());
  EXPECT_EQ(white.fontSize, 15);
  EXPECT_EQ(CapPaint::ghost(0.5).side.resolve(Appearance::light),
            DrovanelUI::Rgba::hex(0x8F9FF5, 0.35));
}

// Checks the frames of a normal label, then a label far too long for its key. In a 40-point area
// the 30-point key starts at (40 - 30) / 2 = 5, and its label frame is 1.5 points in from each
// side and ends 2.55 points above the key's bottom.
TEST(Keycap3, LabelSitsOnTheFaceAndShrinksToFit) {
  const std::string dump =
      DrovanelUI::layoutDump(Keycap3{Keycap3::Tone::indigo, "가", {30, 30}}, {40, 40});
  EXPECT_NE(dump.find("Frame (5.00, 5.00, 30.00, 30.00)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Frame (6.50, 5.00, 27.00, 27.45)"), std::string::npos) << dump;
  DrovanelUI::TextEngine& t = DrovanelUI::testTextEngine();
  DrovanelUI::LayoutEngine layout(t);
  const DrovanelUI::LayoutTree& tree =
      layout.layout(Keycap3{Keycap3::Tone::white, "한영 전환 키보드", {30, 30}}, {30, 30});
  const int label = tree.findText("한영 전환 키보드");
  // findText() gives a negative index when no node has the text, so this must stop the test before
  // the index is cast to an unsigned type.
  ASSERT_GE(label, 0);
  // The label shrinks to half its size and no further; what still does not fit is cut off.
  EXPECT_EQ(tree[std::size_t(label)].text.scale, 0.5);
  EXPECT_TRUE(tree[std::size_t(label)].text.truncated);
}

// In a 200 × 100 area the height limits the mark: its width is 100 × 804 / 676 = 118.93, and
// centring puts its left edge at (200 - 118.93) / 2 = 40.53.
TEST(BrandMark, KeepsItsAspectRatioAndLabel) {
  const std::string dump = DrovanelUI::layoutDump(BrandMark(), {200, 100});
  EXPECT_NE(dump.find("label=\"드로\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("(40.53, 0.00, 118.93, 100.00)"), std::string::npos) << dump;
}

// One view to compare; name is the stem of its golden files, to which the test adds "_light" or
// "_dark".
struct GoldenCase {
  const char* name;
  DrovanelUI::View view;
  DrovanelUI::Size size;
};

TEST(BrandGoldens, ViewsInBothAppearances) {
  const GoldenCase cases[] = {
      {"brand_mark", BrandMark(), {120, 101}},
      {"keycap_white", Keycap3{Keycap3::Tone::white, "A", {30, 30}}, {40, 40}},
      {"keycap_indigo", Keycap3{Keycap3::Tone::indigo, "가", {30, 30}}, {40, 40}},
  };
  for (const GoldenCase& c : cases) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
      const std::string name = std::string(c.name) + (a == Appearance::dark ? "_dark" : "_light");
      const DrovanelUI::GoldenResult r =
          DrovanelUI::matchGolden(DrovanelUI::renderImage(c.view, c.size, a, 2), goldenPath(name));
      EXPECT_TRUE(r.ok) << r.message;
    }
  }
}

// Menu bar golden images are compared after tinting, because the template itself holds coverage
// and no colour. The icon is compared at three pixel sizes, since its strokes and shadows depend
// on the size.
TEST(BrandGoldens, MenuBarImageAndIcon) {
  const std::optional<Bitmap> menu = BrandImage::menuBarTemplate(18, 27).render(2, text());
  ASSERT_TRUE(menu);
  // Tinted as a menu bar shows it: black in the light appearance, white in the dark.
  for (Appearance a : {Appearance::light, Appearance::dark}) {
    std::optional<Bitmap> tinted =
        Bitmap::create(DrovanelUI::BitmapFormat::argb, menu->width(), menu->height());
    ASSERT_TRUE(tinted);
    cairo_t* cr = cairo_create(tinted->surface());
    const double v = a == Appearance::dark ? 1 : 0;
    cairo_set_source_rgb(cr, v, v, v);
    // The template's alpha acts as the mask through which the solid colour is painted, so holes in
    // it stay transparent in the result.
    cairo_mask_surface(cr, menu->surface(), 0, 0);
    cairo_destroy(cr);
    // cairo asks for a flush before a surface's pixels are read directly, as the comparison does
    // next.
    cairo_surface_flush(tinted->surface());
    const DrovanelUI::GoldenResult m = DrovanelUI::matchGolden(
        *tinted,
        goldenPath(a == Appearance::dark ? "menu_bar_template_dark" : "menu_bar_template_light"));
    EXPECT_TRUE(m.ok) << m.message;
  }
  for (int px : {32, 64, 512}) {
    const std::optional<Bitmap> icon = Brand::bitmap(
        px, px, [&](Canvas& c) { Brand::paintMacIcon(c, px); }, text());
    ASSERT_TRUE(icon);
    const DrovanelUI::GoldenResult r =
        DrovanelUI::matchGolden(*icon, goldenPath("app_icon_" + std::to_string(px)));
    EXPECT_TRUE(r.ok) << r.message;
  }
}

}  // namespace
}  // namespace Drovanel

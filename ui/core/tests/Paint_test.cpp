/*
 * Checks the value types used for painting, without drawing anything: how colour numbers become
 * channels, how a colour depends on the appearance, where gradient stops fall and which points a
 * shape contains.
 */
#include "core/Paint.h"

#include <gtest/gtest.h>

namespace DrovanelUI {
namespace {

TEST(Paint, ColourNumbersIgnoreTheirTopByte) {
  EXPECT_EQ(Rgba::hex(0xFF3D5AFE), Rgba::hex(0x003D5AFE));
  const Rgba c = Rgba::hex(0x3D5AFE, 0.1);
  EXPECT_DOUBLE_EQ(c.red, 0x3D / 255.0);
  EXPECT_DOUBLE_EQ(c.green, 0x5A / 255.0);
  EXPECT_DOUBLE_EQ(c.blue, 0xFE / 255.0);
  EXPECT_DOUBLE_EQ(c.alpha, 0.1);
}

TEST(Paint, ColourResolvesAgainstTheAppearance) {
  // Light and dark colour come first, then the light and the dark alpha.
  const Color soft = Color::dynamic(0x3D5AFE, 0x5C78FF, 0.1, 0.18);
  EXPECT_EQ(soft.resolve(Appearance::light), Rgba::hex(0x3D5AFE, 0.1));
  EXPECT_EQ(soft.resolve(Appearance::dark), Rgba::hex(0x5C78FF, 0.18));
  EXPECT_EQ(Color::rgb(0xFF0000).resolve(Appearance::dark), Rgba::hex(0xFF0000));
}

TEST(Paint, EvenStopsRunFromZeroToOne) {
  const Gradient g = Gradient::evenly({Color::white(), Color::black(), Color::white()});
  ASSERT_EQ(g.stops.size(), 3u);
  EXPECT_EQ(g.stops[0].location, 0);
  EXPECT_EQ(g.stops[1].location, 0.5);
  EXPECT_EQ(g.stops[2].location, 1);
  // A single stop has no span to divide evenly, so it is simply placed at 0.
  EXPECT_EQ(Gradient::evenly({Color::white()}).stops[0].location, 0);
}

TEST(Paint, ShapesHoldThePointsInsideTheirOutline) {
  // The rectangle runs from 10 to 110 across and 10 to 50 down. The capsule's left end is a circle
  // of radius 20 around (30, 30), so (12, 12), about 25.5 away, is outside. With radius 8 the
  // corner's centre is (18, 18): (11, 11) is 9.9 away and outside, (14, 14) is 5.7 away and
  // inside.
  const Rect r{10, 10, 100, 40};
  struct Case {
    Shape shape;
    Point p;
    bool inside;
  };
  const Case cases[] = {
      {Shape::rectangle(), {10, 10}, true},
      {Shape::rectangle(), {110, 30}, false},  // the right edge is outside
      {Shape::capsule(), {12, 12}, false},
      {Shape::capsule(), {11, 30}, true},
      {Shape::capsule(), {60, 11}, true},
      {Shape::roundedRectangle(8), {11, 11}, false},
      {Shape::roundedRectangle(8), {14, 14}, true},
      {Shape::roundedRectangle(500), {12, 12}, false},  // radius capped at half the height
      {Shape::circle(), {60, 30}, true},
      {Shape::circle(), {35, 30}, false},  // a 40 circle in the middle of a 100 x 40
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shape.contains(r, c.p), c.inside)
        << int(c.shape.kind) << " " << c.p.x << "," << c.p.y;
  }
}

}  // namespace
}  // namespace DrovanelUI

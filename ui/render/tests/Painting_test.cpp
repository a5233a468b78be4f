#include "render/Painting.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/Harness.h"

namespace DrovanelUI {
namespace {

// The points of the path a function appends, in order.
std::vector<Point> pathPoints(void (*append)(cairo_t*, const Rect&, double), const Rect& r,
                              double radius) {
  Bitmap b = *Bitmap::create(BitmapFormat::a8, 1, 1);
  cairo_t* cr = cairo_create(b.surface());
  append(cr, r, radius);
  cairo_path_t* path = cairo_copy_path(cr);
  std::vector<Point> points;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    for (int k = 1; k < path->data[i].header.length; ++k) {
      points.push_back({path->data[i + k].point.x, path->data[i + k].point.y});
    }
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  return points;
}

// Cairo keeps path coordinates in 24.8 fixed point.
constexpr double fixedStep = 1.0 / 256;

TEST(Painting, ContinuousCornersReachOnePointOneSevenTimesTheRadius) {
  struct Case {
    Rect rect;
    double radius;
    double reach;  // where the top edge's straight part starts
  };
  const Case cases[] = {
      {{0, 0, 200, 100}, 10, 11.7},
      {{0, 0, 200, 100}, 22, 25.74},
      {{0, 0, 200, 30}, 22, 15},  // at most half the shorter side
      {{10, 5, 40, 40}, 100, 20},
  };
  for (const Case& c : cases) {
    const std::vector<Point> p = pathPoints(appendContinuousRect, c.rect, c.radius);
    ASSERT_GE(p.size(), 3u);
    EXPECT_NEAR(p[0].x - c.rect.x, c.reach, fixedStep);
    EXPECT_EQ(p[0].y, c.rect.y);
    if (2 * c.reach >= c.rect.width) continue;  // no straight top edge to follow
    EXPECT_NEAR(c.rect.maxX() - p[1].x, c.reach, fixedStep);
    // The first control point lies on the edge, 0.38 of the reach from its end.
    EXPECT_NEAR(p[2].x, c.rect.maxX() - 0.38 * c.reach, fixedStep);
    EXPECT_EQ(p[2].y, c.rect.y);
  }
}

TEST(Painting, CircularCornersNeverPassHalfTheShorterSide) {
  const std::vector<Point> p = pathPoints(appendRoundedRect, {0, 0, 100, 30}, 40);
  double minX = 1e9;
  for (const Point& q : p) minX = std::min(minX, q.x);
  EXPECT_NEAR(minX, 0, fixedStep);
  // The first arc ends on the right edge, 15 below the top.
  bool onRightEdge = false;
  for (const Point& q : p) {
    onRightEdge =
        onRightEdge || (std::abs(q.x - 100) <= fixedStep && std::abs(q.y - 15) <= fixedStep);
  }
  EXPECT_TRUE(onRightEdge);
}

TEST(Painting, GradientsSpanTheBoundsTheyFill) {
  Bitmap b = *Bitmap::create(BitmapFormat::argb, 100, 10);
  cairo_t* cr = cairo_create(b.surface());
  const LinearGradient g{Gradient::evenly({Color::rgb(0xFF0000), Color::rgb(0x0000FF)}),
                         UnitPoint::leading(), UnitPoint::trailing()};
  setSource(cr, g, {20, 0, 60, 10}, Appearance::light);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(b.pixel(5, 5), (Pixel{255, 0, 0, 255}));  // padded before the start
  EXPECT_NEAR(b.pixel(50, 5).red, 127, 3);
  EXPECT_EQ(b.pixel(95, 5), (Pixel{0, 0, 255, 255}));
}

}  // namespace
}  // namespace DrovanelUI

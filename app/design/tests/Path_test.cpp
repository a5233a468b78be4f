/*
 * Tests Path as a recording of cairo path data that can be measured, transformed and appended to
 * another context. The shapes are small rectangles whose expected bounds can be worked out by
 * hand.
 */
#include "design/Path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/Canvas.h"
#include "render/Painting.h"

namespace Drovanel {
namespace {

// Spans x from 10 to 40 and y from 20 to 60.
Path square() {
  return Path::record([](cairo_t* cr) { cairo_rectangle(cr, 10, 20, 30, 40); });
}

TEST(Path, RecordsAndTransformsItsPoints) {
  const std::vector<Point> pts = square().points();
  ASSERT_EQ(pts.size(), 5u);  // move, three lines, close, and the move cairo adds after it
  EXPECT_EQ(pts[0].x, 10);
  EXPECT_EQ(pts[0].y, 20);
  EXPECT_EQ(square().bounds(), (Rect{10, 20, 30, 40}));

  // A quarter turn about (10, 20), y down: x grows downwards.
  const Rect turned = square().rotated(M_PI / 2, {10, 20}).bounds();
  // The far corner (40, 60) is (30, 40) from the pivot, turns to (-40, 30) and lands on (-30, 50),
  // so width and height change places.
  EXPECT_NEAR(turned.x, -30, 1e-2);
  EXPECT_NEAR(turned.y, 20, 1e-2);
  EXPECT_NEAR(turned.width, 40, 1e-2);
  EXPECT_NEAR(turned.height, 30, 1e-2);

  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 2, 0.5);
  EXPECT_EQ(square().transformed(m).bounds(), (Rect{20, 10, 60, 20}));
  EXPECT_TRUE(Path().empty());
  EXPECT_TRUE(Path().rotated(1, {}).empty());
}

TEST(Path, AppendsToAContextInItsUserSpace) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 100, 100);
  cairo_t* cr = cairo_create(s);
  cairo_translate(cr, 5, 5);
  square().append(cr);
  // cairo keeps a path in device space and reports it through the current matrix. Under the
  // translation the points read as they were appended; once the matrix is reset, the same path
  // reads 5 further along both axes.
  EXPECT_EQ(Path::current(cr).bounds(), (Rect{10, 20, 30, 40}));
  cairo_identity_matrix(cr);
  EXPECT_EQ(Path::current(cr).bounds(), (Rect{15, 25, 30, 40}));
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace Drovanel
